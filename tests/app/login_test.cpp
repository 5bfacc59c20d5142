// The login form's "&Valider" and the main window's "Déconnexion", against the private
// server, with the recording dialogs and sounds.

#include "app/AccueilU.h"
#include "app/Upassword.h"
#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/statementcounter.h"
#include "platform/application.h"
#include "platform/ui/messageboxdialogs.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::DialogButton;
using parlo::platform::DialogKind;

namespace {

// Drives the login form and the main window as a user would, against one active and one archive
// year, and checks the dialogs, journal rows, sounds, visible windows and termination requests
// that follow. The databases and sound files are built once for the suite, while windows and data
// module are made anew by start(), which runs the start-up sequence up to the login form.
// attempt() then fills in the form and clicks, and the journal helpers read back what was written.
// The sound player, termination state and current directory belong to the whole process, so SetUp
// prepares them and TearDown puts them back.
const QString kNomFr = QStringLiteral("Lycée Bilingue d'Essai");
const QString kDomaine = QStringLiteral("Administration de la Base de donnees");

// The fields stand in the order in which journal() fills them; rows are built from a braced list,
// so changing the order here would silently mix up the columns.
struct JournalRow {
    QString utilisateur, libelle, operation, domaine;
};

// The hexadecimal form fits an SQL X'...' literal, which lets binary image data travel inside the
// statement text without escaping.
QString bitmapHex(const QImage& image) { return QString::fromLatin1(TParametre::ImageToBlob(image).toHex()); }

// The static members last for the whole suite and the others for one test, so what a test changes
// in the two databases is seen by the tests after it.
class LoginTest : public ::testing::Test {
protected:
    // Accounts, rights and parameters are written once here and the tests leave them alone. The
    // journal is the one table they empty between runs.
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("i3login"));
        active = inst->addYear(QStringLiteral("act"), true);
        archive = inst->addYear(QStringLiteral("arc"), false);
        // The same four accounts go into both years. The password of "inactif" is right but its
        // etat is 0, and "prof" has is_enseignant at 1, so these two are refused for their state
        // and not for their credentials.
        const QString users = QStringLiteral(
            "INSERT INTO utilisateur (login, pass, etat, nom, is_enseignant) VALUES "
            "('admin', sha1('Secret1'), '1', 'Administrateur Principal', '0'),"
            "('inactif', sha1('Secret2'), '0', 'Compte Inactif', '0'),"
            "('prof', sha1('Secret3'), '1', 'Enseignant', '1'),"
            "('archiviste', sha1('Secret4'), '1', 'Archiviste', '0');");
        // Unequal sides let the later check against QSize(4, 3) tell the width from the height.
        QImage logo(4, 3, QImage::Format_RGB32);
        logo.fill(Qt::red);
        // The ELSE branch keeps the value of the parameters not named; without it the CASE would
        // set them to NULL. An UPDATE changes existing rows alone, so the parameters must already
        // be in the new year's table. The .arg() call applies to the last piece of text, the one
        // holding %1.
        test::runSql(YearDatabaseName(active),
                     users
                         + QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES ('admin', 'USR_CREATION'), "
                                          "('admin', 'JOURNAL_CONSULTATION');"
                                          "INSERT INTO configuration (nom_fr) VALUES ('Lycée Bilingue d''Essai');"
                                          "UPDATE parametres SET valeur_text = CASE nom"
                                          " WHEN 'KOLVAR_SCHOOL_NAME_EN' THEN 'Bilingual Test High School'"
                                          " WHEN 'KOLVAR_SCHOOL_DEVISE_FR' THEN 'Travail - Réussite'"
                                          " WHEN 'KOLVAR_SCHOOL_DEVISE_EN' THEN 'Work - Success'"
                                          " ELSE valeur_text END;")
                         + QStringLiteral("UPDATE parametres SET valeur_blob = X'%1' WHERE nom = "
                                          "'KOLVAR_LOGO_ETABLISSEMENT';")
                               .arg(bitmapHex(logo)));
        // Here "archiviste" holds the right to consult archives and "admin" does not, which is the
        // difference ArchiveYearNeedsTheRight relies on.
        test::runSql(YearDatabaseName(archive),
                     users
                         + QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES ('archiviste', "
                                          "'CONSULTER_LES_ARCHIVES'), ('admin', 'USR_CREATION');"));
        inst->writeSettings();

        // The sounds are looked up under son/ in the current directory.
        soundDir = new QTemporaryDir;
        QDir(soundDir->path()).mkdir(QStringLiteral("son"));
        for (const char* file : {"echec.wav", "succes.wav", "ouverture.wav"})
            QFile::copy(test::sourceDir() + QStringLiteral("/resources/son/") + QLatin1String(file),
                        soundDir->path() + QStringLiteral("/son/") + QLatin1String(file));
    }
    static void TearDownTestSuite()
    {
        // Released here and not left to the end of the process; deleting the QTemporaryDir also
        // removes the copied sounds from the disk.
        delete inst;
        inst = nullptr;
        delete soundDir;
        soundDir = nullptr;
    }

    void SetUp() override
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(soundDir->path());
        auto recorder = std::make_unique<test::RecordingSounds>();
        // Ownership passes to the platform on the next line, so this plain pointer is kept to read
        // the sounds played. It holds until TearDown puts the previous player back.
        sounds = recorder.get();
        previousSounds = platform::setSoundPlayer(std::move(recorder));
        // With a handler that does nothing, a request to terminate leaves the test process
        // running, and the tests read it through terminationRequested().
        platform::setTerminateHandler([] {});
        // Both journals start empty, so a test can compare the complete list of rows and not just
        // the latest ones.
        for (const QString& y : {active, archive})
            test::runSql(YearDatabaseName(y), QStringLiteral("DELETE FROM journal;"));
        // Comes last because the start-up sequence runs inside it and it uses the sound recorder
        // installed above.
        start();
    }
    void TearDown() override
    {
        // The form was given the window and the data module by reference, so it has to go before
        // them.
        form.reset();
        dm.reset();
        accueil.reset();
        platform::setSoundPlayer(std::move(previousSounds));
        platform::setTerminateHandler({});
        platform::resetTermination();
        QDir::setCurrent(previousDir);
    }

    // A fresh process state: windows, data module, start-up sequence up to the login form.
    void start()
    {
        // A test may call start() again, so the former objects are released first, the form ahead
        // of the two objects it refers to.
        form.reset();
        dm.reset();
        accueil.reset();
        // The previous round of the same test may have ended with a termination request, which
        // would falsify the checks of the next one.
        platform::resetTermination();
        dialogs->clear();
        accueil = std::make_unique<TAccueil>();
        dm = std::make_unique<TMainDataModule>();
        form = std::make_unique<TPassword>(*accueil, *dm);
        accueil->show();
        form->StartupSequence();
        // A failed ASSERT leaves this function but not the test that called it; the failure is
        // recorded all the same.
        ASSERT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
        ASSERT_TRUE(form->isVisible());
        // Sounds of the start-up are dropped, so soundNames() gives those of the login attempts.
        sounds->played.clear();
    }

    // EXPECT is used because a fatal assertion needs a function returning void. A missing widget
    // is reported by its name and the caller then receives null.
    template <class T>
    T* child(QWidget* parent, const char* name)
    {
        T* w = parent->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // click() runs the button's handler before it returns, and the dialogs are recorded, not
    // waited for, so the outcome can be checked right after this call.
    void attempt(const QString& login, const QString& password)
    {
        child<QComboBox>(form.get(), "ComboBoxUtilisateurs")->setEditText(login);
        child<QLineEdit>(form.get(), "Edit2")->setText(password);
        child<QPushButton>(form.get(), "BitBtn1")->click();
    }
    // The handler is called explicitly after the index is set, and the assertion confirms that the
    // window has taken the year. A code missing from the list gives index -1, which the assertion
    // would catch too.
    void pickYear(const QString& code)
    {
        QComboBox* years = child<QComboBox>(form.get(), "ComboBoxAnnees");
        years->setCurrentIndex(years->findText(code));
        form->ComboBoxAnneesChange();
        ASSERT_EQ(accueil->Annee, code);
    }
    // Reads through the data module's own year connection, so start() must have connected it.
    // Ordering by id makes last() the most recent row.
    QList<JournalRow> journal(const QString& y)
    {
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT utilisateur, libelle, operation, domaine FROM ")
                                                + YearTable(y, QStringLiteral("journal")) + QStringLiteral(" ORDER BY id"));
        q.exec();
        QList<JournalRow> rows;
        while (q.next())
            rows.append({q.text(QStringLiteral("utilisateur")), q.text(QStringLiteral("libelle")),
                         q.text(QStringLiteral("operation")), q.text(QStringLiteral("domaine"))});
        return rows;
    }
    QStringList libelles(const QString& y)
    {
        QStringList list;
        for (const JournalRow& row : journal(y))
            list.append(row.libelle);
        return list;
    }
    // Whether the window becomes the active one within a few seconds, events processed
    // meanwhile (activation reaches a shown window through the event queue).
    static bool activeWithin(QWidget& window)
    {
        // Events are processed for at most 50 ms at a time, so the wait ends soon after the
        // activation and at the latest shortly after five seconds.
        const QDeadlineTimer deadline(5000);
        while (!window.isActiveWindow() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return window.isActiveWindow();
    }
    // Only the file name is kept, so the comparisons do not depend on the directory the sounds
    // were played from.
    QStringList soundNames() const
    {
        QStringList names;
        for (const QString& path : sounds->played)
            names.append(QFileInfo(path).fileName());
        return names;
    }

    static inline test::Installation* inst = nullptr;
    static inline QTemporaryDir* soundDir = nullptr;
    static inline QString active;
    static inline QString archive;

    test::ScopedDialogs dialogs;
    test::RecordingSounds* sounds = nullptr;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
    QString previousDir;
    std::unique_ptr<TAccueil> accueil;
    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<TPassword> form;
};

