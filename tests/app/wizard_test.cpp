// The first-run wizard against the private server: its three paths, its checks and
// navigation, and the start-up sequence that opens it for an empty installation.

#include "app/AccueilU.h"
#include "app/AssistantConfigU.h"
#include "app/Upassword.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/application.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::DialogButton;
using parlo::platform::DialogKind;

namespace {

// Clicks through the first-run wizard with its own buttons, then reads the central and year
// databases back to check what was written. In most tests install() prepares the databases, copies
// the connection settings into accueil and builds the wizard on accueil and the data module;
// next() and back() then move between the pages, which Etape numbers from 0 to 4. What the
// connection page finds, a missing year row or an empty configuration, decides which path follows.
// The dialogs object records the messages shown and supplies the answers. The last test builds its
// own windows and lets the login form's start-up sequence open the wizard.
const QString kSaved = QStringLiteral("PARAMETRES ENREGISTRES AVEC SUCCES");

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The termination state belongs to the process, not to the fixture, so a quit requested by
        // one test would otherwise still be seen by the next.
        platform::resetTermination();
        // With a handler that does nothing, a request to quit leaves the test process running, and
        // the tests read the request through terminationRequested().
        platform::setTerminateHandler([] {});
    }
    void TearDown() override
    {
        // The wizard was built on *dm, so it must go first. The installation is left to the
        // fixture's destruction and so outlives the data module connected to it.
        wizard.reset();
        dm.reset();
        platform::setTerminateHandler({});
        platform::resetTermination();
    }

    // An installation whose year database exists; keepYearRow false removes its row.
    QString install(const QString& tag, bool keepYearRow, bool withConfiguration)
    {
        inst = std::make_unique<test::Installation>(tag);
        const QString year = inst->addYear(QStringLiteral("w"), true);
        // The year database stays in place; only the central list of years forgets it, which is
        // the state the wizard has to repair.
        if (!keepYearRow)
            test::runSql(inst->central, QStringLiteral("DELETE FROM annee_scolaire;"));
        // A single row is enough for the wizard to find CONFIGURATION_IS_EMPTY false.
        if (withConfiguration)
            test::runSql(YearDatabaseName(year), QStringLiteral("INSERT INTO configuration (nom_fr) VALUES ('Existant');"));
        const test::Installation::Settings s = inst->realSettings();
        accueil.BaseDeDonneesSM = s.name;
        accueil.Serveur = s.server;
        accueil.Port = s.port;
        accueil.Utilisateur = s.user;
        accueil.MotDePasse = s.password;
        dm = std::make_unique<TMainDataModule>();
        wizard = std::make_unique<TAssistantConfig>(accueil, *dm);
        // Replaces whatever the field holds, so that the connection page looks for the database
        // created above.
        wizard->AnneeScolaireEdit->setText(year);
        return year;
    }
    // click() runs the button's handler before returning, so the tests can check the page on the
    // following line. The lookup is by object name: if the button is renamed in the form,
    // findChild returns null and the call crashes.
    void next() { wizard->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click(); }
    void back() { wizard->findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click(); }
    QString nextCaption() const { return wizard->BitBtn4->text(); }

    // Turns each record into one string, its fields joined by a bar, so that whole tables compare
    // as string lists. A closed-off example is code, active and date_fin giving "2025|1|NULL".
    QStringList rows(const QSqlDatabase& db, const QString& sql)
    {
        SqlQuery q(db, sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList fields;
            // NULL is spelled out because toString() would make it an empty string, and the tests
            // must tell an open end date from an empty text.
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out.append(fields.join(QLatin1Char('|')));
        }
        return out;
    }
    // Asks the database server for the date, not the test machine, in the same slashed form in
    // which the expected year rows are written.
    QString today() { return rows(dm->TabulaSQLConnection(), QStringLiteral("SELECT DATE_FORMAT(NOW(), '%Y/%m/%d')")).value(0); }
    // The table name is joined into the statement, as a name cannot be bound; callers pass
    // literals.
    int count(const QString& table)
    {
        return rows(dm->YearSQLConnection(), QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).toInt();
    }

    // Declared first, so it is destroyed last and is still in place while the other members go.
    test::ScopedDialogs dialogs;
    TAccueil accueil;
    std::unique_ptr<test::Installation> inst;
    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<TAssistantConfig> wizard;
};

