// The main window: status bar, clock, banners, menu bar, leaving it.

#include "app/AccueilU.h"
#include "app/Upassword.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/application.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::DialogButton;

// Drives the main window without waiting for real time: the tests call its timer handlers by hand,
// trigger its menu actions and read back labels, sizes and dialog texts. Pure layout rules are
// checked first with fixed numbers, then on a real window whose result depends on the screen and
// fonts in use. The leaving tests at the end add a database and a login form, because quitting,
// closing and disconnecting differ in their question, journal row and termination request. Those
// tests share one installation and a process-wide termination state, which must be reset between
// cases.
TEST(Accueil, StatusBarLayoutAndClock)
{
    // Widths follow from the window width less 385, halved and cut to an integer. For 1000 that is
    // 615 div 2 = 307, giving 307 + 50 = 357 and 307 - 50 = 257; the last two panels stay at 265
    // and 50.
    const QList<std::pair<int, QList<int>>> cases{
        {1000, {357, 257, 265, 50}},
        {1006, {360, 260, 265, 50}},
        {384, {50, -50, 265, 50}}, // (384 - 385) div 2 rounds towards zero
    };
    for (const auto& [width, expected] : cases)
        EXPECT_EQ(TAccueil::StatusPanelWidths(width), expected) << width;

    TAccueil accueil;
    accueil.show();
    ASSERT_EQ(accueil.StatusPanels.size(), 4);
    EXPECT_EQ(accueil.StatusPanels[0]->width(), 700); // design width until the layout timer runs
    EXPECT_TRUE(accueil.Timer3->isActive());
    // Called directly, so the test needs no event loop. The handler also stops its own timer: the
    // layout is done once after the window is shown.
    accueil.Timer3Timer();
    EXPECT_FALSE(accueil.Timer3->isActive());
    // The rule's widths, a panel too narrow for its text widened at the first panel's expense.
    const QList<int> expected = TAccueil::StatusPanelWidths(accueil.frameGeometry().width());
    // Sums the signed differences from the rule. Panels 1 to 3 may only grow, so a total of zero
    // proves that panel 0 gave up exactly what they gained: if the date panel takes 12 pixels
    // more, the first must be 12 narrower.
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        total += accueil.StatusPanels[i]->width() - expected[i];
        if (i > 0) {
            EXPECT_GE(accueil.StatusPanels[i]->width(), expected[i]) << i;
        }
    }
    EXPECT_EQ(total, 0);

    accueil.Timer2Timer();
    EXPECT_EQ(accueil.StatusPanels[2]->text(), FrenchLongDate(QDate::currentDate()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(accueil.StatusPanels[3]->text()).hasMatch());
    // Panel 0 is left out because it is the one that pays for the others; its text is not promised
    // to fit.
    for (int i = 1; i < 4; ++i)
        EXPECT_LE(accueil.StatusPanels[i]->fontMetrics().horizontalAdvance(accueil.StatusPanels[i]->text()),
                  accueil.StatusPanels[i]->contentsRect().width())
            << accueil.StatusPanels[i]->text().toStdString();
    EXPECT_EQ(accueil.windowTitle(), QStringLiteral("Accueil"));
    // The design client area of 1000 x 745, reduced to the screen's available area.
    const QSize design(1000, 745 + accueil.menuBar()->sizeHint().height());
    EXPECT_EQ(accueil.size(), TAccueil::FittedSize(design, accueil.screen()->availableGeometry().size(), QSize(16, 40)));
}

