/*
 * Shows SMS messages in a filterable, sortable grid and lets the user open, delete, resend,
 * reschedule or export them. A filter change or a title click ends in RefreshList, where LoadList
 * asks the derived screen for its query and hands it to the model. The model keeps the result open
 * and turns rows into records block by block, so the total can exceed the rows the grid knows.
 * Actions that change messages reload the list afterwards, because ids and records come from the
 * last load. No reload may happen before the derived object is built, since the query comes from a
 * pure virtual method.
 */
#include "admin/ListeSMSCommun.h"

#include "admin/UnitDetailsSMS.h"
#include "ui/GridActivation.h"
#include "ui/formutils.h"
#include "ui/ReadOnlyGrid.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "sms/RenvoiEchecs.h"
#include "sms/Schedule.h"
#include "sms/SmsStatus.h"
#include "ui/ProgressWindow.h"
#include "ui/CsvExport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>

namespace parlo {

// ---------------------------------------------------------------------------------------
// TSmsListModel

TSmsListModel::TSmsListModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

TSmsListModel::~TSmsListModel() = default;

void TSmsListModel::Load(const TSmsListQuery& query)
{
    // The new query is run in a local variable first. If exec raises, the model has not been
    // touched yet and the grid keeps its previous rows.
    auto q = std::make_unique<SqlQuery>(TMainDataModule::current().YearSQLConnection(), query.Sql);
    for (const auto& [name, value] : query.Binds)
        q->bind(name, value);
    q->exec();
    int total = q->size();
    if (total < 0) {
        // A driver that cannot tell the size: the rows are counted once.
        total = 0;
        // Counting moves the cursor to the end, so the rewind is needed before fetchTo reads the
        // first row. The count reads the whole result once, but no record is kept during that
        // pass.
        while (q->next())
            ++total;
        q->rewind();
    }
    // The old records and the old query are replaced together inside one reset, so the view never
    // sees rows of one query with the total of another. The reset leaves zero rows; the first
    // block is then added as an ordinary insertion.
    beginResetModel();
    m_rows.clear();
    m_query = std::move(q);
    m_total = total;
    endResetModel();
    fetchTo(std::min(FetchBlock, m_total));
}

// Brings the number of loaded records up to count, never beyond the total. With 600 rows,
// successive blocks stop at 256, 512 and 600. Rows are read strictly forward from the open query,
// so m_rows.size() is also the position of the next row to read.
void TSmsListModel::fetchTo(int count)
{
    count = std::min(count, m_total);
    // Returning here for rows already loaded also avoids announcing an empty or reversed range,
    // which beginInsertRows does not accept. A model not loaded yet stops here too.
    if (!m_query || count <= m_rows.size())
        return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), count - 1);
    while (m_rows.size() < count && m_query->next())
        m_rows.append(m_query->record());
    endInsertRows();
    if (m_rows.size() < count)
        m_total = int(m_rows.size()); // fewer rows than announced: the list ends here
}

// The reference points into m_rows: a later fetch may move the records and Load clears them, so
// copy the record if it must outlive either. Row -1, as given when there is no current row,
// fetches nothing and yields the empty record.
const QSqlRecord& TSmsListModel::Record(int row)
{
    static const QSqlRecord none; // a row the query does not have
    fetchTo(row + 1);
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : none;
}

// Loads every remaining row first, so the result has one value for each row in query order,
// duplicates and nulls included. On a long list this costs memory and time that the block loading
// otherwise saves.
QVariantList TSmsListModel::Values(const QString& field)
{
    fetchTo(m_total);
    QVariantList values;
    values.reserve(m_rows.size());
    for (const QSqlRecord& r : std::as_const(m_rows))
        values.append(r.value(field));
    return values;
}

// The table is flat: a valid parent is a cell, which has no children and nothing to fetch. The
// view asks this while scrolling and calls fetchMore as long as loaded rows are fewer than the
// total.
bool TSmsListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_rows.size() < m_total;
}

void TSmsListModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        fetchTo(int(m_rows.size()) + FetchBlock);
}