// Neither the year row nor the configuration exists, so the wizard goes through all its pages and
// must create everything.
TEST_F(WizardTest, FullPathCreatesYearEstablishmentAndAdministrator)
{
    const QString year = install(QStringLiteral("i3wizfull"), false, false);
    // The first click leaves page 0; the second leaves the connection page, where the databases
    // are checked and the path is chosen.
    next();
    next();
    ASSERT_EQ(wizard->Etape, 2) << dialogs->last().toStdString();
    EXPECT_EQ(wizard->Num, 1);
    EXPECT_TRUE(wizard->BD_ANNEE_COURANTE_PAS_DANS_ANNEE_SCOLAIRE);
    EXPECT_TRUE(wizard->CONFIGURATION_IS_EMPTY);
    // The spaces around the name must be trimmed before storage, while those around the motto
    // below are kept: the row expected later holds "Collège d'Essai" but " Savoir ".
    wizard->NomEtablissementEdit->setText(QStringLiteral("  Collège d'Essai  "));
    wizard->DeviseEdit->setText(QStringLiteral(" Savoir "));
    next();
    ASSERT_EQ(wizard->Etape, 3);
    // The quote and the backslash would break or alter a statement that took the login as plain
    // text; the row read back must hold them unchanged.
    const QString login = QStringLiteral("chef'\\x");
    const QString password = QStringLiteral("Mot-de-passe-é1");
    wizard->LoginEdit->setText(login);
    wizard->NomUtilisateurEdit->setText(QStringLiteral("Chef d'établissement"));
    wizard->MotDePasseSMEdit->setText(password);
    wizard->ConfirmMotDePasseEdit->setText(password);
    next();
    ASSERT_EQ(wizard->Etape, 4);
    EXPECT_EQ(nextCaption(), QStringLiteral("&Terminer"));
    next();

    ASSERT_EQ(dialogs->texts(), QStringList{kSaved});
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Information);
    EXPECT_TRUE(wizard->OK);
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(rows(dm->TabulaSQLConnection(),
                   QStringLiteral("SELECT code, active, date_debut, date_fin, nom_etablissement FROM annee_scolaire")),
              QStringList{year + QStringLiteral("|1|") + today() + QStringLiteral("|NULL|Collège d'Essai")});
    EXPECT_EQ(rows(dm->YearSQLConnection(),
                   QStringLiteral("SELECT nom_fr, devise_fr, localisation, telephone FROM configuration")),
              QStringList{QStringLiteral("Collège d'Essai| Savoir |Quartier du succès|")
                          + wizard->TelephoneEdit->text()});
    // The stored password is the hexadecimal SHA-1 of its UTF-8 bytes. The accented letter makes
    // the encoding matter: it takes two bytes in UTF-8 and one in Latin-1, which would give
    // another hash.
    const QString sha1 = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(rows(dm->YearSQLConnection(), QStringLiteral("SELECT login, pass, etat, nom FROM utilisateur")),
              QStringList{login + QLatin1Char('|') + sha1 + QStringLiteral("|1|Chef d'établissement")});
    QStringList expectedRights;
    for (const char* right : {"USR_CREATION", "USR_MODIFICATION", "USR_IMPRESSION", "USR_SUPPRESSION",
                              "SAUVEGARDE_RESTAURATION", "ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES",
                              "ACTIVER_ANNEE_SCOLAIRE", "JOURNAL_CONSULTATION"})
        expectedRights.append(login + QLatin1Char('|') + QLatin1String(right));
    // Sorting by id checks the order of insertion as well as the list, so changing the order in
    // the wizard fails here too.
    EXPECT_EQ(rows(dm->YearSQLConnection(), QStringLiteral("SELECT utilisateur, droit FROM droits ORDER BY id")),
              expectedRights);

    // Finishing must also leave the main window on the new year and user, not just fill the
    // databases.
    EXPECT_EQ(accueil.Annee, year);
    EXPECT_TRUE(accueil.AnneeActive);
    EXPECT_EQ(accueil.BaseDeDonnees, YearDatabaseName(year));
    EXPECT_EQ(accueil.Login, login);
    EXPECT_EQ(accueil.Name, QStringLiteral("Chef d'établissement"));
}

