// The administration items of the main window's menu open their screens with what they
// need of the main window: the session's year, the application title, the window as parent.

#include "adminfixture.h"
#include "app/AccueilU.h"
#include "app/menuwiring.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

using namespace parlo;

namespace {

class AdminMenuTest : public test::AdminTest {
protected:
    // GoogleTest calls this once, before the first test of the suite, so the tests below share
    // what it sets up.
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("menu")); }
};

// Each item is triggered for real, and a timer armed beforehand inspects and closes the modal
// screen from inside that screen's own event loop. The results are compared only once trigger()
// has returned.
TEST_F(AdminMenuTest, ItemsOpenTheirScreensOverTheMainWindow)
{
    TAccueil accueil;
    accueil.Annee = year;
    accueil.Login = QStringLiteral("admin");
    accueil.ApplicationTitle = QStringLiteral("Parlo Test");
    WireMainMenu(accueil);
    struct Case {
        const char* item;
        const char* screen;
        QString title;
    };
    // Contacts1 and Groupes1 expect the same title, so only the object name tells their two
    // screens apart.
    const Case cases[] = {
        {"GroupedeSMS1", "FormGroupeSMS", QStringLiteral("Parlo Test -- Liste des groupes de message")},
        {"MenuFichierTypeSMS", "FormUpdateTypeSMSMask", QStringLiteral("Parlo Test -- Modifier le masque des SMS")},
        {"Contacts1", "FormContact", QStringLiteral("Parlo Test -- GESTION DES GROUPES DE CONTACTS")},
        {"Groupes1", "FormContactGroup", QStringLiteral("Parlo Test -- GESTION DES GROUPES DE CONTACTS")},
        {"Statistiques1", "FormStatistiqueSMS", QStringLiteral("Parlo Test -- Impression des statistiques des SMS")},
        {"Listing1", "FormListingSMS", QStringLiteral("Parlo Test -- Impression de la liste des SMS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // These start afresh for each item: if no modal screen opens they stay empty and null, and
        // the checks below fail instead of passing on the previous item's values.
        QString shownName, shownTitle;
        QWidget* shownParent = nullptr;
        // Must be armed before trigger(), which does not return while the modal screen is open.
        // The timer fires once that screen's loop runs, and without the close() the test would
        // hang there.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            shownName = modal->objectName();
            shownTitle = modal->windowTitle();
            shownParent = modal->parentWidget();
            modal->close();
        });
        dialogs->clear();
        accueil.action(QLatin1String(c.item))->trigger();
        // No message may have been reported on the way: an item that shows one fails here even if
        // its screen opens.
        EXPECT_EQ(dialogs->texts(), QStringList());
        EXPECT_EQ(shownName, QLatin1String(c.screen));
        EXPECT_EQ(shownTitle, c.title);
        EXPECT_EQ(shownParent, &accueil);
    }
}

TEST_F(AdminMenuTest, EvaluationMarksItemOpensTheGeneratorOfTheYearsCampaign)
{
    TAccueil accueil;
    accueil.Annee = year;
    accueil.Login = QStringLiteral("admin");
    accueil.ApplicationTitle = QStringLiteral("Parlo Test");
    WireMainMenu(accueil);
    // What the item shows: the modal screen's name and title, and the campaigns a chooser offers.
    const auto trigger = [&] {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            shown << modal->objectName() << modal->windowTitle();
            // Only the chooser is expected to have this combo box; for the marks screen the list
            // must stop at name and title.
            if (auto* combo = modal->findChild<QComboBox*>(QStringLiteral("ComboBoxSmsGroup")))
                for (int i = 0; i < combo->count(); ++i)
                    shown << combo->itemText(i);
            modal->close();
        });
        dialogs->clear();
        accueil.action(QStringLiteral("GenererlesSMSpourlesmoyennes1"))->trigger();
        return shown;
    };
    struct Case {
        const char* campaigns; // sms_group rows of the year
        QStringList shown;
        QStringList said;
    };
    // The outcome depends on how many rows have type 17: none gives only the message, one opens
    // the marks screen directly, two open the chooser. The row of type 14 is present throughout
    // and must never be offered, so the third case lists two campaigns out of three rows.
    const Case cases[] = {
        {"(1, 'Réunion', 14)", {}, {chooser::kAucuneCampagneEvaluation}},
        {"(1, 'Réunion', 14), (2, 'Devoirs de la séquence 1', 17)",
         {"FormMessageEvaluation", "Parlo Test -- Envoie des moyennes par SMS"}, {}},
        {"(1, 'Réunion', 14), (2, 'Devoirs de la séquence 1', 17), (3, 'Compositions', 17)",
         {"SelectTypeMessageAEnvoyer", "Parlo Test -- Sélectionnez le type de message", "Devoirs de la séquence 1",
          "Compositions"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campaigns);
        // Emptying the table first lets each case reuse ids 1 and 2 and keeps earlier rows out of
        // the count.
        sql(QStringLiteral("DELETE FROM sms_group; INSERT INTO sms_group (id, intitule, id_type_sms) VALUES ")
            + QString::fromUtf8(c.campaigns));
        // trigger() has to come before the check on the messages, since it clears the recorded
        // ones and then causes the new ones.
        EXPECT_EQ(trigger(), c.shown);
        EXPECT_EQ(dialogs->texts(), c.said);
    }
    sql(QStringLiteral("DELETE FROM sms_group"));
}

// The only evaluation-marks campaign opens its screen straight away, at the centre of the
// screen like every other screen (its chooser, never shown, is no place to start from).
TEST_F(AdminMenuTest, TheEvaluationMarksScreenOpensCentred)
{
    TAccueil accueil;
    accueil.Annee = year;
    accueil.Login = QStringLiteral("admin");
    accueil.ApplicationTitle = QStringLiteral("Parlo Test");
    WireMainMenu(accueil);
    sql(QStringLiteral("DELETE FROM sms_group; INSERT INTO sms_group (id, intitule, id_type_sms) VALUES "
                       "(2, 'Devoirs de la séquence 1', 17)"));
    QString name;
    QPoint at; // where its frame stands
    QSize size;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        name = modal->objectName();
        // Position and size are read before close(), while the screen is still displayed.
        at = modal->pos();
        size = modal->size();
        modal->close();
    });
    accueil.action(QStringLiteral("GenererlesSMSpourlesmoyennes1"))->trigger();
    // The clean-up precedes the ASSERT, which leaves the test at once on failure and would
    // otherwise leave the row behind.
    sql(QStringLiteral("DELETE FROM sms_group"));
    ASSERT_EQ(name, QStringLiteral("FormMessageEvaluation"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The screen's origin is added because it need not be at 0,0. For example, a 400x300 window on
    // an 800x600 screen at the origin must stand at 200,150; integer division drops any half
    // pixel.
    EXPECT_EQ(at, QPoint(screen.x() + (screen.width() - size.width()) / 2,
                         screen.y() + (screen.height() - size.height()) / 2))
        << at.x() << "," << at.y() << " " << size.width() << "x" << size.height();
}

} // namespace
