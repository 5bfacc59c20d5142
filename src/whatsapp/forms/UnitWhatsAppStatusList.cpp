/*
 * Shows the stored WhatsApp messages of one school year in a filterable, sortable grid, from which
 * rows can be inspected, deleted, exported, posted again or brought up to date from the gateway.
 * Filter widgets and the sort fields are gathered by Filtre into one value, turned into a query by
 * LoadMessages and loaded into the model; user actions end in Refresh, which repairs remembered
 * uncertain messages first. FormShow has to run after construction, since it fills the combo boxes
 * and sets the initial sort. The flag m_filling silences the filter handlers while that happens.
 * Details go to a second read-only dialog that copies its texts from the selected record.
 */
#include "whatsapp/forms/UnitWhatsAppStatusList.h"

#include "ui/formutils.h"
#include "ui/ReadOnlyGrid.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "school/UniteCClasse.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSection.h"
#include "ui/CsvExport.h"
#include "ui/schoolcomboboxes.h"
#include "ui/GridActivation.h"
#include "ui/ProgressWindow.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppRenvoi.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp/WhatsAppStatusQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace parlo {

namespace {

// A null or unparsable value gives an empty string, so a message that has not reached a stage
// shows a blank field. Otherwise the minute is the finest unit shown: 5 March 2024 at 14:07:33
// reads "05/03/2024 14:07".
QString dateTimeText(const QVariant& v)
{
    return v.isNull() || !v.toDateTime().isValid() ? QString()
                                                   : fmt::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), v.toDateTime());
}

} // namespace

// Common end of the error paths in this dialog. It relies on a ParloError having interrupted some
// database work that must not be half kept.
void ShowWhatsAppError(const QString& message)
{
    // The rollback comes before the message box, so that no transaction stays open while the user
    // reads. The check allows the error to be shown even when no data module exists yet.
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().RollbackTransaction();
    platform::dialogs().error(TFormWhatsAppStatusList::tr("Une erreur est survenue. Operation annulee.\r\n") + message);
}

