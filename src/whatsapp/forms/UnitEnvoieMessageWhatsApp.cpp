/*
 * Lets the user pick a template and recipients, then generates WhatsApp messages and either sends
 * them at once or stores them for a later time. The chosen template's base name, called the
 * occasion, drives the dialog: it decides which inputs are visible, which loader fills
 * CheckListBoxEleves and therefore which type of object its items carry. Filter changes cascade
 * from section to level to class and end in RefreshLists. ButtonEnvoyerClick checks the inputs,
 * builds one message per kept recipient, stores them in bulks and sends those bulks. FormCreate
 * must run once after construction, before the dialog is shown.
 */
#include "whatsapp/forms/UnitEnvoieMessageWhatsApp.h"

#include "ui/formutils.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sendwindow.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "school/UniteCClasse.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSection.h"
#include "ui/schoolcomboboxes.h"
#include "sms/NumerosACorriger.h"
#include "sms/UnitSMSUtil.h"
#include "sms/forms/GenerationWidgets.h"
#include "ui/ProgressWindow.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp/WhatsAppOccasion.h"
#include "whatsapp/WhatsAppTemplate.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"
#include "whatsapp/forms/WhatsAppScreens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlo {

namespace {

// Each button's id is its position in items, so checkedId() gives the index that the rest of the
// class tests, or -1 with nothing checked. The box needs its object name beforehand, because the
// buttons derive theirs from it: RadioGroupPeriode0, RadioGroupPeriode1 and so on. With 3 columns,
// three items share one row; with 1 column they are stacked.
QButtonGroup* radioGroup(QGroupBox* box, const QStringList& items, int columns)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setObjectName(box->objectName() + QString::number(i));
        group->addButton(radio, i);
        layout->addWidget(radio, i / columns, i % columns);
    }
    return group;
}

} // namespace