// Runs the same five attempts for two kinds of refusal, each from a fresh start, and checks the
// state after every attempt because the dialog text and the password field change along the way.
TEST_F(LoginTest, RefusedAttemptsCountToFive)
{
    struct Case {
        const char* name;
        QString login;
        QString password;
        QString journalEnd;
        QStringList dialogPerAttempt; // empty: no dialog
        bool passwordCleared;
    };
    // The two texts differ in their final dots alone. The fifth wrong password is answered with
    // the single-dot form, so the expected lists cannot be built from one constant.
    const QString wrong = QStringLiteral("Nom d'utilisateur ou mot de passe incorrect...");
    const QString disabled = QStringLiteral("Nom d'utilisateur ou mot de passe incorrect.");
    const Case cases[] = {
        {"wrong password", QStringLiteral("admin"), QStringLiteral("mauvais"),
         QStringLiteral(". Login ou mot de passe incorrect."),
         // The fifth says, before the program ends, why it ends.
         {wrong, wrong, wrong + QStringLiteral("\r\nIl vous reste 2 essais..."), wrong,
          disabled + QStringLiteral("\r\nVous avez fait 5 tentatives, l'application va se fermer")},
         true},
        {"disabled account", QStringLiteral("inactif"), QStringLiteral("Secret2"), QStringLiteral(". Compte désactivé."),
         {disabled, disabled, disabled + QStringLiteral("\r\nIl vous reste 2 tentatives."), disabled,
          disabled + QStringLiteral("\r\nVous avez fait 5 tentatives, l'application va se fermer")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        // start() leaves the journal as it is, so without this line the second case would also
        // find the five rows of the first.
        test::runSql(YearDatabaseName(active), QStringLiteral("DELETE FROM journal;"));
        QStringList expectedJournal;
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            dialogs->clear();
            attempt(c.login, c.password);
            // Attempts count from 1 and the list from 0: attempt 3 reads entry 2, the text
            // announcing that two tries remain.
            const QString expected = c.dialogPerAttempt[n - 1];
            if (expected.isEmpty()) {
                EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
            } else {
                ASSERT_EQ(dialogs->shown.size(), 1);
                EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Error);
                EXPECT_EQ(dialogs->shown[0].text, expected);
            }
            // Checks both directions: no request after attempts 1 to 4, and one at the fifth.
            EXPECT_EQ(platform::terminationRequested(), n == 5);
            // Wrong credentials clear the password (except at the fifth, which ends the
            // program); a disabled account leaves it as typed.
            EXPECT_EQ(form->Edit2->text(), c.passwordCleared && n < 5 ? QString() : c.password);
            // For the third wrong password this builds "[admin] - Parlo - Tentative de connexion,
            // Essai 3. Login ou mot de passe incorrect."
            expectedJournal.append(QStringLiteral("[") + c.login + QStringLiteral("] - Parlo - Tentative de connexion, Essai ")
                                   + QString::number(n) + c.journalEnd);
        }
        EXPECT_EQ(libelles(active), expectedJournal);
        for (const JournalRow& row : journal(active)) {
            EXPECT_EQ(row.utilisateur, c.login);
            EXPECT_EQ(row.operation, QStringLiteral("Connexion"));
            EXPECT_EQ(row.domaine, kDomaine);
        }
        // This constructor makes a list of five equal entries: one failure sound per attempt,
        // including the one that ends the program.
        EXPECT_EQ(soundNames(), QStringList(5, QStringLiteral("echec.wav")));
        EXPECT_FALSE(accueil->isVisible());
    }
}

