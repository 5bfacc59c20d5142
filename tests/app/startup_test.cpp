// Start-up sequence, year list and year switch, against the private server.

#include "app/AccueilU.h"
#include "app/Upassword.h"
#include "data/maindatamodule.h"
#include "platform/application.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::DialogKind;

namespace {

// Checks what the program does between its launch and the login form, and how the login form then
// changes year. The fixture builds the main window, the data module and the login form in the test
// process; a test prepares an installation, calls StartupSequence() and reads the outcome from the
// recorded dialogs, the termination flag and the windows' state. The StartupProgram tests do
// without the fixture: they launch the real executable with its own environment and read its
// standard error. Settings must be in place before the sequence or the program starts.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The termination flag is shared by the whole process, so a request left by an earlier
        // test would otherwise be seen here.
        platform::resetTermination();
        // With a handler that does nothing, a request to end leaves the test process running, and
        // the test can read it through terminationRequested().
        platform::setTerminateHandler([] {});
        accueil = std::make_unique<TAccueil>();
        dm = std::make_unique<TMainDataModule>();
        form = std::make_unique<TPassword>(*accueil, *dm);
        // The main window starts visible, which gives the later check that a successful start
        // hides it its meaning.
        accueil->show();
    }
    void TearDown() override
    {
        // The form goes first because it was built on the two other objects, then the data module,
        // then the main window.
        form.reset();
        dm.reset();
        accueil.reset();
        platform::setTerminateHandler({});
        platform::resetTermination();
    }

    // Declared first, hence destroyed last: dialogs are still captured while the windows below are
    // being destroyed.
    test::ScopedDialogs dialogs;
    std::unique_ptr<TAccueil> accueil;
    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<TPassword> form;
};

TEST_F(StartupTest, MissingSettingsFileWarnsAndEnds)
{
    test::Installation inst(QStringLiteral("nofile"));
    // This test writes no settings, so the variable is pointed by hand at a folder where none were
    // written.
    qputenv("PARLO_SYSTEM_DIR", inst.settingsDir().toLocal8Bit());
    form->StartupSequence();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs->shown[0].text, QStringLiteral("Vous devez untilier KOLVAR Vault pour installer le serveur de "
                                                     "base de données avant de poursuivre."));
    EXPECT_TRUE(platform::terminationRequested());
    EXPECT_TRUE(form->PeutFermer);
}

// The program itself, started with no settings file or with one it cannot read, writes
// its start-up failure on the standard error before showing the message box (which no one
// answers on the offscreen platform, so the test ends the process once the line is read).
TEST(StartupProgram, FailureMessageAlsoOnStandardError)
{
    QTemporaryDir empty;
    test::Installation inst(QStringLiteral("stderr"));
    inst.writeSettings();
    QFile::remove(inst.settingsDir() + QStringLiteral("/config_kolvar.passphrase"));
    // Each case pairs a settings folder with the line expected from it: the empty folder gives the
    // message about the missing installation, the folder stripped of its passphrase gives the
    // general error. The closing newline makes the loop below wait for the complete line.
    const struct {
        QString systemDir;
        QString line;
    } cases[] = {
        {empty.path(), QStringLiteral("parlo: Vous devez untilier KOLVAR Vault pour installer le serveur de base de "
                                      "données avant de poursuivre.\n")},
        {inst.settingsDir(), QStringLiteral("parlo: Une erreur est survenue : \n")},
    };
    for (const auto& c : cases) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set in the child's environment only, replacing a value that another test may have left
        // in this process.
        env.insert(QStringLiteral("PARLO_SYSTEM_DIR"), c.systemDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(PARLO_PROGRAM), QStringList());
        ASSERT_TRUE(program.waitForStarted());
        QString err;
        const QDeadlineTimer patience(60000);
        // Three ways out: the line was read, the program ended by itself, or 60 seconds went by.
        // The short wait of 500 ms lets the three conditions be tested again even when nothing is
        // written.
        while (!err.contains(c.line) && program.state() == QProcess::Running && !patience.hasExpired()) {
            program.waitForReadyRead(500);
            err += QString::fromUtf8(program.readAllStandardError());
        }
#ifdef Q_OS_LINUX
        // The running program leaves no core dump (it would hold the decrypted secrets).
        QFile limits(QStringLiteral("/proc/%1/limits").arg(program.processId()));
        // Read before kill(): processId() is 0 once the process has ended, and there would be no
        // limits left to open.
        ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
        // value(0) gives an empty string when no line matches, so the comparison below fails
        // instead of reading outside the list.
        const QString coreLine = QString::fromUtf8(limits.readAll())
                                     .split(QLatin1Char('\n'))
                                     .filter(QStringLiteral("Max core file size"))
                                     .value(0);
        // simplified() reduces the column padding to single spaces; the two zeros are the soft and
        // the hard limit.
        EXPECT_EQ(coreLine.simplified(), QStringLiteral("Max core file size 0 0 bytes")) << coreLine.toStdString();
#endif
        program.kill();
        program.waitForFinished();
        // Collects what was written between the last read and the end of the process, so that a
        // late line still counts.
        err += QString::fromUtf8(program.readAllStandardError());
        EXPECT_TRUE(err.contains(c.line)) << err.toStdString();
    }
}

