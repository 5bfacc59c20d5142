// Shared routines: French long date, where the sounds are found, server clock and school
// year, document header.

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/system.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlo;

// The whole text is compared, so the comma after "le", the capitals, the accents and the day
// without a leading zero all count: 5 March 2024 must give "Mardi le, 5 Mars 2024".
TEST(FrenchLongDate, DayNameDayMonthNameYear)
{
    const QList<std::pair<QDate, QString>> cases{
        {QDate(2024, 1, 1), QStringLiteral("Lundi le, 1 Janvier 2024")},
        {QDate(2024, 3, 5), QStringLiteral("Mardi le, 5 Mars 2024")},
        {QDate(2024, 8, 15), QStringLiteral("Jeudi le, 15 Août 2024")},
        {QDate(2023, 12, 31), QStringLiteral("Dimanche le, 31 Décembre 2023")},
        {QDate(2025, 2, 1), QStringLiteral("Samedi le, 1 Février 2025")},
    };
    for (const auto& [date, expected] : cases)
        EXPECT_EQ(FrenchLongDate(date), expected);
}

// The sounds are found under son/ of the working directory (a folder the school prepared),
// else in the installed share/parlo beside the program's bin directory, so that an
// installed program started from any directory plays them; neither: nothing is played.
TEST(Sounds, WorkingDirectoryFirstThenTheInstalledDataDirectory)
{
    // Cleaned so that the ".." is folded away: a program in /x/bin gives /x/share/parlo. The same
    // text is compared with the recorded path at the end.
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/parlo"));
    // Checked before the guard exists, because the guard deletes this directory with all its
    // content; the first play below also needs it absent.
    ASSERT_FALSE(QDir(installed).exists()) << "left from an earlier run: " << installed.toStdString();
    const QString source = test::sourceDir() + QStringLiteral("/resources/son/succes.wav");
    QTemporaryDir working;
    const QString previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // Read back rather than taken from working.path(): the system may spell the current directory
    // differently, for instance when the temporary directory is reached through a symbolic link.
    const QString workingPath = QDir::currentPath();
    auto recorder = std::make_unique<test::RecordingSounds>();
    // Ownership of the recorder moves into the platform on the next line; this plain pointer is
    // for reading it until the guard puts the previous player back.
    test::RecordingSounds* sounds = recorder.get();
    auto previousSounds = platform::setSoundPlayer(std::move(recorder));
    // Runs on a failed ASSERT too. Being declared after the temporary directory, it is destroyed
    // first, so the program has left that directory before it is deleted.
    const auto restore = qScopeGuard([&] {
        platform::setSoundPlayer(std::move(previousSounds));
        QDir::setCurrent(previousDir);
        QDir(installed).removeRecursively();
        // rmdir removes the parent "share" only when it is empty, so anything else in there stays.
        QDir().rmdir(QDir::cleanPath(installed + QStringLiteral("/..")));
    });

    PlaySuccessSound();
    EXPECT_TRUE(sounds->played.isEmpty());

    ASSERT_TRUE(QDir().mkpath(installed + QStringLiteral("/son")));
    ASSERT_TRUE(QFile::copy(source, installed + QStringLiteral("/son/succes.wav")));
    PlaySuccessSound();
    PlayFailureSound(); // not installed there: nothing
    // From here both places hold the sound, and the working directory has to win.
    ASSERT_TRUE(QDir().mkpath(working.path() + QStringLiteral("/son")));
    ASSERT_TRUE(QFile::copy(source, working.path() + QStringLiteral("/son/succes.wav")));
    PlaySuccessSound();

    // Four calls leave two entries: the first success sound and the failure sound found no file
    // and recorded nothing.
    EXPECT_EQ(sounds->played, QStringList({installed + QStringLiteral("/son/succes.wav"),
                                           workingPath + QStringLiteral("/son/succes.wav")}));
}

