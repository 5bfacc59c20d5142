// The parameters store against a year database of the private server.

#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/parametersreadonce.h"
#include "data/sendclaim.h"
#include "data/sqlquery.h"
#include "data/statementcounter.h"
#include "net/UnitHttpRequestUtils.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QColor>
#include <gtest/gtest.h>
#include <functional>

using namespace parlo;

namespace {

// Checks the parameters store by writing rows through TParametre or plain SQL, then reading them
// back through the store and straight from the table. The installation and its year are created
// once and shared by the whole suite, so a row changed by one test is still changed for the next.
// Tests therefore set the rows they depend on first, or put back what they removed. The connection
// module belongs to each test and must be connected before the store is used, which SetUp does.
class ParametresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("i3param"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        // A fresh dm is built for each test, so it has to be connected to the shared year again
        // each time.
        inst->connect(dm, year);
        TParametre::SetPassphrase(test::kTestPassphrase);
    }

    // Goes to the year's database by name, without passing through TParametre, so a test can
    // create states such as a NULL valeur_text. The text may hold several statements separated by
    // semicolons.
    void sql(const QString& statement) { test::runSql(YearDatabaseName(year), statement); }
    // The stored row, column by column (NULL stays a null QVariant).
    QVariant column(const QString& nom, const QString& col)
    {
        // col is pasted into the statement while nom is bound, so col may be an expression as well
        // as a column name: COUNT(*) is passed that way further down. Pass only literals written
        // in the tests.
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT %1 FROM parametres WHERE nom = :nom").arg(col));
        q.bind(QStringLiteral(":nom"), nom).exec();
        // The marker text keeps a missing row apart from a NULL column, which comes back as a null
        // QVariant.
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
};

TEST_F(ParametresTest, DefaultOnlyWhenTheRowIsMissing)
{
    // Only the missing row and the NULL are prepared here. The empty KOLVAR_SCHOOL_NAME_EN and the
    // TTL of 5 are values the test year comes with, so a change to that data shows up in this
    // table.
    sql(QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_PHONE_NUMBER_LENGTH';"
                       "UPDATE parametres SET valeur_text = NULL WHERE nom = 'KOLVAR_SCHOOL_CITY';"));
    struct Case {
        const char* nom;
        const char* defaultValue;
        const char* expected;
    };
    const Case cases[] = {
        {"PARLO_PHONE_NUMBER_LENGTH", "9", "9"}, // no row
        {"KOLVAR_SCHOOL_NAME_EN", "defaut", ""}, // empty value
        {"KOLVAR_SCHOOL_CITY", "defaut", ""},    // NULL value
        {"PARLO_SMS_TTL", "7", "5"},             // stored value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(TParametre::GetParamValueText(year, QLatin1String(c.nom), QLatin1String(c.defaultValue)),
                  QString::fromUtf8(c.expected));
    }
    // Also shows that reading with a default did not insert the row: after GetParamValueText
    // answered "9", there is still none.
    EXPECT_EQ(TParametre::GetByNom(year, QStringLiteral("PARLO_PHONE_NUMBER_LENGTH")), nullptr);

    // The 2 by 2 size is what identifies the fallback when it is returned.
    const QImage fallback(2, 2, QImage::Format_RGB32);
    EXPECT_EQ(TParametre::GetParamValueBlob(year, QStringLiteral("PARLO_PHONE_NUMBER_LENGTH"), fallback).size(),
              QSize(2, 2));
    // A row that is not a picture has no picture, whatever the default.
    EXPECT_TRUE(TParametre::GetParamValueBlob(year, QStringLiteral("PARLO_SMS_TTL"), fallback).isNull());
}