// Builds the widgets, lays them out and connects them last. No data is loaded here: the combo
// boxes stay empty until FormCreate.
TFormEnvoieMessageWhatsApp::TFormEnvoieMessageWhatsApp(const QString& annee, QWidget* parent) : QDialog(parent), Annee(annee)
{
    setObjectName(QStringLiteral("FormEnvoieMessageWhatsApp"));
    setWindowTitle(tr("Envoyer un message WhatsApp"));
    setModal(true);
    setFixedSize(960, 700);

    // Sets the object name and returns the widget with its own type, so that creation, naming and
    // assignment fit in one expression.
    auto named = [this](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    auto* grid = new QGridLayout;
    auto addRow = [&](int row, int column, const QString& label, QWidget* w) {
        auto* l = new QLabel(label, this);
        grid->addWidget(l, row, column);
        grid->addWidget(w, row, column + 1);
        return l;
    };
    ComboBoxSection = named(new QComboBox(this), "ComboBoxSection");
    ComboBoxNiveau = named(new QComboBox(this), "ComboBoxNiveau");
    ComboBoxClasse = named(new QComboBox(this), "ComboBoxClasse");
    ComboBoxTemplate = named(new QComboBox(this), "ComboBoxTemplate");
    addRow(0, 0, tr("Section :"), ComboBoxSection);
    addRow(0, 2, tr("Niveau :"), ComboBoxNiveau);
    addRow(0, 4, tr("Classe :"), ComboBoxClasse);
    addRow(1, 0, tr("Modele :"), ComboBoxTemplate);
    grid->addWidget(ComboBoxTemplate, 1, 1, 1, 3);

    DateTimePickerDate = named(new QDateEdit(this), "DateTimePickerDate");
    DateTimePickerDate->setCalendarPopup(true);
    DateTimePickerDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    LabelDate = addRow(2, 0, tr("Date :"), DateTimePickerDate);
    EditHeure = named(new QLineEdit(this), "EditHeure");
    // The time is part of the meeting's reference (whatsapp_message.occasion_ref, 255
    // characters, after the template name and the date): held well under what is left.
    EditHeure->setMaxLength(100);
    LabelHeure = addRow(2, 2, tr("Heure :"), EditHeure);
    EditSalle = named(new QLineEdit(this), "EditSalle");
    LabelSalle = addRow(2, 4, tr("Salle :"), EditSalle);

    RadioGroupPeriode = named(new QGroupBox(tr("Periode"), this), "RadioGroupPeriode");
    PeriodeButtons = radioGroup(RadioGroupPeriode, {tr("Sequence"), tr("Trimestre"), tr("Annuel")}, 3);
    ComboBoxNumeroPeriode = named(new QComboBox(this), "ComboBoxNumeroPeriode");
    grid->addWidget(RadioGroupPeriode, 3, 0, 1, 3);
    grid->addWidget(ComboBoxNumeroPeriode, 3, 3);

    LabelLibelleFrais = new QLabel(tr("Libelle frais :"), this);
    EditLibelleFrais = named(new QLineEdit(this), "EditLibelleFrais");
    grid->addWidget(LabelLibelleFrais, 4, 0);
    grid->addWidget(EditLibelleFrais, 4, 1, 1, 3);

    CheckBoxElevesSelectionner = named(new TTriStateCheckBox(tr("Tout selectionner"), this), "CheckBoxElevesSelectionner");
    CheckBoxAutoriserDoublons = named(new QCheckBox(tr("Autoriser les messages en double vers un meme numero"), this),
                                      "CheckBoxAutoriserDoublons");
    LabelSelection = named(new QLabel(tr("Selection : 0"), this), "LabelSelection");
    CheckListBoxEleves = named(new QListWidget(this), "CheckListBoxEleves");
    QFont mono = CheckListBoxEleves->font();
    mono.setFamily(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    CheckListBoxEleves->setFont(mono);

    LabelFrais = new QLabel(tr("Frais :"), this);
    CheckListBoxFrais = named(new QListWidget(this), "CheckListBoxFrais");
    RadioGroupStatutReglement = named(new QGroupBox(tr("Statut de reglement"), this), "RadioGroupStatutReglement");
    // The order of these three items must follow the values of TStatutReglement, because
    // LoadStudentsWithBalance casts the checked id straight to that enum.
    StatutButtons = radioGroup(RadioGroupStatutReglement,
                               {tr("Tous"), tr("En regle"), tr("Pas en regle")}, 1);

    auto* selection = new QHBoxLayout;
    selection->addWidget(CheckBoxElevesSelectionner);
    selection->addWidget(CheckBoxAutoriserDoublons);
    selection->addStretch();
    selection->addWidget(LabelSelection);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(selection);
    left->addWidget(CheckListBoxEleves, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(LabelFrais);
    right->addWidget(CheckListBoxFrais, 1);
    right->addWidget(RadioGroupStatutReglement);
    lists->addLayout(left, 3);
    lists->addLayout(right, 1);

    ButtonEnvoyer = named(new QPushButton(tr("Générer et envoyer"), this), "ButtonEnvoyer");
    ButtonFermer = named(new QPushButton(tr("Fermer"), this), "ButtonFermer");
    // Push buttons in a QDialog are auto-default, so pressing Enter in a field such as EditHeure
    // could otherwise trigger the send.
    for (QPushButton* b : {ButtonEnvoyer, ButtonFermer})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    // No member keeps the chooser. ButtonEnvoyerClick finds it again through
    // TSendTimeChooser::Of(this).
    buttons->addWidget(new TSendTimeChooser(this));
    buttons->addStretch();
    buttons->addWidget(ButtonEnvoyer);
    buttons->addWidget(ButtonFermer);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    // The handlers that load data go through Guarded, which ignores them while FormCreate fills
    // the combo boxes and shows a ParloError instead of letting it escape into Qt's event loop.
    connect(ComboBoxSection, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { ComboBoxSectionChange(); }); });
    connect(ComboBoxNiveau, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { ComboBoxNiveauChange(); }); });
    connect(ComboBoxClasse, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { RefreshLists(); }); });
    connect(ComboBoxTemplate, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { ComboBoxTemplateChange(); }); });
    // idClicked comes only from a user's click, not from setChecked(), which is why
    // SetPeriodeIndex calls the handler itself. The handler touches only widgets and so needs no
    // Guarded.
    connect(PeriodeButtons, &QButtonGroup::idClicked, this, [this] { RadioGroupPeriodeClick(); });
    connect(StatutButtons, &QButtonGroup::idClicked, this, [this] { Guarded([this] { LoadRecipients(); }); });
    // The recipients depend on the ticked fees, so each tick rebuilds the student list, and the
    // ticks already made among the students are lost with the old items.
    connect(CheckListBoxFrais, &QListWidget::itemChanged, this, [this] { Guarded([this] { LoadRecipients(); }); });
    // Only the receipts are looked up by date. For the other occasions the date is just a value
    // put in the message, and reloading would needlessly discard the user's ticks.
    connect(DateTimePickerDate, &QDateEdit::dateChanged, this, [this] {
        if (BaseTemplateName(GetSelectedTemplateName()) == whatsapp::kFeesPayment)
            Guarded([this] { LoadRecipients(); });
    });
    connect(CheckBoxElevesSelectionner, &QCheckBox::clicked, this, &TFormEnvoieMessageWhatsApp::CheckBoxElevesSelectionnerClick);
    connect(CheckListBoxEleves, &QListWidget::itemChanged, this, &TFormEnvoieMessageWhatsApp::CheckListBoxElevesClickCheck);
    connect(ButtonEnvoyer, &QPushButton::clicked, this, &TFormEnvoieMessageWhatsApp::ButtonEnvoyerClick);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);
}

// Wraps the slots that load data. Only ParloError is caught; an exception of another type passes
// through.
void TFormEnvoieMessageWhatsApp::Guarded(const std::function<void()>& handler)
{
    if (m_filling)
        return;
    try {
        handler();
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
    }
}