namespace {

// The installation and its year are made once for the suite, while each test gets its own data
// module, connected in SetUp. Rows written by one test are still there for the next, so a test
// sets the rows it depends on.
class SharedRoutinesDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("i3shared"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override { inst->connect(dm, year); }
    void sql(const QString& statement) { test::runSql(YearDatabaseName(year), statement); }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
};

TEST_F(SharedRoutinesDbTest, ServerClockAndSchoolYear)
{
    // Both values come from one statement, so they belong to the same instant even at the turn of
    // a year.
    SqlQuery q(dm.TabulaSQLConnection(), QStringLiteral("SELECT NOW(), YEAR(NOW())"));
    q.exec();
    ASSERT_TRUE(q.next());
    const QDateTime serverNow = q.value(0).toDateTime();
    const int serverYear = q.value(1).toInt();

    // The clock is read twice, one reading after the other, hence a margin of 5 seconds either
    // way.
    EXPECT_LE(std::abs(GetServerDateTime().secsTo(serverNow)), 5);
    // The expected text follows the server's calendar year: 2026 gives "2026/2027".
    EXPECT_EQ(GetCurrentSchoolYear(), QStringLiteral("%1/%2").arg(serverYear).arg(serverYear + 1));
}

TEST_F(SharedRoutinesDbTest, DocumentHeaderFromTheEstablishment)
{
    // The UPDATE touches every parameter row; without the ELSE, those not named here would become
    // NULL.
    sql(QStringLiteral("DELETE FROM configuration;"
                       "UPDATE parametres SET valeur_text = CASE nom "
                       " WHEN 'KOLVAR_SCHOOL_NAME_EN' THEN 'Bilingual High School'"
                       " WHEN 'KOLVAR_SCHOOL_DEVISE_FR' THEN 'Travail'"
                       " WHEN 'KOLVAR_SCHOOL_DEVISE_EN' THEN 'Work'"
                       " WHEN 'KOLVAR_SCHOOL_POBOX' THEN '1234'"
                       " WHEN 'KOLVAR_SCHOOL_PHONE_NUMBER' THEN '699 00 00 00'"
                       " WHEN 'KOLVAR_SCHOOL_CITY' THEN 'Douala'"
                       " ELSE valeur_text END;"));

    // Without an establishment row the French name stays as the report had it.
    TDocumentsHeader header;
    // Assigning a label, even an empty text, marks it as present in the report; only then is it
    // filled. AnneeScolaireFr is not assigned here and is filled all the same.
    header.NomEtablissementFr = QStringLiteral("avant");
    header.NomEtablissementEn = QString();
    header.AnneeScolaireEn = QString();
    header.AdresseFr = QString();
    header.AdresseEn = QString();
    header.DeviseFr = QString();
    header.DeviseEn = QString();
    header.CodeAnnee = QStringLiteral("code");
    InitDocumentsHeader(year, true, header);
    EXPECT_EQ(header.NomEtablissementFr, QStringLiteral("avant"));
    EXPECT_EQ(header.NomEtablissementEn, QStringLiteral("Bilingual High School"));
    EXPECT_EQ(header.DeviseFr, QStringLiteral("Travail"));
    EXPECT_EQ(header.DeviseEn, QStringLiteral("Work"));
    // Put together from three parameters, post box, phone and city, with the wording of each
    // language around them.
    EXPECT_EQ(header.AdresseFr, QStringLiteral("B.P. 1234 Tél. 699 00 00 00 Douala"));
    EXPECT_EQ(header.AdresseEn, QStringLiteral("P.O. Box 1234 Phone 699 00 00 00 Douala"));
    EXPECT_EQ(header.AnneeScolaireFr, QStringLiteral("Année scolaire: ") + year);
    EXPECT_EQ(header.AnneeScolaireEn, QStringLiteral("Academic year: ") + year);
    EXPECT_EQ(header.CodeAnnee, QStringLiteral("code"));
    EXPECT_FALSE(header.Logo.has_value());

    // With the row; labels the report does not have stay absent.
    sql(QStringLiteral("INSERT INTO configuration (nom_fr) VALUES ('Lycée de Test');"));
    TDocumentsHeader minimal;
    minimal.NomEtablissementFr = QString();
    InitDocumentsHeader(year, true, minimal);
    EXPECT_EQ(minimal.NomEtablissementFr, QStringLiteral("Lycée de Test"));
    EXPECT_EQ(minimal.AnneeScolaireFr, QStringLiteral("Année scolaire: ") + year);
    // An optional is true as soon as it holds a value, so a label wrongly filled with an empty
    // text would be caught as well.
    EXPECT_FALSE(minimal.NomEtablissementEn || minimal.AnneeScolaireEn || minimal.AdresseFr || minimal.AdresseEn
                 || minimal.DeviseFr || minimal.DeviseEn || minimal.CodeAnnee || minimal.Logo);
}

TEST_F(SharedRoutinesDbTest, DocumentHeaderLogo)
{
    // 4 by 3, unlike the 9 by 9 picture the header starts with, so the size tells which one is
    // there.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(QColor(0, 128, 0));
    struct Case {
        const char* name;
        bool obeyOption;
        const char* displayLogo; // REPORT_DISPLAY_LOGO_ON_REPORT, nullptr: no row
        bool withPicture;
        bool visible;
    };
    // The third case has the option at "0" and still expects the logo, because the caller asked
    // for the option to be ignored.
    const Case cases[] = {
        {"option on, shown", true, "1", true, true},
        {"option off, hidden", true, "0", true, false},
        {"option not obeyed", false, "0", true, true},
        {"no option row: shown", true, nullptr, true, true},
        {"no picture: emptied", true, "1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database is shared by the cases: without this, the "0" of the third case would still
        // be there in the fourth, which needs no row.
        sql(QStringLiteral("DELETE FROM parametres WHERE nom = 'REPORT_DISPLAY_LOGO_ON_REPORT';"));
        if (c.displayLogo)
            TParametre::Update(year, QStringLiteral("REPORT_DISPLAY_LOGO_ON_REPORT"), QLatin1String(c.displayLogo),
                               QImage(), QStringLiteral("B"), QString());
        TParametre::Update(year, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"), QString(),
                           c.withPicture ? logo : QImage(), QStringLiteral("IM"), QString());

        TDocumentsHeader header;
        // Starts visible with a picture of its own, so that hiding, replacing and emptying each
        // show as a change.
        header.Logo = TDocumentLogo{true, QImage(9, 9, QImage::Format_RGB32)};
        InitDocumentsHeader(year, c.obeyOption, header);
        ASSERT_TRUE(header.Logo.has_value());
        EXPECT_EQ(header.Logo->Visible, c.visible);
        // For a hidden logo only the flag is checked; what its picture holds is left open.
        if (c.visible) {
            EXPECT_EQ(header.Logo->Picture.isNull(), !c.withPicture);
            // A null QImage has size 0 by 0, so the last case proves that the 9 by 9 picture was
            // removed.
            EXPECT_EQ(header.Logo->Picture.size(), c.withPicture ? logo.size() : QSize(0, 0));
        }
    }
}

} // namespace