// Builds the widgets and connects them, but loads no data: combo boxes stay empty until FormShow.
// The connections come last, so nothing set while building can trigger a query.
TFormWhatsAppStatusList::TFormWhatsAppStatusList(const QString& annee, const QString& applicationTitle, QWidget* parent)
    : QDialog(parent), Annee(annee), ApplicationTitle(applicationTitle)
{
    setObjectName(QStringLiteral("FormWhatsAppStatusList"));
    setWindowTitle(tr("Etat des messages WhatsApp"));
    setModal(true);
    resize(1060, 640);

    auto* filters = new QGridLayout;
    // Each filter takes two grid columns, the label at the given column and the combo box at the
    // next one. That is why the callers pass columns 0, 2 and 4.
    auto addCombo = [&](const char* name, const QString& label, int row, int column) {
        auto* text = new QLabel(label, this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        filters->addWidget(text, row, column);
        filters->addWidget(combo, row, column + 1);
        return combo;
    };
    ComboBoxSection = addCombo("ComboBoxSection", tr("Section :"), 0, 0);
    ComboBoxNiveau = addCombo("ComboBoxNiveau", tr("Niveau :"), 0, 2);
    ComboBoxClasse = addCombo("ComboBoxClasse", tr("Classe :"), 0, 4);
    ComboBoxStatut = addCombo("ComboBoxStatut", tr("Statut :"), 1, 0);
    ComboBoxModele = addCombo("ComboBoxModele", tr("Modele :"), 1, 2);
    filters->addWidget(new QLabel(tr("Recherche :"), this), 1, 4);
    EditRecherche = new QLineEdit(this);
    EditRecherche->setObjectName(QStringLiteral("EditRecherche"));
    filters->addWidget(EditRecherche, 1, 5);

    auto* periode = new QHBoxLayout;
    CheckBoxPeriode = new QCheckBox(tr("Periode du :"), this);
    CheckBoxPeriode->setObjectName(QStringLiteral("CheckBoxPeriode"));
    DateTimePickerDebut = new QDateEdit(this);
    DateTimePickerDebut->setObjectName(QStringLiteral("DateTimePickerDebut"));
    DateTimePickerFin = new QDateEdit(this);
    DateTimePickerFin->setObjectName(QStringLiteral("DateTimePickerFin"));
    for (QDateEdit* edit : {DateTimePickerDebut, DateTimePickerFin}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    periode->addWidget(CheckBoxPeriode);
    periode->addWidget(DateTimePickerDebut);
    periode->addWidget(new QLabel(tr("au :"), this));
    periode->addWidget(DateTimePickerFin);
    periode->addStretch();
    LabelNbMessages = new QLabel(this);
    LabelNbMessages->setObjectName(QStringLiteral("LabelNbMessages"));
    periode->addWidget(LabelNbMessages);

    // The first text of each pair is the field name in the query result, and it does double duty:
    // TitleClick uses it as the sort key. The order here is the order of the grid's columns. The
    // handlers also read fields that have no column, such as id, so the query must return more
    // than what is displayed.
    m_model = new TSmsListModel({{QStringLiteral("eleve_nom"), tr("Eleve")},
                                 {QStringLiteral("matricule"), tr("Matricule")},
                                 {QStringLiteral("destinataire"), tr("Destinataire")},
                                 {QStringLiteral("statut"), tr("Statut")},
                                 {QStringLiteral("modele"), tr("Modele")},
                                 {QStringLiteral("cree_le"), tr("Date")}},
                                this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    // Extended selection lets the delete and resend buttons work on several rows at once; the
    // details button uses the current row instead.
    ConfigureReadOnlyGrid(DBGrid1, QAbstractItemView::ExtendedSelection, false);
    DBGrid1->setTabKeyNavigation(false); // whole-row, read-only grid: Tab goes on to the buttons

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // In a QDialog, push buttons are auto-default unless told otherwise, so Enter typed in the
        // search field could press one of them. Switching this off keeps Enter from starting a
        // deletion or a send.
        b->setAutoDefault(false);
        return b;
    };
    ButtonNouveau = button("ButtonNouveau", tr("Envoyer un message WhatsApp"));
    ButtonDetails = button("ButtonDetails", tr("Details"));
    ButtonSupprimer = button("ButtonSupprimer", tr("Supprimer la selection"));
    ButtonToutSupprimer = button("ButtonToutSupprimer", tr("Tout supprimer"));
    ButtonRenvoyer = button("ButtonRenvoyer", tr("Renvoyer la selection"));
    ButtonRenvoyerEchecs = button("ButtonRenvoyerEchecs", tr("Renvoyer aux echecs"));
    ButtonActualiser = button("ButtonActualiser", tr("Actualiser"));
    BitBtnExporter = button("BitBtnExporter", tr("Exporter (CSV)"));
    ButtonFermer = button("ButtonFermer", tr("Fermer"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonNouveau, ButtonDetails, ButtonSupprimer, ButtonToutSupprimer, ButtonRenvoyer,
                           ButtonRenvoyerEchecs,
                            ButtonActualiser, BitBtnExporter})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ButtonFermer);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(periode);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    // Section and level have their own handlers because a change there must first refill the lists
    // that depend on them. The remaining filters depend on nothing and go straight to
    // FilterChanged.
    connect(ComboBoxSection, &QComboBox::currentIndexChanged, this, &TFormWhatsAppStatusList::ComboBoxSectionChange);
    connect(ComboBoxNiveau, &QComboBox::currentIndexChanged, this, &TFormWhatsAppStatusList::ComboBoxNiveauChange);
    for (QComboBox* c : {ComboBoxClasse, ComboBoxStatut, ComboBoxModele})
        connect(c, &QComboBox::currentIndexChanged, this, &TFormWhatsAppStatusList::FilterChanged);
    // Connected to textChanged, so each keystroke reloads the list.
    connect(EditRecherche, &QLineEdit::textChanged, this, &TFormWhatsAppStatusList::FilterChanged);
    connect(CheckBoxPeriode, &QCheckBox::toggled, this, &TFormWhatsAppStatusList::FilterChanged);
    // The dates matter to the filter while the period box is ticked. Changing one with the box
    // unticked therefore starts no reload; ticking the box later does, through its own connection.
    for (QDateEdit* edit : {DateTimePickerDebut, DateTimePickerFin})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (CheckBoxPeriode->isChecked())
                FilterChanged();
        });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormWhatsAppStatusList::TitleClick);
    OpenRowOnEnterOrDoubleClick(DBGrid1, [this] { ButtonDetailsClick(); });
    connect(ButtonNouveau, &QPushButton::clicked, this, &TFormWhatsAppStatusList::ButtonNouveauClick);
    connect(ButtonDetails, &QPushButton::clicked, this, &TFormWhatsAppStatusList::ButtonDetailsClick);
    connect(ButtonSupprimer, &QPushButton::clicked, this, &TFormWhatsAppStatusList::ButtonSupprimerClick);
    connect(ButtonToutSupprimer, &QPushButton::clicked, this, &TFormWhatsAppStatusList::ButtonToutSupprimerClick);
    connect(ButtonActualiser, &QPushButton::clicked, this, &TFormWhatsAppStatusList::ButtonActualiserClick);
    connect(ButtonRenvoyer, &QPushButton::clicked, this, &TFormWhatsAppStatusList::ButtonRenvoyerClick);
    connect(ButtonRenvoyerEchecs, &QPushButton::clicked, this, &TFormWhatsAppStatusList::ButtonRenvoyerEchecsClick);
    connect(BitBtnExporter, &QPushButton::clicked, this,
            [this] { ExportGridToCsv(this, DBGrid1, tr("Messages-WhatsApp")); });
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);
}

