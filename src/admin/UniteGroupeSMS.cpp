/*
 * Runs the modal screen that lists one year's SMS campaigns and lets the user search, create,
 * edit, delete and export them. OpenGroupeSMS sets the sort, then Initialiser fills the type combo
 * and loads the first list. After that, a change of criterion, text or type ends in RefreshList,
 * which builds a filter from the widgets and reloads m_model. The editing buttons open
 * TFormEditGroupeSMS or delete the selected campaign, then reload the list. m_filling holds back
 * the widgets' signals while the code itself sets their values.
 */
#include "admin/UniteGroupeSMS.h"

#include "admin/AdminWidgets.h"
#include "admin/UniteEditGroupeSMS.h"
#include "ui/formutils.h"
#include "ui/ListScreen.h"
#include "ui/ReadOnlyGrid.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/TypeSMS.h"
#include "ui/CsvExport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace parlo {

TFormGroupeSMS::TFormGroupeSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_applicationTitle(ApplicationTitle)
{
    setObjectName(QStringLiteral("FormGroupeSMS"));
    setModal(true);
    setWindowTitle(ApplicationTitle + tr(" -- Liste des groupes de message"));
    resize(720, 520);

    RadioGroupCritere = named<QGroupBox>("RadioGroupCritere", this, tr("Critère de recherche"));
    RadioIntitule = named<QRadioButton>("RadioIntitule", RadioGroupCritere, tr("Intitulé"));
    RadioTypeSMS = named<QRadioButton>("RadioTypeSMS", RadioGroupCritere, tr("Type de SMS"));
    auto* radios = new QHBoxLayout(RadioGroupCritere);
    radios->addWidget(RadioIntitule);
    radios->addWidget(RadioTypeSMS);
    EditRecherche = named<QLineEdit>("EditRecherche", this);
    ComboBoxTypeSMS = named<QComboBox>("ComboBoxTypeSMS", this);

    // Pairs of query field and column title. The records also carry fields the grid does not show,
    // such as ig_groupe_sms and smsMask_groupe, which the buttons read by name.
    m_model = new TSmsListModel({{QStringLiteral("intitule_groupe"), tr("Groupe")},
                                 {QStringLiteral("intitule_type_sms"), tr("Type")}},
                                this);
    DBGrid1 = CreateReadOnlyGrid(QStringLiteral("DBGrid1"), this, m_model);

    // The button members are null until these two calls, so they must come before the layout and
    // the connections.
    CreateEditButtons(this, BitBtnNouveau, BitBtnModifier, BitBtnSupprimer);
    CreateExportCloseButtons(this, BitBtnExporter, BitBtnFermer);

    auto* search = new QHBoxLayout;
    search->addWidget(RadioGroupCritere);
    search->addWidget(EditRecherche, 1);
    search->addWidget(ComboBoxTypeSMS, 1);
    LayOutListScreen(this, search, DBGrid1,
                     RightAlignedButtons({BitBtnNouveau, BitBtnModifier, BitBtnSupprimer, BitBtnExporter, BitBtnFermer}));

    // One connection serves both radios: they exclude each other inside the group box, so
    // RadioIntitule toggles on either choice. Connecting RadioTypeSMS too would reload the list
    // twice per click.
    connect(RadioIntitule, &QRadioButton::toggled, this, [this](bool) { RadioGroupCritereClick(); });
    connect(EditRecherche, &QLineEdit::textChanged, this, &TFormGroupeSMS::RefreshList);
    connect(ComboBoxTypeSMS, &QComboBox::currentIndexChanged, this, &TFormGroupeSMS::RefreshList);
    connect(BitBtnNouveau, &QPushButton::clicked, this, &TFormGroupeSMS::BitBtnNouveauClick);
    connect(BitBtnModifier, &QPushButton::clicked, this, &TFormGroupeSMS::BitBtnModifierClick);
    connect(BitBtnSupprimer, &QPushButton::clicked, this, &TFormGroupeSMS::BitBtnSupprimerClick);
    connect(BitBtnExporter, &QPushButton::clicked, this,
            [this] { ExportGridToCsv(this, DBGrid1, tr("Campagnes-SMS")); });
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

// The combo is a child widget, deleted only by the base class destructor, so it still exists here
// for its type objects to be released.
TFormGroupeSMS::~TFormGroupeSMS() { TTypeSMS::FreeCombobox(ComboBoxTypeSMS); }

void TFormGroupeSMS::Initialiser()
{
    {
        // Filling the combo and checking the radio emit signals that lead to RefreshList. The flag
        // turns them away, and the scope guard lowers it even when loading the types raises.
        m_filling = true;
        const auto filled = qScopeGuard([this] { m_filling = false; });
        TTypeSMS::LoadIntoCombobox(ComboBoxTypeSMS, m_session.Annee, true);
        RadioIntitule->setChecked(true);
        EditRecherche->setVisible(true);
        ComboBoxTypeSMS->setVisible(false);
    }
    TGroupeSMSFiltre f;
    f.Trich = Trich;
    f.Trisens = Trisens;
    // Loaded directly rather than through RefreshList, which would catch a ParloError and show it:
    // here the error must reach OpenLoadedForm.
    m_model->Load(BuildGroupeSMSQuery(m_session.Annee, f));
}

void TFormGroupeSMS::RadioGroupCritereClick()
{
    if (m_filling)
        return;
    // Clearing the text or choosing the first type would fire RefreshList by signal; with the flag
    // up, the switch costs a single query, the one at the end.
    m_filling = true;
    {
        const auto filled = qScopeGuard([this] { m_filling = false; });
        const bool intitule = RadioIntitule->isChecked();
        EditRecherche->setVisible(intitule);
        ComboBoxTypeSMS->setVisible(!intitule);
        if (intitule)
            EditRecherche->clear();
        else if (ComboBoxTypeSMS->count() > 0)
            ComboBoxTypeSMS->setCurrentIndex(0);
    }
    // Has to stay outside the block above: while m_filling is true, RefreshList returns without
    // loading anything.
    RefreshList();
}

void TFormGroupeSMS::RefreshList()
{
    if (m_filling)
        return;
    TGroupeSMSFiltre f;
    // The filter receives both the text and the selected type, whichever field is visible;
    // CritereRecherche says which of the two searches was chosen.
    f.CritereRecherche = RadioIntitule->isChecked() ? TGroupeSMSFiltre::Intitule : TGroupeSMSFiltre::TypeSMS;
    f.Recherche = EditRecherche->text();
    if (const auto type = SelectedComboObject<TTypeSMS>(ComboBoxTypeSMS))
        f.IdTypeSMS = type->GetId();
    f.Trich = Trich;
    f.Trisens = Trisens;
    try {
        m_model->Load(BuildGroupeSMSQuery(m_session.Annee, f));
        SelectFirstRow(DBGrid1);
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

int TFormGroupeSMS::currentRow() const { return CurrentGridRow(DBGrid1); }

// True tells the caller to stop, the user having already been warned.
bool TFormGroupeSMS::refuseEmpty()
{
    if (m_model->rowCount() > 0)
        return false;
    PlayFailureSound();
    platform::dialogs().warning(
        tr("Impossible d'effectuer cette opération\r\nsur un ensemble de données vide."));
    return true;
}

void TFormGroupeSMS::BitBtnNouveauClick()
{
    try {
        TFormEditGroupeSMS editor(m_session, m_applicationTitle, this);
        editor.InitCreation();
        CenterForm(&editor);
        editor.exec();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
    // Runs however the editor was left, saved, cancelled or failed on opening, so the list follows
    // the database.
    RefreshList();
}

void TFormGroupeSMS::BitBtnModifierClick()
{
    if (refuseEmpty())
        return;
    // A copy of the row as last loaded: the editor starts from these values, not from a fresh
    // reading of the campaign's title and mask.
    const QSqlRecord row = m_model->Record(currentRow());
    try {
        TFormEditGroupeSMS editor(m_session, m_applicationTitle, this);
        editor.InitEdition(row.value(QStringLiteral("ig_groupe_sms")).toInt(),
                           row.value(QStringLiteral("intitule_groupe")).toString(),
                           row.value(QStringLiteral("smsMask_groupe")).toString(),
                           row.value(QStringLiteral("id_type_sms")).toInt());
        CenterForm(&editor);
        editor.exec();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
    RefreshList();
}

void TFormGroupeSMS::BitBtnSupprimerClick()
{
    if (refuseEmpty())
        return;
    const QSqlRecord row = m_model->Record(currentRow());
    const int id = row.value(QStringLiteral("ig_groupe_sms")).toInt();
    try {
        // Checked before the question, so that the user is not asked to confirm a deletion that
        // would then be refused.
        if (CampaignHasSms(m_session.Annee, id)) {
            PlayFailureSound();
            platform::dialogs().warning(
                tr("Impossible d'effectuer cette opération\r\nDes SMS de ce groupe ont déjà été transmis."));
            return;
        }
        if (!platform::dialogs().confirmDeletion(tr("Confirmez-vous cette suppression?")))
            return;
        DeleteCampaign(m_session.Annee, m_session.Login, id, row.value(QStringLiteral("intitule_groupe")).toString());
    } catch (const CampaignNotEmptyError& e) {
        // Another workstation stored SMS into the campaign since the check above.
        PlayFailureSound();
        platform::dialogs().warning(e.message());
        return;
    } catch (const ParloError& e) {
        ShowListError(e.message());
        // A refused, declined or failed deletion returns early; only a completed one reaches the
        // success sound and the reload.
        return;
    }
    PlaySuccessSound();
    RefreshList();
}

void OpenGroupeSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    TFormGroupeSMS form(session, ApplicationTitle, Parent);
    // The sort must be set before Initialiser runs, since it copies both fields into the first
    // query's filter.
    form.Trich = QStringLiteral("intitule_groupe");
    form.Trisens = QStringLiteral("ASC");
    OpenLoadedForm(form, [&form] { form.Initialiser(); }, ShowListError);
}

} // namespace parlo