// Loads the filters, the templates and the default inputs, then fills the recipients once. A
// ParloError raised here is not caught by the dialog and leaves through OpenEnvoieMessageWhatsApp.
void TFormEnvoieMessageWhatsApp::FormCreate()
{
    {
        m_filling = true;
        // Clears the flag when the block ends, even if a loader throws. If it stayed set, Guarded
        // would ignore the filters for the rest of the dialog's life.
        const auto filled = qScopeGuard([this] { m_filling = false; });
        forms::TCSection::LoadCombobox(ComboBoxSection, Annee, true);
        forms::TCNiveau::LoadComboboxNiveau(ComboBoxNiveau, Annee, -1, true);
        forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), true);
        ComboBoxTemplate->clear();
        // Active templates are offered only if this screen can handle their occasion. The item
        // shows the translated label and carries the real name as its data, which is what gets
        // stored and sent.
        for (const QString& name : TWhatsAppTemplate::GetActiveNames(Annee)) {
            if (whatsapp::IsSupportedOccasion(BaseTemplateName(name)))
                ComboBoxTemplate->addItem(LookupTemplateLabel(name), name);
        }
        ComboBoxTemplate->setCurrentIndex(ComboBoxTemplate->count() > 0 ? 0 : -1);
        NomEtablissement = LoadSchoolName(Annee);
        DateTimePickerDate->setDate(GetServerDateTime().date());
        EditHeure->clear();
        EditSalle->clear();
        EditLibelleFrais->clear();
        CheckBoxAutoriserDoublons->setChecked(true);
        SetPeriodeIndex(0);
        // Index 2 is "Pas en regle", so a fee reminder lists by default the students who still owe
        // something. Setting it triggers no reload; RefreshLists below reads it.
        SetStatutReglementIndex(2);
    }
    RefreshLists();
    // Called explicitly because the template combo box's change signal was ignored during the
    // filling.
    UpdateOccasionControls();
}

QString TFormEnvoieMessageWhatsApp::GetSelectedTemplateName() const
{
    // Reads the item's data, not its text, as the text is a translated label. The result is empty
    // when no template is offered, and ButtonEnvoyerClick then refuses to go on.
    return ComboBoxTemplate->currentIndex() >= 0 ? ComboBoxTemplate->currentData().toString() : QString();
}

// Returns the ticked fees in list order. Items without an attached fee are skipped, so the result
// may be shorter than the number of ticks.
QList<std::shared_ptr<TCFrais>> TFormEnvoieMessageWhatsApp::CheckedFrais() const
{
    QList<std::shared_ptr<TCFrais>> result;
    for (int i = 0; i < CheckListBoxFrais->count(); ++i)
        if (CheckListBoxFrais->item(i)->checkState() == Qt::Checked)
            if (auto f = CheckListObject<TCFrais>(CheckListBoxFrais, i))
                result.append(f);
    return result;
}

QString TFormEnvoieMessageWhatsApp::GetSelectedFraisIds() const
{
    QStringList ids;
    for (const auto& f : CheckedFrais())
        ids.append(QString::number(f->GetId()));
    return ids.join(QStringLiteral(", "));
}

QString TFormEnvoieMessageWhatsApp::GetSelectedFraisLibelles() const
{
    QStringList labels;
    for (const auto& f : CheckedFrais())
        labels.append(f->GetLibelle());
    return labels.join(QStringLiteral(", "));
}

int TFormEnvoieMessageWhatsApp::PeriodeIndex() const { return PeriodeButtons->checkedId(); }

void TFormEnvoieMessageWhatsApp::SetPeriodeIndex(int index)
{
    // An id without a button changes nothing in the group, but the number list is still refreshed
    // for whichever period is checked.
    if (auto* b = PeriodeButtons->button(index))
        b->setChecked(true);
    RadioGroupPeriodeClick();
}

void TFormEnvoieMessageWhatsApp::SetStatutReglementIndex(int index)
{
    if (auto* b = StatutButtons->button(index))
        b->setChecked(true);
}

// Index 0 is treated as "no section chosen", as is an empty combo box at -1. Both give -1, and
// callers test for an id above 0.
int TFormEnvoieMessageWhatsApp::SelectedSectionId() const
{
    if (ComboBoxSection->currentIndex() <= 0)
        return -1;
    const auto section = SelectedComboObject<TCSection>(ComboBoxSection);
    return section ? section->GetId() : -1;
}

TWhatsAppRecipientFiltre TFormEnvoieMessageWhatsApp::Filtre() const
{
    TWhatsAppRecipientFiltre f;
    // The filter uses 0 for "no section", so the -1 of SelectedSectionId is raised to 0. Level and
    // class keep their default values unless an entry past index 0 is chosen.
    f.IdSection = std::max(0, SelectedSectionId());
    if (ComboBoxNiveau->currentIndex() > 0)
        if (const auto n = SelectedComboObject<TCNiveau>(ComboBoxNiveau))
            f.CodeNiveau = n->GetCode();
    if (ComboBoxClasse->currentIndex() > 0)
        if (const auto c = SelectedComboObject<TCClasse>(ComboBoxClasse))
            f.CodeClasse = c->GetCode();
    return f;
}