// Counts the loaded rows only, as the view must not ask for a row without a record. Use TotalCount
// for the size of the list.
int TSmsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TSmsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Gives the same text for display and tooltip, so a value cut off by a narrow column can be read
// in full by hovering. It never fetches: a row beyond the loaded ones gets an empty value.
QVariant TSmsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QSqlRecord& record = m_rows.at(index.row());
    if (m_columns.at(index.column()).Field == QLatin1String("msg_status")) {
        // A message with a scheduled time shows that time in the status column instead of its
        // status. The query therefore has to supply programme_pour even when no column displays
        // it; without the field the value is null and the plain status appears.
        const QVariant at = record.value(QStringLiteral("programme_pour"));
        if (!at.isNull())
            return tr("Programmé pour le %1 à %2")
                .arg(at.toDateTime().toString(QStringLiteral("dd/MM/yyyy")), at.toDateTime().toString(QStringLiteral("HH:mm")));
    }
    const QVariant v = record.value(m_columns.at(index.column()).Field);
    if (v.isNull())
        return QString();
    // Dates are formatted here because toString on the variant would give the ISO form rather than
    // day/month/year.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return v.toString();
}

QVariant TSmsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).Title;
    // Vertical headers and other roles keep Qt's default, which numbers the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------------------
// TFormListeSMS

void ShowListError(const QString& message)
{
    // The rollback comes before the dialog, so a failed transaction does not stay open while the
    // user reads the message. Without a current data module there is nothing to roll back, and the
    // error is still shown.
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().RollbackTransaction();
    platform::dialogs().error(TSmsListModel::tr("Une erreur est survenue. Opération annulée.\r\n") + message);
}

