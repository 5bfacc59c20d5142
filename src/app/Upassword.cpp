/*
 * Runs the program from its first checks to the moment the main window shows. When Timer1 fires,
 * StartupSequence reads the connection settings, opens the central and year connections, settles
 * the active school year (through the wizard when there are no years) and shows the login form.
 * The user may then pick another year, which moves the year connection to its database, before
 * BitBtn1Click checks the account over that connection and fills the main window. The year fields
 * of m_accueil and the year connection have to name the same database, so they change together.
 * PeutFermer keeps the form open until a login succeeds or the program ends.
 */
#include "app/Upassword.h"

#include "app/AccueilU.h"
#include "app/AssistantConfigU.h"
#include "ui/formutils.h"
#include "data/JournalU.h"
#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/maindatamodule.h"
#include "data/parametersreadonce.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "data/userlanguage.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/system.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace parlo {

namespace {
// Passed with every journal entry of BitBtn1Click. It is stored text and does not go through tr(),
// so it reads the same whatever the language of the form.
const char* const kDomaineAdministration = "Administration de la Base de donnees";
// The macro only marks the text for the translation tools. The translation happens at
// TPassword::tr(kConnexionIncorrecte), when the message is needed, and the context given here has
// to match that class for it to be found.
const char* const kConnexionIncorrecte = QT_TRANSLATE_NOOP("parlo::TPassword",
    "Impossible de se connecter au serveur de base de données.\r\nParamètres de connexion incorrectes.\r\n\r\n");

// A start-up failure ends the process. Its message also goes to the standard error, first
// (the message box waits for an answer), so that whoever starts the program from a
// terminal or reads a session log learns why it ended, even where no one sees the box.
void ReportStartupFailure(platform::DialogKind kind, const QString& text)
{
    // The box takes the text with its \r\n breaks, the terminal gets plain \n: "a\r\nb" is written
    // as "parlo: a\nb" and a final line break.
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    platform::writeToStandardError(QStringLiteral("parlo: ") + line + QLatin1Char('\n'));
    // Any kind other than Warning is shown as an error.
    if (kind == platform::DialogKind::Warning)
        platform::dialogs().warning(text);
    else
        platform::dialogs().error(text);
}
} // namespace

