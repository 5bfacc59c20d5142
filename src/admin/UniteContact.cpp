/*
 * Modal screen that lists the contacts of the session's year and creates, edits or deletes them,
 * plus a separate import of the previous year's contacts. The grid is filled by LoadList from the
 * two search fields, and the edit panel works on the contact held in m_idContact, where -1 means a
 * new one. Nouveau and Modifier set that id before showing the panel, and Valider reads it to
 * choose between insert and update. Closing the panel resets the id and reloads the grid. LoadList
 * lets errors out, while RefreshList shows them.
 */
#include "admin/UniteContact.h"

#include "admin/AdminWidgets.h"
#include "ui/formutils.h"
#include "ui/ListScreen.h"
#include "ui/ReadOnlyGrid.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/ColumnLengths.h"
#include "sms/ContactAdmin.h"
#include "sms/UnitSMSUtil.h"
#include "ui/CsvExport.h"
#include "ui/ProgressWindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace parlo {

// Builds the widgets and connects them but loads no rows; LoadList has to be called afterwards, as
// OpenContact does. The session is kept by reference, so it must outlive the dialog.
TFormContact::TFormContact(const SessionState& session, const QString& ApplicationTitle, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormContact"));
    setModal(true);
    setWindowTitle(ApplicationTitle + tr(" -- GESTION DES GROUPES DE CONTACTS"));
    resize(760, 460);

    EditRecherche = named<QLineEdit>("EditRecherche", this);
    EditGroupe = named<QLineEdit>("EditGroupe", this);
    for (QLineEdit* e : {EditRecherche, EditGroupe})
        e->setMaxLength(40);
    // These four columns are the displayed ones only. BitBtnModifierClick also reads id,
    // email_address and address from the same records, so BuildContactQuery has to keep returning
    // them even though the grid has no column for them.
    m_model = new TSmsListModel({{QStringLiteral("name"), tr("Nom")},
                                 {QStringLiteral("phone_number"), tr("Téléphone")},
                                 {QStringLiteral("whatsapp_number"), tr("WhatsApp")},
                                 {QStringLiteral("nb_groupes"), tr("NB Grpe")}},
                                this);
    DBGrid1 = CreateReadOnlyGrid(QStringLiteral("DBGrid1"), this, m_model);
    // The creation helpers fill in the button pointers passed to them, so they must run before the
    // layout and the connect calls below use those pointers.
    CreateEditButtons(this, BitBtnNouveau, BitBtnModifier, BitBtnSupprimer);
    CreateExportCloseButtons(this, BitBtnExporter, BitBtnFermer);

    PanelEdition = named<QWidget>("PanelEdition", this);
    EditNom = named<QLineEdit>("EditNom", PanelEdition);
    EditTelephone = named<QLineEdit>("EditTelephone", PanelEdition);
    EditEmail = named<QLineEdit>("EditEmail", PanelEdition);
    EditWhatsApp = named<QLineEdit>("EditWhatsApp", PanelEdition);
    MemoAdresse = named<QPlainTextEdit>("MemoAdresse", PanelEdition);
    MemoAdresse->setMaximumHeight(70);
    // What can be typed is held to the lengths of the contact's columns.
    EditNom->setMaxLength(columns::kContactName);
    EditTelephone->setMaxLength(columns::kContactPhoneNumber);
    EditEmail->setMaxLength(columns::kContactEmailAddress);
    EditWhatsApp->setMaxLength(columns::kContactWhatsappNumber);
    // QPlainTextEdit has no maximum length property like QLineEdit, hence the separate helper for
    // the address.
    LimitLength(MemoAdresse, columns::kContactAddress);
    auto* fields = new QFormLayout;
    fields->addRow(tr("Nom :"), EditNom);
    fields->addRow(tr("Téléphone :"), EditTelephone);
    fields->addRow(tr("Email :"), EditEmail);
    fields->addRow(tr("N° WhatsApp :"), EditWhatsApp);
    fields->addRow(tr("Adresse :"), MemoAdresse);
    BuildEditPanel(PanelEdition, fields, BitBtnValider, BitBtnAnnuler, BitBtnFermerPanel);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(tr("Nom/Téléphone:"), this));
    search->addWidget(EditRecherche, 1);
    search->addWidget(new QLabel(tr("Groupe :"), this));
    search->addWidget(EditGroupe, 1);
    LayOutListScreen(this, search, DBGrid1,
                     RightAlignedButtons({BitBtnNouveau, BitBtnModifier, BitBtnSupprimer, BitBtnExporter, BitBtnFermer}),
                     PanelEdition);

    // textChanged fires for each keystroke and also when code changes the text, so clearing a
    // filled search field from BitBtnValiderClick reloads the grid too.
    connect(EditRecherche, &QLineEdit::textChanged, this, &TFormContact::RefreshList);
    connect(EditGroupe, &QLineEdit::textChanged, this, &TFormContact::RefreshList);
    connect(BitBtnNouveau, &QPushButton::clicked, this, &TFormContact::BitBtnNouveauClick);
    connect(BitBtnModifier, &QPushButton::clicked, this, &TFormContact::BitBtnModifierClick);
    connect(BitBtnSupprimer, &QPushButton::clicked, this, &TFormContact::BitBtnSupprimerClick);
    connect(BitBtnExporter, &QPushButton::clicked, this, [this] { ExportGridToCsv(this, DBGrid1, tr("Contacts")); });
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnValider, &QPushButton::clicked, this, &TFormContact::BitBtnValiderClick);
    connect(BitBtnAnnuler, &QPushButton::clicked, this, &TFormContact::BitBtnAnnulerClick);
    connect(BitBtnFermerPanel, &QPushButton::clicked, this, &TFormContact::BitBtnFermerPanelClick);
}

