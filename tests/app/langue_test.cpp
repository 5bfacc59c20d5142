// The language of the login form: picked with "Français" / "English", remembered for the
// login in the year database and applied from the login on, Qt's own texts included; a
// second workstation (another process) logging in with the same login finds it.

#include "app/AccueilU.h"
#include "app/Upassword.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "platform/application.h"
#include "platform/translation.h"
#include "platform/ui/messageboxdialogs.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::DialogButton;
using parlo::platform::Language;

namespace {

// Set in the environment of the second workstation's process.
const char* const kAutrePoste = "PARLO_TEST_AUTRE_POSTE";

// One workstation of the school: the main window, the data module and the login form,
// started as the program starts them (Qt's French texts installed first).
class Poste {
public:
    Poste()
    {
        platform::setTerminateHandler([] {});
        previousSounds = platform::setSoundPlayer(std::make_unique<test::RecordingSounds>());
        platform::InstallLanguage(Language::French);
        accueil = std::make_unique<TAccueil>();
        dm = std::make_unique<TMainDataModule>();
        form = std::make_unique<TPassword>(*accueil, *dm);
        accueil->show();
        form->StartupSequence();
    }
    ~Poste()
    {
        form.reset();
        dm.reset();
        accueil.reset();
        platform::InstallLanguage(Language::French);
        platform::RemoveQtFrenchTranslation();
        platform::setSoundPlayer(std::move(previousSounds));
        platform::setTerminateHandler({});
        platform::resetTermination();
    }

    // Picks a language in the form's list as the user does.
    void pick(const QString& item)
    {
        QComboBox* langue = form->findChild<QComboBox*>(QStringLiteral("ComboBoxLangue"));
        ASSERT_NE(langue, nullptr);
        const int index = langue->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        langue->setCurrentIndex(index);
        Q_EMIT langue->activated(index);
    }
    void login()
    {
        form->ComboBoxUtilisateurs->setEditText(QStringLiteral("admin"));
        form->Edit2->setText(QStringLiteral("Secret1"));
        form->BitBtn1->click();
    }
    void logout()
    {
        dialogs->answers = {DialogButton::Yes};
        accueil->Dconnexion1Click();
    }
    QString shownLanguage() const { return form->ComboBoxLangue->currentText(); }
    QString menuCaption(const char* name) const
    {
        const QMenu* menu = accueil->findChild<QMenu*>(QLatin1String(name));
        return menu ? menu->title() : QStringLiteral("<none>");
    }
    QString itemCaption(const char* name) const
    {
        const QAction* item = accueil->action(QLatin1String(name));
        return item ? item->text() : QStringLiteral("<none>");
    }
    // A text of the home view, made before the login.
    QString homeText(const char* name) const
    {
        if (const QLabel* label = accueil->findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        const QPushButton* button = accueil->findChild<QPushButton*>(QLatin1String(name));
        return button ? button->text() : QStringLiteral("<none>");
    }
    QString formText(const char* name) const
    {
        const QLabel* label = form->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // A standard button's text, as Qt's message boxes show it.
    static QString yes() { return QCoreApplication::translate("QPlatformTheme", "&Yes"); }

    test::ScopedDialogs dialogs;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
    std::unique_ptr<TAccueil> accueil;
    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<TPassword> form;
};

// What a workstation shows in one language or the other, once logged in.
void expectEnglish(const Poste& poste)
{
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("English"));
    EXPECT_EQ(poste.menuCaption("MenuFichier"), QStringLiteral("&File"));
    EXPECT_EQ(poste.itemCaption("Dconnexion1"), QStringLiteral("Log out"));
    EXPECT_EQ(poste.itemCaption("GenererlesSMSpourlesmoyennes1"),
              QStringLiteral("Generate the SMS for the averages of an assessment"));
    EXPECT_EQ(poste.formText("LabelMotDePasse"), QStringLiteral("Password:"));
    EXPECT_EQ(poste.form->BitBtn3->text(), QStringLiteral("&Quit"));
    EXPECT_EQ(poste.homeText("LibelleEnAttente"), QStringLiteral("Waiting to be sent"));
    EXPECT_EQ(poste.homeText("EnteteSms"), QStringLiteral("Student SMS"));
    EXPECT_EQ(poste.homeText("ButtonConsulterSoldes"), QStringLiteral("Check the balances"));
    EXPECT_EQ(Poste::yes(), QStringLiteral("&Yes"));
}

void expectFrench(const Poste& poste)
{
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("Français"));
    EXPECT_EQ(poste.menuCaption("MenuFichier"), QStringLiteral("&Fichier"));
    EXPECT_EQ(poste.itemCaption("Dconnexion1"), QStringLiteral("Déconnexion"));
    EXPECT_EQ(poste.itemCaption("GenererlesSMSpourlesmoyennes1"),
              QStringLiteral("Génerer les SMS pour les moyennes obteues à une évaluation"));
    EXPECT_EQ(poste.formText("LabelMotDePasse"), QStringLiteral("Mot de passe :"));
    EXPECT_EQ(poste.form->BitBtn3->text(), QStringLiteral("&Quitter"));
    EXPECT_EQ(poste.homeText("LibelleEnAttente"), QStringLiteral("En attente d'envoi"));
    EXPECT_EQ(poste.homeText("EnteteSms"), QStringLiteral("SMS élèves"));
    EXPECT_EQ(poste.homeText("ButtonConsulterSoldes"), QStringLiteral("Consulter les soldes"));
    EXPECT_EQ(Poste::yes(), QStringLiteral("&Oui"));
}

// Logs the workstation out through the program's own message boxes, as the user does: the
// texts of the question's buttons, read before "Yes" is clicked.
QStringList logoutButtons(Poste& poste)
{
    QStringList texts;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            answer.stop();
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
                texts << (box->button(b) ? box->button(b)->text().remove(u'&') : QStringLiteral("<none>"));
            box->button(QMessageBox::Yes)->click();
            return;
        }
    });
    answer.start();
    auto previous = platform::setDialogs(std::make_unique<platform::MessageBoxDialogs>());
    poste.accueil->Dconnexion1Click();
    platform::setDialogs(std::move(previous));
    return texts;
}

class LangueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("langue"));
        active = inst->addYear(QStringLiteral("act"), true);
        test::runSql(YearDatabaseName(active),
                     QStringLiteral("INSERT INTO utilisateur (login, pass, etat, nom, is_enseignant) VALUES "
                                    "('admin', sha1('Secret1'), '1', 'Administrateur Principal', '0');"
                                    "INSERT INTO configuration (nom_fr) VALUES ('Lycée Bilingue');"));
        inst->writeSettings();
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    static QString stored()
    {
        TMainDataModule dm;
        inst->connect(dm, active);
        SqlQuery q(dm.YearSQLConnection(),
                   QStringLiteral("SELECT langue FROM utilisateur_langue WHERE login = 'admin'"));
        q.exec();
        return q.next() ? q.text(QStringLiteral("langue")) : QStringLiteral("<none>");
    }
    // Runs the second workstation (LangueAutrePoste below) in a process of its own.
    static void runOtherWorkstation()
    {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kAutrePoste), QStringLiteral("1"));
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=LangueAutrePoste.*")});
        ASSERT_TRUE(other.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(other.readAll());
        EXPECT_EQ(other.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(other.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    static inline test::Installation* inst = nullptr;
    static inline QString active;
};

TEST_F(LangueTest, TheChoiceFollowsTheLoginToAnotherWorkstation)
{
    test::runSql(YearDatabaseName(active), QStringLiteral("DELETE FROM utilisateur_langue;"));
    // First workstation: French by default; "English" picked, then the login.
    Poste poste;
    ASSERT_TRUE(poste.form->isVisible());
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("Français"));
    EXPECT_EQ(poste.formText("LabelMotDePasse"), QStringLiteral("Mot de passe :"));
    EXPECT_EQ(Poste::yes(), QStringLiteral("&Oui"));
    poste.pick(QStringLiteral("English"));
    poste.login();
    ASSERT_TRUE(poste.accueil->isVisible()) << poste.dialogs->last().toStdString();
    expectEnglish(poste);
    EXPECT_EQ(stored(), QStringLiteral("en"));
    // The journal's rows stay in French.
    {
        SqlQuery q(poste.dm->YearSQLConnection(),
                   QStringLiteral("SELECT libelle FROM journal ORDER BY id DESC LIMIT 1"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.text(QStringLiteral("libelle")).endsWith(QStringLiteral("Connexion réussie.")));
    }
    // Logged out, the form stays in English.
    poste.logout();
    ASSERT_TRUE(poste.form->isVisible());
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("English"));
    EXPECT_EQ(poste.formText("LabelMotDePasse"), QStringLiteral("Password:"));

    // Second workstation, another process: English from its login on, then French picked.
    runOtherWorkstation();
    EXPECT_EQ(stored(), QStringLiteral("fr"));

    // Back on the first workstation, the login typed shows the language the other
    // workstation remembered, and the login without a pick is in it.
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("English"));
    poste.form->ComboBoxUtilisateurs->setEditText(QStringLiteral("admin"));
    Q_EMIT poste.form->ComboBoxUtilisateurs->lineEdit()->editingFinished();
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("Français"));
    poste.login();
    ASSERT_TRUE(poste.accueil->isVisible()) << poste.dialogs->last().toStdString();
    expectFrench(poste);
    EXPECT_EQ(stored(), QStringLiteral("fr"));
}

