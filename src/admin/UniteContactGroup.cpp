/*
 * Modal screen that manages the contact groups of the session's year: a searchable grid, an edit
 * panel for name and description, and a picker that adds or removes members. m_idGroupe links the
 * buttons to the save: Nouveau sets it to -1, Modifier sets it to the selected row's id, and
 * Valider inserts or updates accordingly. Actions on a row first go through refuseEmpty, then read
 * the record at the current row. LoadList raises its errors, while RefreshList shows them and
 * serves the search field and the reloads after a change.
 */
#include "admin/UniteContactGroup.h"

#include "admin/AdminWidgets.h"
#include "admin/UnitListContact.h"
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
#include "ui/CsvExport.h"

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

// Creates and connects the widgets without loading rows, so LoadList must follow, as in
// OpenContactGroup. The session is held by reference and must outlive the dialog.
TFormContactGroup::TFormContactGroup(const SessionState& session, const QString& ApplicationTitle, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormContactGroup"));
    setModal(true);
    setWindowTitle(ApplicationTitle + tr(" -- GESTION DES GROUPES DE CONTACTS"));
    resize(720, 440);

    EditRecherche = named<QLineEdit>("EditRecherche", this);
    EditRecherche->setMaxLength(40);
    // Only the displayed columns are listed. The id and description fields are read from the
    // records elsewhere, so BuildContactGroupQuery has to return them as well.
    m_model = new TSmsListModel({{QStringLiteral("name"), tr("Nom ")},
                                 {QStringLiteral("nb_contacts"), tr("NB Contact(s)")}},
                                this);
    DBGrid1 = CreateReadOnlyGrid(QStringLiteral("DBGrid1"), this, m_model);
    CreateEditButtons(this, BitBtnNouveau, BitBtnModifier, BitBtnSupprimer);
    BitBtnAjouterContacts = named<QPushButton>("BitBtnAjouterContacts", this, tr("+ Contacts"));
    BitBtnRetirerContacts = named<QPushButton>("BitBtnRetirerContacts", this, tr("- Contacts"));
    CreateExportCloseButtons(this, BitBtnExporter, BitBtnFermer);

    PanelEdition = named<QWidget>("PanelEdition", this);
    EditNom = named<QLineEdit>("EditNom", PanelEdition);
    EditNom->setMaxLength(40);
    MemoDescription = named<QPlainTextEdit>("MemoDescription", PanelEdition);
    MemoDescription->setMaximumHeight(70);
    LimitLength(MemoDescription, columns::kCgroupDescription);
    auto* fields = new QFormLayout;
    fields->addRow(tr("Nom :"), EditNom);
    fields->addRow(tr("Description :"), MemoDescription);
    BuildEditPanel(PanelEdition, fields, BitBtnValider, BitBtnAnnuler, BitBtnFermerPanel);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(tr("Recherche"), this));
    search->addWidget(EditRecherche, 1);
    LayOutListScreen(this, search, DBGrid1,
                     RightAlignedButtons({BitBtnNouveau, BitBtnModifier, BitBtnSupprimer, BitBtnAjouterContacts,
                                          BitBtnRetirerContacts, BitBtnExporter, BitBtnFermer}),
                     PanelEdition);

    // Default way of running the picker: centred, then modal, so openPicker does not go on until
    // the user has closed it.
    ShowPicker = [](TFormListContact& picker) {
        CenterForm(&picker);
        picker.exec();
    };

    connect(EditRecherche, &QLineEdit::textChanged, this, &TFormContactGroup::RefreshList);
    connect(BitBtnNouveau, &QPushButton::clicked, this, &TFormContactGroup::BitBtnNouveauClick);
    connect(BitBtnModifier, &QPushButton::clicked, this, &TFormContactGroup::BitBtnModifierClick);
    connect(BitBtnSupprimer, &QPushButton::clicked, this, &TFormContactGroup::BitBtnSupprimerClick);
    connect(BitBtnAjouterContacts, &QPushButton::clicked, this, &TFormContactGroup::BitBtnAjouterContactsClick);
    connect(BitBtnRetirerContacts, &QPushButton::clicked, this, &TFormContactGroup::BitBtnRetirerContactsClick);
    connect(BitBtnExporter, &QPushButton::clicked, this,
            [this] { ExportGridToCsv(this, DBGrid1, tr("Groupes-de-contacts")); });
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnValider, &QPushButton::clicked, this, &TFormContactGroup::BitBtnValiderClick);
    connect(BitBtnAnnuler, &QPushButton::clicked, this, &TFormContactGroup::BitBtnAnnulerClick);
    connect(BitBtnFermerPanel, &QPushButton::clicked, this, &TFormContactGroup::BitBtnFermerPanelClick);
}

// Reloads with the current search text and moves the selection to the first row. A ParloError goes
// to the caller.
void TFormContactGroup::LoadList()
{
    m_model->Load(BuildContactGroupQuery(m_session.Annee, EditRecherche->text()));
    SelectFirstRow(DBGrid1);
}