// Shows only the inputs that the occasion uses. Nothing is cleared, so a text typed for one
// template is still there when the user comes back to it.
void TFormEnvoieMessageWhatsApp::UpdateOccasionControls()
{
    const QString occasion = BaseTemplateName(GetSelectedTemplateName());
    const bool average = occasion == whatsapp::kStudentAverage;
    const bool meeting = occasion == whatsapp::kParentMeeting;
    const bool deadline = occasion == whatsapp::kFeesDeadline;
    const bool payment = occasion == whatsapp::kFeesPayment;
    LabelDate->setVisible(!average);
    DateTimePickerDate->setVisible(!average);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelHeure, EditHeure, LabelSalle, EditSalle})
        w->setVisible(meeting);
    // Must come before RadioGroupPeriodeClick, which reads this visibility to decide whether the
    // number list is shown.
    RadioGroupPeriode->setVisible(average);
    if (average)
        RadioGroupPeriodeClick();
    else
        ComboBoxNumeroPeriode->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{LabelFrais, CheckListBoxFrais, RadioGroupStatutReglement})
        w->setVisible(deadline);
    LabelLibelleFrais->setVisible(payment);
    EditLibelleFrais->setVisible(payment);
}

void TFormEnvoieMessageWhatsApp::RadioGroupPeriodeClick()
{
    ComboBoxNumeroPeriode->clear();
    const int kind = PeriodeIndex();
    // Six numbers for a sequence, three for a term and none for the year. With nothing checked the
    // kind is -1, which also gives none.
    const int count = kind == 0 ? 6 : kind == 1 ? 3 : 0;
    for (int i = 1; i <= count; ++i)
        ComboBoxNumeroPeriode->addItem(QString::number(i));
    // isVisibleTo rather than isVisible: the latter is false for every child until the dialog
    // itself is shown, and this code first runs from FormCreate, before exec().
    ComboBoxNumeroPeriode->setVisible(count > 0 && RadioGroupPeriode->isVisibleTo(this));
    if (count > 0)
        ComboBoxNumeroPeriode->setCurrentIndex(0);
}

void TFormEnvoieMessageWhatsApp::ComboBoxSectionChange()
{
    {
        // Refilling the level list changes its current index. With its signal blocked, the classes
        // and recipients are reloaded once, by the explicit call below, instead of again for each
        // change.
        const QSignalBlocker blocker(ComboBoxNiveau);
        if (SelectedSectionId() > 0)
            forms::TCNiveau::LoadComboboxNiveau(ComboBoxNiveau, Annee, SelectedSectionId(), true);
        else
            forms::TCNiveau::LoadComboboxNiveau(ComboBoxNiveau, Annee, -1, true);
    }
    ComboBoxNiveauChange();
}

// Narrows the classes by the most precise filter available: the chosen level, else the chosen
// section, else nothing. It also serves as the second stage of ComboBoxSectionChange, after the
// levels have been replaced.
void TFormEnvoieMessageWhatsApp::ComboBoxNiveauChange()
{
    {
        const QSignalBlocker blocker(ComboBoxClasse);
        const auto niveau = ComboBoxNiveau->currentIndex() > 0 ? SelectedComboObject<TCNiveau>(ComboBoxNiveau) : nullptr;
        if (niveau)
            forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, niveau->GetCode(), true);
        else if (SelectedSectionId() > 0)
            forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), SelectedSectionId(), true);
        else
            forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), true);
    }
    RefreshLists();
}

void TFormEnvoieMessageWhatsApp::ComboBoxTemplateChange()
{
    // The controls come first, so the user sees the inputs of the new occasion even if loading its
    // recipients then fails.
    UpdateOccasionControls();
    RefreshLists();
}

void TFormEnvoieMessageWhatsApp::RefreshLists()
{
    // The fees must be rebuilt before the recipients, because LoadStudentsWithBalance reads the
    // ticked fees. Rebuilding them also drops their ticks, so changing the class means choosing
    // the fees again.
    if (BaseTemplateName(GetSelectedTemplateName()) == whatsapp::kFeesDeadline)
        LoadFrais();
    LoadRecipients();
}

// The occasion decides the type attached to each list item: TFraisEleveChoice for a fee deadline,
// TCRecu for a payment and TCEleve otherwise. ButtonEnvoyerClick reads the items back with the
// same tests, so a new occasion has to be added in both places.
void TFormEnvoieMessageWhatsApp::LoadRecipients()
{
    const QString occasion = BaseTemplateName(GetSelectedTemplateName());
    if (occasion == whatsapp::kFeesDeadline)
        LoadStudentsWithBalance();
    else if (occasion == whatsapp::kFeesPayment)
        LoadReceipts();
    else
        LoadStudents();
}

void TFormEnvoieMessageWhatsApp::LoadFrais()
{
    // Without the blocker, adding items with check boxes could emit itemChanged and reload the
    // recipients for every fee.
    const QSignalBlocker blocker(CheckListBoxFrais);
    CheckListBoxFrais->clear();
    // The level the filters designate: the chosen class's, else the chosen level.
    QString niveau;
    if (ComboBoxClasse->currentIndex() > 0) {
        if (const auto c = SelectedComboObject<TCClasse>(ComboBoxClasse))
            if (c->GetCNiveau())
                niveau = c->GetCNiveau()->GetCode();
    } else if (ComboBoxNiveau->currentIndex() > 0) {
        if (const auto n = SelectedComboObject<TCNiveau>(ComboBoxNiveau))
            niveau = n->GetCode();
    }
    // The section counts only when no level was found. With section 2 and a level chosen, the call
    // gets 0 and the level's code; with section 2 alone, it gets 2 and an empty code. A class
    // without a level also falls back to the section.
    for (const auto& f : LoadWhatsAppFrais(Annee, niveau.isEmpty() ? std::max(0, SelectedSectionId()) : 0, niveau))
        AddCheckListItem(CheckListBoxFrais, f->GetLibelle(), f);
}