// Creates the widgets without texts, which retranslateUi then supplies, and registers the form
// with the main window as its last step. Both references are kept, so accueil and dataModule must
// outlive the form; the destructor still uses accueil.
TPassword::TPassword(TAccueil& accueil, TMainDataModule& dataModule, QWidget* parent)
    : QDialog(parent)
    , m_accueil(accueil)
    , m_dm(dataModule)
{
    setObjectName(QStringLiteral("Password"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(350, 270);
    // The selector matches the object name given above, so renaming the form would lose its
    // background and border. Naming the form also keeps the style off dialogs opened as its
    // children, such as the wizard.
    setStyleSheet(QStringLiteral("QDialog#Password { background-color: #E8EEF6; border: 1px solid #1F4E8C; }"));

    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    title->setFont(titleFont);

    ComboBoxAnnees = new QComboBox(this);
    ComboBoxAnnees->setObjectName(QStringLiteral("ComboBoxAnnees"));
    ComboBoxAnnees->setEditable(false);
    ComboBoxUtilisateurs = new QComboBox(this);
    ComboBoxUtilisateurs->setObjectName(QStringLiteral("ComboBoxUtilisateurs"));
    // Editable, so that a login can be typed; NoInsert keeps Enter from adding the typed text to
    // the list. The connection to lineEdit() below also needs this, since a box that is not
    // editable has no line edit.
    ComboBoxUtilisateurs->setEditable(true);
    ComboBoxUtilisateurs->setInsertPolicy(QComboBox::NoInsert);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setMaxLength(30);
    // Each language under its own name, whatever the language of the form.
    ComboBoxLangue = new QComboBox(this);
    ComboBoxLangue->setObjectName(QStringLiteral("ComboBoxLangue"));
    // The code kept as item data is what SelectLanguage searches for and SelectedLanguage reads;
    // the displayed name plays no part in either.
    ComboBoxLangue->addItem(QStringLiteral("Français"), platform::LanguageCode(platform::Language::French));
    ComboBoxLangue->addItem(QStringLiteral("English"), platform::LanguageCode(platform::Language::English));

    auto* grid = new QGridLayout;
    // The label starts empty. retranslateUi finds it again by the name given here and uses the
    // result directly, so a name changed in one place must be changed in the other.
    auto addRow = [&](int row, const char* name, QWidget* field) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, "LabelAnnee", ComboBoxAnnees);
    addRow(1, "LabelLogin", ComboBoxUtilisateurs);
    addRow(2, "LabelMotDePasse", Edit2);
    addRow(3, "LabelLangue", ComboBoxLangue);

    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter validates the login. The two other buttons have autoDefault switched off, otherwise
    // the one holding the focus would become the default and take Enter for itself.
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn2 = new QPushButton(this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    BitBtn3 = new QPushButton(this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    // Has to come after the labels and the three buttons are created, since it uses them all
    // without testing for null.
    retranslateUi();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TPassword::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TPassword::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TPassword::BitBtn3Click);
    // activated is emitted for a choice made by the user, not for setCurrentIndex. Filling the
    // list or restoring the previous year therefore does not start a switch of database, and
    // preselecting a language below does not count as a pick.
    connect(ComboBoxAnnees, &QComboBox::activated, this, [this] { ComboBoxAnneesChange(); });
    connect(ComboBoxLangue, &QComboBox::activated, this, [this] { m_languePicked = true; });
    connect(ComboBoxUtilisateurs->lineEdit(), &QLineEdit::editingFinished, this, &TPassword::PreselectLanguage);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Once started, the timer runs StartupSequence a single time, 10 ms later and from the event
    // loop rather than inside the code that started it. The constructor does not start it.
    Timer1->setInterval(10);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TPassword::StartupSequence);

    // Runs the wizard modally and returns its OK; false makes StartupSequence end the program. A
    // request to quit travels apart, through Quit, because it can come with a true result and is
    // tested later. Being a variable, the function can be replaced, and an empty one counts as a
    // refusal.
    RunWizard = [](TPassword& form) {
        TAssistantConfig wizard(form.m_accueil, form.m_dm, &form);
        wizard.AnneeScolaireEdit->setText(GetCurrentSchoolYear());
        wizard.GoToFirstPage();
        wizard.exec();
        if (wizard.QuitRequested)
            form.Quit = true;
        return wizard.OK;
    };

    m_accueil.setLoginForm(this);
}

TPassword::~TPassword()
{
    // Withdraws only its own registration: if another form has registered since, that one stays in
    // place.
    if (m_accueil.loginForm() == this)
        m_accueil.setLoginForm(nullptr);
}

// Sets the texts at construction and again after each change of language. A translated text set on
// these widgets elsewhere would be overwritten here. The entries of ComboBoxLangue are left out on
// purpose, as they do not depend on the language.
void TPassword::retranslateUi()
{
    findChild<QLabel*>(QStringLiteral("Label1"))->setText(tr("Entrer votre identifiant..."));
    findChild<QLabel*>(QStringLiteral("LabelAnnee"))->setText(tr("Année :"));
    findChild<QLabel*>(QStringLiteral("LabelLogin"))->setText(tr("Login :"));
    findChild<QLabel*>(QStringLiteral("LabelMotDePasse"))->setText(tr("Mot de passe :"));
    findChild<QLabel*>(QStringLiteral("LabelLangue"))->setText(tr("Langue :"));
    BitBtn1->setText(tr("&Valider"));
    BitBtn2->setText(tr("&Annuler"));
    BitBtn3->setText(tr("&Quitter"));
}

// Qt sends LanguageChange after a translator is installed or removed. Texts set from code do not
// follow by themselves, so they are set again.
void TPassword::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// A language missing from the list gives index -1, which leaves the box without a selection;
// SelectedLanguage then falls back on its default.
void TPassword::SelectLanguage(platform::Language Language)
{
    ComboBoxLangue->setCurrentIndex(ComboBoxLangue->findData(platform::LanguageCode(Language)));
}

// Runs when typing in the login field ends, by Enter or by leaving the field, and shows the
// language stored for that login. A language the user picked takes precedence and is left alone.
void TPassword::PreselectLanguage()
{
    const QString login = ComboBoxUtilisateurs->currentText();
    // Not once the login succeeded: hiding the form ends the typing too.
    if (m_languePicked || login.isEmpty() || PeutFermer || !isVisible())
        return;
    try {
        SqlQuery q(m_dm.YearSQLConnection(),
                   QStringLiteral("SELECT langue FROM utilisateur_langue WHERE login = :login"));
        q.bind(QStringLiteral(":login"), login).exec();
        // A login without a stored row passes an empty QVariant, which leaves the choice of a
        // default to StoredUserLanguage.
        SelectLanguage(StoredUserLanguage(q.next() ? q.value(QStringLiteral("langue")) : QVariant()));
    } catch (const ParloError&) {
        // Only a preselection: the login itself reads the language again, and reports a
        // failure of the database.
    }
}

// A code that LanguageFromCode does not recognise gives French.
platform::Language TPassword::SelectedLanguage() const
{
    return platform::LanguageFromCode(ComboBoxLangue->currentData().toString()).value_or(platform::Language::French);
}

// PeutFermer is set first, so that closeEvent no longer refuses if ending the application closes
// the form. Callers must still return right after the call: it requests the end and is not relied
// on to leave the calling function.
void TPassword::terminate()
{
    PeutFermer = true;
    platform::terminateApplication();
}

namespace {

// The login form's year list (the active year first, selected).
void fillYears(TPassword& form, const QList<SchoolYearRow>& years)
{
    {
        // Clearing and refilling move the current index several times; with signals blocked,
        // nothing reacts to a half-filled list.
        const QSignalBlocker blocker(form.ComboBoxAnnees);
        form.ComboBoxAnnees->clear();
        for (const SchoolYearRow& row : years)
            form.ComboBoxAnnees->addItem(row.code);
        // Index 0 is the active year only through the order of the rows received; nothing is
        // searched for here.
        if (form.ComboBoxAnnees->count() > 0)
            form.ComboBoxAnnees->setCurrentIndex(0);
    }
    if (form.ComboBoxUtilisateurs->count() > 0)
        form.ComboBoxUtilisateurs->setCurrentIndex(0);
}

} // namespace

// Each step relies on those before it: settings, both connections, active year, database of that
// year, list, form. A step that fails ends the program and returns at once, so the form never
// shows over a connection that did not open.
void TPassword::StartupSequence()
{
    Timer1->stop();
    // Forgets a request to quit left by an earlier run, which would otherwise end this one at the
    // test further down.
    Quit = false;

    const QString configPath = GetConfigFilePath();
    if (!QFileInfo::exists(configPath)) {
        ReportStartupFailure(platform::DialogKind::Warning, tr("Vous devez untilier KOLVAR Vault pour installer le serveur de base de données avant de poursuivre."));
        // close() passes through closeEvent, which refuses as long as PeutFermer is false;
        // terminate() sets it too, but only after this call.
        PeutFermer = true;
        close();
        terminate();
        return;
    }

    ConnectionSettings settings;
    try {
        // The passphrase is read first because ReadConnectionSettings takes it. Its file is
        // located from the path of the settings file.
        const QString passphrase = ReadPassphraseFile(PassphraseFilePath(configPath));
        settings = ReadConnectionSettings(configPath, passphrase);
        // Applied before any connection opens. A text in return is a notice to log, not a failure,
        // and the start-up goes on.
        const QString plainLink = UseConnectionSettingsTls(settings);
        // Said in the program's log (standard error), not in a dialog: a school whose
        // server stands on its own network runs so on purpose.
        if (!plainLink.isEmpty())
            platform::writeToStandardError(QStringLiteral("parlo: ") + plainLink + QLatin1Char('\n'));
        TParametre::SetPassphrase(passphrase);
    } catch (const ParloError& e) {
        ReportStartupFailure(platform::DialogKind::Error,
                             tr("Une erreur est survenue : \r\n") + e.message());
        terminate();
        return;
    }
    // The passphrase opens every protected value: a file others can read gives them away.
    if (const QString exposed = PassphraseFileExposureWarning(PassphraseFilePath(configPath)); !exposed.isEmpty())
        platform::dialogs().warning(exposed);
    // Kept in the main window because ComboBoxAnneesChange reconnects with these values, without
    // reading the settings file again.
    m_accueil.BaseDeDonneesSM = settings.name;
    m_accueil.Serveur = settings.server;
    m_accueil.Port = settings.port;
    m_accueil.Utilisateur = settings.user;
    m_accueil.MotDePasse = settings.password;

    // The year connection opens meanwhile, and reads the school years while the central one
    // is still opening; its database is chosen once the years are read.
    std::optional<QList<SchoolYearRow>> early;
    try {
        // The first settings are those of the central database, the second those of the year
        // connection, still without a database name. The callback writes to early and reads
        // settings by reference, so it must be over when this call returns.
        m_dm.ConfigureConnections({settings.server, settings.name, settings.user, settings.port, settings.password},
                                  {settings.server, QString(), settings.user, settings.port, settings.password},
                                  [&](const QSqlDatabase& year) {
                                      try {
                                          // The central database is named explicitly, since this
                                          // connection has not selected one. If the reading fails,
                                          // early stays empty.
                                          early = ListSchoolYears(year, settings.name);
                                      } catch (const ParloError&) {
                                          // Read again on the central connection, which reports.
                                      }
                                  });
    } catch (const ParloError& e) {
        ReportStartupFailure(platform::DialogKind::Error, TPassword::tr(kConnexionIncorrecte) + e.message());
        terminate();
        return;
    }

    // The school years are read once: counted, checked and listed from the same rows.
    std::optional<QList<SchoolYearRow>> years;
    try {
        const QSqlDatabase central = m_dm.TabulaSQLConnection();
        // An empty list read early still counts as read. Only a reading that failed leads to a
        // second one, on the central connection.
        years = early ? *early : ListSchoolYears(central);
        const qsizetype annees = years->size();
        if (annees > 0) {
            // Exactly one year must be active. Three years with two marked active give 2, and none
            // marked gives 0; both end the program.
            const auto actives = std::count_if(years->cbegin(), years->cend(), [](const SchoolYearRow& r) { return r.active; });
            if (actives != 1) {
                ReportStartupFailure(platform::DialogKind::Error, tr("Il y'a des incohérences au niveau de la base de données. Pour assurer un bon fonctionnement de "
                    "votre application, vous devez contacter votre fournisseur"));
                terminate();
                return;
            }
            // The count of 1 above guarantees that find_if finds a row, so its result can be
            // dereferenced without a test.
            const SchoolYearRow active =
                *std::find_if(years->cbegin(), years->cend(), [](const SchoolYearRow& r) { return r.active; });
            // True at this point, given the search above. ComboBoxAnneesChange can make it false
            // later, and BitBtn1Click then asks for the right to consult archives.
            m_accueil.AnneeActive = active.active;
            m_accueil.Annee = active.code;
            // The database name is derived from the year's code, so Annee has to be assigned
            // first.
            m_accueil.BaseDeDonnees = YearDatabaseName(m_accueil.Annee);
        } else {
            // This branch sets neither Annee nor BaseDeDonnees. The wizard receives m_accueil and
            // must have filled both by the time it returns true, since the year connection is
            // configured from them next.
            if (!RunWizard || !RunWizard(*this)) {
                terminate();
                return;
            }
            // An empty optional sends the filling step further down to InitData, which reads the
            // list from the database.
            years.reset(); // the wizard made them
        }
        m_dm.CloseAllDataSet();
    } catch (const ParloError& e) {
        ReportStartupFailure(platform::DialogKind::Error,
                             tr("Une erreur est survenue : \r\n") + e.message());
        terminate();
        return;
    }

    try {
        // Gives the year connection its database, which was still unknown when the connection was
        // first opened.
        m_dm.ConfigureYearConnection({m_accueil.Serveur, m_accueil.BaseDeDonnees, m_accueil.Utilisateur,
                                      m_accueil.Port, m_accueil.MotDePasse});
    } catch (const ParloError& e) {
        ReportStartupFailure(platform::DialogKind::Error, TPassword::tr(kConnexionIncorrecte) + e.message());
        terminate();
        return;
    }

    // The wizard may succeed and still ask to quit, so this is tested before the form is shown.
    if (Quit || platform::terminationRequested()) {
        terminate();
        return;
    }

    try {
        if (years)
            fillYears(*this, *years);
        else
            InitData();
    } catch (const ParloError& e) {
        ReportStartupFailure(platform::DialogKind::Error,
                             tr("Une erreur est survenue : \r\n") + e.message());
        terminate();
        return;
    }
    // The year restorePrevious goes back to when a later switch fails; it must follow Annee.
    m_selectedYear = m_accueil.Annee;
    m_accueil.hide();
    ShowForLogin();
}

// Fills the list from a fresh reading, for the case where the wizard has just created the years,
// then closes the central connection. A ParloError passes to the caller, which reports it.
void TPassword::InitData()
{
    fillYears(*this, ListSchoolYears(m_dm.TabulaSQLConnection()));
    m_dm.CloseTabulaConnection();
}

// Moves the login to another year in a fixed order: find its row, try its database, reconnect, and
// only then assign the state fields. A failure at any step before the last leaves those fields on
// the previous year.
void TPassword::ComboBoxAnneesChange()
{
    const QString picked = ComboBoxAnnees->currentText();
    // When the switch fails the previous year stays selected, so the state fields and
    // the year connection keep naming the same database.
    auto restorePrevious = [this] {
        // Going back to the previous year is not a change to react to, hence the blocked signals.
        // If that year is no longer in the list, the selection stays as it is.
        const QSignalBlocker blocker(ComboBoxAnnees);
        const int index = ComboBoxAnnees->findText(m_selectedYear);
        if (index >= 0)
            ComboBoxAnnees->setCurrentIndex(index);
    };
    QList<SchoolYearRow> rows;
    try {
        rows = FindSchoolYear(m_dm.TabulaSQLConnection(), picked);
    } catch (const ParloError& e) {
        platform::dialogs().error(tr("Une erreur est survenue. Opération annulée.\r\n") + e.message());
        restorePrevious();
        return;
    }
    // No row, for a year removed since the list was filled, or several rows for one code: either
    // way the switch is dropped and the previous year stays.
    if (rows.size() != 1) {
        m_dm.CloseAllDataSet();
        restorePrevious();
        return;
    }
    const QString database = YearDatabaseName(picked);
    const QString failure = tr("Impossible de se connecter au serveur de base de données.\r\nVeuillez vérifier les paramètres de connexion.");
    // Tried apart first, so that an unreachable database is found while the current year
    // connection still stands. The arguments do not follow the order used by
    // ConfigureYearConnection: here the database comes first and the server last.
    if (!TestConnection(database, m_accueil.Utilisateur, m_accueil.MotDePasse, m_accueil.Port, m_accueil.Serveur)) {
        platform::dialogs().error(failure);
        restorePrevious();
        return;
    }
    try {
        m_dm.ConfigureYearConnection(
            {m_accueil.Serveur, database, m_accueil.Utilisateur, m_accueil.Port, m_accueil.MotDePasse});
    } catch (const ParloError&) {
        platform::dialogs().error(failure);
        restorePrevious();
        // The year connection is left closed by a failed connect: point it back at the
        // previous year's database.
        try {
            // BaseDeDonnees still names the previous year's database, because it is assigned only
            // after a successful switch.
            m_dm.ConfigureYearConnection({m_accueil.Serveur, m_accueil.BaseDeDonnees, m_accueil.Utilisateur,
                                          m_accueil.Port, m_accueil.MotDePasse});
        } catch (const ParloError&) {
        }
        return;
    }
    m_accueil.AnneeActive = rows.first().active;
    m_accueil.Annee = rows.first().code;
    m_accueil.BaseDeDonnees = database;
    m_selectedYear = m_accueil.Annee;
    m_dm.CloseAllDataSet();
}

void TPassword::ShowForLogin()
{
    // On a hidden form this reaches showEvent, which resets the attempts, the language pick and
    // PeutFermer. On a form already visible no such event comes, and they keep their values.
    show();
    CenterForm(this);
    raise();
    activateWindow();
    ComboBoxUtilisateurs->setFocus();
}

void TPassword::showEvent(QShowEvent* event)
{
    // A new showing of the form (not the window system restoring it) starts a new login:
    // closing is refused again and five fresh attempts are available.
    if (!event->spontaneous()) {
        // A successful login leaves this true; without the reset, the next login form could be
        // closed with Escape.
        PeutFermer = false;
        AttemptCount = 0;
        m_languePicked = false;
    }
    QDialog::showEvent(event);
}

// Ignoring the event keeps the window open, whether the request comes from the window system or
// from close().
void TPassword::closeEvent(QCloseEvent* event)
{
    if (PeutFermer)
        event->accept();
    else
        event->ignore();
}

// Qt turns Escape in a dialog into reject() rather than close(), so the test made in closeEvent is
// needed here as well.
void TPassword::reject()
{
    // Escape closes the form only when closing is allowed.
    if (PeutFermer)
        QDialog::reject();
}

void TPassword::ClearPassword() { Edit2->clear(); }

// Empties the entry and puts the focus back on the login. The form stays open, and attempts
// already counted stay counted.
void TPassword::BitBtn2Click()
{
    ComboBoxUtilisateurs->setEditText(QString());
    Edit2->clear();
    ComboBoxUtilisateurs->setFocus();
}

// Goes through terminate() because a plain close() would be refused by closeEvent while PeutFermer
// is false.
void TPassword::BitBtn3Click()
{
    if (platform::dialogs().confirm(tr("Êtes-vous sûr de vouloir fermer le logiciel?")))
        terminate();
}

// Tests in turn the login and password, a disabled account, a teacher account and, for a year that
// is not active, the right to consult archives. The first test that fails returns before the main
// window shows. A ParloError along the way is shown and leaves the form open for another try.
void TPassword::BitBtn1Click()
{
    const QString login = ComboBoxUtilisateurs->currentText();
    m_accueil.Login = login;
    const QString domaine = QLatin1String(kDomaineAdministration);
    // Begins every journal entry of the attempt. For the login abc, a second failure reads "[abc]
    // - Parlo - Tentative de connexion, Essai 2. Login ou mot de passe incorrect."
    const QString prefix = QStringLiteral("[") + login + QStringLiteral("] - Parlo - Tentative de connexion, ");

    try {
        // The ParametersReadOnce object below acts through its lifetime, which lasts to the end of
        // the try block. It must keep a name: an unnamed temporary would be destroyed at once.
        const QSqlDatabase year = m_dm.YearSQLConnection();
        // The year's parameters are read once for the whole login.
        const ParametersReadOnce parameters;
        // The account, its rights (one row each) and the school's name in one statement.
        SqlQuery q(year, QStringLiteral("SELECT u.nom, u.login, u.etat, u.is_enseignant, "
                                        "(SELECT nom_fr FROM configuration LIMIT 1) AS nom_fr, d.droit, "
                                        "(SELECT langue FROM utilisateur_langue WHERE login = :langue_login) AS langue "
                                        "FROM utilisateur u LEFT JOIN droits d ON d.utilisateur = :utilisateur "
                                        "WHERE u.login = :login AND u.pass = sha1(:pass)"));
        // The login is bound under three names, one for each place that uses it. Through the LEFT
        // JOIN, an account with three rights gives three rows, and one without rights still gives
        // a single row, whose droit is null.
        q.bind(QStringLiteral(":utilisateur"), login)
            .bind(QStringLiteral(":login"), login)
            .bind(QStringLiteral(":pass"), Edit2->text())
            .bind(QStringLiteral(":langue_login"), login)
            .exec();
        const bool found = q.next();
        // Counts every attempt whose query ran, the successful one included: a login accepted at
        // the third try is journalled with 3 attempts. A query that throws is not counted.
        const int n = ++AttemptCount;

        if (!found) {
            TJournal::UpdateJournal(login,
                                    prefix + QStringLiteral("Essai ") + QString::number(n)
                                        + QStringLiteral(". Login ou mot de passe incorrect."),
                                    QStringLiteral("Connexion"), domaine);
            PlayFailureSound();
            // From the fifth failed attempt on (whatever failed before), the program ends,
            // after saying so.
            if (n >= 5) {
                platform::dialogs().error(tr("Nom d'utilisateur ou mot de passe incorrect.\r\nVous avez fait ")
                                          + QString::number(n) + tr(" tentatives, l'application va se fermer"));
                terminate();
                return;
            }
            Edit2->clear();
            Edit2->setFocus();
            // The 2 in the message is the limit of 5 tested above less the 3 attempts made. A
            // change of limit must also reach the texts and tests of the disabled account, and the
            // archive test.
            if (n == 3)
                platform::dialogs().error(
                    tr("Nom d'utilisateur ou mot de passe incorrect...\r\nIl vous reste 2 essais..."));
            else
                platform::dialogs().error(tr("Nom d'utilisateur ou mot de passe incorrect..."));
            return;
        }

        // The single values are copied now because the loop below moves the query past its last
        // row.
        const QString nom = q.text(QStringLiteral("nom"));
        const QString etat = q.text(QStringLiteral("etat"));
        const QString isEnseignant = q.text(QStringLiteral("is_enseignant"));
        const QString nomFr = q.text(QStringLiteral("nom_fr"));
        const platform::Language langueEnregistree = StoredUserLanguage(q.value(QStringLiteral("langue")));
        QStringList droits;
        {
            const QString account = q.text(QStringLiteral("login"));
            // The query already stands on its first row, so the row is read before moving on; a
            // loop starting with next() would lose the first right. Rows of another login than the
            // first row's, and null rights, are left out, so an account without rights ends with
            // an empty list.
            do {
                if (q.text(QStringLiteral("login")) == account && !q.value(QStringLiteral("droit")).isNull())
                    droits.append(q.text(QStringLiteral("droit")));
            } while (q.next());
        }

        // Only the exact text "0" stops the login here. The box uses the wording of a wrong
        // password, while the journal names the disabled account. The attempt counts towards the
        // limit of five.
        if (etat == QLatin1String("0")) {
            TJournal::UpdateJournal(login,
                                    prefix + QStringLiteral("Essai ") + QString::number(n)
                                        + QStringLiteral(". Compte désactivé."),
                                    QStringLiteral("Connexion"), domaine);
            PlayFailureSound();
            if (n == 3) {
                platform::dialogs().error(
                    tr("Nom d'utilisateur ou mot de passe incorrect.\r\nIl vous reste 2 tentatives."));
            } else if (n >= 5) {
                platform::dialogs().error(tr("Nom d'utilisateur ou mot de passe incorrect.\r\nVous avez fait ")
                                          + QString::number(n) + tr(" tentatives, l'application va se fermer"));
                terminate();
            } else {
                platform::dialogs().error(tr("Nom d'utilisateur ou mot de passe incorrect."));
            }
            return;
        }

        // Prepared here but written to the journal only once the archive test has passed too, so a
        // refused login leaves no entry of success.
        const QString libelle = prefix + QStringLiteral("Nombre de tentatives : ") + QString::number(n)
            + QStringLiteral(". Connexion réussie.");
        // Ends the program at the first such attempt, whatever the number of attempts.
        if (isEnseignant == QLatin1String("1")) {
            platform::dialogs().error(tr("Vous n'avez pas le droit de vous connecter à KOLVAR Parlo avec un compte enseignant."));
            terminate();
            return;
        }

        Deconnexion = false;
        m_accueil.Name = nom;

        const QImage logo = TParametre::GetParamValueBlob(m_accueil.Annee, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
        // A null image empties the label, so that the logo of an earlier login does not remain.
        if (logo.isNull())
            m_accueil.ImageLogo->clear();
        else
            m_accueil.ImageLogo->setPixmap(QPixmap::fromImage(logo));

        // The base title is settled once and kept. Each login builds the full title from it, so
        // "parlo" with a school X gives "parlo - X", and a second login does not append another
        // name to the first.
        if (m_accueil.BaseTitle.isEmpty()) {
            m_accueil.BaseTitle = QCoreApplication::applicationName();
            if (m_accueil.BaseTitle.isEmpty())
                m_accueil.BaseTitle = QStringLiteral("parlo");
        }
        m_accueil.ApplicationTitle = m_accueil.BaseTitle + QStringLiteral(" - ") + nomFr;
        platform::setDialogTitle(m_accueil.ApplicationTitle);

        const QString annee = m_accueil.Annee;
        m_accueil.Label1->setText(nomFr + QStringLiteral(" -- ")
                                  + TParametre::GetParamValueText(annee, QStringLiteral("KOLVAR_SCHOOL_NAME_EN"), QString()));
        m_accueil.Label1->adjustSize();
        m_accueil.Label2->setText(
            TParametre::GetParamValueText(annee, QStringLiteral("KOLVAR_SCHOOL_DEVISE_FR"), QString())
            + QStringLiteral(" -- ")
            + TParametre::GetParamValueText(annee, QStringLiteral("KOLVAR_SCHOOL_DEVISE_EN"), QString()));
        m_accueil.Label2->adjustSize();

        m_accueil.Droits = droits;

        // The active year needs no special right. For any other year, a login without this right
        // is refused but the form stays open below five attempts, which lets the user pick another
        // year.
        if (!m_accueil.AnneeActive && !droits.contains(QStringLiteral("CONSULTER_LES_ARCHIVES"))) {
            // A refused login is journalled as such, and counts as a failed attempt.
            TJournal::UpdateJournal(login,
                                    prefix + QStringLiteral("Essai ") + QString::number(n)
                                        + QStringLiteral(". Connexion refusée pour l'année scolaire ")
                                        + m_accueil.Annee + QStringLiteral(" (archives non autorisées)."),
                                    QStringLiteral("Connexion"), domaine);
            PlayFailureSound();
            platform::dialogs().error(tr("Vous n'êtes pas autorisé à vous connecter pour  l'année scolaire ")
                                      + m_accueil.Annee);
            if (n >= 5) {
                terminate();
                return;
            }
            Edit2->clear();
            return;
        }

        TJournal::UpdateJournal(login, libelle, QStringLiteral("Connexion"), domaine);

        // The language picked on the form is remembered for the login; without a pick, the
        // one remembered (French at first) is shown from now on.
        const platform::Language langue = m_languePicked ? SelectedLanguage() : langueEnregistree;
        // Written only when the pick differs from what is stored, which spares a write at most
        // logins.
        if (m_languePicked && langue != langueEnregistree)
            StoreUserLanguage(m_dm, login, langue);
        // Brings the box in line with the language in use, which may be the stored one rather than
        // the one displayed.
        SelectLanguage(langue);
        if (langue != platform::InstalledLanguage()) {
            platform::InstallLanguage(langue);
            // The windows take their new texts now, before the main window shows.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        }

        m_dm.CloseAllDataSet();
        m_accueil.setWindowTitle(m_accueil.ApplicationTitle);
        PlayOpeningSound();
        // Has to precede hide(): hiding can end the typing in the login field and so call
        // PreselectLanguage, which gives up when this flag is set.
        PeutFermer = true;
        hide();
        m_accueil.show();
    } catch (const ParloError& e) {
        // Database failures during a login attempt: the form stays open.
        platform::dialogs().error(e.message());
    }
}

} // namespace parlo