// Puts the filters back to their widest state and loads the list. An error during the filling is
// reported, yet the list is still loaded with whatever filters are in place.
void TFormWhatsAppStatusList::FormShow()
{
    try {
        // Filling a combo box emits index changes, and each would otherwise run a query against
        // half-filled filters. The guard clears the flag at the end of the try block, also when a
        // loader raises; without that, the filters would stay dead for the life of the dialog. It
        // is cleared before the final Refresh.
        m_filling = true;
        const auto filled = qScopeGuard([this] { m_filling = false; });
        forms::TCSection::LoadCombobox(ComboBoxSection, Annee, true);
        forms::TCNiveau::LoadComboboxNiveau(ComboBoxNiveau, Annee, -1, true);
        forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), true);
        ComboBoxStatut->clear();
        // The order of these entries is a contract with StatusCodeForIndex: Filtre passes on the
        // index, not the text. Inserting or moving an entry here without changing that mapping
        // would filter on the wrong state.
        ComboBoxStatut->addItems({tr("Tous"), tr("En attente"), tr("Cree"),
                                  tr("Envoye"), tr("Recu"), tr("Erreur"),
                                  tr("Envoi incertain")});
        ComboBoxStatut->setCurrentIndex(0);
        LoadModeles();
        CheckBoxPeriode->setChecked(false);
        // Today comes from the database server rather than from the workstation, whose clock may
        // differ.
        const QDate today = GetServerDateTime().date();
        DateTimePickerDebut->setDate(today);
        DateTimePickerFin->setDate(today);
        EditRecherche->clear();
        Trich.clear();
        Trisens = QStringLiteral("asc");
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
    }
    // The list opens on its stored rows at once: the gateway is asked on "Actualiser",
    // never while the user waits for the screen.
    Refresh();
}

// Asks the gateway and updates the stored states, but does not reload the grid; the caller does
// that. The progress window lives inside the try block, so it is already destroyed when the error
// box opens.
void TFormWhatsAppStatusList::UpdateStatuses()
{
    try {
        TProgressWindow progress(this, QStringLiteral("GatewayProgressDialog"),
                                 tr("Connexion au serveur WhatsApp..."));
        UpdateWhatsAppStatuses(Annee, progress.callback());
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
    }
}

