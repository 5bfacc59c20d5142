#include "admin/UniteContactGroup.h"

#include "admin/AdminWidgets.h"
#include "admin/UnitListContact.h"
#include "app/formutils.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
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

TFormContactGroup::TFormContactGroup(const SessionState& session, const QString& ApplicationTitle, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormContactGroup"));
    setModal(true);
    setWindowTitle(ApplicationTitle + QStringLiteral(" -- GESTION DES GROUPES DE CONTACTS"));
    resize(720, 440);

    EditRecherche = named<QLineEdit>("EditRecherche", this);
    EditRecherche->setMaxLength(40);
    m_model = new TSmsListModel({{QStringLiteral("name"), QStringLiteral("Nom ")},
                                 {QStringLiteral("nb_contacts"), QStringLiteral("NB Contact(s)")}},
                                this);
    DBGrid1 = named<QTableView>("DBGrid1", this);
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    BitBtnNouveau = named<QPushButton>("BitBtnNouveau", this, QStringLiteral("Nouveau"));
    BitBtnModifier = named<QPushButton>("BitBtnModifier", this, QStringLiteral("Modifier"));
    BitBtnSupprimer = named<QPushButton>("BitBtnSupprimer", this, QStringLiteral("Supprimer"));
    BitBtnAjouterContacts = named<QPushButton>("BitBtnAjouterContacts", this, QStringLiteral("+ Contacts"));
    BitBtnRetirerContacts = named<QPushButton>("BitBtnRetirerContacts", this, QStringLiteral("- Contacts"));
    BitBtnExporter = named<QPushButton>("BitBtnExporter", this, QStringLiteral("Exporter (CSV)"));
    BitBtnFermer = named<QPushButton>("BitBtnFermer", this, QStringLiteral("Fermer"));

    PanelEdition = named<QWidget>("PanelEdition", this);
    EditNom = named<QLineEdit>("EditNom", PanelEdition);
    EditNom->setMaxLength(40);
    MemoDescription = named<QPlainTextEdit>("MemoDescription", PanelEdition);
    MemoDescription->setMaximumHeight(70);
    LimitLength(MemoDescription, columns::kCgroupDescription);
    BitBtnValider = named<QPushButton>("BitBtnValider", PanelEdition, QStringLiteral("Valider"));
    BitBtnAnnuler = named<QPushButton>("BitBtnAnnuler", PanelEdition, QStringLiteral("Annuler"));
    BitBtnFermerPanel = named<QPushButton>("BitBtnFermerPanel", PanelEdition, QStringLiteral("Fermer"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nom :"), EditNom);
    fields->addRow(QStringLiteral("Description :"), MemoDescription);
    auto* panelButtons = new QHBoxLayout;
    panelButtons->addStretch();
    for (QPushButton* b : {BitBtnValider, BitBtnAnnuler, BitBtnFermerPanel})
        panelButtons->addWidget(b);
    auto* panel = new QVBoxLayout(PanelEdition);
    panel->addLayout(fields);
    panel->addLayout(panelButtons);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Recherche"), this));
    search->addWidget(EditRecherche, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {BitBtnNouveau, BitBtnModifier, BitBtnSupprimer, BitBtnAjouterContacts, BitBtnRetirerContacts,
                           BitBtnExporter, BitBtnFermer})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(PanelEdition);
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    PanelEdition->hide();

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
            [this] { ExportGridToCsv(this, DBGrid1, QStringLiteral("Groupes-de-contacts")); });
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnValider, &QPushButton::clicked, this, &TFormContactGroup::BitBtnValiderClick);
    connect(BitBtnAnnuler, &QPushButton::clicked, this, &TFormContactGroup::BitBtnAnnulerClick);
    connect(BitBtnFermerPanel, &QPushButton::clicked, this, &TFormContactGroup::BitBtnFermerPanelClick);
}

void TFormContactGroup::LoadList()
{
    m_model->Load(BuildContactGroupQuery(m_session.Annee, EditRecherche->text()));
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 0));
}

void TFormContactGroup::RefreshList()
{
    try {
        LoadList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

int TFormContactGroup::currentRow() const
{
    const int row = DBGrid1->currentIndex().row();
    return row >= 0 && row < m_model->rowCount() ? row : 0;
}

bool TFormContactGroup::refuseEmpty()
{
    if (m_model->rowCount() > 0)
        return false;
    PlayFailureSound();
    platform::dialogs().warning(QStringLiteral("Aucune ligne sélectionnée."));
    return true;
}

void TFormContactGroup::showPanel(bool visible)
{
    PanelEdition->setVisible(visible);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnNouveau, BitBtnModifier, BitBtnSupprimer, BitBtnAjouterContacts,
                                                      BitBtnRetirerContacts, BitBtnExporter, BitBtnFermer, EditRecherche,
                                                      DBGrid1})
        w->setEnabled(!visible);
    if (visible) {
        resize(width(), height() + PanelEdition->sizeHint().height());
        EditNom->setFocus();
        CenterForm(this);
    }
}

void TFormContactGroup::BitBtnNouveauClick()
{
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
    BitBtnAnnulerClick();
    showPanel(true);
}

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
        if (GroupHasMembers(m_session.Annee, id)) {
            PlayFailureSound();
            platform::dialogs().error(
                QStringLiteral("Impossible d'effectuer cette opération.\r\nIl existe encore des contacts dans ce groupe."));
            return;
        }
        if (!platform::dialogs().confirmDeletion(QStringLiteral("Confirmez-vous cette suppression?")))
            return;
        DeleteGroup(m_session.Annee, id);
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    RefreshList();
}

void TFormContactGroup::BitBtnValiderClick()
{
    const QString nom = EditNom->text();
    if (nom.trimmed().isEmpty()) {
        PlayFailureSound();
        platform::dialogs().warning(QStringLiteral("Veuillez saisir le nom du groupe."));
        return;
    }
    try {
        if (GroupNameExists(m_session.Annee, nom, m_idGroupe)) {
            PlayFailureSound();
            platform::dialogs().warning(QStringLiteral("Il existe un groupe portant ce nom."));
            return;
        }
        if (m_idGroupe == -1) {
            InsertGroup(m_session.Annee, nom.trimmed(), MemoDescription->toPlainText());
            PlaySuccessSound();
            LoadList();
            EditNom->clear();
            MemoDescription->clear();
            EditNom->setFocus();
            return;
        }
        UpdateGroup(m_session.Annee, m_idGroupe, nom, MemoDescription->toPlainText());
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    BitBtnFermerPanelClick();
}

void TFormContactGroup::openPicker(bool ajout)
{
    if (refuseEmpty())
        return;
    const QSqlRecord row = m_model->Record(currentRow());
    try {
        TFormListContact picker(m_session, row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("name")).toString(),
                                ajout, this);
        picker.Initialiser();
        if (ShowPicker)
            ShowPicker(picker);
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
    RefreshList();
}

void OpenContactGroup(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    TFormContactGroup form(session, ApplicationTitle, Parent);
    try {
        form.LoadList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    CenterForm(&form);
    form.exec();
}

} // namespace parlo