TEST(Accueil, FitsTheScreenAndShowsWhereTheUserIs)
{
    const QSize design(1000, 770);
    const QSize frame(16, 40);
    EXPECT_EQ(TAccueil::FittedSize(design, QSize(1920, 1040), frame), design);
    // A 1366 x 768 laptop with a 40-pixel task bar.
    const QSize laptop = TAccueil::FittedSize(design, QSize(1366, 728), frame);
    // The width keeps its design value because 1366 - 16 = 1350 is more than 1000. The height is
    // cut to 728 - 40 = 688, the room left once the title bar and borders are counted.
    EXPECT_EQ(laptop, QSize(1000, 688));
    EXPECT_LE(laptop.height() + frame.height(), 728);

    TAccueil accueil;
    EXPECT_TRUE(accueil.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The lower bound must stay under 728 or the window could not shrink to a 768-pixel screen,
    // and the upper bound must exceed 768 or maximizing would be held back on larger ones.
    EXPECT_LT(accueil.minimumSize().height(), 768 - frame.height());
    EXPECT_GT(accueil.maximumSize().height(), 768);
    // The window has to be shown before the band is checked: Qt reports a child of a hidden window
    // as not visible, so the archived case below would fail whatever the band's own state.
    accueil.show();
    auto* band = accueil.findChild<QLabel*>(QStringLiteral("BandeauAnneeArchivee"));
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->isVisible());
    EXPECT_EQ(accueil.StatusPanels[1]->text(), QStringLiteral("Date")) << "before any login";

    struct Case {
        bool active;
        bool banded;
    };
    // Both cases run on the same window, the active year first, so the second one checks that the
    // band appears on a window that was already showing a year without it.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        accueil.Annee = QStringLiteral("2023/2024");
        accueil.AnneeActive = c.active;
        accueil.Login = QStringLiteral("secretaire");
        // One clock tick after the fields are set; the panel text and the band are read only after
        // it.
        accueil.Timer2Timer();
        EXPECT_EQ(accueil.StatusPanels[1]->text(), QStringLiteral("Année 2023/2024 · secretaire"));
        EXPECT_EQ(band->isVisible(), c.banded) << c.active;
        if (c.banded) {
            EXPECT_EQ(band->text(), QStringLiteral("Année archivée"));
            // The band and the scrolling banner below it do not overlap, wherever the
            // banner is in its course.
            accueil.Label1->setText(QStringLiteral("Collège de démonstration -- BP 1 -- Ville"));
            // The label does not resize itself to its new text here, and the overlap check below
            // relies on its real geometry.
            accueil.Label1->adjustSize();
            for (int step = 0; step < 5; ++step) {
                accueil.Timer1Timer();
                EXPECT_FALSE(band->geometry().intersects(accueil.Label1->geometry()))
                    << step << " band " << band->geometry().bottom() << " banner " << accueil.Label1->y();
            }
        }
    }
    accueil.showMaximized();
    EXPECT_TRUE(accueil.isMaximized());
}

TEST(Accueil, LongBannersScrollOutBeforeReentering)
{
    // Covers text wider than the window, where a banner's position goes far below zero. The width
    // assertion in the loop guards this premise: with a large window or a small font, the text
    // could fit and the case would no longer be tested.
    TAccueil accueil;
    const QString text = QStringLiteral("Un nom d'établissement bien plus large que la fenêtre principale -- ")
                             .repeated(2);
    for (QLabel* label : {accueil.Label1, accueil.Label2}) {
        label->setText(text);
        label->adjustSize();
        ASSERT_GT(label->width(), accueil.width());
    }
    const int w1 = accueil.Label1->width();
    const int w2 = accueil.Label2->width();

    // Upper banner: moves left while its left edge is beyond 130 - width, then re-enters
    // at the window's right edge. Lower banner: moves right until the window width.
    accueil.Label1->move(130 - w1 + 1, accueil.Label1->y());
    // Each banner starts one pixel inside its limit, so the first tick still moves it by 15 and
    // the second makes it re-enter. With a window of 1000 and texts of 1400, the upper one goes
    // -1269, -1284, 1000 and the lower one 999, 1014, -1270.
    accueil.Label2->move(accueil.width() - 1, accueil.Label2->y());
    accueil.Timer1Timer();
    EXPECT_EQ(accueil.Label1->x(), 130 - w1 - 14);
    EXPECT_EQ(accueil.Label2->x(), accueil.width() + 14);
    accueil.Timer1Timer();
    EXPECT_EQ(accueil.Label1->x(), accueil.width());
    // At 130 - w2 the label's right edge lies at 130, so the lower banner comes back with the end
    // of its text already showing on the left.
    EXPECT_EQ(accueil.Label2->x(), 130 - w2);
}