// One workstation, two secretaries: the English one logs out, the French one logs in; Qt's
// own buttons follow each of them.
TEST_F(LangueTest, QtButtonsFollowTheLanguageOfEachLogin)
{
    test::runSql(YearDatabaseName(active),
                 QStringLiteral("DELETE FROM utilisateur_langue;"
                                "INSERT IGNORE INTO utilisateur (login, pass, etat, nom, is_enseignant) VALUES "
                                "('secretaire', sha1('Secret2'), '1', 'Secrétaire', '0');"
                                "INSERT INTO utilisateur_langue (login, langue) VALUES ('admin', 'en');"));
    Poste poste;
    poste.login();
    ASSERT_TRUE(poste.accueil->isVisible()) << poste.dialogs->last().toStdString();
    expectEnglish(poste);
    EXPECT_EQ(logoutButtons(poste), (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    ASSERT_TRUE(poste.form->isVisible());

    // The French secretary types her login: the form shows her language, the login applies it.
    poste.form->ComboBoxUtilisateurs->setEditText(QStringLiteral("secretaire"));
    Q_EMIT poste.form->ComboBoxUtilisateurs->lineEdit()->editingFinished();
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("Français"));
    poste.form->Edit2->setText(QStringLiteral("Secret2"));
    poste.form->BitBtn1->click();
    ASSERT_TRUE(poste.accueil->isVisible()) << poste.dialogs->last().toStdString();
    EXPECT_EQ(poste.itemCaption("Dconnexion1"), QStringLiteral("Déconnexion"));
    EXPECT_EQ(logoutButtons(poste), (QStringList{QStringLiteral("Oui"), QStringLiteral("Non")}));
    ASSERT_TRUE(poste.form->isVisible());
    EXPECT_EQ(poste.formText("LabelMotDePasse"), QStringLiteral("Mot de passe :"));
}

// The second workstation of the test above; runs only in its own process.
TEST(LangueAutrePoste, FindsTheLanguageOfTheLogin)
{
    if (qEnvironmentVariableIsEmpty(kAutrePoste))
        GTEST_SKIP() << "started by LangueTest";
    Poste poste;
    ASSERT_TRUE(poste.form->isVisible());
    EXPECT_EQ(poste.shownLanguage(), QStringLiteral("Français"));
    poste.login();
    ASSERT_TRUE(poste.accueil->isVisible()) << poste.dialogs->last().toStdString();
    expectEnglish(poste);

    poste.logout();
    ASSERT_TRUE(poste.form->isVisible());
    poste.pick(QStringLiteral("Français"));
    poste.login();
    ASSERT_TRUE(poste.accueil->isVisible());
    expectFrench(poste);
}

} // namespace