// Brings the overall check box and the counter in line with the list. The loaders block the list's
// signals while filling, so they must call this themselves afterwards.
void TFormEnvoieMessageWhatsApp::ShowSelection()
{
    const int checked = CheckedCount(CheckListBoxEleves);
    const QSignalBlocker blocker(CheckBoxElevesSelectionner);
    CheckBoxElevesSelectionner->setCheckState(SelectionState(checked, CheckListBoxEleves->count()));
    LabelSelection->setText(tr("Selection : ") + QString::number(checked));
}

void TFormEnvoieMessageWhatsApp::LoadStudents()
{
    {
        // The blocker keeps itemChanged from recounting the whole list for every item added. Its
        // block ends before ShowSelection, which counts once.
        const QSignalBlocker blocker(CheckListBoxEleves);
        CheckListBoxEleves->clear();
        for (const auto& e : LoadWhatsAppStudents(Annee, Filtre()))
            AddCheckListItem(CheckListBoxEleves, StudentItemText(*e), e);
    }
    ShowSelection();
}

void TFormEnvoieMessageWhatsApp::LoadStudentsWithBalance()
{
    {
        const QSignalBlocker blocker(CheckListBoxEleves);
        CheckListBoxEleves->clear();
        QList<int> ids;
        for (const auto& f : CheckedFrais())
            ids.append(f->GetId());
        // With no status button checked the id is -1, which is raised to 0, the first choice,
        // "Tous".
        const auto statut = static_cast<TStatutReglement>(std::max(0, StatutButtons->checkedId()));
        for (const TFraisEleveChoice& c : LoadWhatsAppStudentsWithBalance(Annee, Filtre(), ids, statut))
            AddCheckListItem(CheckListBoxEleves,
                             StudentItemText(*c.CEleve) + QStringLiteral(", ") + fmt::FormatFloat(QStringLiteral("#,##0"), c.Solde),
                             std::make_shared<TFraisEleveChoice>(c));
    }
    ShowSelection();
}

// Lists the receipts of the selected date. Each line stands for a receipt and not a student, so a
// student with two payments that day appears twice.
void TFormEnvoieMessageWhatsApp::LoadReceipts()
{
    {
        const QSignalBlocker blocker(CheckListBoxEleves);
        CheckListBoxEleves->clear();
        for (const auto& r : LoadWhatsAppReceipts(Annee, Filtre(), DateTimePickerDate->date())) {
            const TCEleve* e = r->GetEleve();
            AddCheckListItem(CheckListBoxEleves,
                             r->GetNumero() + QStringLiteral(", ") + e->GetMatricule() + QStringLiteral(", ") + e->GetNom()
                                 + QLatin1Char(' ') + e->GetPrenom() + QStringLiteral(", ")
                                 + fmt::FormatFloat(QStringLiteral("#,##0"), r->GetMontant_Du_Versement()),
                             r);
        }
    }
    ShowSelection();
}

void TFormEnvoieMessageWhatsApp::CheckBoxElevesSelectionnerClick()
{
    // By the time clicked is emitted the box already holds its new state. Any state other than
    // fully checked unticks the whole list.
    const bool all = CheckBoxElevesSelectionner->checkState() == Qt::Checked;
    SetAllChecked(CheckListBoxEleves, all);
    ShowSelection();
}

void TFormEnvoieMessageWhatsApp::CheckListBoxElevesClickCheck() { ShowSelection(); }

namespace {

// The line that accounts for the ticked students who got no message (empty when all did).
QString LeftOutText(int coches, int sansNumero, int memeNumero, int dejaServis)
{
    // The three counts must not overlap, since each ticked student is left out for one reason at
    // most. With 10 ticked, 2 without a number and 1 already served, the text reports 3 out of 10
    // and lists two reasons; a count of zero is not mentioned.
    const int laisses = sansNumero + memeNumero + dejaServis;
    if (laisses <= 0)
        return QString();
    QStringList raisons;
    if (sansNumero > 0)
        raisons.append(QString::number(sansNumero) + TFormEnvoieMessageWhatsApp::tr(" sans numero de telephone"));
    if (memeNumero > 0)
        raisons.append(QString::number(memeNumero) + TFormEnvoieMessageWhatsApp::tr(" dont le numero a deja recu ce message"));
    if (dejaServis > 0)
        raisons.append(QString::number(dejaServis) + TFormEnvoieMessageWhatsApp::tr(" deja servis pour cette occasion"));
    return QStringLiteral("\r\n") + QString::number(laisses) + TFormEnvoieMessageWhatsApp::tr(" eleve(s) sur ") + QString::number(coches)
        + TFormEnvoieMessageWhatsApp::tr(" laisse(s) de cote : ") + raisons.join(QStringLiteral(", ")) + QStringLiteral(".");
}

} // namespace

