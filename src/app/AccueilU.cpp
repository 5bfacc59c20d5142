/*
 * Runs the main window: its menus, moving banners, status bar and the panel of follow-up figures.
 * Menu items are known by object name; a click goes through runMenu, which finds the handler in
 * m_handlers, runs it and then reads the figures again. RafraichirSuivi is the one place that
 * reads them, called on showing, on return to the window, after a command and by a timer. What is
 * shown depends on the session values Annee, AnneeActive, Login and Droits. Leaving goes through
 * CommonQuit, whose m_quitting flag stops further questions and refreshes, or through
 * Dconnexion1Click, which hides the window and hands over to the login form.
 */
#include "app/AccueilU.h"

#include "app/AideU.h"
#include "app/TableauSuivi.h"
#include "agent/Agent.h"
#include "agent/SuiviAccueil.h"
#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "app/Upassword.h"
#include "ui/formutils.h"
#include "data/JournalU.h"
#include "data/sharedroutines.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/translation.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace parlo {

namespace {
// Stored with the journal entries written here, so it stays out of tr(): the text must not vary
// with the user's language.
const char* const kDomaineAdministration = "Administration de la Base de donnees";
// The right that lets a user switch the sending agent's sending on and off.
const char* const kDroitAdministrateur = "ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES";
}