// The configuration is already there, so only the year row may be added, and no administrator is
// created.
TEST_F(WizardTest, MissingYearRowWithConfigurationCreatesOnlyTheYear)
{
    const QString year = install(QStringLiteral("i3wizconf"), false, true);
    // A second year, already active, shows what happens to the previous one when the wizard adds
    // its own.
    const QString old = inst->addYear(QStringLiteral("old"), true, false);
    next();
    next();
    ASSERT_EQ(wizard->Etape, 2) << dialogs->last().toStdString();
    EXPECT_TRUE(wizard->BD_ANNEE_COURANTE_PAS_DANS_ANNEE_SCOLAIRE);
    EXPECT_FALSE(wizard->CONFIGURATION_IS_EMPTY);
    // Nothing is typed on these pages: with a configuration present they must let the user pass
    // without the checks of the full path stopping him.
    next();
    next();
    ASSERT_EQ(wizard->Etape, 4);
    next();

    EXPECT_EQ(dialogs->texts(), QStringList{kSaved});
    EXPECT_TRUE(wizard->OK);
    const QString d = today();
    // The older year is closed: active falls to 0 and its end date becomes today, while the new
    // one starts today with no end. Sorting by active puts the closed year first.
    EXPECT_EQ(rows(dm->TabulaSQLConnection(),
                   QStringLiteral("SELECT code, active, date_debut, date_fin FROM annee_scolaire ORDER BY active")),
              (QStringList{old + QStringLiteral("|0|2024/09/01|") + d, year + QStringLiteral("|1|") + d + QStringLiteral("|NULL")}));
    EXPECT_EQ(count(QStringLiteral("configuration")), 1);
    EXPECT_EQ(count(QStringLiteral("utilisateur")), 0);
    EXPECT_EQ(count(QStringLiteral("droits")), 0);
    // The main window receives this login and name even though the user table stays empty.
    EXPECT_EQ(accueil.Login, QStringLiteral("admin"));
    EXPECT_EQ(accueil.Name, QStringLiteral("Administrateur"));
}

// With both the year row and the configuration present, the connection page leads directly to page
// 4, and Num stays 0 where the full path has 1.
TEST_F(WizardTest, NothingToCreateGoesStraightToTheEnd)
{
    const QString year = install(QStringLiteral("i3wiznone"), true, true);
    next();
    next();
    ASSERT_EQ(wizard->Etape, 4) << dialogs->last().toStdString();
    EXPECT_EQ(wizard->Num, 0);
    EXPECT_EQ(nextCaption(), QStringLiteral("&Terminer"));
    back(); // the short path goes back to the connection page
    EXPECT_EQ(wizard->Etape, 1);
    EXPECT_EQ(nextCaption(), QStringLiteral("&Suivant"));
    next();
    ASSERT_EQ(wizard->Etape, 4);
    next();

    EXPECT_EQ(dialogs->texts(), QStringList{kSaved});
    EXPECT_TRUE(wizard->OK);
    // The existing row must come through unchanged: still active, still without an end date, and
    // not doubled.
    EXPECT_EQ(rows(dm->TabulaSQLConnection(), QStringLiteral("SELECT code, active, date_fin FROM annee_scolaire")),
              QStringList{year + QStringLiteral("|1|NULL")});
    EXPECT_EQ(count(QStringLiteral("configuration")), 1);
    EXPECT_EQ(count(QStringLiteral("utilisateur")), 0);
}

// A failure while the year database is filled leaves the central database without the
// year row, so the wizard opens again; once the cause is gone, finishing again works.
TEST_F(WizardTest, FailureOfTheYearDatabasePartLeavesNoYearRow)
{
    const QString year = install(QStringLiteral("i15wizfail"), false, false);
    next();
    next();
    ASSERT_EQ(wizard->Etape, 2) << dialogs->last().toStdString();
    wizard->NomEtablissementEdit->setText(QStringLiteral("Collège"));
    next();
    wizard->LoginEdit->setText(QStringLiteral("direction"));
    wizard->MotDePasseSMEdit->setText(QStringLiteral("Secret-1"));
    wizard->ConfirmMotDePasseEdit->setText(QStringLiteral("Secret-1"));
    next();
    ASSERT_EQ(wizard->Etape, 4);
    // The administrator's login is already taken: the insertion fails.
    test::runSql(YearDatabaseName(year), QStringLiteral("INSERT INTO utilisateur (login, pass) VALUES ('direction', 'x');"));
    // Drops earlier messages so that the size checked below counts only those of the final click.
    dialogs->clear();
    next();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Error);
    EXPECT_FALSE(wizard->OK);
    EXPECT_TRUE(rows(dm->TabulaSQLConnection(), QStringLiteral("SELECT code FROM annee_scolaire")).isEmpty());
    // The establishment row must not survive the failed insertion of the administrator, or the
    // next attempt would find a configuration without a user.
    EXPECT_EQ(count(QStringLiteral("configuration")), 0);

    test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM utilisateur;"));
    dialogs->clear();
    // The same wizard is still on its last page with its entries intact, so one click is a
    // complete second attempt.
    next();
    EXPECT_EQ(dialogs->texts(), QStringList{kSaved});
    EXPECT_TRUE(wizard->OK);
    EXPECT_EQ(rows(dm->TabulaSQLConnection(), QStringLiteral("SELECT code FROM annee_scolaire")), QStringList{year});
    EXPECT_EQ(count(QStringLiteral("utilisateur")), 1);
}