// Runs the query with the current search texts, then selects the first row, so a reload does not
// keep the previous selection. Errors reach the caller, which decides how to show them.
void TFormContact::LoadList()
{
    m_model->Load(BuildContactQuery(m_session.Annee, EditRecherche->text(), EditGroupe->text()));
    SelectFirstRow(DBGrid1);
}

// Variant of LoadList for signal handlers: a ParloError is shown here because an exception must
// not travel back through Qt's signal delivery.
void TFormContact::RefreshList()
{
    try {
        LoadList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

int TFormContact::currentRow() const { return CurrentGridRow(DBGrid1); }

void TFormContact::showPanel(bool visible)
{
    // The braces hold the controls of the list side, as opposed to those of the panel. A control
    // added to the list side belongs here too, so that ShowEditPanel treats it like the others.
    ShowEditPanel(this, PanelEdition, visible,
                  {BitBtnNouveau, BitBtnModifier, BitBtnSupprimer, BitBtnExporter, BitBtnFermer, EditRecherche, EditGroupe,
                   DBGrid1},
                  EditNom);
}

void TFormContact::clearFields()
{
    for (QLineEdit* e : {EditNom, EditTelephone, EditEmail, EditWhatsApp})
        e->clear();
    MemoAdresse->clear();
}

void TFormContact::BitBtnNouveauClick()
{
    // The id is set before the panel appears because BitBtnValiderClick relies on it alone to tell
    // a creation from an update.
    m_idContact = -1;
    clearFields();
    showPanel(true);
}

void TFormContact::BitBtnModifierClick()
{
    if (m_model->rowCount() == 0) {
        PlayFailureSound();
        platform::dialogs().warning(tr("Aucune ligne sélectionnée."));
        return;
    }
    // Read only after the empty-grid test above, since an empty model has no record to edit. The
    // fields are filled from the loaded row, not from a new query, so they show the contact as it
    // was at the last load.
    const QSqlRecord row = m_model->Record(currentRow());
    m_idContact = row.value(QStringLiteral("id")).toInt();
    EditNom->setText(row.value(QStringLiteral("name")).toString());
    EditTelephone->setText(row.value(QStringLiteral("phone_number")).toString());
    EditEmail->setText(row.value(QStringLiteral("email_address")).toString());
    EditWhatsApp->setText(row.value(QStringLiteral("whatsapp_number")).toString());
    MemoAdresse->setPlainText(row.value(QStringLiteral("address")).toString());
    showPanel(true);
}

void TFormContact::BitBtnSupprimerClick()
{
    if (m_model->rowCount() == 0) {
        PlayFailureSound();
        platform::dialogs().information(tr("Aucune ligne sélectionnée."));
        return;
    }
    const QSqlRecord row = m_model->Record(currentRow());
    const int id = row.value(QStringLiteral("id")).toInt();
    try {
        // Both refusals come before the confirmation, so the user is not asked to confirm a
        // deletion that would then be turned down. A contact in a group is stopped here, before
        // its SMS are looked at.
        if (ContactIsMember(m_session.Annee, id)) {
            PlayFailureSound();
            platform::dialogs().warning(tr("Impossible d'effectuer cette opération\r\nVeuillez retirer ce contact des groupes dont il est membre."));
            return;
        }
        if (ContactHasSms(m_session.Annee, id)) {
            PlayFailureSound();
            platform::dialogs().warning(
                tr("Impossible d'effectuer cette opération\r\nVeuillez supprimer les SMS liés à ce contact."));
            return;
        }
        if (!platform::dialogs().confirmDeletion(tr("Confirmez-vous cette suppression?")))
            return;
        DeleteContact(m_session.Annee, m_session.Login, id, row.value(QStringLiteral("name")).toString());
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    RefreshList();
}

// Checks run from the cheapest to the costliest: empty name, empty number, number format, then
// duplicate name. Each refusal returns with the panel open and the typed text untouched.
void TFormContact::BitBtnValiderClick()
{
    const QString nom = EditNom->text();
    const QString telephone = EditTelephone->text();
    auto refuse = [](const QString& text) {
        PlayFailureSound();
        platform::dialogs().error(text);
    };
    if (nom.trimmed().isEmpty())
        return refuse(tr("Veuillez saisir le nom de votre contact."));
    if (telephone.trimmed().isEmpty())
        return refuse(tr("Veuillez saisir le numéro de téléphone du contact"));
    try {
        // Fetched inside the try so that a ParloError raised here is shown like the ones from the
        // save. The same format serves the check and the text telling the user what is expected.
        const TPhoneFormat format = TSMSUtil::PhoneFormat(m_session.Annee);
        if (!TSMSUtil::IsValidNumber(format, telephone))
            return refuse(tr("Numéro de téléphone incorrect.") + tr("\r\nLe numéro attendu compte ")
                          + TSMSUtil::ExpectedNumberText(format) + QStringLiteral("."));
        const bool creation = m_idContact == -1;
        // The id goes along so that a contact saved under its own unchanged name can be told from
        // a real duplicate; in creation it is -1, which matches no edited contact.
        if (ContactNameExists(m_session.Annee, nom, m_idContact)) {
            PlayFailureSound();
            platform::dialogs().warning(creation ? tr("Il existe un contact portant ce Nom.")
                                                 : tr("Il existe un contact portant ce nom."));
            return;
        }
        const TCContact contact(m_idContact, nom, telephone, EditWhatsApp->text(), EditEmail->text(),
                                MemoAdresse->toPlainText());
        if (creation) {
            InsertContact(m_session.Annee, m_session.Login, contact);
            // With a filter left in place, the new contact could be missing from the grid: a
            // search on "abc" would hide one named "xyz". The panel stays open and m_idContact
            // stays -1, so several contacts can be entered in a row.
            EditRecherche->clear();
            EditGroupe->clear();
            LoadList();
            clearFields();
            EditNom->setFocus();
            return;
        }
        UpdateContact(m_session.Annee, m_session.Login, contact);
    } catch (const DuplicateNameError& e) {
        // Another workstation created the same name since the check above.
        PlayFailureSound();
        // Shown as a warning, like the check above, and the return leaves the panel open so that
        // the user can change the name and try again.
        platform::dialogs().warning(e.message());
        return;
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    BitBtnFermerPanelClick();
}

// Empties the fields without touching m_idContact: after Modifier, a later Valider still updates
// the same contact with whatever is typed next.
void TFormContact::BitBtnAnnulerClick() { clearFields(); }

// Also the last step of a successful update, where the reload brings the new values into the grid.
// Resetting the id here leaves no edited contact behind once the panel is hidden.
void TFormContact::BitBtnFermerPanelClick()
{
    clearFields();
    m_idContact = -1;
    showPanel(false);
    RefreshList();
}

void OpenContact(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    TFormContact form(session, ApplicationTitle, Parent);
    // LoadList is passed rather than RefreshList, so a failed first load leaves the callback as an
    // exception instead of being shown inside the form.
    OpenLoadedForm(form, [&form] { form.LoadList(); }, ShowListError);
}

void ImporterAnciensContacts(const QString& Annee, QWidget* parent)
{
    TImportContacts added;
    try {
        // The window is local to the try block, so it is destroyed before either the error or the
        // final message is displayed.
        TProgressWindow progress(parent, QStringLiteral("ProgressDialogImport"),
                                 TFormContact::tr("Import des anciens contacts et groupes..."));
        added = ImportPreviousYearContacts(Annee, progress.callback());
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    // The arg calls apply to the last text only and fill %1, %2 and %3 in turn: 12 contacts, 3
    // groups and 40 members give "Contacts ajoutés : 12, groupes ajoutés : 3, membres ajoutés aux
    // groupes : 40."
    platform::dialogs().information(TFormContact::tr("Ancien contacts importés avec succès") + QStringLiteral("\r\n")
                                    + TFormContact::tr("Contacts ajoutés : %1, groupes ajoutés : %2, membres ajoutés aux groupes : %3.")
                                          .arg(added.Contacts)
                                          .arg(added.Groupes)
                                          .arg(added.Membres));
}

} // namespace parlo