// Settings without ssl_ca for a server across the network: the program says on its
// standard error, before it connects, that the link is not encrypted.
TEST(StartupProgram, APlainLinkToADistantServerIsReported)
{
    test::Installation inst(QStringLiteral("plainlink"));
    test::Installation::Settings settings = inst.realSettings();
    settings.server = QStringLiteral("192.0.2.10"); // documentation range: nothing answers there
    inst.writeSettings(settings);
    // The text stops before the end of the sentence, so whatever follows it in the program's
    // message is left unchecked.
    const QString line = QStringLiteral("parlo: Attention : la connexion au serveur de base de données 192.0.2.10 "
                                        "n'est pas chiffrée");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PARLO_SYSTEM_DIR"), inst.settingsDir());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(PARLO_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    QString err;
    // Here the 60 seconds apply to each wait, not to the whole loop: output that arrives without
    // the expected line starts a new wait, and a wait without output ends the loop.
    while (!err.contains(line) && program.state() == QProcess::Running && program.waitForReadyRead(60000))
        err += QString::fromUtf8(program.readAllStandardError());
    program.kill();
    program.waitForFinished();
    err += QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains(line)) << err.toStdString();
}

// Unlike absent settings, which give a warning, settings whose passphrase file is gone give an
// error that must name that file.
TEST_F(StartupTest, MissingPassphraseFileIsAClearError)
{
    test::Installation inst(QStringLiteral("nokey"));
    inst.writeSettings();
    QFile::remove(inst.settingsDir() + QStringLiteral("/config_kolvar.passphrase"));
    form->StartupSequence();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Error);
    EXPECT_TRUE(dialogs->shown[0].text.contains(QStringLiteral("config_kolvar.passphrase")));
    EXPECT_TRUE(platform::terminationRequested());
}

TEST_F(StartupTest, PassphraseFileReadableByOthersIsReportedWithoutItsContent)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "no group or other rights";
#endif
    test::Installation inst(QStringLiteral("openkey"));
    // An active year is needed for the sequence to get past the warning and reach the login form.
    inst.addYear(QStringLiteral("y1"), true);
    inst.writeSettings();
    const QString passphrase = inst.settingsDir() + QStringLiteral("/config_kolvar.passphrase");
    // Equivalent to mode 0644: the owner keeps read and write, and the added group and other read
    // rights are what triggers the warning.
    ASSERT_TRUE(QFile::setPermissions(passphrase, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    form->StartupSequence();
    ASSERT_EQ(dialogs->shown.size(), 1) << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Warning);
    EXPECT_TRUE(dialogs->shown[0].text.contains(passphrase));
    EXPECT_TRUE(dialogs->shown[0].text.contains(QStringLiteral("lisible par d'autres utilisateurs")));
    QFile file(passphrase);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The line is trimmed because a line ending kept in the searched text could hide a passphrase
    // shown in the middle of the message.
    EXPECT_FALSE(dialogs->shown[0].text.contains(QString::fromUtf8(file.readLine()).trimmed()));
    // A warning only: the program goes on to the login form.
    EXPECT_FALSE(platform::terminationRequested());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(StartupTest, WrongPasswordIsAConnectionFailure)
{
    test::Installation inst(QStringLiteral("badpass"));
    inst.addYear(QStringLiteral("a"), true);
    auto settings = inst.realSettings();
    settings.password = QStringLiteral("not-the-password");
    inst.writeSettings(settings);
    form->StartupSequence();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Error);
    // Only the fixed beginning is compared, since the wording after the blank line comes from the
    // server.
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(QStringLiteral(
        "Impossible de se connecter au serveur de base de données.\r\nParamètres de connexion incorrectes.\r\n\r\n")))
        << dialogs->shown[0].text.toStdString();
    // The fixed part is 57 + 2 + 36 + 4 = 99 characters long, so passing 100 takes at least two
    // characters of the server's text.
    EXPECT_GT(dialogs->shown[0].text.size(), 100); // the server's message follows
    EXPECT_TRUE(platform::terminationRequested());
}

