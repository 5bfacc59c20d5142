/*
 * Leads the user through five pages that check the database connections, collect the establishment
 * and the administrator, and then store them. Step 1 is the turning point: it connects both
 * databases and sets two flags, one for an empty configuration and one for a school year missing
 * from the central database. These flags decide which pages follow and which inserts finish()
 * runs; nothing is inserted before the last page. On success finish() copies the year and the user
 * into the main window's session fields and accepts the dialog; on a ParloError the wizard stays
 * open for another try.
 */
#include "app/AssistantConfigU.h"

#include "app/AccueilU.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/application.h"
#include "platform/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace parlo {

namespace {

// Each string becomes one row of the droits table for the new administrator. The list is built at
// the first call and then shared, hence the const reference.
const QStringList& firstUserRights()
{
    static const QStringList rights{
        QStringLiteral("USR_CREATION"),
        QStringLiteral("USR_MODIFICATION"),
        QStringLiteral("USR_IMPRESSION"),
        QStringLiteral("USR_SUPPRESSION"),
        QStringLiteral("SAUVEGARDE_RESTAURATION"),
        QStringLiteral("ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES"),
        QStringLiteral("ACTIVER_ANNEE_SCOLAIRE"),
        QStringLiteral("JOURNAL_CONSULTATION"),
    };
    return rights;
}

// Enlarges the widget's own font instead of setting a fixed size, so titles follow the desktop's
// settings: a 9-point font gives a 12-point heading.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 3);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// The limit also applies to the initial text, which QLineEdit would cut if it were longer, so a
// default value has to fit within maxLength.
QLineEdit* field(const char* name, int maxLength, const QString& initial, QWidget* parent)
{
    auto* edit = new QLineEdit(initial, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TAssistantConfig::TAssistantConfig(TAccueil& accueil, TMainDataModule& dataModule, QWidget* parent)
    : QDialog(parent)
    , m_accueil(accueil)
    , m_dm(dataModule)
{
    setObjectName(QStringLiteral("AssistantConfig"));
    setWindowTitle(tr("Tabula Version 1.0 -- Assistant de Configuration"));
    setModal(true);
    resize(560, 380);

    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));

    // Step 0: welcome.
    auto* welcome = new QWidget(Pages);
    welcome->setObjectName(QStringLiteral("PageBienvenue"));
    {
        auto* l = new QVBoxLayout(welcome);
        l->addWidget(heading(tr("Bienvenue dans l'Assistant de configuration de Tabula"), welcome));
        // QT_TRANSLATE_NOOP just marks the texts for the translation tools; tr(line) translates
        // them at run time. The context written here must stay equal to the class's qualified
        // name, or the lookup finds nothing and the French text shows.
        for (const char* line : {QT_TRANSLATE_NOOP("parlo::TAssistantConfig", "Cet Assistant vous aide à :"), QT_TRANSLATE_NOOP("parlo::TAssistantConfig", "Etablir une connexion avec la base de donnée"),
                                 QT_TRANSLATE_NOOP("parlo::TAssistantConfig", "- Créer le compte administrateur"), QT_TRANSLATE_NOOP("parlo::TAssistantConfig", "- Initialiser la première session scolaire ")})
            l->addWidget(new QLabel(tr(line), welcome));
        l->addStretch();
    }
    // Step 1: connection.
    auto* connection = new QWidget(Pages);
    connection->setObjectName(QStringLiteral("PageConnexion"));
    {
        auto* f = new QFormLayout(connection);
        // 32767 is QLineEdit's own default length, so the year is not limited here; step 1 tests
        // it by looking for the matching year database.
        AnneeScolaireEdit = field("AnneeScolaireEdit", 32767, QString(), connection);
        f->addRow(tr("Année scolaire :"), AnneeScolaireEdit);
    }
    // Step 2: establishment.
    auto* establishment = new QWidget(Pages);
    establishment->setObjectName(QStringLiteral("PageEtablissement"));
    {
        auto* v = new QVBoxLayout(establishment);
        v->addWidget(heading(tr("Informations sur votre établissement scolaire"), establishment));
        auto* f = new QFormLayout;
        NomEtablissementEdit = field("NomEtablissementEdit", 100, QStringLiteral("ETABLISSEMENT DU SUCCES"), establishment);
        DeviseEdit = field("DeviseEdit", 100, QString(), establishment);
        LocalisationEdit = field("LocalisationEdit", 200, QStringLiteral("Quartier du succès"), establishment);
        TelephoneEdit = field("TelephoneEdit", 50, QStringLiteral("(+237) 699 00 00 00"), establishment);
        AdresseEdit = field("AdresseEdit", 50, QString(), establishment);
        FaxEdit = field("FaxEdit", 40, QString(), establishment);
        f->addRow(tr("Nom :"), NomEtablissementEdit);
        f->addRow(tr("Devise :"), DeviseEdit);
        f->addRow(tr("Localisation :"), LocalisationEdit);
        f->addRow(tr("Téléphone :"), TelephoneEdit);
        f->addRow(tr("Adresse :"), AdresseEdit);
        f->addRow(tr("Fax :"), FaxEdit);
        v->addLayout(f);
        v->addStretch();
    }
    // Step 3: administrator.
    auto* administrator = new QWidget(Pages);
    administrator->setObjectName(QStringLiteral("PageAdministrateur"));
    {
        auto* v = new QVBoxLayout(administrator);
        v->addWidget(heading(tr("Créer et activer le compte administrateur"), administrator));
        auto* f = new QFormLayout;
        NomUtilisateurEdit = field("NomUtilisateurEdit", 30, QStringLiteral("Administrateur"), administrator);
        LoginEdit = field("LoginEdit", 30, QStringLiteral("admin"), administrator);
        // Both password fields have the same limit. With different limits a long pasted password
        // would be cut in one field and not in the other, and the comparison in step 3 would
        // refuse it.
        MotDePasseSMEdit = field("MotDePasseSMEdit", 30, QString(), administrator);
        MotDePasseSMEdit->setEchoMode(QLineEdit::Password);
        ConfirmMotDePasseEdit = field("ConfirmMotDePasseEdit", 30, QString(), administrator);
        ConfirmMotDePasseEdit->setEchoMode(QLineEdit::Password);
        f->addRow(tr("Nom :"), NomUtilisateurEdit);
        f->addRow(tr("Login :"), LoginEdit);
        f->addRow(tr("Mot de passe :"), MotDePasseSMEdit);
        f->addRow(tr("Confirmer mot de passe :"), ConfirmMotDePasseEdit);
        v->addLayout(f);
        v->addStretch();
    }
    // Step 4: end.
    auto* end = new QWidget(Pages);
    end->setObjectName(QStringLiteral("PageFin"));
    {
        auto* v = new QVBoxLayout(end);
        v->addWidget(heading(tr("L'Assistant a terminé la configuration de Tabula"), end));
        v->addStretch();
    }
    // The order of insertion gives each page its index in the stack, and showPage() uses the step
    // number as that index. A page added or moved here also changes the cases in BitBtn4Click and
    // BitBtn3Click.
    for (QWidget* page : {welcome, connection, establishment, administrator, end})
        Pages->addWidget(page);

    BitBtn3 = new QPushButton(tr("&Précédent"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(tr("&Suivant"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setDefault(true);
    BitBtn5 = new QPushButton(tr("&Quitter"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    connect(BitBtn3, &QPushButton::clicked, this, &TAssistantConfig::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TAssistantConfig::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TAssistantConfig::BitBtn5Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);

    // Comes last because showPage() uses the page stack and the buttons created above.
    GoToFirstPage();
}

// Single place where the step changes, so Etape, the visible page and the buttons stay in
// agreement. "Précédent" is hidden on step 0, and the forward button reads "Terminer" on step 4,
// where it calls finish().
void TAssistantConfig::showPage(int step)
{
    Etape = step;
    Pages->setCurrentIndex(step);
    BitBtn3->setVisible(step > 0);
    BitBtn4->setVisible(true);
    BitBtn4->setText(step == 4 ? tr("&Terminer") : tr("&Suivant"));
}

// Num records the path taken: 1 when the establishment and administrator pages are part of it, 0
// when step 1 jumped straight to the end. BitBtn3Click reads it to find the way back from step 4.
void TAssistantConfig::GoToFirstPage()
{
    Num = 1;
    showPage(0);
}

QString TAssistantConfig::centralDatabase() const
{
    // The central database is the one the settings file names, so the year created here
    // is the one the next start-up finds.
    return m_accueil.BaseDeDonneesSM.isEmpty() ? QStringLiteral("kolvar") : m_accueil.BaseDeDonneesSM;
}

// Checks the current page and moves forward only when its input is accepted; a refused input shows
// a message and leaves the page as it is. Defaults such as the login "admin" go through the same
// checks as typed text.
void TAssistantConfig::BitBtn4Click()
{
    switch (Etape) {
    case 0:
        showPage(1);
        return;
    case 1: {
        const QString annee = AnneeScolaireEdit->text();
        // Step 1 uses this one name for both the test and the connection, so the database tested
        // is the one connected.
        const QString central = centralDatabase();
        if (!TestConnection(central, m_accueil.Utilisateur, m_accueil.MotDePasse, m_accueil.Port, m_accueil.Serveur)) {
            platform::dialogs().information(tr("LA BASE DE DONNEE N'EXISTE PAS"));
            return;
        }
        // The year's database must already exist: the wizard fills it but does not create it. Both
        // tests come before the data module is configured, so a failed test leaves its connections
        // as they were.
        const QString yearDb = YearDatabaseName(annee);
        if (!TestConnection(yearDb, m_accueil.Utilisateur, m_accueil.MotDePasse, m_accueil.Port, m_accueil.Serveur)) {
            platform::dialogs().information(tr("LA BASE DE DONNEE POUR L'ANNEE ") + annee
                                            + tr(" N'EXISTE PAS"));
            return;
        }
        try {
            m_dm.ConfigureTabulaConnection(
                {m_accueil.Serveur, central, m_accueil.Utilisateur, m_accueil.Port, m_accueil.MotDePasse});
            m_dm.ConfigureYearConnection(
                {m_accueil.Serveur, yearDb, m_accueil.Utilisateur, m_accueil.Port, m_accueil.MotDePasse});
            {
                // Any row in configuration counts as configured; the name itself is not looked at.
                SqlQuery c(m_dm.YearSQLConnection(), QStringLiteral("SELECT nom_fr FROM configuration"));
                c.exec();
                CONFIGURATION_IS_EMPTY = !c.next();
            }
            SqlQuery y(m_dm.TabulaSQLConnection(),
                       QStringLiteral("SELECT code, active, date_debut, date_fin FROM annee_scolaire WHERE code = :code"));
            y.bind(QStringLiteral(":code"), annee).exec();
            const bool yearExists = y.next();
            // Both flags are computed again at each pass through step 1, so going back and typing
            // another year replaces the earlier findings.
            BD_ANNEE_COURANTE_PAS_DANS_ANNEE_SCOLAIRE = !yearExists;
            // The end page follows directly only if both parts are in place. A recorded year with
            // an empty configuration goes to page 2, and finish() then writes the year database
            // alone; a filled configuration with an unrecorded year also goes to page 2, but
            // finish() then writes the central database alone.
            if (yearExists && !CONFIGURATION_IS_EMPTY) {
                Num = 0;
                showPage(4);
            } else {
                Num = 1;
                showPage(2);
            }
        } catch (const ParloError& e) {
            // The page change is the last action in the block, so after an error the wizard is
            // still on step 1 and the next click repeats the whole check.
            platform::dialogs().error(tr("Une erreur est survenue. \r\n") + e.message());
        }
        return;
    }
    case 2:
        // The name is stored trimmed, so a name made of blanks counts as empty.
        if (NomEtablissementEdit->text().trimmed().isEmpty()) {
            platform::dialogs().error(tr("Veuillez entrer le nom de l'établissement scolaire."));
            return;
        }
        showPage(3);
        return;
    case 3:
        // Counts characters as typed: "adm" is refused with three, "admin" passes with five.
        if (LoginEdit->text().length() < 4) {
            platform::dialogs().error(tr("Veuillez entrer un login d'au moins quatre caractères."));
            return;
        }
        // An administrator without a password would open the school to anyone (checked
        // when the wizard creates the administrator, i.e. the configuration is empty).
        if (CONFIGURATION_IS_EMPTY && MotDePasseSMEdit->text().isEmpty()) {
            platform::dialogs().error(tr("Veuillez entrer un mot de passe pour l'administrateur."));
            return;
        }
        if (MotDePasseSMEdit->text() != ConfirmMotDePasseEdit->text()) {
            platform::dialogs().error(tr("La confirmation du mot de passe est incorrecte."));
            return;
        }
        showPage(4);
        return;
    case 4:
        finish();
        return;
    default:
        return;
    }
}

// Writes what the two flags say is missing, then hands the session over. Each flag is cleared as
// soon as its part is committed, so a second click on "Terminer" after an error repeats just the
// part that failed.
void TAssistantConfig::finish()
{
    const QString annee = AnneeScolaireEdit->text();
    try {
        // Read before the first insert, so a failure here leaves both databases unchanged. The
        // same text serves as the end of the previous year and the start of the new one.
        const QString today = fmt::FormatDateTime(QStringLiteral("yyyy/mm/dd"), GetServerDateTime());
        // The year database first (establishment, administrator, rights), then the year
        // row of the central database: the start-up opens the wizard as long as that row
        // is missing, so a failure of either part leaves a state the wizard recovers from.
        if (CONFIGURATION_IS_EMPTY) {
            // The establishment, the administrator and the rights form one transaction. A
            // configuration row committed alone would make step 1 take the database for
            // configured, and the administrator would not be created at the next attempt.
            TransactionGuard transaction(m_dm);
            const QSqlDatabase year = m_dm.YearSQLConnection();
            ExecSql(year,
                    QStringLiteral("INSERT INTO configuration (nom_fr, devise_fr, localisation, telephone, fax, adresse) "
                                   "VALUES (:nom_fr, :devise_fr, :localisation, :telephone, :fax, :adresse)"),
                    {{QStringLiteral(":nom_fr"), NomEtablissementEdit->text().trimmed()},
                     {QStringLiteral(":devise_fr"), DeviseEdit->text()},
                     {QStringLiteral(":localisation"), LocalisationEdit->text()},
                     {QStringLiteral(":telephone"), TelephoneEdit->text()},
                     {QStringLiteral(":fax"), FaxEdit->text()},
                     {QStringLiteral(":adresse"), AdresseEdit->text()}});
            ExecSql(year,
                    QStringLiteral("INSERT INTO utilisateur (login, pass, etat, nom) VALUES (:login, sha1(:pass), '1', :nom)"),
                    {{QStringLiteral(":login"), LoginEdit->text()},
                     {QStringLiteral(":pass"), MotDePasseSMEdit->text()},
                     {QStringLiteral(":nom"), NomUtilisateurEdit->text()}});
            // Builds one statement with a row per right, numbering the placeholders by index:
            // "(:login, :droit0), (:login, :droit1)" and so on. The login placeholder is shared by
            // the rows and bound once. Both loops must run over the same list, or a placeholder
            // would stay without a value.
            QString sql = QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES ");
            const QStringList& rights = firstUserRights();
            for (int i = 0; i < rights.size(); ++i)
                sql += (i ? QStringLiteral(", ") : QString()) + QStringLiteral("(:login, :droit%1)").arg(i);
            SqlQuery d(year, sql);
            d.bind(QStringLiteral(":login"), LoginEdit->text());
            for (int i = 0; i < rights.size(); ++i)
                d.bind(QStringLiteral(":droit%1").arg(i), rights[i]);
            d.exec();
            transaction.commit();
            // Cleared after the commit and not before: if the central part below fails, the retry
            // must not insert the establishment and the administrator again.
            CONFIGURATION_IS_EMPTY = false;
        }
        if (BD_ANNEE_COURANTE_PAS_DANS_ANNEE_SCOLAIRE) {
            // Closing the previous year and creating the new one go together, so a retry
            // after a failure starts from a consistent list of years.
            QSqlDatabase central = m_dm.TabulaSQLConnection();
            if (!central.transaction())
                throw DatabaseError(tr("Impossible de démarrer une transaction."));
            try {
                // Must run before the insert. The new row is stored with active = '1', so in the
                // opposite order this update would close the year just created. With no active
                // year it changes no row and the insert still follows.
                ExecSql(central, QStringLiteral("UPDATE annee_scolaire SET active = '0', date_fin = :date_fin WHERE active = '1'"),
                        {{QStringLiteral(":date_fin"), today}});
                ExecSql(central,
                        QStringLiteral("INSERT INTO annee_scolaire (code, active, date_debut, nom_etablissement) "
                                       "VALUES (:code, '1', :date_debut, :nom_etablissement)"),
                        {{QStringLiteral(":code"), annee.trimmed()},
                         {QStringLiteral(":date_debut"), today},
                         {QStringLiteral(":nom_etablissement"), NomEtablissementEdit->text().trimmed()}});
                // A commit that returns false is turned into an exception, so it takes the same
                // rollback path as a failed statement.
                if (!central.commit())
                    throw DatabaseError(tr("La validation de la transaction a échoué."));
            } catch (...) {
                // Catches every type of exception so that the transaction is ended in each case;
                // the rethrow leaves the message to the outer handler.
                central.rollback();
                throw;
            }
            BD_ANNEE_COURANTE_PAS_DANS_ANNEE_SCOLAIRE = false;
        }
        platform::dialogs().information(tr("PARAMETRES ENREGISTRES AVEC SUCCES"));
        // The session fields are filled only after both parts succeeded, and before accept() lets
        // the caller of the dialog continue.
        m_accueil.AnneeActive = true;
        m_accueil.BaseDeDonnees = YearDatabaseName(annee);
        m_accueil.Annee = annee;
        m_accueil.Login = LoginEdit->text();
        m_accueil.Name = NomUtilisateurEdit->text();
        OK = true;
        accept();
    } catch (const ParloError& e) {
        // Neither OK nor accept() is reached, so the wizard stays on the last page with its fields
        // filled in.
        platform::dialogs().error(tr("Une erreur est survenue. \r\n") + e.message());
    }
}

void TAssistantConfig::BitBtn3Click()
{
    switch (Etape) {
    case 1:
        showPage(0);
        break;
    case 2:
        showPage(1);
        break;
    case 3:
        showPage(2);
        break;
    case 4:
        // Goes back the way the user came: with Num 1 to the administrator page, with Num 0 to
        // step 1, since pages 2 and 3 were skipped.
        showPage(Num == 1 ? 3 : 1);
        break;
    default:
        break;
    }
}

void TAssistantConfig::BitBtn5Click()
{
    if (!platform::dialogs().confirm(tr("Voulez-vous quitter le logiciel et le paramètrer plus tard?")))
        return;
    // Set before reject() so that the caller can tell a confirmed exit from a dialog dismissed
    // with Escape, which also ends in reject() but leaves this false.
    QuitRequested = true;
    platform::terminateApplication();
    reject();
}

} // namespace parlo