// The gateways' deadline as read for a request: a value stored above the bound (by an
// older version, or in the table by hand) is held to it, so that a post never outlasts
// the claim on its bulk; a missing or unreadable one gives the default.
TEST_F(ParametresTest, TheGatewaysDeadlineIsHeldWellUnderTheLeaseOfAClaim)
{
    struct Case {
        const char* stored; // nullptr: no row
        int expected;
    };
    // 301 and 300 sit on either side of the bound. Zero, negative and non-numeric texts are not
    // raised to some minimum, they give the default of 60.
    const Case cases[] = {{"900", 300}, {"301", 300}, {"300", 300}, {"45", 45},
                          {"0", 60},    {"-5", 60},   {"abc", 60},  {nullptr, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no row");
        // Deleting first gives the nullptr case its missing row and makes every other case start
        // from an insert.
        sql(QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_HTTP_TIMEOUT';"));
        if (c.stored)
            TParametre::Update(year, QStringLiteral("PARLO_HTTP_TIMEOUT"), QLatin1String(c.stored), QImage(),
                               QStringLiteral("E"), QStringLiteral("Délai"));
        EXPECT_EQ(HttpTimeoutSeconds(year), c.expected);
        EXPECT_EQ(TKolvarClient(QStringLiteral("u"), QStringLiteral("p"), HttpTimeoutSeconds(year)).TimeoutSeconds(),
                  c.expected);
    }
    // The client applies the bound itself, by constructor and by CreateWithToken, so a caller that
    // passes a number without HttpTimeoutSeconds is held to 300 too.
    EXPECT_EQ(TKolvarClient(QStringLiteral("u"), QStringLiteral("p"), 900).TimeoutSeconds(), 300);
    EXPECT_EQ(TKolvarClient::CreateWithToken(QStringLiteral("t"), 3600)->TimeoutSeconds(), 300);
    // Two posts of the longest duration must fit in the time after which a claim counts as stale.
    // Raising the maximum may therefore require a longer StaleSeconds.
    EXPECT_LE(TKolvarClient::MaxTimeoutSeconds * 2, SendClaims::StaleSeconds);
    // The last case left no row, so one is written again for the tests that share this year.
    TParametre::Update(year, QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("60"), QImage(), QStringLiteral("E"),
                       QStringLiteral("Délai"));
}

// Read once for a command: the same answers as read row by row (no row, empty, NULL,
// stored, another letter case, a picture) for one statement, and a value written
// meanwhile is read back.
TEST_F(ParametresTest, ReadOnceForACommand)
{
    sql(QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_PHONE_NUMBER_LENGTH';"
                       "UPDATE parametres SET valeur_text = NULL WHERE nom = 'KOLVAR_SCHOOL_CITY';"));
    TParametre::Update(year, QStringLiteral("TEST_LOGO_LU"), QString(), QImage(3, 2, QImage::Format_RGB32),
                       QStringLiteral("IM"), QStringLiteral("Logo"));
    // Makes six reads and returns them as texts, the picture being represented by its width (3).
    // The same lambda runs outside and inside the read-once scope, so the two lists can be
    // compared directly.
    auto answers = [&] {
        QStringList values;
        for (const char* nom : {"PARLO_PHONE_NUMBER_LENGTH", "KOLVAR_SCHOOL_NAME_EN", "KOLVAR_SCHOOL_CITY",
                                "PARLO_SMS_TTL", "parlo_sms_ttl"})
            values << TParametre::GetParamValueText(year, QLatin1String(nom), QStringLiteral("defaut"));
        values << QString::number(TParametre::GetParamValueBlob(year, QStringLiteral("TEST_LOGO_LU")).width());
        return values;
    };
    const QStringList rowByRow = answers();
    EXPECT_EQ(rowByRow, QStringList({QStringLiteral("defaut"), QString(), QString(), QStringLiteral("5"),
                                     QStringLiteral("5"), QStringLiteral("3")}));
    {
        const ParametersReadOnce once;
        // Taken after the ParametersReadOnce object is built: the single statement counted below
        // is run by the first read, and the other eleven of the twelve reads add none.
        const quint64 before = ExecutedStatements();
        EXPECT_EQ(answers(), rowByRow);
        EXPECT_EQ(answers(), rowByRow);
        EXPECT_EQ(ExecutedStatements() - before, 1u);
        // Written while the scope is still alive. If the values already read were served
        // unchanged, the next read would give the empty default instead of "nouveau".
        TParametre::Update(year, QStringLiteral("TEST_LU_UNE_FOIS"), QStringLiteral("nouveau"), QImage(),
                           QStringLiteral("CH"), QStringLiteral("Essai"));
        EXPECT_EQ(TParametre::GetParamValueText(year, QStringLiteral("TEST_LU_UNE_FOIS"), QString()),
                  QStringLiteral("nouveau"));
    }
}

TEST_F(ParametresTest, ProtectedNamesAreStoredEncrypted)
{
    const QString clear = QStringLiteral("clé s3crète d'accès");
    struct Case {
        const char* nom;
        bool isProtected;
        bool objectForm; // Update(annee, TParametre) rather than Update(annee, nom, ...)
    };
    // Both forms of Update are used with a protected and an unprotected name, so encryption must
    // depend on the name and not on the overload called.
    const Case cases[] = {
        {"PARLO_SMS_API_USER_NAME", true, false},
        {"PARLO_SMS_API_PASSWORD", true, true},
        {"PARLO_WHATSAPP_API_TOKEN", true, false},
        {"PARLO_SMS_SENDER_NAME", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        const QString nom = QLatin1String(c.nom);
        // The two forms order their arguments differently: the object takes the description before
        // the type, the other call the type before the description.
        if (c.objectForm)
            TParametre::Update(year, TParametre(nom, clear, QStringLiteral("Description"), QStringLiteral("CH")));
        else
            TParametre::Update(year, nom, clear, QImage(), QStringLiteral("CH"), QStringLiteral("Description"));
        const QString stored = column(nom, QStringLiteral("valeur_text")).toString();
        const QString read = TParametre::GetParamValueText(year, nom, QString());
        EXPECT_EQ(read, stored); // the store returns what it stored
        if (c.isProtected) {
            EXPECT_NE(stored, clear);
            EXPECT_FALSE(stored.isEmpty());
            // Decryption is left to the caller: GetParamValueText hands back the encrypted text,
            // and DecryptValue needs the passphrase given in SetUp.
            EXPECT_EQ(DecryptValue(read, test::kTestPassphrase), clear);
        } else {
            EXPECT_EQ(stored, clear);
        }
    }
}

TEST_F(ParametresTest, PictureRoundTripWritesOnlyTheBlob)
{
    QImage logo(3, 2, QImage::Format_RGB32);
    logo.fill(QColor(10, 20, 30));
    // One differing pixel in the corner opposite (0, 0) makes a flipped or mirrored picture fail
    // the comparison, which a uniform fill would not.
    logo.setPixelColor(2, 1, QColor(200, 100, 50));

    // Update of an existing row: the text column keeps its value.
    sql(QStringLiteral("UPDATE parametres SET valeur_text = 'garder' WHERE nom = 'KOLVAR_LOGO_ETABLISSEMENT';"));
    // A non-null image makes Update write the picture and leave the text argument aside, hence a
    // text that must not turn up in the row.
    TParametre::Update(year, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"), QStringLiteral("ignoré"), logo,
                       QStringLiteral("IM"), QStringLiteral("Logo"));
    EXPECT_EQ(column(QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"), QStringLiteral("valeur_text")).toString(),
              QStringLiteral("garder"));
    EXPECT_TRUE(column(QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"), QStringLiteral("valeur_blob"))
                    .toByteArray()
                    .startsWith("BM")); // bitmap bytes
    const QImage back = TParametre::GetParamValueBlob(year, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
    // Stops the test here if no picture came back, before pixels are read from it.
    ASSERT_EQ(back.size(), logo.size());
    EXPECT_EQ(back.pixelColor(2, 1), QColor(200, 100, 50));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(10, 20, 30));
    const auto p = TParametre::GetByNom(year, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTypeParam(), QStringLiteral("IM"));
    EXPECT_EQ(p->GetDescription(), QStringLiteral("Logo"));

    // Insert of a new picture name: the text column keeps its default (NULL).
    TParametre::Update(year, QStringLiteral("TEST_NOUVEAU_LOGO"), QStringLiteral("ignoré"), logo,
                       QStringLiteral("IM"), QStringLiteral("Logo"));
    // The marker returned for a missing row is not null, so this also proves that the row was
    // inserted.
    EXPECT_TRUE(column(QStringLiteral("TEST_NOUVEAU_LOGO"), QStringLiteral("valeur_text")).isNull());
    EXPECT_EQ(TParametre::GetParamValueBlob(year, QStringLiteral("TEST_NOUVEAU_LOGO")).size(), logo.size());
}

TEST_F(ParametresTest, NewNameIsInsertedThenUpdated)
{
    const QString nom = QStringLiteral("PARLO_TEST_NOUVEAU");
    // The null QImage is what selects the text column, the opposite of the picture test above.
    TParametre::Update(year, nom, QStringLiteral("12"), QImage(), QStringLiteral("E"), QStringLiteral("Essai"));
    EXPECT_EQ(column(nom, QStringLiteral("valeur_text")).toString(), QStringLiteral("12"));
    EXPECT_EQ(column(nom, QStringLiteral("type_param")).toString(), QStringLiteral("E"));
    EXPECT_EQ(column(nom, QStringLiteral("description")).toString(), QStringLiteral("Essai"));
    EXPECT_EQ(column(nom, QStringLiteral("display")).toString(), QStringLiteral("0")); // the column's default

    TParametre::Update(year, nom, QStringLiteral("13"), QImage(), QStringLiteral("E"), QStringLiteral("Essai 2"));
    EXPECT_EQ(TParametre::GetParamValueText(year, nom, QString()), QStringLiteral("13"));
    // A count of 1 shows that the second Update changed the existing row instead of adding another
    // of the same name.
    EXPECT_EQ(column(nom, QStringLiteral("COUNT(*)")).toInt(), 1);
}

TEST_F(ParametresTest, BlankYearIsRefused)
{
    const QString nom = QStringLiteral("PARLO_SMS_TTL");
    // Each entry leaves only the year open, so reads and the write go through the same check with
    // both blank forms.
    const QList<std::function<void(const QString&)>> operations{
        [&](const QString& y) { TParametre::GetByNom(y, nom); },
        [&](const QString& y) { TParametre::GetParamValueText(y, nom, QString()); },
        [&](const QString& y) { TParametre::GetParamValueBlob(y, nom); },
        [&](const QString& y) { TParametre::Update(y, nom, QStringLiteral("1"), QImage(), QStringLiteral("E"), QString()); },
    };
    // A null string and one of spaces only must be refused alike, so testing for emptiness alone
    // would not be enough.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        for (qsizetype i = 0; i < operations.size(); ++i) {
            SCOPED_TRACE(i);
            try {
                operations[i](blank);
                // Records the failure without leaving the loop, so the remaining operations are
                // still tried; the traced index tells which one accepted the blank year.
                ADD_FAILURE() << "no error raised";
            } catch (const ParloError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Vous devez passer l'annÃ©Ã©e scolaire."));
            }
        }
    }
}

} // namespace