// Runs in fixed stages: input checks, choice of the sending time, building in memory, storing,
// sending. Until SaveAll no message is written, so every earlier return leaves the message table
// untouched. Once it has succeeded, errors have to be reported as an interrupted send and not as a
// cancelled operation.
void TFormEnvoieMessageWhatsApp::ButtonEnvoyerClick()
{
    auto& ui = platform::dialogs();
    try {
        if (!CheckWhatsAppConfiguration(Annee))
            return;
        const QString templateName = GetSelectedTemplateName();
        const QString occasion = BaseTemplateName(templateName);
        if (templateName.isEmpty()) {
            ui.warning(tr("Vous devez selectionner un modele."));
            return;
        }
        if (CheckedCount(CheckListBoxEleves) == 0) {
            ui.warning(tr("Vous devez selectionner au moins un eleve."));
            return;
        }
        if (occasion == whatsapp::kParentMeeting && (EditHeure->text().trimmed().isEmpty() || EditSalle->text().trimmed().isEmpty())) {
            ui.warning(tr("Vous devez indiquer l'heure et la salle de la reunion."));
            return;
        }
        if (occasion == whatsapp::kStudentAverage) {
            if (PeriodeIndex() < 0) {
                ui.warning(tr("Vous devez selectionner une periode."));
                return;
            }
            // Kind 2 is the whole year, which has no number to choose.
            if (PeriodeIndex() != 2 && ComboBoxNumeroPeriode->currentIndex() < 0) {
                ui.warning(tr("Vous devez indiquer le numero de la periode."));
                return;
            }
        }
        const QList<std::shared_ptr<TCFrais>> frais = CheckedFrais();
        if (occasion == whatsapp::kFeesDeadline && frais.isEmpty()) {
            ui.warning(tr("Vous devez selectionner au moins un frais."));
            return;
        }
        if (occasion == whatsapp::kFeesPayment && EditLibelleFrais->text().trimmed().isEmpty()) {
            ui.warning(tr("Vous devez indiquer le libelle du frais concerne."));
            return;
        }
        // Later: stored now, sent from the chosen time by the next send after it. Now:
        // outside the sending hours, only once the user confirms.
        std::optional<schedule::ScheduledStorage> scheduled;
        if (!ScheduleFromScreen(this, scheduled))
            return;
        const TSendTimeChooser* envoi = TSendTimeChooser::Of(this);
        // An invalid date means "send now", and so does a screen without a chooser. The same test
        // decides after storing whether the method stops or goes on to send.
        const QDateTime later = envoi ? envoi->NotBefore() : QDateTime();
        if (later.isValid()) {
            if (!ui.confirm(tr("Les messages vont être générés et enregistrés ; ils partiront à partir du %1.\r\n"
                               "Confirmez-vous cette opération ?")
                                .arg(later.toString(QStringLiteral("dd/MM/yyyy HH:mm")))))
                return;
        } else {
            if (!ui.confirm(tr("Les messages vont etre generes puis envoyes immediatement.\r\nConfirmez-vous cette operation ?")))
                return;
            if (!ConfirmSendOutsideWindow(Annee))
                return;
        }

        whatsapp::OccasionInputs inputs;
        inputs.Date = DateTimePickerDate->date();
        inputs.Heure = EditHeure->text();
        for (const auto& f : frais)
            inputs.FraisIds.append(QString::number(f->GetId()));
        inputs.PeriodKind = PeriodeIndex();
        // The combo box counts from 0 and the periods from 1: the third entry, index 2, is period
        // 3. The whole year is passed as -1.
        inputs.PeriodNumber = inputs.PeriodKind == 2 ? -1 : ComboBoxNumeroPeriode->currentIndex() + 1;
        inputs.Annee = Annee;
        // Everything computed from here to the loop is the same for all recipients and is read
        // once. The reference and the language both come from the full template name, not from the
        // occasion, so a template and its English variant are kept distinct.
        const QString occasionRef = whatsapp::OccasionRef(templateName, inputs);
        const platform::Language langue = whatsapp::TemplateLanguage(templateName);
        const QString periodLabel = whatsapp::PeriodLabel(inputs.PeriodKind, inputs.PeriodNumber, Annee, langue);
        const int maxPerBulk = GetWhatsAppMaxMessagesPerBulk(Annee);
        const QString libelles = GetSelectedFraisLibelles();
        const QString libelleFrais = EditLibelleFrais->text().trimmed();

        // One window for the whole run: the messages built (the user may stop there,
        // nothing being stored yet), stored, then sent bulk by bulk.
        TProgressWindow window(this, QStringLiteral("ProgressDialogGeneration"),
                               tr("Génération des messages WhatsApp en cours..."));
        const TaskProgress progress = window.callback();
        // Taken once as the total for the progress and later for the summary. looked counts only
        // ticked lines, so "destinataire 1 / 5" is the first ticked line even if it stands tenth
        // in the list.
        const int checked = CheckedCount(CheckListBoxEleves);
        int looked = 0;
        TWhatsAppMessageList messages;
        QSet<QString> phones;
        const bool doublons = CheckBoxAutoriserDoublons->isChecked();
        // Numbers go out as SMS numbers are stored: blanks and the country's calling code removed.
        const TPhoneFormat format = TSMSUtil::PhoneFormat(Annee);
        int sansNumero = 0; // ticked students (or receipts) without a number or a student
        int memeNumero = 0; // left out: their number was already served by this generation
        QList<TLeftOutNumber> aCorriger; // the students without a number, for the numbers to fix
        for (int i = 0; i < CheckListBoxEleves->count(); ++i) {
            if (CheckListBoxEleves->item(i)->checkState() != Qt::Checked)
                continue;
            // A false result means that the user asked to stop. The progress is closed before the
            // message is shown, as on the other exits of the run.
            if (!ReportStep(progress, {tr("Préparation des messages : destinataire %1 / %2")
                                           .arg(looked + 1)
                                           .arg(checked),
                                       looked, checked, true})) {
                ReportFinished(progress);
                ui.information(tr("Génération annulée : aucun message WhatsApp n'a été enregistré ni envoyé."));
                return;
            }
            ++looked;
            std::shared_ptr<TCEleve> eleve;
            QString params;
            if (occasion == whatsapp::kFeesDeadline) {
                const auto choice = CheckListObject<TFraisEleveChoice>(CheckListBoxEleves, i);
                eleve = choice->CEleve;
                params = BuildFeesDeadlineParams(NomEtablissement, libelles, *eleve, choice->Solde, inputs.Date, langue);
            } else if (occasion == whatsapp::kFeesPayment) {
                const auto recu = CheckListObject<TCRecu>(CheckListBoxEleves, i);
                // A receipt without a student has no registration number to record, so it is
                // counted as lacking a number but does not enter aCorriger.
                if (!recu || !recu->GetEleve()) {
                    ++sansNumero;
                    continue;
                }
                // GetEleve returns a plain pointer that the receipt keeps. A copy gives eleve an
                // object of its own; wrapping the pointer itself would make the shared_ptr delete
                // the receipt's student.
                eleve = std::make_shared<TCEleve>(*recu->GetEleve());
                params = BuildFeesPaymentParams(NomEtablissement, libelleFrais, *recu, langue);
            } else {
                eleve = CheckListObject<TCEleve>(CheckListBoxEleves, i);
                if (occasion == whatsapp::kStudentAverage)
                    params = BuildAverageParams(NomEtablissement, Annee, periodLabel, *eleve, inputs.PeriodKind,
                                                inputs.PeriodNumber, langue);
                else
                    params = BuildStudentEventParams(templateName, NomEtablissement, EditHeure->text(), inputs.Date,
                                                     EditSalle->text(), *eleve);
            }
            // An empty result covers both a missing number and one that the format rejects. The
            // number as recorded is kept in aCorriger with the reason, so that it can be corrected
            // at the source.
            const QString phone = TSMSUtil::NationalNumber(format, eleve->GetTelephone().trimmed());
            if (phone.isEmpty()) {
                ++sansNumero;
                aCorriger.append({kWhatsAppNumbers, eleve->GetMatricule(), -1, eleve->GetTelephone(),
                                  InvalidNumberReason(format, eleve->GetTelephone())});
                continue;
            }
            // The comparison uses the normalised number, so two spellings that reduce to the same
            // digits count as one. When duplicates are refused, the first ticked student in list
            // order gets the message and the later ones, often siblings, are counted in
            // memeNumero.
            if (!doublons && phones.contains(phone)) {
                ++memeNumero;
                continue;
            }
            phones.insert(phone);
            messages.append(std::make_shared<TWhatsAppMessage>(-1, eleve->GetMatricule(), -1, phone, templateName, params,
                                                               occasionRef));
        }
        // Kept whatever becomes of the messages: they are facts about the school's records.
        RecordNumbersToFix(Annee, aCorriger);
        if (messages.isEmpty()) {
            ReportFinished(progress);
            ui.warning(tr("Aucun message a generer (numeros de telephone manquants)."));
            return;
        }
        QStringList created;
        ReportStep(progress, {tr("Enregistrement de %1 message(s) WhatsApp dans la base de données...")
                                  .arg(messages.size())});
        // Returns the number of messages stored and puts the ids of the new bulks in created. The
        // shortfall against messages.size() is reported as already served: with 10 ticked, 1
        // without a number, 1 repeated and 5 of the remaining 8 stored, 3 were already served and
        // the summary accounts for 5 out of 10.
        const int generated = TWhatsAppMessage::SaveAll(Annee, messages, maxPerBulk, &created);
        if (created.isEmpty()) {
            ReportFinished(progress);
            ui.warning(tr("Aucun nouveau message : tous les destinataires selectionnes ont deja un message pour cette occasion."));
            return;
        }
        // A scheduled run ends here: the messages are stored and the summary gives the time from
        // which they may leave.
        if (later.isValid()) {
            ReportFinished(progress);
            ui.information(tr("%1 message(s) WhatsApp généré(s) et programmé(s) : ils partiront à partir du %2.")
                               .arg(generated)
                               .arg(later.toString(QStringLiteral("dd/MM/yyyy à HH:mm")))
                           + LeftOutText(checked, sansNumero, memeNumero, int(messages.size()) - generated));
            return;
        }
        int sent = 0;
        WhatsAppStop stop;
        try {
            // A negative result is raised to 0, because the number is shown to the user and
            // compared with the number of bulks.
            sent = std::max(0, SendPendingWhatsAppBulks(Annee, &created, progress, &stop));
        } catch (const ParloError& e) {
            // The messages are stored and some bulks may have left: the error says so
            // rather than claiming that the operation was cancelled.
            ReportFinished(progress);
            // Done before the text is built, since SendInterruptedText queries the database and
            // should not do so inside a transaction left open by the failed send.
            if (TMainDataModule::hasCurrent())
                TMainDataModule::current().RollbackTransaction();
            ui.error(SendInterruptedText(generated, created, e.message()));
            return;
        }
        ReportFinished(progress);
        const QString laisses = LeftOutText(checked, sansNumero, memeNumero, int(messages.size()) - generated)
            + (stop.Stopped ? QStringLiteral("\r\n") + WhatsAppSendStoppedLine(stop) : QString());
        // sent counts bulks, not messages, so it is compared with created.size(). Anything less
        // takes the branch that explains what became of the rest.
        if (sent == created.size())
            ui.information(QString::number(generated) + tr(" message(s) genere(s) et ") + QString::number(sent)
                           + tr(" lot(s) envoye(s).") + QStringLiteral("\r\n")
                           + tr("Consultez le menu WhatsApp > Consulter l'etat des messages pour le ")
                           + tr("suivi.") + laisses);
        else {
            // What became of the others, truthfully: refused ones wait again, those whose
            // answer was lost may have been received and are not sent again by themselves.
            const int waiting = TWhatsAppMessage::CountInBulks(Annee, created, QStringLiteral("W"));
            const int uncertain = TWhatsAppMessage::CountInBulks(Annee, created, TWhatsAppMessage::UnknownStatus());
            QString text = QString::number(generated) + tr(" message(s) genere(s), mais ")
                + tr("certains n'ont pas pu etre envoyes (") + QString::number(sent)
                + tr(" lot(s) sur ") + QString::number(created.size()) + QStringLiteral(").");
            text += QStringLiteral("\r\n") + tr("Ils restent en attente et peuvent etre renvoyes via le menu ")
                + tr("WhatsApp > Envoyer les messages WhatsApp en attente.");
            if (waiting > 0)
                text += QStringLiteral("\r\n") + QString::number(waiting) + tr(" message(s) en attente.");
            if (uncertain > 0)
                text += QStringLiteral("\r\n") + QString::number(uncertain)
                    + tr(" message(s) en envoi incertain : le serveur les a peut-etre recus. Verifiez avant "
                                     "de les renvoyer depuis WhatsApp > Consulter l'etat des messages WhatsApp.");
            ui.warning(text + laisses);
        }
    } catch (const ParloError& e) {
        // Reached for errors outside the send itself, such as a failure while loading or storing.
        // The progress window is local to the try block, so it is already destroyed when this
        // dialog opens.
        ShowWhatsAppError(e.message());
    }
}