// Builds the controls, lays them out and connects them last. It loads nothing: the derived screen
// still has to fill its combo boxes and start the first load itself.
TFormListeSMS::TFormListeSMS(const QString& annee, std::function<void()> nouveau, QList<TSmsListModel::Column> columns,
                             const QStringList& criteres, QWidget* parent)
    : QDialog(parent)
    , Annee(annee)
    , Nouveau(std::move(nouveau))
{
    setModal(true);
    resize(900, 600);

    // Search, criterion and state, then the list's own filters.
    m_filters = new QGridLayout;
    auto* labelRecherche = new QLabel(tr("Rechercher :"), this);
    labelRecherche->setObjectName(QStringLiteral("LabelRecherche"));
    EditRecherche = new QLineEdit(this);
    EditRecherche->setObjectName(QStringLiteral("EditRecherche"));
    EditRecherche->setClearButtonEnabled(true);

    RadioGroupCritere = new QGroupBox(tr("Critère de recherche"), this);
    RadioGroupCritere->setObjectName(QStringLiteral("RadioGroupCritere"));
    m_criteres = new QButtonGroup(this);
    auto* criteresLayout = new QHBoxLayout(RadioGroupCritere);
    for (int i = 0; i < criteres.size(); ++i) {
        auto* radio = new QRadioButton(criteres.at(i), RadioGroupCritere);
        radio->setObjectName(QStringLiteral("RadioCritere%1").arg(i));
        // The button id is the criterion's position in the list received, which is what
        // CritereIndex returns. Reordering criteres therefore changes the meaning of the index for
        // the derived screen.
        m_criteres->addButton(radio, i);
        criteresLayout->addWidget(radio);
    }

    auto* labelStatut = new QLabel(tr("Staut :"), this);
    labelStatut->setObjectName(QStringLiteral("LabelStatut"));
    ComboBoxStatut = new QComboBox(this);
    ComboBoxStatut->setObjectName(QStringLiteral("ComboBoxStatut"));

    m_filters->addWidget(labelRecherche, 0, 0);
    m_filters->addWidget(EditRecherche, 0, 1, 1, 3);
    CheckBoxProgrammes = new QCheckBox(tr("&Programmés seulement"), this);
    CheckBoxProgrammes->setObjectName(QStringLiteral("CheckBoxProgrammes"));
    CheckBoxProgrammes->setToolTip(tr("Seulement les SMS en attente programmés pour plus tard"));

    m_filters->addWidget(labelStatut, 0, 4);
    m_filters->addWidget(ComboBoxStatut, 0, 5);
    m_filters->addWidget(CheckBoxProgrammes, 0, 6);
    m_filters->addWidget(RadioGroupCritere, 1, 0, 1, 6);

    GroupBoxPeriode = new QGroupBox(tr("Période d'envoie"), this);
    GroupBoxPeriode->setObjectName(QStringLiteral("GroupBoxPeriode"));
    // Unticking the box disables both date fields and, through its toggled signal, triggers a
    // reload just like a change of date.
    GroupBoxPeriode->setCheckable(true);
    GroupBoxPeriode->setChecked(true);
    auto* labelDu = new QLabel(tr("Période du : "), GroupBoxPeriode);
    labelDu->setObjectName(QStringLiteral("LabelPeriodeDu"));
    auto* labelAu = new QLabel(tr("Au :"), GroupBoxPeriode);
    labelAu->setObjectName(QStringLiteral("LabelPeriodeAu"));
    DateTimePickerDebut = new QDateEdit(GroupBoxPeriode);
    DateTimePickerDebut->setObjectName(QStringLiteral("DateTimePickerDebut"));
    DateTimePickerFin = new QDateEdit(GroupBoxPeriode);
    DateTimePickerFin->setObjectName(QStringLiteral("DateTimePickerFin"));
    for (QDateEdit* edit : {DateTimePickerDebut, DateTimePickerFin}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* periode = new QHBoxLayout(GroupBoxPeriode);
    periode->addWidget(labelDu);
    periode->addWidget(DateTimePickerDebut);
    periode->addWidget(labelAu);
    periode->addWidget(DateTimePickerFin);
    periode->addStretch();

    m_model = new TSmsListModel(std::move(columns), this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    // Extended selection lets the resend and reschedule actions take several rows at once; delete
    // and details use the current row only.
    ConfigureReadOnlyGrid(DBGrid1, QAbstractItemView::ExtendedSelection);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setWordWrap(false);

    LabelNombre = new QLabel(this);
    LabelNombre->setObjectName(QStringLiteral("LabelNombre"));

    auto makeButton = [this](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so Enter in the search field could press one
        // of them. Turning that off keeps Enter from starting an action such as a deletion.
        button->setAutoDefault(false);
        return button;
    };
    BitBtnNouveau = makeButton("BitBtnNouveau", tr("Nouveau"));
    BitBtnSupprimer = makeButton("BitBtnSupprimer", tr("Supprimer"));
    BitBtnDetails = makeButton("BitBtnDetails", tr("Details"));
    BitBtnToutSupprimer = makeButton("BitBtnToutSupprimer", tr("Tout Supprimer"));
    BitBtnRenvoyerEchecs = makeButton("BitBtnRenvoyerEchecs", tr("Renvoyer aux échecs"));
    BitBtnRenvoyerEchecs->setToolTip(tr("Renvoie une fois les SMS en échec sélectionnés, au numéro actuel de chaque personne"));
    BitBtnExporter = makeButton("BitBtnExporter", tr("Exporter (CSV)"));
    BitBtnFermer = makeButton("BitBtnFermer", tr("Fermer"));
    DateTimeEditReprogrammer = new QDateTimeEdit(this);
    DateTimeEditReprogrammer->setObjectName(QStringLiteral("DateTimeEditReprogrammer"));
    DateTimeEditReprogrammer->setCalendarPopup(true);
    DateTimeEditReprogrammer->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    DateTimeEditReprogrammer->setToolTip(tr("Nouvelle date et heure d'envoi (horloge du serveur)"));
    BitBtnReprogrammer = makeButton("BitBtnReprogrammer", tr("Reprogrammer"));
    BitBtnReprogrammer->setToolTip(tr("Les SMS programmés des lots sélectionnés partiront à la date et à l'heure choisies"));
    BitBtnEnvoyerMaintenant = makeButton("BitBtnEnvoyerMaintenant", tr("Envoyer maintenant"));
    BitBtnEnvoyerMaintenant->setToolTip(tr("Les SMS programmés des lots sélectionnés partiront au prochain envoi"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LabelNombre);
    bottom->addStretch();
    for (QPushButton* b : {BitBtnNouveau, BitBtnSupprimer, BitBtnDetails, BitBtnToutSupprimer, BitBtnRenvoyerEchecs,
                           BitBtnExporter, BitBtnFermer})
        bottom->addWidget(b);

    auto* programmes = new QHBoxLayout;
    programmes->addStretch();
    programmes->addWidget(new QLabel(tr("SMS programmés des lots sélectionnés :"), this));
    programmes->addWidget(DateTimeEditReprogrammer);
    programmes->addWidget(BitBtnReprogrammer);
    programmes->addWidget(BitBtnEnvoyerMaintenant);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_filters);
    layout->addWidget(GroupBoxPeriode);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(programmes);
    layout->addLayout(bottom);

    // The filter connections come after the initial values are set. A signal such as the one from
    // setChecked(true) above would otherwise run RefreshList during construction, when BuildQuery
    // has no implementation to call yet.
    connect(EditRecherche, &QLineEdit::textChanged, this, &TFormListeSMS::FilterChanged);
    // Changing the criterion emits idToggled twice, once for the button released and once for the
    // one checked. Reacting to the checked one alone gives a single reload.
    connect(m_criteres, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            FilterChanged();
    });
    connect(ComboBoxStatut, &QComboBox::currentIndexChanged, this, &TFormListeSMS::FilterChanged);
    connect(CheckBoxProgrammes, &QCheckBox::toggled, this, &TFormListeSMS::FilterChanged);
    connect(BitBtnReprogrammer, &QPushButton::clicked, this, &TFormListeSMS::BitBtnReprogrammerClick);
    connect(BitBtnEnvoyerMaintenant, &QPushButton::clicked, this, &TFormListeSMS::BitBtnEnvoyerMaintenantClick);
    connect(GroupBoxPeriode, &QGroupBox::toggled, this, &TFormListeSMS::FilterChanged);
    connect(DateTimePickerDebut, &QDateEdit::dateChanged, this, &TFormListeSMS::FilterChanged);
    connect(DateTimePickerFin, &QDateEdit::dateChanged, this, &TFormListeSMS::FilterChanged);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormListeSMS::TitleClick);
    OpenRowOnEnterOrDoubleClick(DBGrid1, [this] { BitBtnDetailsClick(); });
    connect(BitBtnNouveau, &QPushButton::clicked, this, &TFormListeSMS::BitBtnNouveauClick);
    connect(BitBtnSupprimer, &QPushButton::clicked, this, &TFormListeSMS::BitBtnSupprimerClick);
    connect(BitBtnDetails, &QPushButton::clicked, this, &TFormListeSMS::BitBtnDetailsClick);
    connect(BitBtnToutSupprimer, &QPushButton::clicked, this, &TFormListeSMS::BitBtnToutSupprimerClick);
    connect(BitBtnRenvoyerEchecs, &QPushButton::clicked, this, &TFormListeSMS::BitBtnRenvoyerEchecsClick);
    // DetailsEleve is virtual and is asked at the click, when the derived object exists, to choose
    // the suggested file name.
    connect(BitBtnExporter, &QPushButton::clicked, this,
            [this] { ExportGridToCsv(this, DBGrid1, DetailsEleve() ? QStringLiteral("SMS-eleves") : QStringLiteral("SMS-personnel")); });
    connect(BitBtnFermer, &QPushButton::clicked, this, &TFormListeSMS::BitBtnFermerClick);
}