// Order matters here: the widgets exist before the window is sized, because resizeEvent and the
// placing methods use them without checking, and the menus are built before the height is computed
// from the menu bar.
TAccueil::TAccueil(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Accueil"));
    setWindowTitle(tr("Accueil"));
    // A normal window: it can be resized and maximised (a laptop screen may be smaller than
    // the design size).
    setStyleSheet(QStringLiteral("QMainWindow { background-color: #F4F7FB; }"));

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);

    auto makeBanner = [central](const char* name, const char* colour, int pixelSize) {
        auto* label = new QLabel(central);
        label->setObjectName(QLatin1String(name));
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setStyleHint(QFont::Serif);
        font.setPixelSize(pixelSize);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
        return label;
    };
    Label1 = makeBanner("Label1", "navy", 64);
    Label2 = makeBanner("Label2", "blue", 48);
    LabelNomLogiciel = makeBanner("LabelNomLogiciel", "navy", 64);
    LabelNomLogiciel->setAlignment(Qt::AlignCenter);
    LabelNomLogiciel->setText(QStringLiteral("KOLVAR PARLO"));

    ImageSpashScreen = new QLabel(central);
    ImageSpashScreen->setObjectName(QStringLiteral("ImageSpashScreen"));
    ImageSpashScreen->setFixedSize(598, 348);
    ImageSpashScreen->setAlignment(Qt::AlignCenter);
    ImageSpashScreen->setStyleSheet(QStringLiteral(
        "background-color: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1F4E8C, stop:1 #5FA3E0);"
        "color: white; border-radius: 12px;"));
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        font.setBold(true);
        ImageSpashScreen->setFont(font);
    }
    ImageSpashScreen->setWordWrap(true);
    ImageSpashScreen->setText(tr("Parlo\nSMS et WhatsApp pour l'établissement"));

    ImageLogo = new QLabel(central);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->hide();

    BandeauAnneeArchivee = new QLabel(tr("Année archivée"), central);
    BandeauAnneeArchivee->setObjectName(QStringLiteral("BandeauAnneeArchivee"));
    BandeauAnneeArchivee->setAlignment(Qt::AlignCenter);
    BandeauAnneeArchivee->setStyleSheet(
        QStringLiteral("background-color: #E67E22; color: white; font-weight: bold; padding: 4px;"));
    BandeauAnneeArchivee->hide();

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    // Provisional widths: ApplyStatusPanelWidths replaces them when Timer3 fires, 200 ms after the
    // constructor starts it.
    const int designWidths[4] = {700, 50, 50, 50};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFixedWidth(designWidths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
        StatusPanels.append(panel);
    }
    StatusPanels[1]->setText(tr("Date"));

    // Stays hidden until RafraichirSuivi finds an open year. The three callbacks below capture
    // this window, which owns the panel through the central widget.
    TableauSuivi = new TTableauSuivi(central);
    TableauSuivi->hide();
    // OuvrirSuivi is a hook set from outside the constructor, hence the test. The list may have
    // changed messages, so the figures are read again after it; this path does not go through
    // runMenu, which would have done so.
    TableauSuivi->OuvrirListe = [this](TCanalSuivi liste, TSuivi suivi) {
        if (OuvrirSuivi)
            OuvrirSuivi(*this, liste, suivi);
        RafraichirSuivi();
    };
    TableauSuivi->OuvrirNumeros = [this] { runMenu(QStringLiteral("NumerosACorriger1")); };
    // One button of the panel covers both balances by running the two menu commands in turn, so
    // the handlers registered for the menu serve here as well.
    TableauSuivi->ConsulterSoldes = [this] {
        runMenu(QStringLiteral("Consultervotresolde1"));
        runMenu(QStringLiteral("SoldeWhatsApp1"));
    };

    buildMenus();
    // The client area (below the menu bar, status bar included) is 1000 x 745 by design,
    // smaller when the screen's available area cannot hold it.
    setMinimumSize(640, 420);
    {
        // The design height leaves out the menu bar, so its height is added. With a 22-pixel menu
        // bar the window asks for 1000 x 767.
        const QSize design(1000, 745 + menuBar()->sizeHint().height());
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Title bar and borders, before the window is shown and its frame is known.
        const QSize frame(16, 40);
        // On an available area of 1366 x 728 that request becomes 1000 x 688: the width fits in
        // 1366 - 16, the height is cut to 728 - 40. Without a screen the design size is kept.
        resize(screen ? FittedSize(design, screen->availableGeometry().size(), frame) : design);
    }
    CenterForm(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten steps of 15 pixels a second, see Timer1Timer.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TAccueil::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TAccueil::Timer2Timer);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Delays the first layout of the status bar. While this timer is active, ShowSession and
    // resizeEvent leave the panel widths alone.
    Timer3->setInterval(200);
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, &TAccueil::Timer3Timer);
    // The home figures follow what the agent and the other workstations do while nobody
    // touches the window: read again every minute while it is shown.
    TimerSuivi = new QTimer(this);
    // Not started with the others below: showEvent starts it and hideEvent stops it, so a hidden
    // window does not query the database.
    TimerSuivi->setObjectName(QStringLiteral("TimerSuivi"));
    TimerSuivi->setInterval(kIntervalleSuiviMs);
    connect(TimerSuivi, &QTimer::timeout, this, &TAccueil::TimerSuiviTimer);
    Timer1->start();
    Timer2->start();
    Timer3->start();

    // Banners start at their re-entry points.
    Label1->move(width(), 20);
    Label2->move(130 - Label2->width(), 0);
    // Fills the session, date and clock panels at once instead of after the first second.
    Timer2Timer();
}

TAccueil::~TAccueil() = default;

namespace {
// The French text of a menu caption, kept with its action for a later change of language.
const char* const kCaptionSource = "parloCaptionSource";

// The property keeps the untranslated source because text() holds only the translation, from which
// another language could not be looked up. The sources are marked with QT_TR_NOOP where they are
// listed, since tr() on a variable is invisible to the extraction tool.
void setCaption(QAction* action, const char* source)
{
    action->setProperty(kCaptionSource, QByteArray(source));
    action->setText(TAccueil::tr(source));
}

// Works for a menu bar and for a menu, which both offer addMenu. The caption is put on the menu's
// own action, so that retranslateUi finds titles and items in the same way.
template <class Parent>
QMenu* addCaptionedMenu(Parent* parent, const char* source)
{
    QMenu* menu = parent->addMenu(QString());
    setCaption(menu->menuAction(), source);
    return menu;
}
} // namespace