TEST(Accueil, MenuBarCaptionsAndNames)
{
    TAccueil accueil;
    QStringList menus;
    for (QAction* a : accueil.menuBar()->actions())
        menus.append(a->text());
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&Fichier"), QStringLiteral("&Message"),
                                  QStringLiteral("Gestion des Contacts"), QStringLiteral("WhatsApp"),
                                  QStringLiteral("Paramètres"), QStringLiteral("&Imprimer"), QStringLiteral("&Aide")}));

    struct Item {
        const char* objectName;
        const char* caption;
    };
    const Item named[] = {
        {"MenuFichierTypeSMS", "Type de SMS"},
        {"GroupedeSMS1", "Campagnes SMS"},
        {"Dconnexion1", "Déconnexion"},
        {"MenuFichierQuitter", "&Quitter"},
        {"MenuMessageNouveau", "&Nouveau"},
        {"MenuMessageConsulter", "&Consulter"},
        {"ConsulterMessagesPersonnels1", "Consulter Messages Personnels"},
        {"Consultervotresolde1", "Consulter votre solde"},
        {"EnvoyerlesSMScrs1", "&Envoyer les SMS créés"},
        {"ConsulterltatsdesSMS1", "&Consulter l'états des SMS"},
        {"Groupes1", "Groupes"},
        {"Contacts1", "Contacts"},
    };
    // Object names are a contract of their own: other tests and the menu wiring find actions by
    // them, so changing one breaks callers even when the caption stays the same.
    for (const Item& item : named) {
        const QAction* action = accueil.findChild<QAction*>(QLatin1String(item.objectName));
        ASSERT_NE(action, nullptr) << item.objectName;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption)) << item.objectName;
    }
    // The item exists but is hidden. The walk below does not filter on visibility, which is why
    // its caption still opens the expected list.
    EXPECT_FALSE(accueil.action(QStringLiteral("MenuFichierTypeSMS"))->isVisible());

    // Every caption of the table, menu by menu; the service items are disabled without an
    // administrator's session.
    QStringList captions;
    QStringList disabled;
    // A std::function rather than a plain lambda with auto, because the body calls itself for
    // submenus. An item is recorded before its children, so the expected list reads from top to
    // bottom with each submenu's entries right after its title.
    std::function<void(const QMenu*)> collect = [&](const QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            captions.append(a->text());
            // Hidden items are kept out of this list whatever their enabled state; only what the
            // user sees greyed counts.
            if (a->isVisible() && !a->isEnabled())
                disabled.append(a->text());
            if (a->menu())
                collect(a->menu());
        }
    };
    // Every top-level entry must own a menu, since collect dereferences the pointer it receives.
    for (QAction* a : accueil.menuBar()->actions())
        collect(a->menu());
    EXPECT_EQ(captions,
              (QStringList{
                  QStringLiteral("Type de SMS"), QStringLiteral("Campagnes SMS"), QStringLiteral("Déconnexion"),
                  QStringLiteral("&Quitter"), QStringLiteral("&Nouveau"), QStringLiteral("&Consulter"),
                  QStringLiteral("Consulter Messages Personnels"), QStringLiteral("Consulter votre solde"),
                  QStringLiteral("Autres actions"),
                  QStringLiteral("Génerer les SMS pour les moyennes obteues à une évaluation"),
                  QStringLiteral("Start service"), QStringLiteral("Stop Service"), QStringLiteral("&Envoyer les SMS créés"),
                  QStringLiteral("Numéros à corriger..."), QStringLiteral("&Consulter l'états des SMS"), QStringLiteral("Groupes"), QStringLiteral("Contacts"),
                  QStringLiteral("Importer les anciens contacts et groupes"),
                  QStringLiteral("Envoyer un message WhatsApp..."),
                  QStringLiteral("Envoyer les messages WhatsApp en attente"),
                  QStringLiteral("Consulter l'état des messages WhatsApp"), QStringLiteral("Solde WhatsApp"),
                  QStringLiteral("Modèles WhatsApp..."), QStringLiteral("Modifier les paramètres"),
                  QStringLiteral("Paramètres globaux de l'établissement"), QStringLiteral("Statistiques"),
                  QStringLiteral("Listing"), QStringLiteral("&Sommaire")}));
    EXPECT_EQ(disabled, (QStringList{QStringLiteral("Start service"), QStringLiteral("Stop Service")}));
}