// Catches the error here because this is connected to textChanged, and an exception must not pass
// through Qt's signal delivery.
void TFormContactGroup::RefreshList()
{
    try {
        LoadList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

int TFormContactGroup::currentRow() const { return CurrentGridRow(DBGrid1); }

// Returns true when the caller must stop, after telling the user that no row is selected. Passing
// it means there is at least one record for currentRow to point at.
bool TFormContactGroup::refuseEmpty()
{
    if (m_model->rowCount() > 0)
        return false;
    PlayFailureSound();
    platform::dialogs().warning(tr("Aucune ligne sélectionnée."));
    return true;
}

void TFormContactGroup::showPanel(bool visible)
{
    ShowEditPanel(this, PanelEdition, visible,
                  {BitBtnNouveau, BitBtnModifier, BitBtnSupprimer, BitBtnAjouterContacts, BitBtnRetirerContacts,
                   BitBtnExporter, BitBtnFermer, EditRecherche, DBGrid1},
                  EditNom);
}

void TFormContactGroup::BitBtnNouveauClick()
{
    // Set before the panel is shown, as BitBtnValiderClick and BitBtnAnnulerClick both take -1 to
    // mean a group not stored yet.
    m_idGroupe = -1;
    EditNom->clear();
    MemoDescription->clear();
    showPanel(true);
}

void TFormContactGroup::BitBtnModifierClick()
{
    if (refuseEmpty())
        return;
    const QSqlRecord row = m_model->Record(currentRow());
    m_idGroupe = row.value(QStringLiteral("id")).toInt();
    // Reuses the cancel handler to fill the fields from the selected row. It works only because
    // m_idGroupe was set just before; with -1 the handler would clear them instead.
    BitBtnAnnulerClick();
    showPanel(true);
}

// Puts the panel back to its starting state: empty for a new group, the loaded values for an
// existing one. If a group named "A" was retyped as "B", the field shows "A" again. The values
// come from the grid's current row, so that row must still be the edited group.
void TFormContactGroup::BitBtnAnnulerClick()
{
    if (m_idGroupe == -1 || m_model->rowCount() == 0) {
        EditNom->clear();
        MemoDescription->clear();
        return;
    }
    const QSqlRecord row = m_model->Record(currentRow());
    EditNom->setText(row.value(QStringLiteral("name")).toString());
    MemoDescription->setPlainText(row.value(QStringLiteral("description")).toString());
}

void TFormContactGroup::BitBtnFermerPanelClick()
{
    // Cleared directly rather than through BitBtnAnnulerClick, which would write the row's values
    // back while a group is being edited.
    EditNom->clear();
    MemoDescription->clear();
    m_idGroupe = -1;
    showPanel(false);
    RefreshList();
}

void TFormContactGroup::BitBtnSupprimerClick()
{
    if (refuseEmpty())
        return;
    const int id = m_model->Record(currentRow()).value(QStringLiteral("id")).toInt();
    try {
        // Tested before the confirmation, so the user is not asked to confirm a deletion that is
        // then refused. The members have to be taken out first, with the "- Contacts" button.
        if (GroupHasMembers(m_session.Annee, id)) {
            PlayFailureSound();
            platform::dialogs().error(
                tr("Impossible d'effectuer cette opération.\r\nIl existe encore des contacts dans ce groupe."));
            return;
        }
        if (!platform::dialogs().confirmDeletion(tr("Confirmez-vous cette suppression?")))
            return;
        DeleteGroup(m_session.Annee, id);
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    RefreshList();
}

// A refusal or an error returns with the panel open and the text kept. After an insert the panel
// stays open for the next group, while an update closes it.
void TFormContactGroup::BitBtnValiderClick()
{
    const QString nom = EditNom->text();
    if (nom.trimmed().isEmpty()) {
        PlayFailureSound();
        platform::dialogs().warning(tr("Veuillez saisir le nom du groupe."));
        return;
    }
    try {
        // Passing the id lets a group keep its own name when only the description changes; -1
        // stands for a new group, which has no stored name to set aside.
        if (GroupNameExists(m_session.Annee, nom, m_idGroupe)) {
            PlayFailureSound();
            platform::dialogs().warning(tr("Il existe un groupe portant ce nom."));
            return;
        }
        if (m_idGroupe == -1) {
            InsertGroup(m_session.Annee, nom.trimmed(), MemoDescription->toPlainText());
            PlaySuccessSound();
            // LoadList is called directly because the surrounding try already shows its errors.
            // m_idGroupe is still -1, so the next Valider creates another group.
            LoadList();
            EditNom->clear();
            MemoDescription->clear();
            EditNom->setFocus();
            return;
        }
        UpdateGroup(m_session.Annee, m_idGroupe, nom, MemoDescription->toPlainText());
    } catch (const DuplicateNameError& e) {
        // Another workstation created the same name since the check above.
        PlayFailureSound();
        // The return skips the success sound and the closing of the panel, so the name can be
        // corrected at once.
        platform::dialogs().warning(e.message());
        return;
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    BitBtnFermerPanelClick();
}

// Shared by the "+ Contacts" button, with ajout true, and the "- Contacts" button, with ajout
// false. The group's id and name are taken from the selected row before the picker is built.
void TFormContactGroup::openPicker(bool ajout)
{
    if (refuseEmpty())
        return;
    const QSqlRecord row = m_model->Record(currentRow());
    try {
        TFormListContact picker(m_session, row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("name")).toString(),
                                ajout, this);
        // Must come before ShowPicker, so that a loading error is reported instead of opening a
        // picker without its data. An empty ShowPicker is tolerated: the picker is prepared but
        // not run.
        picker.Initialiser();
        if (ShowPicker)
            ShowPicker(picker);
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
    // Done whatever the outcome, because the picker may have changed the membership and the grid
    // shows the number of contacts of each group.
    RefreshList();
}

void OpenContactGroup(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    // The form lives on the stack and the callback refers to it, which holds as long as the
    // callback is used only during this OpenLoadedForm call.
    TFormContactGroup form(session, ApplicationTitle, Parent);
    OpenLoadedForm(form, [&form] { form.LoadList(); }, ShowListError);
}

} // namespace parlo