TEST_F(WizardTest, ChecksAndNavigationBothWays)
{
    const QString year = install(QStringLiteral("i3wiznav"), false, false);
    EXPECT_EQ(wizard->Etape, 0);
    // isHidden() is used because the wizard itself is not shown here: isVisible() would be false
    // for every button, whatever the page.
    EXPECT_TRUE(wizard->BitBtn3->isHidden());
    next();
    EXPECT_EQ(wizard->Etape, 1);
    EXPECT_FALSE(wizard->BitBtn3->isHidden());

    // Connection page: unreachable databases keep the wizard on the page.
    struct Unreachable {
        QString central;
        QString year;
        QString message;
    };
    // Each row breaks one thing: first the central database with a good year, then the year with a
    // good central database.
    const Unreachable unreachable[] = {
        {QStringLiteral("t_i3_absent_kolvar"), year, QStringLiteral("LA BASE DE DONNEE N'EXISTE PAS")},
        {accueil.BaseDeDonneesSM, QStringLiteral("absente/2025"),
         QStringLiteral("LA BASE DE DONNEE POUR L'ANNEE absente/2025 N'EXISTE PAS")},
    };
    const QString central = accueil.BaseDeDonneesSM;
    for (const Unreachable& u : unreachable) {
        SCOPED_TRACE(u.message.toStdString());
        dialogs->clear();
        // The name is changed in accueil after the wizard was built, so this relies on the wizard
        // reading the settings at the click, not at construction.
        accueil.BaseDeDonneesSM = u.central;
        wizard->AnneeScolaireEdit->setText(u.year);
        next();
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Information);
        EXPECT_EQ(dialogs->shown[0].text, u.message);
        EXPECT_EQ(wizard->Etape, 1);
    }
    accueil.BaseDeDonneesSM = central;
    wizard->AnneeScolaireEdit->setText(year);
    next();
    ASSERT_EQ(wizard->Etape, 2);

    // Establishment and administrator pages: each refusal keeps the page.
    struct Refusal {
        // The page the wizard must be on before the input, and must still be on after the refusal.
        int page;
        std::function<void()> input;
        QString message;
    };
    // The order matters, because fields keep what earlier rows typed and the rows must follow the
    // pages.
    const Refusal refusals[] = {
        {2, [&] { wizard->NomEtablissementEdit->setText(QStringLiteral("   ")); },
         QStringLiteral("Veuillez entrer le nom de l'établissement scolaire.")},
        {3, [&] { wizard->LoginEdit->setText(QStringLiteral("adm")); },
         QStringLiteral("Veuillez entrer un login d'au moins quatre caractères.")},
        {3,
         [&] {
             // "admin" has five characters and passes the minimum of four that "adm" missed, so
             // this row and the next one fail on the password alone.
             wizard->LoginEdit->setText(QStringLiteral("admin"));
             wizard->MotDePasseSMEdit->setText(QStringLiteral("un"));
             wizard->ConfirmMotDePasseEdit->setText(QStringLiteral("deux"));
         },
         QStringLiteral("La confirmation du mot de passe est incorrecte.")},
        {3,
         [&] {
             // Two empty fields agree with each other, so the confirmation check passes and the
             // check for a missing password is the one that answers.
             wizard->MotDePasseSMEdit->clear();
             wizard->ConfirmMotDePasseEdit->clear();
         },
         QStringLiteral("Veuillez entrer un mot de passe pour l'administrateur.")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message.toStdString());
        // Runs once, between the first and second rows: a valid name takes the wizard to page 3,
        // where the remaining rows stay.
        if (wizard->Etape == 2 && r.page == 3) {
            wizard->NomEtablissementEdit->setText(QStringLiteral("Collège"));
            next();
        }
        ASSERT_EQ(wizard->Etape, r.page);
        dialogs->clear();
        r.input();
        next();
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Error);
        EXPECT_EQ(dialogs->shown[0].text, r.message);
        EXPECT_EQ(wizard->Etape, r.page);
    }
    // Equal, non-empty entries are enough, even with two characters; the login is still "admin"
    // from the refused attempts.
    wizard->MotDePasseSMEdit->setText(QStringLiteral("un"));
    wizard->ConfirmMotDePasseEdit->setText(QStringLiteral("un"));
    next();
    ASSERT_EQ(wizard->Etape, 4);

    // Back along the full path.
    for (const int expected : {3, 2, 1, 0}) {
        // The full path goes back through every page, 4 to 3 to 2 and so on, unlike the short
        // path, which returns from 4 to 1.
        back();
        EXPECT_EQ(wizard->Etape, expected);
        EXPECT_EQ(nextCaption(), QStringLiteral("&Suivant"));
    }
    EXPECT_TRUE(wizard->BitBtn3->isHidden());
    EXPECT_FALSE(wizard->OK);
    // Reaching the last page and going back again must create no user; that waits for the final
    // click.
    EXPECT_EQ(count(QStringLiteral("utilisateur")), 0);
}