// Leaves the template filter on "Tous", so a template chosen earlier is dropped. Signals are
// blocked for the whole method because clearing and refilling would otherwise reload the list
// several times. The "Tous" entry goes in before the names are queried, so it is there even if
// that query raises.
void TFormWhatsAppStatusList::LoadModeles()
{
    const QSignalBlocker blocker(ComboBoxModele);
    ComboBoxModele->clear();
    ComboBoxModele->addItem(tr("Tous"));
    ComboBoxModele->addItems(WhatsAppMessageTemplateNames(Annee));
    ComboBoxModele->setCurrentIndex(0);
}

// Returns -1 when there is no section to filter on: index 0 is the entry for all sections, index
// -1 an empty combo box, and an entry without an attached object is treated the same way. The
// level and class loaders receive this same -1 from the handlers.
int TFormWhatsAppStatusList::SelectedSectionId() const
{
    if (ComboBoxSection->currentIndex() <= 0)
        return -1;
    const auto section = SelectedComboObject<TCSection>(ComboBoxSection);
    return section ? section->GetId() : -1;
}

// Takes a snapshot of the widgets, so it must be called again after each change. Level, class and
// template keep the default of the filter type when their first entry is chosen, so the label
// "Tous" is never taken for a real name.
TWhatsAppStatusFiltre TFormWhatsAppStatusList::Filtre() const
{
    TWhatsAppStatusFiltre f;
    // Here no section is expressed as 0, not -1: a selected id of 7 stays 7, while -1 becomes 0.
    f.IdSection = std::max(0, SelectedSectionId());
    if (ComboBoxNiveau->currentIndex() > 0)
        if (const auto niveau = SelectedComboObject<TCNiveau>(ComboBoxNiveau))
            f.CodeNiveau = niveau->GetCode();
    if (ComboBoxClasse->currentIndex() > 0)
        if (const auto classe = SelectedComboObject<TCClasse>(ComboBoxClasse))
            f.CodeClasse = classe->GetCode();
    f.Statut = StatusCodeForIndex(ComboBoxStatut->currentIndex());
    if (ComboBoxModele->currentIndex() > 0)
        f.Modele = ComboBoxModele->currentText();
    f.Periode = CheckBoxPeriode->isChecked();
    f.Debut = DateTimePickerDebut->date();
    f.Fin = DateTimePickerFin->date();
    f.Recherche = EditRecherche->text();
    f.Trich = Trich;
    f.Trisens = Trisens;
    f.Suivi = Suivi;
    return f;
}

// Lets errors through to its caller; Refresh is the place that reports them. The label shows the
// model's total after loading, so it follows the filters.
void TFormWhatsAppStatusList::LoadMessages()
{
    m_model->Load(BuildWhatsAppStatusQuery(Annee, Filtre()));
    LabelNbMessages->setText(QString::number(m_model->TotalCount()) + tr(" message(s)"));
}

// The common way to reload after a filter change, a sort or an action. Restoring comes first
// because it can change the state of rows the query is about to read. If it raises, the load is
// skipped and the grid keeps its previous rows.
void TFormWhatsAppStatusList::Refresh()
{
    try {
        // Messages of a post that never left, still uncertain after a lost link, wait again
        // before the list shows them.
        whatsapp::RestoreRemembered(Annee);
        LoadMessages();
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
    }
}

void TFormWhatsAppStatusList::FilterChanged()
{
    if (!m_filling)
        Refresh();
}

// Cascades downwards: the levels are refilled for the chosen section, then the classes, then the
// list.
void TFormWhatsAppStatusList::ComboBoxSectionChange()
{
    if (m_filling)
        return;
    try {
        // Refilling the levels would fire ComboBoxNiveauChange for intermediate selections. With
        // the signals blocked, that handler is called once by hand at the end, giving a single
        // reload for the whole cascade.
        const QSignalBlocker blocker(ComboBoxNiveau);
        forms::TCNiveau::LoadComboboxNiveau(ComboBoxNiveau, Annee, SelectedSectionId(), true);
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
        // Stops here on an error, so the classes and the list stay as they were instead of
        // following a level list that failed to load.
        return;
    }
    ComboBoxNiveauChange();
}