// The password is right and the account enabled, so the teacher mark alone causes the refusal. It
// ends the program at the first attempt and leaves no journal row.
TEST_F(LoginTest, TeacherAccountEndsTheProgram)
{
    attempt(QStringLiteral("prof"), QStringLiteral("Secret3"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "Vous n'avez pas le droit de vous connecter à KOLVAR Parlo avec un compte enseignant.")});
    EXPECT_TRUE(platform::terminationRequested());
    EXPECT_TRUE(libelles(active).isEmpty());
    EXPECT_FALSE(accueil->isVisible());
}

TEST_F(LoginTest, FourFailuresThenSuccessFillsTheSession)
{
    for (int i = 0; i < 4; ++i)
        attempt(QStringLiteral("admin"), QStringLiteral("faux"));
    // Removes the dialogs of the four failures, so the emptiness checked below concerns the
    // successful login.
    dialogs->clear();
    attempt(QStringLiteral("admin"), QStringLiteral("Secret1"));

    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
    EXPECT_FALSE(platform::terminationRequested());
    // The successful attempt counts itself: four failures and one success give 5.
    EXPECT_EQ(libelles(active).last(),
              QStringLiteral("[admin] - Parlo - Tentative de connexion, Nombre de tentatives : 5. Connexion réussie."));
    EXPECT_EQ(libelles(active).size(), 5);
    EXPECT_EQ(soundNames(), (QStringList{QStringLiteral("echec.wav"), QStringLiteral("echec.wav"),
                                         QStringLiteral("echec.wav"), QStringLiteral("echec.wav"),
                                         QStringLiteral("ouverture.wav")}));

    EXPECT_TRUE(accueil->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->PeutFermer);
    EXPECT_FALSE(form->Deconnexion);
    EXPECT_EQ(accueil->Login, QStringLiteral("admin"));
    EXPECT_EQ(accueil->Name, QStringLiteral("Administrateur Principal"));
    // The rights are sorted in a copy, since the order in which they were loaded is not what is
    // being tested.
    QStringList droits = accueil->Droits;
    droits.sort();
    EXPECT_EQ(droits, (QStringList{QStringLiteral("JOURNAL_CONSULTATION"), QStringLiteral("USR_CREATION")}));
    // The French name comes from the configuration table and the English one from the parameters,
    // both filled in SetUpTestSuite.
    EXPECT_EQ(child<QLabel>(accueil.get(), "Label1")->text(), kNomFr + QStringLiteral(" -- Bilingual Test High School"));
    EXPECT_EQ(child<QLabel>(accueil.get(), "Label2")->text(), QStringLiteral("Travail - Réussite -- Work - Success"));
    const QLabel* logo = child<QLabel>(accueil.get(), "ImageLogo");
    // The label stays hidden although its picture is loaded, so the size of the pixmap is what
    // shows that the logo was read from the database.
    EXPECT_FALSE(logo->isVisible());
    EXPECT_EQ(logo->pixmap().size(), QSize(4, 3));
    EXPECT_EQ(accueil->windowTitle(), QCoreApplication::applicationName() + QStringLiteral(" - ") + kNomFr);
    EXPECT_EQ(accueil->ApplicationTitle, accueil->windowTitle());

    // The program's message boxes carry the application's title from now on.
    QString caption;
    // Queued before the blocking call below: the timer fires inside the box's own event loop,
    // reads the title and closes the box. Without it information() would wait for a user.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            box->close();
        }
    });
    // Built directly, this object shows a real message box and does not go through the recorder
    // that answers the other dialogs of the test.
    platform::MessageBoxDialogs().information(QStringLiteral("Bonjour"));
    EXPECT_EQ(caption, accueil->ApplicationTitle);
}