// The object name is the key shared by m_actions, m_handlers and runMenu, so it must be unique: a
// second item with the same name would replace the first in m_actions.
QAction* TAccueil::addItem(QMenu* menu, const char* caption, const QString& objectName)
{
    QAction* action = menu->addAction(QString());
    setCaption(action, caption);
    action->setObjectName(objectName);
    m_actions.insert(objectName, action);
    // The name is captured by value and the handler is looked up at the click, so setMenuHandler
    // may be called after the menus are built.
    connect(action, &QAction::triggered, this, [this, objectName] { runMenu(objectName); });
    return action;
}

void TAccueil::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* fichier = addCaptionedMenu(bar, QT_TR_NOOP("&Fichier"));
    fichier->setObjectName(QStringLiteral("MenuFichier"));
    addItem(fichier, QT_TR_NOOP("Type de SMS"), QStringLiteral("MenuFichierTypeSMS"))->setVisible(false);
    addItem(fichier, QT_TR_NOOP("Campagnes SMS"), QStringLiteral("GroupedeSMS1"));
    addItem(fichier, QT_TR_NOOP("Déconnexion"), QStringLiteral("Dconnexion1"));
    addItem(fichier, QT_TR_NOOP("&Quitter"), QStringLiteral("MenuFichierQuitter"));

    QMenu* message = addCaptionedMenu(bar, QT_TR_NOOP("&Message"));
    message->setObjectName(QStringLiteral("MenuMessage"));
    addItem(message, QT_TR_NOOP("&Nouveau"), QStringLiteral("MenuMessageNouveau"));
    addItem(message, QT_TR_NOOP("&Consulter"), QStringLiteral("MenuMessageConsulter"));
    addItem(message, QT_TR_NOOP("Consulter Messages Personnels"), QStringLiteral("ConsulterMessagesPersonnels1"));
    addItem(message, QT_TR_NOOP("Consulter votre solde"), QStringLiteral("Consultervotresolde1"));
    QMenu* autres = addCaptionedMenu(message, QT_TR_NOOP("Autres actions"));
    autres->setObjectName(QStringLiteral("Autresactions1"));
    addItem(autres, QT_TR_NOOP("Génerer les SMS pour les moyennes obteues à une évaluation"),
            QStringLiteral("GenererlesSMSpourlesmoyennes1"));
    // The switch of the sending agent: enabled for an administrator, the current state checked.
    const std::pair<const char*, const char*> service[] = {{QT_TR_NOOP("Start service"), "Startservice1"},
                                                           {QT_TR_NOOP("Stop Service"), "StopService1"}};
    // Qt toggles the check mark of a checkable item on a click, whatever the command then does.
    // RafraichirSuivi sets both marks again from the stored parameter, so a refused change does
    // not stay displayed.
    for (const auto& [caption, name] : service) {
        QAction* item = addItem(message, caption, QLatin1String(name));
        item->setCheckable(true);
        item->setEnabled(false);
    }
    addItem(message, QT_TR_NOOP("&Envoyer les SMS créés"), QStringLiteral("EnvoyerlesSMScrs1"));
    addItem(message, QT_TR_NOOP("Numéros à corriger..."), QStringLiteral("NumerosACorriger1"));
    addItem(message, QT_TR_NOOP("&Consulter l'états des SMS"), QStringLiteral("ConsulterltatsdesSMS1"));

    QMenu* contacts = addCaptionedMenu(bar, QT_TR_NOOP("Gestion des Contacts"));
    contacts->setObjectName(QStringLiteral("GestiondesContacts1"));
    addItem(contacts, QT_TR_NOOP("Groupes"), QStringLiteral("Groupes1"));
    addItem(contacts, QT_TR_NOOP("Contacts"), QStringLiteral("Contacts1"));
    addItem(contacts, QT_TR_NOOP("Importer les anciens contacts et groupes"),
            QStringLiteral("Importerlesancienscontactsetgroupes1"));

    QMenu* whatsapp = addCaptionedMenu(bar, QT_TR_NOOP("WhatsApp"));
    whatsapp->setObjectName(QStringLiteral("WhatsApp1"));
    addItem(whatsapp, QT_TR_NOOP("Envoyer un message WhatsApp..."), QStringLiteral("EnvoyerunmessageWhatsApp1"));
    addItem(whatsapp, QT_TR_NOOP("Envoyer les messages WhatsApp en attente"),
            QStringLiteral("EnvoyerlesmessagesWhatsAppenattente1"));
    addItem(whatsapp, QT_TR_NOOP("Consulter l'état des messages WhatsApp"),
            QStringLiteral("ConsulterltatdesmessagesWhatsApp1"));
    addItem(whatsapp, QT_TR_NOOP("Solde WhatsApp"), QStringLiteral("SoldeWhatsApp1"));
    addItem(whatsapp, QT_TR_NOOP("Modèles WhatsApp..."), QStringLiteral("ModlesWhatsApp1"));

    QMenu* parametres = addCaptionedMenu(bar, QT_TR_NOOP("Paramètres"));
    parametres->setObjectName(QStringLiteral("Paramtres1"));
    addItem(parametres, QT_TR_NOOP("Modifier les paramètres"), QStringLiteral("Modifierlesparamtres1"));
    addItem(parametres, QT_TR_NOOP("Paramètres globaux de l'établissement"),
            QStringLiteral("Paramtresglobauxdeltablissement1"));

    QMenu* imprimer = addCaptionedMenu(bar, QT_TR_NOOP("&Imprimer"));
    imprimer->setObjectName(QStringLiteral("MenuImprimer"));
    addItem(imprimer, QT_TR_NOOP("Statistiques"), QStringLiteral("Statistiques1"));
    addItem(imprimer, QT_TR_NOOP("Listing"), QStringLiteral("Listing1"));

    QMenu* aide = addCaptionedMenu(bar, QT_TR_NOOP("&Aide"));
    aide->setObjectName(QStringLiteral("MenuAide"));
    addItem(aide, QT_TR_NOOP("&Sommaire"), QStringLiteral("Sommaire1"));

    // Commands this window carries out itself. The other items get theirs through setMenuHandler;
    // until then runMenu answers that the function is unavailable.
    m_handlers.insert(QStringLiteral("Dconnexion1"), [](TAccueil& w) { w.Dconnexion1Click(); });
    m_handlers.insert(QStringLiteral("MenuFichierQuitter"), [](TAccueil& w) { w.MenuFichierQuitterClick(); });
    m_handlers.insert(QStringLiteral("Startservice1"), [](TAccueil& w) { w.ChangerEnvoiAgent(true); });
    m_handlers.insert(QStringLiteral("StopService1"), [](TAccueil& w) { w.ChangerEnvoiAgent(false); });
}

