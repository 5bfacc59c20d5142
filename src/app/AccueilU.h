#pragma once
// The main window: home of the logged-in state, establishment banners, clock, menu bar.

#include "data/session.h"
#include "sms/ListeMessageQuery.h"

#include <QMainWindow>
#include <QMap>
#include <functional>

class QLabel;
class QTimer;
class QAction;
class QMenu;

namespace parlo {

class TPassword;
class TTableauSuivi;

class TAccueil : public QMainWindow, public SessionState {
    Q_OBJECT
public:
    explicit TAccueil(QWidget* parent = nullptr);
    ~TAccueil() override;

    // The login form shown by "Déconnexion".
    void setLoginForm(TPassword* form) { m_loginForm = form; }
    TPassword* loginForm() const { return m_loginForm; }

    // Controls by their names.
    QLabel* Label1 = nullptr;            // upper banner
    QLabel* Label2 = nullptr;            // lower banner
    QLabel* ImageSpashScreen = nullptr;
    QLabel* LabelNomLogiciel = nullptr;
    QLabel* ImageLogo = nullptr;         // establishment logo (hidden)
    QLabel* BandeauAnneeArchivee = nullptr; // "Année archivée", shown for a year that is not the active one
    QList<QLabel*> StatusPanels;         // the four panels of the status bar
    QTimer* Timer1 = nullptr;            // banner scrolling
    QTimer* Timer2 = nullptr;            // clock
    QTimer* Timer3 = nullptr;            // status-bar layout, once
    QTimer* TimerSuivi = nullptr;        // home figures, while the window is shown
    static constexpr int kIntervalleSuiviMs = 60 * 1000;
    TTableauSuivi* TableauSuivi = nullptr; // the home view, below the upper banner once logged in

    // The application's base title, saved at the first login so every later login gives
    // the same title.
    QString BaseTitle;
    QString ApplicationTitle;

    // Menu actions by object name.
    QAction* action(const QString& objectName) const;

    // Timer handlers, callable directly.
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    // Reads the home figures again, unless a modal screen or a task holds the window, or
    // a transaction is open.
    void TimerSuiviTimer();
    // Sizes the status bar's panels to the window's width (StatusPanelWidths), each wide
    // enough for its text.
    void ApplyStatusPanelWidths();
    // Status-bar panel widths for an outer window width, by the layout rule.
    static QList<int> StatusPanelWidths(int outerWidth);
    // The window's size for a screen's available area: the design size, reduced to what
    // the area leaves once the frame (extra width and height around the window) is added.
    static QSize FittedSize(const QSize& design, const QSize& available, const QSize& frame);
    // Shows the selected year and the logged-in user in the status bar, and the
    // "Année archivée" band for a year that is not the active one.
    void ShowSession();

    // Reads the home view's figures again (one statement) and the state of the sending
    // switch; an error is shown in the view itself. Runs when the window is shown or
    // activated, after every command and every minute while it is shown.
    void RafraichirSuivi();
    // Opens the list a figure stands for (set by the menu wiring); the view refreshes after.
    std::function<void(TAccueil&, TCanalSuivi Liste, TSuivi Suivi)> OuvrirSuivi;

    // Menu commands.
    // "Start service" / "Stop Service": whether the sending agent may send (administrators).
    void ChangerEnvoiAgent(bool Autorise);
    void Dconnexion1Click();
    void MenuFichierQuitterClick();
    // Writes the exit journal entry and ends the application.
    void CommonQuit();

    // Title-bar closing allowed after "Déconnexion" without confirmation.
    bool Deconnexion() const;

    // Runs a screen creation callback registered for a menu item (screens of other
    // subsystems register themselves here).
    using MenuHandler = std::function<void(TAccueil&)>;
    void setMenuHandler(const QString& objectName, MenuHandler handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The upper banner scrolls below the "Année archivée" band when the band shows.
    void placeUpperBanner();
    void placeTableauSuivi();
    void buildMenus();
    QAction* addItem(QMenu* menu, const char* caption, const QString& objectName);
    // The captions and texts in the installed language.
    void retranslateUi();
    void runMenu(const QString& objectName);

    TPassword* m_loginForm = nullptr;
    QMap<QString, QAction*> m_actions;
    QMap<QString, MenuHandler> m_handlers;
    bool m_quitting = false;
    bool m_leftActive = false; // the window lost the focus once since it was shown
};

} // namespace parlo