namespace {

// Holds what the leaving cases share. The installation and its year are created once for the suite
// and deleted with it, while the scripted dialogs and the data module belong to a single test.
class LeavingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("i3leave"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    // The handler and the termination flag are global to the process, so they are cleared here to
    // keep a later test from inheriting them.
    void TearDown() override
    {
        platform::setTerminateHandler({});
        platform::resetTermination();
    }
    // Reads through dm, so it may be called only while a connected data module exists. Rows come
    // back in the order they were written, each as "libelle | operation".
    QStringList journal()
    {
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT libelle, operation FROM journal ORDER BY id"));
        q.exec();
        QStringList rows;
        while (q.next())
            rows.append(q.text(QStringLiteral("libelle")) + QStringLiteral(" | ") + q.text(QStringLiteral("operation")));
        return rows;
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    test::ScopedDialogs dialogs;
    std::unique_ptr<TMainDataModule> dm;
};

TEST_F(LeavingTest, ConfirmationsAndJournalRows)
{
    enum class Way { Quit, Close, Disconnect };
    struct Case {
        const char* name;
        Way way;
        DialogButton answer;
        bool afterDisconnection; // the login form's Deconnexion flag is set
        QString question;
        QString journalRow; // empty: none
        bool terminates;
        bool stillVisible;
    };
    const QString arret = QStringLiteral("[admin] - Parlo - Arrêt de l'application | Arrêt");
    // This text and the next differ only by the space before the question mark; comparing them
    // exactly also shows which path, menu or window, asked the question.
    const QString quitQuestion = QStringLiteral("Êtes-vous sûr de vouloir fermer KOLVAR Parlo ?");
    const QString closeQuestion = QStringLiteral("Êtes-vous sûr de vouloir fermer KOLVAR Parlo?");
    const QString disconnectQuestion = QStringLiteral("Êtes-vous sûr de vouloir vous déconnecter?");
    // Quitting with yes requests termination but leaves the window visible, whereas closing with
    // yes also hides it. After a disconnection, closing asks nothing, writes nothing and does not
    // end the application.
    const Case cases[] = {
        {"quit, no", Way::Quit, DialogButton::No, false, quitQuestion, QString(), false, true},
        {"quit, yes", Way::Quit, DialogButton::Yes, false, quitQuestion, arret, true, true},
        {"close, no", Way::Close, DialogButton::No, false, closeQuestion, QString(), false, true},
        {"close, yes", Way::Close, DialogButton::Yes, false, closeQuestion, arret, true, false},
        {"close after disconnection", Way::Close, DialogButton::Yes, true, QString(), QString(), false, false},
        {"disconnect, no", Way::Disconnect, DialogButton::No, false, disconnectQuestion, QString(), false, true},
        {"disconnect, yes", Way::Disconnect, DialogButton::Yes, false, disconnectQuestion,
         QStringLiteral("[admin] - Parlo - Déconnexion | Déconnexion"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "close, yes" leaves the request set, and the case after it expects none, so the flag
        // must be reset each time round.
        platform::resetTermination();
        // The handler does nothing, so a requested end is only recorded and the loop can go on to
        // the next case.
        platform::setTerminateHandler([] {});
        TAccueil accueil;
        dm = std::make_unique<TMainDataModule>();
        TPassword form(accueil, *dm);
        inst->connect(*dm, year);
        // The cases share one year database, so rows left by the previous case would be counted in
        // this one. It has to come after the connection is made.
        ExecSql(dm->YearSQLConnection(), QStringLiteral("DELETE FROM journal"));
        accueil.Login = QStringLiteral("admin");
        // Given a right on purpose: the later check that Droits is empty would prove nothing if
        // the list had started empty.
        accueil.Droits = {QStringLiteral("USR_CREATION")};
        form.Deconnexion = c.afterDisconnection;
        accueil.show();
        dialogs->clear();
        dialogs->answers = {c.answer};

        switch (c.way) {
        case Way::Quit:
            accueil.action(QStringLiteral("MenuFichierQuitter"))->trigger();
            break;
        case Way::Close:
            accueil.close();
            break;
        case Way::Disconnect:
            accueil.action(QStringLiteral("Dconnexion1"))->trigger();
            break;
        }

        EXPECT_EQ(dialogs->texts(), c.question.isEmpty() ? QStringList() : QStringList{c.question});
        EXPECT_EQ(journal(), c.journalRow.isEmpty() ? QStringList() : QStringList{c.journalRow});
        EXPECT_EQ(platform::terminationRequested(), c.terminates);
        EXPECT_EQ(accueil.isVisible(), c.stillVisible);
        if (c.way == Way::Close && !c.stillVisible) {
            EXPECT_TRUE(accueil.Droits.isEmpty());
        }
        // Disconnecting brings back the login form and raises its Deconnexion flag, the same flag
        // that lets the window close without a question in the "close after disconnection" case.
        if (c.way == Way::Disconnect && !c.stillVisible) {
            EXPECT_TRUE(form.Deconnexion);
            EXPECT_TRUE(form.isVisible());
        }
        dm.reset();
    }
}

} // namespace