// Gives a null pointer for a name that no item has.
QAction* TAccueil::action(const QString& objectName) const { return m_actions.value(objectName); }

// Replaces an earlier handler of the same name, those set by buildMenus included. An empty handler
// counts as none in runMenu.
void TAccueil::setMenuHandler(const QString& objectName, MenuHandler handler)
{
    m_handlers.insert(objectName, std::move(handler));
}

// Also the entry point for commands started from the panel. The handler may have hidden the window
// (Déconnexion) or begun the shutdown (Quitter), which is why both are tested before the figures
// are read.
void TAccueil::runMenu(const QString& objectName)
{
    const auto it = m_handlers.constFind(objectName);
    if (it != m_handlers.constEnd() && *it)
        (*it)(*this);
    else
        // No item stays silent: one without a function says so.
        platform::dialogs().information(FonctionIndisponible());
    // A command may have created, sent or deleted messages: the figures follow.
    if (!m_quitting && isVisible())
        RafraichirSuivi();
}

// Sets the whole home view from the session: without an open year the splash shows and the
// switches are disabled, with one the figures take its place. Database errors raised as ParloError
// end in the panel, so callers such as timers and event handlers need not catch them.
void TAccueil::RafraichirSuivi()
{
    const bool connected = !Annee.isEmpty() && TMainDataModule::hasCurrent();
    TableauSuivi->setVisible(connected);
    // The splash and the product name make way for the figures once a year is open.
    ImageSpashScreen->setVisible(!connected);
    LabelNomLogiciel->setVisible(!connected);
    QAction* start = action(QStringLiteral("Startservice1"));
    QAction* stop = action(QStringLiteral("StopService1"));
    // The switch needs an open year that is the active one, and the administrator's right: in an
    // archived year both items stay disabled even for an administrator.
    const bool admin = connected && AnneeActive && Droits.contains(QLatin1String(kDroitAdministrateur));
    start->setEnabled(admin);
    stop->setEnabled(admin);
    if (!connected)
        return;
    // Placed before the reading, so that an error message has its room too.
    placeTableauSuivi();
    try {
        const TSuiviAccueil suivi = LireSuiviAccueil(Annee);
        TableauSuivi->Afficher(Annee, suivi);
        // setChecked emits toggled but not triggered, the signal addItem connects, so restoring
        // the marks does not run the commands again.
        start->setChecked(suivi.AgentPeutEnvoyer);
        stop->setChecked(!suivi.AgentPeutEnvoyer);
    } catch (const ParloError& e) {
        // Shown in the view: a dialog at every return to the window would never let go.
        TableauSuivi->AfficherErreur(e.message());
    }
}