// Second half of the cascade, also run directly when the user picks a level. The class selection
// restarts from the refilled list before the messages are read.
void TFormWhatsAppStatusList::ComboBoxNiveauChange()
{
    if (m_filling)
        return;
    try {
        const QSignalBlocker blocker(ComboBoxClasse);
        // The most specific choice decides which classes are offered. A chosen level wins; without
        // one, the chosen section narrows the classes; with neither, the classes of the whole year
        // are listed.
        const auto niveau = ComboBoxNiveau->currentIndex() > 0 ? SelectedComboObject<TCNiveau>(ComboBoxNiveau) : nullptr;
        if (niveau)
            forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, niveau->GetCode(), true);
        else if (SelectedSectionId() != -1)
            forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), SelectedSectionId(), true);
        else
            forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), true);
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
        return;
    }
    Refresh();
}

// Sorting is done by the query: the field and direction are stored and the list is read again. The
// direction flips on each valid click, whichever column is clicked. Since FormShow starts at
// "asc", a first click on the date sorts it "desc", and a next click on the student sorts that
// column "asc".
void TFormWhatsAppStatusList::TitleClick(int column)
{
    if (column < 0 || column >= m_model->Columns().size())
        return;
    Trich = m_model->Columns().at(column).Field;
    Trisens = Trisens == QLatin1String("asc") ? QStringLiteral("desc") : QStringLiteral("asc");
    Refresh();
}

// The reload follows even when the gateway could not be reached, so the grid shows what is stored
// at that moment.
void TFormWhatsAppStatusList::ButtonActualiserClick()
{
    UpdateStatuses();
    Refresh();
}

void TFormWhatsAppStatusList::ButtonNouveauClick()
{
    // Nouveau is a callback supplied by the owner of the dialog; when it is unset, the click just
    // reloads the filters and the list.
    if (Nouveau)
        Nouveau(this);
    try {
        // New messages may use a template not yet in the filter, so the names are read again. A
        // failure here is not reported, because it leaves the filter with fewer names and does not
        // prevent the reload below.
        LoadModeles();
    } catch (const ParloError&) {
    }
    Refresh();
}

// Works on the current row, not on the selection. With no current row it opens the first one,
// which exists because the empty list was turned away above.
void TFormWhatsAppStatusList::ButtonDetailsClick()
{
    if (m_model->TotalCount() == 0) {
        platform::dialogs().warning(tr("Aucun message selectionne."));
        return;
    }
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    TFormWhatsAppMessageDetails details(this);
    details.setWindowTitle(ApplicationTitle + tr(" -- Detail du message WhatsApp"));
    // The fields are filled before exec, which blocks until the window closes. The window keeps
    // texts and not the record.
    details.Fill(m_model->Record(row));
    details.exec();
}

// Shared by both delete buttons, which confirm beforehand; this method asks nothing. The success
// text is shown after the reload, and neither happens when the deletion raises.
void TFormWhatsAppStatusList::Delete(const QList<int>& ids, const QString& done)
{
    try {
        DeleteWhatsAppMessages(Annee, ids);
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
        return;
    }
    Refresh();
    platform::dialogs().information(done);
}

void TFormWhatsAppStatusList::ButtonSupprimerClick()
{
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        platform::dialogs().warning(tr("Aucun message selectionne."));
        return;
    }
    if (!platform::dialogs().confirmDeletion(tr("Voulez-vous supprimer les ") + QString::number(rows.size())
                                     + tr(" message(s) selectionne(s) ?")))
        return;
    // The ids are copied out before anything is deleted, since the reload in Delete changes which
    // message a row number refers to.
    QList<int> ids;
    for (const QModelIndex& index : rows)
        ids.append(m_model->Record(index.row()).value(QStringLiteral("id")).toInt());
    Delete(ids, tr("Les messages selectionnes ont ete supprimes."));
}