// No installation is prepared, as quitting from the first page needs no database.
TEST_F(WizardTest, QuitEndsTheApplicationOnYes)
{
    dm = std::make_unique<TMainDataModule>();
    wizard = std::make_unique<TAssistantConfig>(accueil, *dm);
    // Answers are used in order: the first click on quit is declined and must change nothing, the
    // second is confirmed.
    dialogs->answers = {DialogButton::No, DialogButton::Yes};
    QPushButton* quit = wizard->findChild<QPushButton*>(QStringLiteral("BitBtn5"));
    quit->click();
    EXPECT_FALSE(platform::terminationRequested());
    EXPECT_FALSE(wizard->QuitRequested);
    quit->click();
    EXPECT_TRUE(platform::terminationRequested());
    EXPECT_TRUE(wizard->QuitRequested);
    EXPECT_FALSE(wizard->OK);
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_EQ(dialogs->texts(),
              QStringList(2, QStringLiteral("Voulez-vous quitter le logiciel et le paramètrer plus tard?")));
}

TEST_F(WizardTest, EmptyInstallationGoesThroughTheWizardToTheLogin)
{
    inst = std::make_unique<test::Installation>(QStringLiteral("i3wizstart"));
    const QString year = inst->addYear(QStringLiteral("s"), true);
    test::runSql(inst->central, QStringLiteral("DELETE FROM annee_scolaire;"));
    // Nobody hands the connection to this main window, as install() does for accueil; the start-up
    // sequence has to find it in the saved settings.
    inst->writeSettings();

    TAccueil main;
    dm = std::make_unique<TMainDataModule>();
    // The form and main are locals, so both are gone before TearDown destroys the data module they
    // use.
    TPassword form(main, *dm);
    main.show();

    // Drives the modal wizard opened by the start-up sequence.
    QString prefilled;
    // Must be queued before StartupSequence(), which does not return while the modal wizard is
    // open; the timer then fires inside the dialog's event loop. If no wizard is active it does
    // nothing, and the check on the messages fails.
    QTimer::singleShot(0, &form, [&] {
        auto* w = qobject_cast<TAssistantConfig*>(QApplication::activeModalWidget());
        if (!w)
            return;
        prefilled = w->AnneeScolaireEdit->text();
        w->AnneeScolaireEdit->setText(year);
        // These three clicks go from page 0 to page 3, leaving the establishment's name at the
        // form's own value, which must be accepted.
        w->BitBtn4->click();
        w->BitBtn4->click();
        w->BitBtn4->click();
        // Only the password is typed; the login stays at the form's own value, which the later
        // checks expect to be "admin".
        w->MotDePasseSMEdit->setText(QStringLiteral("Secret9"));
        w->ConfirmMotDePasseEdit->setText(QStringLiteral("Secret9"));
        w->BitBtn4->click();
        w->BitBtn4->click();
        if (w->isVisible())
            w->reject(); // never leave the test waiting on the dialog
    });
    form.StartupSequence();

    EXPECT_EQ(dialogs->texts(), QStringList{kSaved});
    EXPECT_FALSE(platform::terminationRequested());
    EXPECT_EQ(prefilled, GetCurrentSchoolYear());
    // Once the wizard has succeeded, the sequence must continue to the login form with the new
    // year selected.
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.ComboBoxAnnees->currentText(), year);
    EXPECT_EQ(main.Login, QStringLiteral("admin"));

    // Logs in with the account the wizard has just stored, which proves that the login form
    // accepts the password as the wizard saved it.
    form.ComboBoxUtilisateurs->setEditText(QStringLiteral("admin"));
    form.Edit2->setText(QStringLiteral("Secret9"));
    form.BitBtn1->click();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(form.isVisible());
    // The same eight rights that the full path test lists by name, now loaded through a real
    // login.
    EXPECT_EQ(main.Droits.size(), 8);
}

} // namespace
