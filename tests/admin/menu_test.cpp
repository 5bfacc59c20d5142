// The administration items of the main window's menu open their screens with what they
// need of the main window: the session's year, the application title, the window as parent.

#include "adminfixture.h"
#include "app/AccueilU.h"
#include "app/menuwiring.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

using namespace parlo;

namespace {

class AdminMenuTest : public test::AdminTest {
protected:
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("menu")); }
};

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
    const Case cases[] = {
        {"GroupedeSMS1", "FormGroupeSMS", QStringLiteral("Parlo Test -- Liste des groupes de message")},
        {"MenuFichierTypeSMS", "FormUpdateTypeSMSMask", QStringLiteral("Parlo Test -- Modifier le masque des SMS")},
        {"Contacts1", "FormContact", QStringLiteral("Parlo Test -- GESTION DES GROUPES DE CONTACTS")},
        {"Groupes1", "FormContactGroup", QStringLiteral("Parlo Test -- GESTION DES GROUPES DE CONTACTS")},
        {"Statistiques1", "FormStatistiqueSMS", QStringLiteral("Parlo Test -- Impression des statistiques des SMS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QString shownName, shownTitle;
        QWidget* shownParent = nullptr;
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
        EXPECT_EQ(dialogs->texts(), QStringList());
        EXPECT_EQ(shownName, QLatin1String(c.screen));
        EXPECT_EQ(shownTitle, c.title);
        EXPECT_EQ(shownParent, &accueil);
    }
}

} // namespace