// Covers the rows that match the current filters, not the whole year: with a class chosen,
// messages of other classes are not in the model and are kept.
void TFormWhatsAppStatusList::ButtonToutSupprimerClick()
{
    const int count = m_model->TotalCount();
    if (count == 0) {
        platform::dialogs().warning(tr("Aucun message a supprimer."));
        return;
    }
    if (!platform::dialogs().confirmDeletion(tr("Voulez-vous supprimer tous les messages affiches (")
                                     + QString::number(count) + QStringLiteral(") ?")))
        return;
    QList<int> ids;
    for (const QVariant& id : m_model->Values(QStringLiteral("id")))
        ids.append(id.toInt());
    Delete(ids, tr("Les messages affiches ont ete supprimes."));
}

// Posting again can make a parent receive a message twice, so this goes through three gates: a
// selection, the uncertain state and an explicit confirmation.
void TFormWhatsAppStatusList::ButtonRenvoyerClick()
{
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        platform::dialogs().warning(tr("Aucun message selectionne."));
        return;
    }
    // Only messages whose outcome is uncertain may be posted again, and only by this
    // explicit choice: the others of the selection are left as they are.
    const QString uncertain = WhatsAppStatusLabel(TWhatsAppMessage::UnknownStatus());
    QList<qlonglong> ids;
    for (const QModelIndex& index : rows) {
        const QSqlRecord record = m_model->Record(index.row());
        // The record carries the displayed label of the state, not its code, so the comparison is
        // made on labels. It holds as long as the query and WhatsAppStatusLabel produce the same
        // text.
        if (record.value(QStringLiteral("statut")).toString() == uncertain)
            ids.append(record.value(QStringLiteral("id")).toLongLong());
    }
    if (ids.isEmpty()) {
        platform::dialogs().warning(tr("Aucun des messages selectionnes n'est en envoi incertain : seuls "
                                                   "ceux-la peuvent etre renvoyes."));
        return;
    }
    if (!platform::dialogs().confirm(
            tr("Le serveur WhatsApp a peut-etre deja recu ") + QString::number(ids.size())
            + tr(" message(s) selectionne(s) : sa reponse a ete perdue. Les renvoyer peut faire recevoir "
                             "le meme message deux fois a un parent.\r\nVerifiez d'abord aupres du destinataire ou du "
                             "fournisseur.\r\n\r\nVoulez-vous vraiment renvoyer ces messages ?")))
        return;
    // Two units are counted here: released counts messages, while sent counts the batches accepted
    // by the gateway. Both they and stop are declared outside the try block because the summary
    // below needs them after the progress window has closed.
    int released = 0;
    int sent = 0;
    WhatsAppStop stop;
    try {
        TProgressWindow progress(this, QStringLiteral("GatewayProgressDialog"),
                                 tr("Connexion au serveur WhatsApp..."));
        sent = ResendUncertainWhatsAppMessages(Annee, ids, &released, progress.callback(), &stop);
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
        // Reloads even after an error, as some messages may have changed state before it was
        // raised.
        Refresh();
        return;
    }
    Refresh();
    // A negative count ends the action without a summary; the list has already been reloaded.
    if (sent < 0)
        return;
    // Messages the gateway already held were not sent again: they are told apart.
    QString text = QString::number(std::max(released - stop.AlreadyReceivedMessages, 0))
        + tr(" message(s) renvoye(s) ; nombre de lots acceptes par le serveur : ") + QString::number(sent)
        + QLatin1Char('.');
    // AlreadyReceived counts batches and AlreadyReceivedMessages the messages in them, so the two
    // numbers in this sentence usually differ.
    if (stop.AlreadyReceived > 0)
        text += QStringLiteral("\r\n") + QString::number(stop.AlreadyReceivedMessages)
            + tr(" message(s) etaient deja recus par le serveur (") + QString::number(stop.AlreadyReceived)
            + tr(" lot(s)) : ils ne lui ont pas ete envoyes une seconde fois et leur etat sera suivi.");
    if (stop.Stopped)
        text += QStringLiteral("\r\n") + WhatsAppSendStoppedLine(stop);
    platform::dialogs().information(text);
}

