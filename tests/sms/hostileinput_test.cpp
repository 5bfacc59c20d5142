// Hostile texts through SMS generation and sending: students whose names hold every text
// of the corpus, the same texts typed as the subject on the student screen. The subject is
// stored literally (or cut by its edit, or refused by the screen), each message holds the
// student's name as the cleaning rules leave it, and the gateway receives well-formed JSON
// carrying exactly the stored message.

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/session.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "sms/SmsGateway.h"
#include "sms/SmsGroup.h"
#include "sms/UnitSMSUtil.h"
#include "sms/forms/UnitEnvoieMessageQuelquonqueEleve.h"
#include "sms/forms/UnitGenerateSMSPersonnelEtAutre.h"
#include "support/hostileinputs.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Drives the SMS screens over one school year database that holds one person, student and contact
// per corpus text. The suite set-up fills that database and, beside it, the static lists of
// expected names; the set-up of each test connects to it, starts a simulated gateway and points
// the year's SMS parameters at it. The first test follows each text from the form to the stored
// rows and on to the simulator's request log. The second only reads the contacts back through a
// filter. A phone number, distinct for each text, ties a stored SMS to the name it must contain.
const char* const kSchool = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6H', '6e H', '6E', 1);
INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES
  (1, 'Libre', NULL, 13, 'Bonjour ${NOM_ELEVE} (${CLASSE})');
UPDATE parametres SET valeur_text = 'LYCEE' WHERE nom = 'PARLO_SMS_SENDER_NAME';
)sql";

// GoogleTest builds a new fixture object for each test, so the session, dialogs and simulator
// start fresh, while the static members and the database last for the whole suite. Rows a test
// writes therefore stay until something deletes them.
class SmsHostileInputTest : public ::testing::Test {
protected:
    // The counter n links everything seeded for one text: the third gets mat H03, phone 677100003
    // and contact id 3.
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("hostile"));
        year = inst->addYear(QStringLiteral("a"), true);
        const QString db = YearDatabaseName(year);
        test::runSql(db, QString::fromUtf8(kSchool));
        // The static containers outlive the suite, so a repeated run in the same process would
        // otherwise start with the previous run's entries.
        names.clear();
        contacts.clear();
        int n = 0;
        for (const test::HostileInput& input : test::HostileInputs()) {
            ++n;
            const QString mat = QStringLiteral("H%1").arg(n, 2, 10, QLatin1Char('0'));
            const QString phone = QStringLiteral("6771%1").arg(n, 5, 10, QLatin1Char('0'));
            // The text goes in as a bound value, so its quotes or backslashes cannot alter the
            // statement. The insert into eleve below can splice mat in directly because it is only
            // an H and digits.
            test::ExecAsAdmin(db, QStringLiteral("INSERT INTO personne (mat, nom, pnom, tel) VALUES (:m, :n, :p, :t)"),
                              {{QStringLiteral(":m"), mat},
                               {QStringLiteral(":n"), input.value.left(100)},
                               {QStringLiteral(":p"), input.value.left(150)},
                               {QStringLiteral(":t"), phone}});
            test::runSql(db, QStringLiteral("INSERT INTO eleve (mat, idclasse, exclu) VALUES ('%1', '6H', '0');").arg(mat));
            // The cuts must match those of the insert above, or the expected name differs from the
            // stored one. A text of 120 characters gives its first 100, a space, then all 120.
            names.insert(phone, input.value.left(100) + QLatin1Char(' ') + input.value.left(150));
            test::ExecAsAdmin(db, QStringLiteral("INSERT INTO contact (id, name, phone_number) VALUES (:i, :n, :t)"),
                              {{QStringLiteral(":i"), n}, {QStringLiteral(":n"), input.value.left(255)},
                               {QStringLiteral(":t"), phone}});
            // Cut at 255 like the contact row, so that the filter test compares against what was
            // really inserted.
            contacts.append(input.value.left(255));
        }
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }

    void SetUp() override
    {
        inst->connect(dm, year);
        session.Annee = year;
        session.Login = QStringLiteral("admin");
        // The replaced player is kept so that TearDown can put it back for whatever runs next in
        // the process.
        previousSounds = platform::setSoundPlayer(std::make_unique<test::RecordingSounds>());
        TParametre::SetPassphrase(test::kTestPassphrase);
        // The simulator has to be running before the loop below, which stores its address as a
        // parameter. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(sim.start());
        for (const auto& [name, value] : {std::pair{"PARLO_SMS_API_USER_NAME", QStringLiteral("demo")},
                                          std::pair{"PARLO_SMS_API_PASSWORD", QStringLiteral("demo")},
                                          std::pair{"PARLO_SMS_API_BASE_URL", sim.baseUrl().toString()},
                                          std::pair{"PARLO_TRUNC_LONG_SMS", QStringLiteral("0")},
                                          std::pair{"PARLO_HTTP_TIMEOUT", QStringLiteral("30")}})
            TParametre::Update(year, QLatin1String(name), value, QImage(), QStringLiteral("CH"), QLatin1String(name));
    }
    void TearDown() override
    {
        sim.stop();
        platform::setSoundPlayer(std::move(previousSounds));
    }

    // Returns each row as strings in the order of the select list, so callers address columns by
    // position. An SQL NULL comes back as an empty string and cannot be told from one.
    QList<QStringList> rows(const QString& select)
    {
        SqlQuery q(dm.YearSQLConnection(), select);
        q.exec();
        QList<QStringList> result;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row.append(q.value(i).toString());
            result.append(row);
        }
        return result;
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    static inline QMap<QString, QString> names; // by phone
    static inline QStringList contacts;
    TMainDataModule dm;
    SessionState session;
    test::ScopedDialogs dialogs;
    gatewaysim::GatewaySimulator sim;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
};