TEST_F(StartupTest, YearsWithoutExactlyOneActiveAreInconsistent)
{
    const QString inconsistency = QStringLiteral(
        "Il y'a des incohérences au niveau de la base de données. Pour assurer un bon fonctionnement de votre "
        "application, vous devez contacter votre fournisseur");
    for (const bool twoActive : {true, false}) {
        SCOPED_TRACE(twoActive ? "two active years" : "no active year");
        // Both rounds share one fixture: without this reset and the clear() below, the first
        // round's request and message would count in the second.
        platform::resetTermination();
        dialogs->clear();
        test::Installation inst(twoActive ? QStringLiteral("two") : QStringLiteral("none"));
        // Both years get the same flag, which makes two active years or none. The last argument
        // leaves them without a database, so the inconsistency has to be found without opening
        // one.
        inst.addYear(QStringLiteral("a"), twoActive, false);
        inst.addYear(QStringLiteral("b"), twoActive, false);
        inst.writeSettings();
        form->StartupSequence();
        ASSERT_EQ(dialogs->texts(), QStringList{inconsistency});
        EXPECT_TRUE(platform::terminationRequested());
    }
}

TEST_F(StartupTest, EmptyInstallationRunsTheWizardAndEndsWhenItIsNotCompleted)
{
    test::Installation inst(QStringLiteral("empty"));
    inst.writeSettings();
    int runs = 0;
    // Stands in for the wizard and must be set before the sequence runs; returning false means it
    // was not completed, and the program then ends without a dialog.
    form->RunWizard = [&runs](TPassword&) {
        ++runs;
        return false;
    };
    form->StartupSequence();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_TRUE(platform::terminationRequested());
}

TEST_F(StartupTest, ReadyOnTheLoginFormWithTheActiveYearFirst)
{
    test::Installation inst(QStringLiteral("ready"));
    const QString y1 = inst.addYear(QStringLiteral("y1"), false);
    // The active year is added between the two others, so its first place in the list cannot come
    // from the order of insertion.
    const QString y2 = inst.addYear(QStringLiteral("y2"), true);
    const QString y3 = inst.addYear(QStringLiteral("y3"), false, false); // its database is missing
    inst.writeSettings();

    form->StartupSequence();
    ASSERT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
    EXPECT_FALSE(platform::terminationRequested());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(accueil->isVisible());
    EXPECT_EQ(accueil->Annee, y2);
    EXPECT_TRUE(accueil->AnneeActive);
    EXPECT_EQ(accueil->BaseDeDonnees, YearDatabaseName(y2));
    EXPECT_EQ(accueil->BaseDeDonneesSM, inst.central);
    EXPECT_EQ(dm->YearDatabase(), YearDatabaseName(y2));

    QComboBox* years = form->findChild<QComboBox*>(QStringLiteral("ComboBoxAnnees"));
    ASSERT_NE(years, nullptr);
    ASSERT_EQ(years->count(), 3);
    EXPECT_EQ(years->itemText(0), y2);
    EXPECT_EQ(years->currentIndex(), 0);
    // The order of the years after the active one is not part of the check, hence the sort before
    // comparing.
    QStringList others{years->itemText(1), years->itemText(2)};
    others.sort();
    EXPECT_EQ(others, (QStringList{y1, y3}));

    // A year whose database does not exist: error, previous year kept, form usable.
    years->setCurrentIndex(years->findText(y3));
    // Called directly because setCurrentIndex() does not emit activated(), the signal Qt keeps for
    // a choice made by the user.
    form->ComboBoxAnneesChange();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Impossible de se connecter au serveur de base de données."
                                                           "\r\nVeuillez vérifier les paramètres de connexion.")});
    EXPECT_EQ(accueil->Annee, y2);
    EXPECT_TRUE(accueil->AnneeActive);
    // The list has to go back to y2 as well, or it would show a year other than the one the
    // connection is on.
    EXPECT_EQ(years->currentText(), y2);
    EXPECT_EQ(dm->YearDatabase(), YearDatabaseName(y2));
    EXPECT_TRUE(dm->YearSQLConnection().isOpen());
    EXPECT_FALSE(platform::terminationRequested());

    // A reachable archive year switches the state and the connection.
    dialogs->clear();
    // y1 was added as inactive but with its database, so the switch succeeds and AnneeActive turns
    // false.
    years->setCurrentIndex(years->findText(y1));
    form->ComboBoxAnneesChange();
    EXPECT_TRUE(dialogs->shown.isEmpty());
    EXPECT_EQ(accueil->Annee, y1);
    EXPECT_FALSE(accueil->AnneeActive);
    EXPECT_EQ(dm->YearDatabase(), YearDatabaseName(y1));
}

} // namespace