// Over a distant server every statement costs round trips: the start-up reads the school
// years once, and a login reads the account with its rights, the parameters it shows
// and the main window's figures in a few statements.
TEST_F(LoginTest, StartUpAndLoginInAFewStatements)
{
    // The count runs on through the process, so the tests compare differences and not totals.
    const quint64 beforeStart = ExecutedStatements();
    start();
    EXPECT_LE(ExecutedStatements() - beforeStart, 1u);
    // The login form is the active window when the user types in it.
    ASSERT_TRUE(activeWithin(*form));
    // Taken once the form is active, so statements caused by its activation are not charged to the
    // login.
    const quint64 beforeLogin = ExecutedStatements();
    attempt(QStringLiteral("admin"), QStringLiteral("Secret1"));
    ASSERT_TRUE(accueil->isVisible());
    // The main window becoming the active one, as it does once shown, reads nothing more.
    ASSERT_TRUE(activeWithin(*accueil));
    // The account with its rights, the parameters, the journal row and the figures of the
    // main window, read once.
    EXPECT_EQ(ExecutedStatements() - beforeLogin, 4u);

    // After "Déconnexion" (the main window left for the login form) the next login reads
    // them once as well.
    dialogs->answers = {DialogButton::Yes};
    // Goes through the menu action, and the confirmation it asks for receives the Yes prepared
    // above.
    accueil->action(QStringLiteral("Dconnexion1"))->trigger();
    ASSERT_TRUE(form->isVisible());
    ASSERT_TRUE(activeWithin(*form));
    // The baseline is read anew after the disconnection, whose own statements, such as its journal
    // row, stay out of the figure for the second login.
    const quint64 beforeSecond = ExecutedStatements();
    attempt(QStringLiteral("admin"), QStringLiteral("Secret1"));
    ASSERT_TRUE(activeWithin(*accueil));
    EXPECT_EQ(ExecutedStatements() - beforeSecond, 4u);
}