int TFormListeSMS::CritereIndex() const { return m_criteres->checkedId(); }

// An index without a button is ignored and the present choice stays. Checking a button that is
// already checked emits no signal, so it does not reload.
void TFormListeSMS::SetCritereIndex(int index)
{
    if (QAbstractButton* button = m_criteres->button(index))
        button->setChecked(true);
}

void TFormListeSMS::InitPeriode()
{
    const QDate today = GetServerDateTime().date();
    const QSignalBlocker debut(DateTimePickerDebut);
    const QSignalBlocker fin(DateTimePickerFin);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. On a Wednesday (3) this adds -2 days and
    // lands on Monday; on a Monday it adds 0. The blockers above keep the two date changes from
    // causing two reloads.
    DateTimePickerDebut->setDate(today.addDays(1 - today.dayOfWeek()));
    DateTimePickerFin->setDate(today);
    // A new sending time is offered from the next full hour.
    const QDateTime now = GetServerDateTime();
    // The minutes are dropped before the hour is added: 14:37 becomes 14:00, then 15:00. Adding
    // seconds to the date and time together also handles midnight, so 23:10 offers 00:00 of the
    // next day.
    DateTimeEditReprogrammer->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600));
}

TSuivi TFormListeSMS::VueDemandee(TSuivi Suivi) const
{
    return CheckBoxProgrammes->isChecked() ? TSuivi::Programmes : Suivi;
}

void TFormListeSMS::FilterChanged()
{
    if (!m_filling)
        RefreshList();
}

// The order matters: loading resets the model, which drops the selection, so the first row is
// selected afterwards. If Load raises, the selection and the count label stay as they were.
void TFormListeSMS::LoadList()
{
    m_model->Load(BuildQuery());
    SelectFirstRow(DBGrid1);
    ShowCount();
}