// Builds the text for a send that broke off after the messages were stored. It works out the
// progress from the database, because the exception prevented SendPendingWhatsAppBulks from
// returning a count.
QString TFormEnvoieMessageWhatsApp::SendInterruptedText(int Generated, const QStringList& Bulks,
                                                        const QString& Error) const
{
    // The bulks of the run that no longer wait were sent; one that was being posted when
    // the error came may have reached the gateway although it still waits here.
    QString sent;
    // The same trouble that stopped the send may also make this query fail. A second error is
    // therefore turned into a sentence, so that the first one still reaches the user.
    try {
        const QStringList waiting = TWhatsAppMessage::GetWaitingBulkIds(Annee);
        int done = 0;
        // Counts the run's bulks that are absent from the waiting list. With 4 bulks created and 1
        // of them still waiting, the text says 3 out of 4.
        for (const QString& bulk : Bulks)
            if (!waiting.contains(bulk))
                ++done;
        sent = QString::number(done) + tr(" lot(s) sur ") + QString::number(Bulks.size())
            + tr(" envoye(s) avant l'erreur.");
    } catch (const ParloError&) {
        sent = tr("Le nombre de lots envoyes avant l'erreur n'a pas pu etre relu.");
    }
    return tr("Une erreur est survenue pendant l'envoi des messages WhatsApp.\r\n") + Error
        + QStringLiteral("\r\n\r\n") + QString::number(Generated)
        + tr(" message(s) genere(s) et enregistre(s) en ") + QString::number(Bulks.size())
        + tr(" lot(s) ; ") + sent + QStringLiteral("\r\n")
        + tr("Les autres restent en attente ; le lot en cours d'envoi au moment de l'erreur a peut-etre ete "
                         "recu par le serveur : consultez le menu WhatsApp > Consulter l'etat des messages avant de "
                         "renvoyer les messages en attente.");
}

// Opens the dialog modally and returns when it is closed. The form lives on the stack, so it and
// its child widgets are destroyed on return.
void OpenEnvoieMessageWhatsApp(QWidget* parent, const QString& Annee, const QString& ApplicationTitle)
{
    TFormEnvoieMessageWhatsApp form(Annee, parent);
    form.setWindowTitle(ApplicationTitle + TFormEnvoieMessageWhatsApp::tr(" -- Envoyer un message WhatsApp"));
    CenterForm(&form);
    // Must come before exec(), which blocks until the dialog closes; otherwise the user would face
    // empty lists.
    form.FormCreate();
    form.exec();
}

} // namespace parlo