TEST_F(LoginTest, DisconnectionGivesFreshAttemptsAndTheSameTitle)
{
    attempt(QStringLiteral("admin"), QStringLiteral("Secret1"));
    ASSERT_TRUE(accueil->isVisible());
    // Kept for the last check of the test: a second login must give the same title, without adding
    // the school's name once more.
    const QString title = accueil->windowTitle();

    // "No" keeps the session.
    dialogs->answers = {DialogButton::No};
    accueil->Dconnexion1Click();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Êtes-vous sûr de vouloir vous déconnecter?")});
    EXPECT_TRUE(accueil->isVisible());
    // The one row is that of the login, so a declined disconnection writes nothing to the journal.
    EXPECT_EQ(libelles(active).size(), 1);

    dialogs->clear();
    dialogs->answers = {DialogButton::Yes};
    accueil->Dconnexion1Click();
    const JournalRow row = journal(active).last();
    EXPECT_EQ(row.libelle, QStringLiteral("[admin] - Parlo - Déconnexion"));
    EXPECT_EQ(row.operation, QStringLiteral("Déconnexion"));
    EXPECT_EQ(row.domaine, kDomaine);
    EXPECT_FALSE(accueil->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Deconnexion);
    // The form refuses to be closed again, as it did before the first login.
    EXPECT_FALSE(form->PeutFermer);
    EXPECT_TRUE(form->Edit2->text().isEmpty());
    // The user name and year stay filled in for the next login, while the password has been
    // emptied.
    EXPECT_EQ(form->ComboBoxUtilisateurs->currentText(), QStringLiteral("admin"));
    EXPECT_EQ(form->ComboBoxAnnees->currentText(), active);

    // Five fresh attempts: four failures and a success carrying the count 5.
    for (int i = 0; i < 4; ++i)
        attempt(QStringLiteral("admin"), QStringLiteral("faux"));
    attempt(QStringLiteral("admin"), QStringLiteral("Secret1"));
    // The session used one attempt before the disconnection. Had the count gone on from there, the
    // fourth failure would have been the fifth attempt and would have ended the program.
    EXPECT_FALSE(platform::terminationRequested());
    EXPECT_TRUE(accueil->isVisible());
    EXPECT_FALSE(form->Deconnexion);
    EXPECT_EQ(libelles(active).last(),
              QStringLiteral("[admin] - Parlo - Tentative de connexion, Nombre de tentatives : 5. Connexion réussie."));
    EXPECT_EQ(accueil->windowTitle(), title);
}

// The name holds quotes and ends with one backslash, written twice in the C++ source. Pasted as
// they are into a statement, these values would change its meaning; here they must simply match no
// account, and the journal must keep the name character for character.
TEST_F(LoginTest, QuoteAndBackslashInTheUserNameAreLookedUpLiterally)
{
    const QString login = QStringLiteral("admin' OR '1'='1\\");
    attempt(login, QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Nom d'utilisateur ou mot de passe incorrect...")});
    EXPECT_FALSE(accueil->isVisible());
    const QList<JournalRow> rows = journal(active);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].utilisateur, login);
    EXPECT_EQ(rows[0].libelle, QStringLiteral("[") + login
                                   + QStringLiteral("] - Parlo - Tentative de connexion, Essai 1. Login ou mot de passe "
                                                    "incorrect."));
}