TEST_F(SmsHostileInputTest, SubjectsAndStudentNamesAreStoredAndSentLiterally)
{
    AuthenticateSMSGateway(session);
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        // Leaves only this text's rows to be counted; rows kept from the previous text would break
        // the size check further down. The log and the dialogs are emptied for the same reason.
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
        dialogs->clear();
        sim.clearLog();
        TUnitEnvoieMessageQuelquonqueEleveForm form(session);
        form.InitData();
        // Group 1 has the mask seeded in kSchool, which the expected content below spells out
        // again; the two must be changed together.
        form.SmsGroup = TSmsGroup::FindById(year, 1);
        form.UnSmsParNumero = true;
        ASSERT_EQ(form.CheckListBoxEleves->count(), names.size());
        for (int i = 0; i < form.CheckListBoxEleves->count(); ++i)
            form.CheckListBoxEleves->item(i)->setCheckState(Qt::Checked);
        form.EditObjet->setText(input.value);
        // Looks at what the edit holds after setText, not at input.value, because the edit may
        // have cut the text. When the helper returns true, nothing is generated for this text.
        if (test::EditKeepsMoreThanColumn(form.EditObjet->text(), 255, "SMS subject"))
            continue;
        form.BitBtn1->click();
        for (const auto& entry : dialogs->shown)
            EXPECT_NE(entry.kind, platform::DialogKind::Error) << test::Printable(entry.text);

        // Columns are read by index below: 0 phone, 1 subject, 2 content, 3 message id. The inner
        // join drops an SMS without its message, which then shows up as a wrong row count.
        const QList<QStringList> stored =
            rows(QStringLiteral("SELECT s.`to`, s.objet, m.content, s.message_id FROM sms s JOIN messages m ON m.id = s.msg_id"));
        // No row at all fails this text and moves on to the next, whereas a partial set meets the
        // ASSERT below and ends the test.
        if (stored.isEmpty()) {
            ADD_FAILURE() << "nothing stored: " << test::Printable(dialogs->texts().join(QLatin1Char('|')));
            continue;
        }
        ASSERT_EQ(stored.size(), names.size());
        QMap<QString, QString> contents; // by message id
        for (const QStringList& row : stored) {
            SCOPED_TRACE(test::Printable(names.value(row[0])));
            EXPECT_TRUE(test::StoredLiterallyOrRefused(input.value, row[1], form.EditObjet->text().size(), {}, {}));
            // The rules are applied to the whole sentence, not to the name alone. For a text "abc"
            // the input is "Bonjour abc abc (6H)".
            EXPECT_EQ(row[2],
                      TSMSUtil::NormalizeMessageContent(QStringLiteral("Bonjour ") + names.value(row[0]) + QStringLiteral(" (6H)")));
            // The message id returns as textID in the request, which lets each sent text be
            // matched whatever the order or split into bulks.
            contents.insert(row[3], row[2]);
        }

        // Sent: every bulk well-formed, every text the stored message (cleaned once more
        // on sending, as every text is).
        int count = 0;
        SendCreatedSMS(session, count);
        int texts = 0;
        for (const auto& r : sim.requestLog()) {
            if (!r.path.endsWith(QLatin1String("/send")))
                continue;
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError) << test::Printable(QString::fromUtf8(r.body));
            for (const QJsonValue& m : doc.object().value(QStringLiteral("messages")).toArray()) {
                EXPECT_EQ(m[QStringLiteral("text")].toString(),
                          TSMSUtil::NormalizeMessageContent(contents.value(m[QStringLiteral("textID")].toString())));
                ++texts;
            }
        }
        // Summed over all send requests, so a lost or repeated message changes the total even if
        // each text that arrived was right.
        EXPECT_EQ(texts, names.size()) << dialogs->texts().mid(2).join(QLatin1Char(124)).toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'W'")).value(0).value(0), QStringLiteral("0"));
    }
}

// The contact filter of the staff screen means "the name contains the typed text".
TEST_F(SmsHostileInputTest, ContactNameFilterTakesEveryTextLiterally)
{
    // One form serves all texts, so each setText must replace the previous filter. The list is
    // read straight afterwards, which requires the filtering to be done by the time setText
    // returns.
    TFormGenerateSMSPersonnelEtAutre form(session);
    form.InitData();
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        form.EditNameOrPhoneNumber->setText(input.value);
        QStringList got;
        for (int i = 0; i < form.CheckListBoxContact->count(); ++i)
            got.append(form.CheckListBoxContact->item(i)->text());
        got.sort();
        // Built in memory from the seeded names, using the edit's own trimmed text: " ab " is
        // expected to filter like "ab". Both lists are sorted, so order is ignored but a missing
        // or doubled contact is not.
        QStringList expected = test::Containing(contacts, form.EditNameOrPhoneNumber->text().trimmed());
        expected.sort();
        EXPECT_EQ(got, expected) << "filtering " << test::Printable(form.EditNameOrPhoneNumber->text());
    }
    EXPECT_EQ(dialogs->texts(), QStringList{});
}

} // namespace