// Checks the right and the year again, because the enabled state of the menu items dates from the
// last refresh. The new value reaches the menu marks through the refresh that runMenu does
// afterwards.
void TAccueil::ChangerEnvoiAgent(bool Autorise)
{
    if (!AnneeActive || !Droits.contains(QLatin1String(kDroitAdministrateur))) {
        platform::dialogs().warning(tr("Seul un administrateur peut autoriser ou interdire l'envoi par l'agent, et seulement sur l'année active."));
        return;
    }
    try {
        // LireSuiviAccueil compares this value with "1", so the two spellings must stay in step.
        TParametre::Update(Annee, agent::kMaySendParameter, Autorise ? QStringLiteral("1") : QStringLiteral("0"), QImage(),
                           QStringLiteral("B"),
                           tr("L'agent d'envoi transmet lui-même les messages créés (sinon il ne fait que "
                                          "suivre leur état)"));
    } catch (const ParloError& e) {
        platform::dialogs().error(tr("Une erreur est survenue. Opération annulée.\r\n") + e.message());
        return;
    }
    // Reached only once the parameter is stored, so that a failed change leaves no entry in the
    // journal.
    TJournal::UpdateJournal(Login,
                            QStringLiteral("[") + Login + QStringLiteral("] - Parlo - ")
                                + (Autorise ? QStringLiteral("Envoi par l'agent autorisé")
                                            : QStringLiteral("Envoi par l'agent interdit")),
                            QStringLiteral("Modification"), QLatin1String(kDomaineAdministration));
    platform::dialogs().information(
        Autorise ? tr("L'agent d'envoi transmettra lui-même les messages créés à chacun de ses passages.")
                 : tr("L'agent d'envoi ne transmettra plus les messages : il suit seulement leur état. Les "
                                  "messages créés partent avec « Message › Envoyer les SMS créés »."));
}