TEST_F(LoginTest, ArchiveYearNeedsTheRight)
{
    struct Case {
        const char* login;
        const char* password;
        bool granted;
    };
    // Both passwords are right, so the outcome depends on the right to consult archives.
    const Case cases[] = {{"archiviste", "Secret4", true}, {"admin", "Secret1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        start();
        // The archive's journal still holds the row of the previous case, and the check below
        // expects exactly one.
        test::runSql(YearDatabaseName(archive), QStringLiteral("DELETE FROM journal;"));
        pickYear(archive);
        // Makes sure the archive is really selected; in the active year "admin" would be let in
        // and the case would prove nothing.
        ASSERT_FALSE(accueil->AnneeActive);
        attempt(QLatin1String(c.login), QLatin1String(c.password));

        // The journal of the archive year holds the accepted login, or the refusal.
        EXPECT_EQ(libelles(archive),
                  QStringList{QStringLiteral("[") + QLatin1String(c.login)
                              + (c.granted ? QStringLiteral("] - Parlo - Tentative de connexion, Nombre de tentatives : 1. "
                                                            "Connexion réussie.")
                                           : QStringLiteral("] - Parlo - Tentative de connexion, Essai 1. Connexion "
                                                            "refusée pour l'année scolaire ")
                                               + archive + QStringLiteral(" (archives non autorisées)."))});
        // Together with the next line: exactly one of the two windows is visible, whichever way
        // the attempt ends.
        EXPECT_EQ(accueil->isVisible(), c.granted);
        EXPECT_EQ(form->isVisible(), !c.granted);
        if (c.granted) {
            EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
            EXPECT_EQ(accueil->Annee, archive);
        } else {
            EXPECT_EQ(dialogs->texts(),
                      QStringList{QStringLiteral("Vous n'êtes pas autorisé à vous connecter pour  l'année scolaire ")
                                  + archive});
            EXPECT_TRUE(form->Edit2->text().isEmpty());
            EXPECT_FALSE(form->PeutFermer);
        }
        // A single refusal does not end the program; the test after this one covers the fifth.
        EXPECT_FALSE(platform::terminationRequested());
    }
}

// Four wrong passwords then a refused archive login are five failed attempts: the
// program ends, and so does any further attempt.
TEST_F(LoginTest, ArchiveRefusalCountsAmongTheFiveAttempts)
{
    pickYear(archive);
    for (int i = 0; i < 4; ++i)
        attempt(QStringLiteral("admin"), QStringLiteral("faux"));
    EXPECT_FALSE(platform::terminationRequested());
    // The password is right this time, so the refusal comes from the missing archive right and is
    // the fifth failure in a row.
    attempt(QStringLiteral("admin"), QStringLiteral("Secret1"));
    EXPECT_TRUE(platform::terminationRequested());
    EXPECT_FALSE(accueil->isVisible());
    // The request is cleared by hand so that the last check can succeed only if the sixth attempt
    // makes a new one.
    platform::resetTermination();
    attempt(QStringLiteral("admin"), QStringLiteral("faux"));
    EXPECT_TRUE(platform::terminationRequested());
}

TEST_F(LoginTest, CancelQuitAndClosing)
{
    // Closing is refused until a login succeeds.
    form->close();
    // No login has succeeded yet, so the form has ignored the close request.
    EXPECT_TRUE(form->isVisible());

    attempt(QStringLiteral("someone"), QString());
    // The refused attempt has already cleared the password, so text is put back; otherwise the
    // check after the click would pass without the button doing anything.
    form->Edit2->setText(QStringLiteral("tapé"));
    child<QPushButton>(form.get(), "BitBtn2")->click();
    EXPECT_TRUE(form->ComboBoxUtilisateurs->currentText().isEmpty());
    EXPECT_TRUE(form->Edit2->text().isEmpty());

    dialogs->clear();
    // The answers are used in order: the first click is declined and changes nothing, the second
    // is confirmed and requests the end.
    dialogs->answers = {DialogButton::No, DialogButton::Yes};
    child<QPushButton>(form.get(), "BitBtn3")->click();
    EXPECT_FALSE(platform::terminationRequested());
    child<QPushButton>(form.get(), "BitBtn3")->click();
    EXPECT_TRUE(platform::terminationRequested());
    EXPECT_EQ(dialogs->texts(), QStringList(2, QStringLiteral("Êtes-vous sûr de vouloir fermer le logiciel?")));
}

} // namespace