// Use this from signal handlers, and LoadList where the caller has its own try block. Qt does not
// support exceptions leaving a slot, so a ParloError is turned into a dialog here.
void TFormListeSMS::RefreshList()
{
    try {
        LoadList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

// The total includes rows not fetched yet. The French plural starts at 2, so 0 and 1 both take the
// singular.
void TFormListeSMS::ShowCount()
{
    const int n = m_model->TotalCount();
    LabelNombre->setText(QString::number(n) + (n >= 2 ? tr(" méssages") : tr(" méssage")));
}

int TFormListeSMS::CurrentRow() const { return CurrentGridRow(DBGrid1); }

void TFormListeSMS::TitleClick(int column)
{
    if (column < 0 || column >= m_model->Columns().size())
        return;
    // Field and direction are both settled before the reload, so that the query built by
    // RefreshList can use the new sort.
    Trich = m_model->Columns().at(column).Field;
    TurnSortOver(DBGrid1, column, Trisens);
    RefreshList();
}

void TFormListeSMS::BitBtnNouveauClick()
{
    // An empty std::function would throw when called, hence the test. The list is reloaded in
    // either case.
    if (Nouveau)
        Nouveau();
    RefreshList();
}

void TFormListeSMS::BitBtnSupprimerClick()
{
    if (m_model->TotalCount() == 0) {
        PlayFailureSound();
        platform::dialogs().warning(tr("Aucun Message à supprimer"));
        return;
    }
    // This is a copy, not a reference: the confirmation dialog runs an event loop in which the
    // grid may fetch more rows, and the id is still needed afterwards. Only the current row is
    // deleted, however many are selected.
    const QSqlRecord row = m_model->Record(CurrentRow());
    if (platform::dialogs().question(ConfirmationSuppression(row), platform::QuestionButtons::OkNo,
                                     platform::QuestionDefault::Negative)
        != platform::DialogButton::Ok)
        return;
    try {
        DeleteSmsAndOrphanMessages(Annee, {row.value(QStringLiteral("id")).toInt()});
        // LoadList rather than RefreshList, so that a failed reload also reaches the catch and the
        // success message is skipped.
        LoadList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    platform::dialogs().information(tr("Le message a été supprimé avec succès."));
}

void TFormListeSMS::BitBtnToutSupprimerClick()
{
    if (m_model->TotalCount() == 0) {
        PlayFailureSound();
        platform::dialogs().warning(tr("Aucun Message à supprimer"));
        return;
    }
    QList<int> ids;
    // Collects the ids of the whole list, including rows never scrolled to. The number in the
    // question is the size of this list, so the user confirms exactly the ids that are passed on.
    for (const QVariant& id : m_model->Values(QStringLiteral("id")))
        ids.append(id.toInt());
    if (platform::dialogs().question(tr("Voulez-vous supprimer tous les messages affichés?")
                                         + QStringLiteral("\r\n") + QString::number(ids.size())
                                         + tr(" message(s) de la liste seront supprimés définitivement."),
                                     platform::QuestionButtons::OkNo, platform::QuestionDefault::Negative)
        != platform::DialogButton::Ok)
        return;
    int deleted = 0;
    try {
        deleted = DeleteSmsAndOrphanMessages(Annee, ids);
        LoadList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    // Another workstation may have deleted some of the rows meanwhile: the count is the database's.
    platform::dialogs().information(tr("Les messages ont été supprimés avec succès.") + QStringLiteral("\r\n")
                                    + tr("Messages supprimés : ") + QString::number(deleted));
}

// Serves the button as well as Enter and double-click in the grid. The dialog is filled before
// exec, which blocks until it is closed; the list is not reloaded afterwards.
void TFormListeSMS::BitBtnDetailsClick()
{
    if (m_model->TotalCount() == 0) {
        platform::dialogs().warning(tr("Aucun message sélectionné."));
        return;
    }
    TFormDetailsSMS details(this);
    details.setWindowTitle(ApplicationTitle + tr(" -- Détails du message"));
    details.Remplir(m_model->Record(CurrentRow()), DetailsEleve());
    details.exec();
}

QList<int> TFormListeSMS::SelectedIds() const
{
    QList<int> rows;
    if (const QItemSelectionModel* selection = DBGrid1->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows.append(index.row());
    // selectedRows gives no guaranteed order, it may follow the order of the clicks. Sorting makes
    // the ids follow the grid.
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    // Every row shown selected (Ctrl+A) stands for the whole list, also the rows the grid
    // has not fetched yet.
    if (!rows.isEmpty() && rows.size() == m_model->rowCount() && m_model->TotalCount() > m_model->rowCount()) {
        // With 600 messages and 256 loaded, Ctrl+A selects 256 rows, equal to rowCount, so all 600
        // ids are returned; 255 selected rows give just 255. Values then loads the other rows
        // unselected, so take the ids once per action and reload before asking again.
        for (const QVariant& id : m_model->Values(QStringLiteral("id")))
            ids.append(id.toInt());
        return ids;
    }
    for (const int row : std::as_const(rows))
        ids.append(m_model->Record(row).value(QStringLiteral("id")).toInt());
    return ids;
}

void TFormListeSMS::BitBtnRenvoyerEchecsClick()
{
    const QList<int> ids = SelectedIds();
    if (ids.isEmpty()) {
        PlayFailureSound();
        platform::dialogs().warning(QStringLiteral("Aucun message sélectionné."));
        return;
    }
    {
        // The inner block destroys the progress window before the list reloads. The selected ids
        // are passed on without a test of their status here.
        TProgressWindow progress(this, QStringLiteral("ProgressDialogRenvoi"), tr("Renvoi des SMS en échec en cours..."));
        RenvoyerAuxEchecs(Annee, ids, progress.callback());
    }
    RefreshList();
}

void TFormListeSMS::BitBtnFermerClick() { reject(); }

// Gives each bulk once, in the order first met: rows with bulks B1, B1, none and B2 yield B1 and
// B2. Messages without a bulk id are skipped, so the result can be empty even with rows selected.
QStringList TFormListeSMS::selectedBulks()
{
    QList<int> rows;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty() && CurrentRow() >= 0)
        rows.append(CurrentRow());
    QStringList bulks;
    for (const int row : std::as_const(rows)) {
        const QString bulk = m_model->Record(row).value(QStringLiteral("bulk_id")).toString();
        if (!bulk.isEmpty() && !bulks.contains(bulk))
            bulks.append(bulk);
    }
    return bulks;
}

// Acts on whole bulks, so scheduled messages outside the selection move too if they share a bulk
// with a selected row. The count and the time are checked before the question, and nothing is
// changed until the user confirms.
void TFormListeSMS::reschedule(const QDateTime& At)
{
    try {
        const QStringList bulks = selectedBulks();
        const int count = schedule::CountScheduled(Annee, schedule::Channel::Sms, bulks);
        if (count == 0) {
            PlayFailureSound();
            platform::dialogs().warning(tr("Aucun SMS programmé pour plus tard dans les lots des messages sélectionnés "
                                           "(ou leur envoi a déjà commencé)."));
            return;
        }
        // An invalid At means "at the next send" and has no time to check. For a real time, a
        // filled optional carries the reason for the refusal, which is shown as it is.
        if (At.isValid()) {
            if (const std::optional<QString> refusal = schedule::NotBeforeRefusal(At)) {
                PlayFailureSound();
                platform::dialogs().warning(*refusal);
                return;
            }
        }
        const QString question = At.isValid()
            ? tr("%n SMS programmé(s) des lots sélectionnés partiront à partir du %1 au lieu de l'heure prévue. "
                 "Continuer ?", nullptr, count)
                  .arg(At.toString(QStringLiteral("dd/MM/yyyy à HH:mm")))
            : tr("%n SMS programmé(s) des lots sélectionnés partiront au prochain envoi (par l'agent d'envoi ou le "
                 "menu d'envoi des SMS), sans attendre l'heure prévue. Continuer ?", nullptr, count);
        if (platform::dialogs().question(question, platform::QuestionButtons::OkNo, platform::QuestionDefault::Negative)
            != platform::DialogButton::Ok)
            return;
        // The database counts what actually changed: a bulk whose send began meanwhile
        // is left as it is.
        const int changed = schedule::Reschedule(Annee, schedule::Channel::Sms, bulks, At);
        LoadList();
        PlaySuccessSound();
        platform::dialogs().information(At.isValid() ? tr("SMS reprogrammés : %1").arg(changed)
                                                     : tr("SMS libérés pour le prochain envoi : %1").arg(changed));
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

void TFormListeSMS::BitBtnReprogrammerClick()
{
    QDateTime at = DateTimeEditReprogrammer->dateTime();
    // The field shows hours and minutes only but can hold seconds. They are cut so that the time
    // stored is the one the user sees: 15:20:42 becomes 15:20:00.
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    reschedule(at);
}

// The default QDateTime is invalid, which reschedule takes as a release to the next send.
void TFormListeSMS::BitBtnEnvoyerMaintenantClick() { reschedule(QDateTime()); }

} // namespace parlo