// Label1 runs to the left and Label2 to the right. Each starts over when 130 pixels or less of
// Label1 remain, or when Label2 has left the window: a Label1 400 pixels wide goes back to the
// right edge once x is -270 or less. Only x changes; the heights belong to placeUpperBanner and
// resizeEvent.
void TAccueil::Timer1Timer()
{
    if (Label1->x() > 130 - Label1->width())
        Label1->move(Label1->x() - 15, Label1->y());
    else
        Label1->move(width(), Label1->y());

    if (Label2->x() < width())
        Label2->move(Label2->x() + 15, Label2->y());
    else
        Label2->move(130 - Label2->width(), Label2->y());
}

// Runs every second, so a change of year, user or archive state reaches the status bar and the
// band without a call from the code that made it.
void TAccueil::Timer2Timer()
{
    ShowSession();
    StatusPanels[2]->setText(LongDate(QDate::currentDate(), platform::InstalledLanguage()));
    StatusPanels[3]->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

// An outer width of 1016 gives (1016 - 385) / 2 = 315, hence 365, 265, 265 and 50. The sum, 945,
// leaves about 70 pixels of the window free.
QList<int> TAccueil::StatusPanelWidths(int outerWidth)
{
    // Integer division in C++ rounds towards zero, as the layout rule requires.
    return {(outerWidth - 385) / 2 + 50, (outerWidth - 385) / 2 - 50, 265, 50};
}

void TAccueil::Timer3Timer()
{
    // From here on isActive() is false, which lets ShowSession and resizeEvent lay out the panels
    // themselves.
    Timer3->stop();
    ApplyStatusPanelWidths();
}

// Starts from the widths by rule and corrects them by the texts. For an outer width of 656 the
// rule gives 185, 85, 265 and 50; a session text needing 150 takes 65 from the first panel, which
// leaves 120 and 150.
void TAccueil::ApplyStatusPanelWidths()
{
    QList<int> widths = StatusPanelWidths(frameGeometry().width());
    // The session, the date and the clock are never cut: a panel too narrow for its text
    // is widened to it and the first panel gives up that room, so the bar keeps its width.
    for (int i = 1; i < 4; ++i) {
        const QLabel* panel = StatusPanels[i];
        // The clock is measured on a fixed text, so that its panel does not change width from one
        // second to the next with the digits.
        const int text = panel->fontMetrics().horizontalAdvance(
            i == 3 ? QStringLiteral("00:00:00") : panel->text());
        const int needed = text + 2 * panel->frameWidth() + 2 * panel->margin() + 4;
        if (widths[i] < needed) {
            // Must come before the next line, which overwrites the old width this difference is
            // taken from.
            widths[0] -= needed - widths[i];
            widths[i] = needed;
        }
    }
    // The first panel may have given up more than it had: a width of -30 becomes 50, and the
    // panels together then take 80 pixels more.
    for (int i = 0; i < 4; ++i)
        StatusPanels[i]->setFixedWidth(std::max(widths[i], 50));
}

// Width and height are limited separately, so the proportions may change. The minimum size set in
// the constructor still holds, since resize() does not go below it.
QSize TAccueil::FittedSize(const QSize& design, const QSize& available, const QSize& frame)
{
    return {std::min(design.width(), available.width() - frame.width()),
            std::min(design.height(), available.height() - frame.height())};
}

// Without an open year the panel falls back to its neutral caption and has no tooltip. Without a
// login only the year is shown, with no trailing separator.
void TAccueil::ShowSession()
{
    const QString session = Annee.isEmpty() ? tr("Date")
                                            : tr("Année ") + Annee
            + (Login.isEmpty() ? QString() : QStringLiteral(" · ") + Login);
    StatusPanels[1]->setText(session);
    StatusPanels[1]->setToolTip(Annee.isEmpty() ? QString()
                                                : tr("Année scolaire ") + Annee
                                    + tr(", utilisateur ") + Login);
    if (Timer3 && !Timer3->isActive())
        ApplyStatusPanelWidths(); // the session panel follows its new text
    // Archived means that a year is open and is not the active one; before a login the band stays
    // hidden.
    BandeauAnneeArchivee->setVisible(!Annee.isEmpty() && !AnneeActive);
    // Label1 and the follow-up panel are siblings of the band and could otherwise cover it.
    BandeauAnneeArchivee->raise();
    placeUpperBanner();
}

// Lowers Label1 below the archive band when that band shows: a band 25 pixels high puts it at 29,
// one of 14 leaves it at 20. placeTableauSuivi measures from Label1, so it has to run after this
// method.
void TAccueil::placeUpperBanner()
{
    constexpr int kTop = 20; // the banner's place without the band
    // isVisibleTo rather than isVisible, which would be false as long as the window itself is
    // hidden and would give the wrong place just before showing.
    const int top = BandeauAnneeArchivee->isVisibleTo(this)
        ? std::max(kTop, BandeauAnneeArchivee->sizeHint().height() + 4)
        : kTop;
    if (Label1->y() != top)
        Label1->move(Label1->x(), top);
}

void TAccueil::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Showing reads the figures: the activation that follows brings nothing new. The
    // window may have lost the focus before it was hidden (a login after "Déconnexion",
    // the login form at start-up); that leaving is no reason to read them again.
    m_leftActive = false;
    // Before the figures: it settles the band and the height of Label1, from which RafraichirSuivi
    // places the panel.
    ShowSession();
    RafraichirSuivi();
    // Starting again resets the interval, so the first timed reading comes a full interval after
    // the one just made.
    TimerSuivi->start();
}