void TFormWhatsAppStatusList::ButtonRenvoyerEchecsClick()
{
    const QModelIndexList rows = DBGrid1->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        platform::dialogs().warning(QStringLiteral("Aucun message selectionne."));
        return;
    }
    QList<qlonglong> ids;
    for (const QModelIndex& index : rows)
        ids.append(m_model->Record(index.row()).value(QStringLiteral("id")).toLongLong());
    try {
        TProgressWindow progress(this, QStringLiteral("GatewayProgressDialog"),
                                 QStringLiteral("Connexion au serveur WhatsApp..."));
        RenvoyerWhatsAppEchecs(Annee, ids, progress.callback());
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
    }
    // Reached after a success and after an error alike, because the catch block above does not
    // return.
    Refresh();
}

// ---------------------------------------------------------------------------------------
// TFormWhatsAppMessageDetails

TFormWhatsAppMessageDetails::TFormWhatsAppMessageDetails(QWidget* parent) : QDialog(parent)
{
    // Builds empty read-only fields; Fill has to be called before the window is shown.
    setObjectName(QStringLiteral("FormWhatsAppMessageDetails"));
    setWindowTitle(tr("Detail du message WhatsApp"));
    setModal(true);
    setFixedSize(560, 520);
    auto* message = new QGroupBox(tr("Message"), this);
    auto* form = new QFormLayout(message);
    auto field = [&](QFormLayout* layout, QWidget* owner, const char* name, const QString& label) {
        auto* edit = new QLineEdit(owner);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        layout->addRow(label, edit);
        return edit;
    };
    EditId = field(form, message, "EditId", tr("ID :"));
    EditEleve = field(form, message, "EditEleve", tr("Eleve :"));
    EditMatricule = field(form, message, "EditMatricule", tr("Matricule :"));
    EditDestinataire = field(form, message, "EditDestinataire", tr("Destinataire :"));
    EditModele = field(form, message, "EditModele", tr("Modele :"));
    EditOccasion = field(form, message, "EditOccasion", tr("Occasion :"));
    EditCreeLe = field(form, message, "EditCreeLe", tr("Cree le :"));
    EditEnvoyeLe = field(form, message, "EditEnvoyeLe", tr("Envoye le :"));
    EditTermineLe = field(form, message, "EditTermineLe", tr("Termine le :"));
    auto* statut = new QGroupBox(tr("Statut"), this);
    auto* statutForm = new QFormLayout(statut);
    EditStatut = field(statutForm, statut, "EditStatut", tr("Statut :"));
    MemoErreur = new QPlainTextEdit(statut);
    MemoErreur->setObjectName(QStringLiteral("MemoErreur"));
    MemoErreur->setReadOnly(true);
    statutForm->addRow(tr("Erreur :"), MemoErreur);
    ButtonFermer = new QPushButton(tr("Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(statut);
    layout->addWidget(ButtonFermer, 0, Qt::AlignRight);
}

// Copies one record of the list into the fields. QSqlRecord gives an invalid value for a name it
// does not hold, which becomes an empty text here, so a field left out of the query shows as blank
// rather than raising.
void TFormWhatsAppMessageDetails::Fill(const QSqlRecord& row)
{
    auto text = [&](const char* field) { return row.value(QLatin1String(field)).toString(); };
    EditId->setText(text("id"));
    EditEleve->setText(text("eleve_nom"));
    EditMatricule->setText(text("matricule"));
    EditDestinataire->setText(text("destinataire"));
    EditModele->setText(text("modele"));
    EditOccasion->setText(text("occasion"));
    EditStatut->setText(text("statut"));
    MemoErreur->setPlainText(text("erreur"));
    // The three dates go through dateTimeText instead of the plain text lambda, so they get the
    // same day-first format and an unset one stays blank.
    EditCreeLe->setText(dateTimeText(row.value(QStringLiteral("cree_le"))));
    EditEnvoyeLe->setText(dateTimeText(row.value(QStringLiteral("envoye_le"))));
    EditTermineLe->setText(dateTimeText(row.value(QStringLiteral("termine_le"))));
}

} // namespace parlo