void TAccueil::hideEvent(QHideEvent* event)
{
    TimerSuivi->stop();
    QMainWindow::hideEvent(event);
}

// A tick that falls at a bad moment is dropped, not postponed; the next one tries again.
void TAccueil::TimerSuiviTimer()
{
    // Not under a screen or a task that holds the window (its own figures follow when it
    // ends), nor inside a transaction of the year connection.
    if (m_quitting || !isVisible() || QApplication::activeModalWidget()
        || (TMainDataModule::hasCurrent() && TMainDataModule::current().InTransaction()))
        return;
    RafraichirSuivi();
}

// The search goes down into submenus and meets titles as well as items. An action without the
// source property, such as one added by other code, keeps its text. The last call renews the
// session and date texts in the new language.
void TAccueil::retranslateUi()
{
    for (QAction* item : menuBar()->findChildren<QAction*>()) {
        const QByteArray source = item->property(kCaptionSource).toByteArray();
        if (!source.isEmpty())
            item->setText(tr(source.constData()));
    }
    BandeauAnneeArchivee->setText(tr("Année archivée"));
    ImageSpashScreen->setText(tr("Parlo\nSMS et WhatsApp pour l'établissement"));
    Timer2Timer();
}

void TAccueil::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    // Back to the window (after a screen, another program): the figures may have moved.
    // The first activation after the window is shown brings nothing new: showing it has
    // just read them.
    if (event->type() != QEvent::ActivationChange)
        return;
    // The flag records that the window has lost the focus since it was shown; it stays set until
    // showEvent clears it. Each later return then reads the figures once.
    if (!isActiveWindow())
        m_leftActive = true;
    else if (m_leftActive && isVisible() && !m_quitting)
        RafraichirSuivi();
}

// Centres the panel between the two banners. A client width of 1000 gives a panel of 760 at x =
// 120; a width of 640 gives 600 at x = 20.
void TAccueil::placeTableauSuivi()
{
    const int top = Label1->y() + Label1->sizeHint().height() + 8;
    const int bottom = Label2->y() - 8;
    const int width = centralWidget() ? centralWidget()->width() : this->width();
    const int panelWidth = std::min(width - 40, 760);
    // As tall as its content, within the space the banners leave.
    const int height = std::max(std::min(bottom - top, TableauSuivi->sizeHint().height()), 120);
    TableauSuivi->setGeometry((width - panelWidth) / 2, top, panelWidth, height);
    TableauSuivi->raise();
}

// The placing order matters: Label1 (through placeUpperBanner) and Label2 get their heights first,
// because placeTableauSuivi, called last, takes its top and bottom from them.
void TAccueil::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Once laid out, the status bar follows the window's width.
    if (Timer3 && !Timer3->isActive()) {
        ApplyStatusPanelWidths();
    }
    BandeauAnneeArchivee->setGeometry(0, 0, width(), BandeauAnneeArchivee->sizeHint().height());
    placeUpperBanner();
    const int barHeight = statusBar() ? statusBar()->height() : 0;
    // Taking off the status bar twice lifts the splash by one bar height above the middle: for a
    // height of 789 and a bar of 22, y is (789 - 44 - 348) / 2 = 198.
    ImageSpashScreen->move((width() - ImageSpashScreen->width()) / 2,
                           (height() - 2 * barHeight - ImageSpashScreen->height()) / 2);
    // A label not yet placed has y = 0 and goes to 110; later calls keep the height it has.
    LabelNomLogiciel->setGeometry(0, LabelNomLogiciel->y() > 0 ? LabelNomLogiciel->y() : 110, width(),
                                  LabelNomLogiciel->sizeHint().height());
    LabelNomLogiciel->setText(QStringLiteral("KOLVAR PARLO"));
    const int bottom = centralWidget() ? centralWidget()->height() : height();
    Label2->move(Label2->x(), bottom - Label2->sizeHint().height() - 4);
    placeTableauSuivi();
}

// False as long as no login form is attached, so that closing the window then ends the program.
bool TAccueil::Deconnexion() const { return m_loginForm && m_loginForm->Deconnexion; }

void TAccueil::Dconnexion1Click()
{
    if (!platform::dialogs().confirm(tr("Êtes-vous sûr de vouloir vous déconnecter?")))
        return;
    // Written while Login still names the user who leaves, before the login form can bring in
    // another.
    TJournal::UpdateJournal(Login, QStringLiteral("[") + Login + QStringLiteral("] - Parlo - Déconnexion"),
                            QStringLiteral("Déconnexion"), QLatin1String(kDomaineAdministration));
    if (m_loginForm) {
        // Set before hide(): closeEvent reads it through Deconnexion() and then neither asks nor
        // ends the program.
        m_loginForm->Deconnexion = true;
        m_loginForm->ClearPassword();
    }
    hide();
    if (m_loginForm)
        m_loginForm->ShowForLogin();
}

void TAccueil::MenuFichierQuitterClick()
{
    const platform::DialogButton answer =
        platform::dialogs().question(tr("Êtes-vous sûr de vouloir fermer KOLVAR Parlo ?"));
    if (answer == platform::DialogButton::No)
        return;
    CommonQuit();
}

// The flag is raised before anything else, so a second call, or a close event during the shutdown,
// neither writes another journal entry nor asks again.
void TAccueil::CommonQuit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    TJournal::UpdateJournal(Login, QStringLiteral("[") + Login + QStringLiteral("] - Parlo - Arrêt de l'application"),
                            QStringLiteral("Arrêt"), QLatin1String(kDomaineAdministration));
    platform::terminateApplication();
}

void TAccueil::closeEvent(QCloseEvent* event)
{
    // The end is already decided, so the window closes without a question.
    if (m_quitting || platform::terminationRequested()) {
        event->accept();
        return;
    }
    // After a logout the close is accepted without a question and the program goes on; otherwise
    // the user confirms, and a refusal leaves the window and the rights as they were.
    if (!Deconnexion()) {
        if (!platform::dialogs().confirm(tr("Êtes-vous sûr de vouloir fermer KOLVAR Parlo?"))) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Cleared only once the close is certain. Login is kept, since CommonQuit still writes it in
    // the journal.
    Droits.clear();
    if (!Deconnexion())
        CommonQuit();
}

} // namespace parlo
