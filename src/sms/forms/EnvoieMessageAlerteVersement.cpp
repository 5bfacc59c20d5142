/*
 * Builds and runs the dialog that generates SMS about fee payments: receipts for a period, or
 * reminders to students who owe the ticked fees, as estRecu() decides. The class filter, with the
 * dates and sort order or with the ticked fees, determines the recipient list. Its ticked lines go
 * through tickedRecipients(), which serves both the preview and the generation, so both fill the
 * mask the same way. SmsGroup supplies the mask, language and type. InitData() must follow
 * construction to fill the lists, and BitBtn1Click hands RunSmsGeneration a function that fills
 * the batch.
 */
#include "sms/forms/EnvoieMessageAlerteVersement.h"

#include "data/errors.h"
#include "data/session.h"
#include "platform/dialogs.h"
#include "sms/AlerteVersement.h"
#include "sms/forms/GenerationWidgets.h"
#include "ui/ClassCascade.h"
#include "ui/TriStateSelection.h"
#include "ui/formutils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace parlo {

TFormEnvoieMessageAlerteVersement::TFormEnvoieMessageAlerteVersement(SessionState& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormEnvoieMessageAlerteVersement"));
    setModal(true);

    ComboBoxSection = named<QComboBox>(QStringLiteral("ComboBoxSection"), this);
    ComboBoxNiveau = named<QComboBox>(QStringLiteral("ComboBoxNiveau"), this);
    ComboBoxClasse = named<QComboBox>(QStringLiteral("ComboBoxClasse"), this);

    GroupBox1 = named<QGroupBox>(QStringLiteral("GroupBox1"), this, tr("Période"));
    DateTimePickerDebutPeriode = named<QDateEdit>(QStringLiteral("DateTimePickerDebutPeriode"), GroupBox1);
    DateTimePickerFinPeriode = named<QDateEdit>(QStringLiteral("DateTimePickerFinPeriode"), GroupBox1);
    for (QDateEdit* picker : {DateTimePickerDebutPeriode, DateTimePickerFinPeriode}) {
        picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        picker->setCalendarPopup(true);
    }
    auto* periode = new QHBoxLayout(GroupBox1);
    periode->addWidget(named<QLabel>(QStringLiteral("LabelDu"), GroupBox1, tr("Du :")));
    periode->addWidget(DateTimePickerDebutPeriode);
    periode->addWidget(named<QLabel>(QStringLiteral("LabelAu"), GroupBox1, tr("Au :")));
    periode->addWidget(DateTimePickerFinPeriode);

    RadioGroupTris = named<QGroupBox>(QStringLiteral("RadioGroupTris"), this, tr("Tris"));
    RadioButtonOrdreAlphabetique = named<QRadioButton>(QStringLiteral("RadioButtonOrdreAlphabetique"), RadioGroupTris,
                                                       tr("Ordre alphabétique ( nom)"));
    RadioButtonNumeroRecu = named<QRadioButton>(QStringLiteral("RadioButtonNumeroRecu"), RadioGroupTris,
                                                tr("Numéro de reçu croissant"));
    RadioButtonOrdreAlphabetique->setChecked(true);
    m_tris = new QButtonGroup(this);
    // These ids are what RadioGroupTrisItemIndex() returns, and initCheckBoxListRecuVersement()
    // compares that with 1 to sort by receipt number. Changing an id here without changing that
    // test would change the order of the list.
    m_tris->addButton(RadioButtonOrdreAlphabetique, 0);
    m_tris->addButton(RadioButtonNumeroRecu, 1);
    auto* tris = new QVBoxLayout(RadioGroupTris);
    tris->addWidget(RadioButtonOrdreAlphabetique);
    tris->addWidget(RadioButtonNumeroRecu);

    CheckListBoxRecu = named<QListWidget>(QStringLiteral("CheckListBoxRecu"), this);
    CheckListBoxRecu->setMinimumSize(640, 220);
    CheckBoxRecuToutSelectionner =
        named<TTriStateCheckBox>(QStringLiteral("CheckBoxRecuToutSelectionner"), this, tr("Tout sélectionner"));
    LabelSelection = named<QLabel>(QStringLiteral("LabelSelection"), this, tr("Sélection : 0"));
    EditObjet = named<QLineEdit>(QStringLiteral("EditObjet"), this);
    SetupSubjectEdit(EditObjet);

    GroupBoxListeFrais = named<QGroupBox>(QStringLiteral("GroupBoxListeFrais"), this,
                                          tr("Sélectionner les frais concernés"));
    CheckListBoxFrais = named<QListWidget>(QStringLiteral("CheckListBoxFrais"), GroupBoxListeFrais);
    CheckAllCheckBox = named<TTriStateCheckBox>(QStringLiteral("CheckAllCheckBox"), GroupBoxListeFrais,
                                                tr("Tout sélectioner"));
    CheckAllCheckBox->setCheckState(Qt::Checked);
    auto* frais = new QVBoxLayout(GroupBoxListeFrais);
    frais->addWidget(CheckAllCheckBox);
    frais->addWidget(CheckListBoxFrais);

    GroupBoxApercu = new TMessagePreviewPanel(this);
    BitBtn1 = named<QPushButton>(QStringLiteral("BitBtn1"), this, tr("&Générer les SMS"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so pressing Enter in the
    // subject field could start the generation or close the window.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = named<QPushButton>(QStringLiteral("BitBtn2"), this, tr("&Fermer"));
    BitBtn2->setAutoDefault(false);

    auto* filters = new QGridLayout;
    filters->addWidget(named<QLabel>(QStringLiteral("LabelSection"), this, tr("Section :")), 0, 0);
    filters->addWidget(ComboBoxSection, 0, 1);
    filters->addWidget(named<QLabel>(QStringLiteral("LabelNiveau"), this, tr("Niveau :")), 1, 0);
    filters->addWidget(ComboBoxNiveau, 1, 1);
    filters->addWidget(named<QLabel>(QStringLiteral("LabelClasse"), this, tr("Classe : ")), 2, 0);
    filters->addWidget(ComboBoxClasse, 2, 1);
    filters->setColumnStretch(1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(filters, 1);
    top->addWidget(GroupBox1);
    top->addWidget(RadioGroupTris);

    auto* selection = new QHBoxLayout;
    selection->addWidget(CheckBoxRecuToutSelectionner);
    selection->addStretch();
    selection->addWidget(LabelSelection);
    auto* recipients = new QVBoxLayout;
    recipients->addLayout(selection);
    recipients->addWidget(CheckListBoxRecu, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(recipients, 3);
    middle->addWidget(GroupBoxListeFrais, 1);

    auto* objet = new QHBoxLayout;
    objet->addWidget(named<QLabel>(QStringLiteral("LabelObjet"), this, tr("Objet : ")));
    objet->addWidget(EditObjet, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new TSendTimeChooser(this));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(GroupBoxApercu);
    layout->addLayout(objet);
    layout->addLayout(buttons);

    m_cascade = new TClassCascade(ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, m_session.Annee,
                                  TClassCascade::Entries::WithAll, this);
    m_cascade->OnClassChanged = [this] { reloadForClass(); };
    m_selection = new TTriStateSelection(CheckListBoxRecu, CheckBoxRecuToutSelectionner, LabelSelection);
    // The preview depends both on the ticks and on which line is current, so each kind of change
    // refreshes it. RefreshPreview handles ParloError itself.
    m_selection->OnChanged = [this] { RefreshPreview(); };
    connect(CheckListBoxRecu, &QListWidget::currentItemChanged, this, [this] { RefreshPreview(); });
    // The fee list starts with every fee ticked and keeps the user's choice of each fee
    // when a class change reloads it; any change reloads the students who owe.
    m_frais = new TTriStateSelection(CheckListBoxFrais, CheckAllCheckBox, nullptr,
                                     TTriStateSelection::ReloadTicks::KeepTicks);
    m_frais->setNewItemsTicked(true);
    m_frais->OnChanged = [this] { RunGuarded([this] { initCheckBoxListRappelDateLimiteVersement(); }); };

    connect(DateTimePickerDebutPeriode, &QDateEdit::dateChanged, this,
            [this] { RunGuarded([this] { DateTimePickerDebutPeriodeChange(); }); });
    connect(DateTimePickerFinPeriode, &QDateEdit::dateChanged, this,
            [this] { RunGuarded([this] { DateTimePickerFinPeriodeChange(); }); });
    // idClicked is not emitted by setChecked(), so selecting a sort order from code does not
    // reload the list.
    connect(m_tris, &QButtonGroup::idClicked, this, [this] { RunGuarded([this] { RadioGroupTrisClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

// The lists carry the objects attached by AddCheckListItem. They are dealt with here, while the
// list widgets still exist: Qt deletes child widgets later, in the base class destructor.
TFormEnvoieMessageAlerteVersement::~TFormEnvoieMessageAlerteVersement()
{
    FreeCheckListBoxObjects(CheckListBoxRecu);
    FreeCheckListBoxObjects(CheckListBoxFrais);
}

// Gives 0 when there is no campaign or the campaign has no type; BitBtn1Click then takes its last
// branch, as for any id other than 10 and 11.
int TFormEnvoieMessageAlerteVersement::typeSms() const
{
    return SmsGroup && SmsGroup->GetTypeSMS() ? SmsGroup->GetTypeSMS()->GetId() : 0;
}

// The cascade is loaded first because the reload at the end reads its section, level and class as
// the filter.
void TFormEnvoieMessageAlerteVersement::InitData()
{
    m_cascade->Load();
    {
        // The period of the receipts: from Monday of this week to today (shown, disabled,
        // for the reminders too).
        const QDate today = QDate::currentDate();
        // Without the blockers each setDate() would emit dateChanged and reload the recipients,
        // the first time with a new start date and the old end date. The reload at the end does
        // the work once.
        const QSignalBlocker debut(DateTimePickerDebutPeriode);
        const QSignalBlocker fin(DateTimePickerFinPeriode);
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday. A Wednesday gives 1 - 3 = -2, two
        // days back to Monday; a Monday gives 0 and a Sunday -6.
        DateTimePickerDebutPeriode->setDate(today.addDays(1 - today.dayOfWeek()));
        DateTimePickerFinPeriode->setDate(today);
    }
    if (estRecu()) {
        GroupBoxListeFrais->hide();
    } else {
        // The reminder query takes neither dates nor a sort order, so these controls would have no
        // effect.
        DateTimePickerDebutPeriode->setEnabled(false);
        DateTimePickerFinPeriode->setEnabled(false);
        RadioGroupTris->setEnabled(false);
        GroupBoxListeFrais->show();
    }
    reloadForClass();
}

int TFormEnvoieMessageAlerteVersement::RadioGroupTrisItemIndex() const { return m_tris->checkedId(); }

void TFormEnvoieMessageAlerteVersement::reloadForClass()
{
    if (estRecu()) {
        initCheckBoxListRecuVersement();
    } else {
        // The fees come first because the student list is built from the ticked fees. In the other
        // order it would be read with the fees of the previous class.
        RefreshListBoxFrais();
        initCheckBoxListRappelDateLimiteVersement();
    }
}

// Used when the dates or the sort order change. Neither affects which fees exist, so the fee list
// and its ticks are left alone, unlike in reloadForClass().
void TFormEnvoieMessageAlerteVersement::reloadRecipients()
{
    if (estRecu())
        initCheckBoxListRecuVersement();
    else
        initCheckBoxListRappelDateLimiteVersement();
}

void TFormEnvoieMessageAlerteVersement::RefreshListBoxFrais()
{
    const TClassFilter filtre{m_cascade->SectionId(), m_cascade->NiveauCode(), m_cascade->ClasseCode()};
    // The query runs before Reload() touches the widget, so if it raises, the list still shows its
    // former lines. The two recipient lists are filled in the same order.
    const QList<std::shared_ptr<TCFrais>> frais = GetFraisAlerte(m_session.Annee, filtre);
    m_frais->Reload([&] {
        for (const std::shared_ptr<TCFrais>& f : frais) {
            QListWidgetItem* item = AddCheckListItem(CheckListBoxFrais, f->GetLibelle(), f);
            // The fee's id serves as the item's key because it stays the same from one reload to
            // the next, while the items and the objects behind them are created anew.
            item->setData(SelectionKeyRole, QString::number(f->GetId()));
        }
    });
}

void TFormEnvoieMessageAlerteVersement::initCheckBoxListRecuVersement()
{
    const TClassFilter filtre{m_cascade->SectionId(), m_cascade->NiveauCode(), m_cascade->ClasseCode()};
    const QList<std::shared_ptr<TCRecu>> recus =
        GetRecusVersement(m_session.Annee, filtre, DateTimePickerDebutPeriode->date(),
                          DateTimePickerFinPeriode->date(), RadioGroupTrisItemIndex() == 1);
    m_selection->Reload([&] {
        for (const std::shared_ptr<TCRecu>& recu : recus)
            AddCheckListItem(CheckListBoxRecu, RecuItemText(*recu), recu);
    });
    RefreshPreview();
}

void TFormEnvoieMessageAlerteVersement::initCheckBoxListRappelDateLimiteVersement()
{
    const QList<int> ids = idsFrais();
    QList<TEleveRappel> eleves;
    // With no fee ticked nobody can owe one of them, so the query is skipped. Reload() still runs
    // with no students, which empties the list instead of leaving the former lines.
    if (!ids.isEmpty()) {
        const TClassFilter filtre{m_cascade->SectionId(), m_cascade->NiveauCode(), m_cascade->ClasseCode()};
        eleves = GetElevesRappel(m_session.Annee, filtre, ids);
    }
    m_selection->Reload([&] {
        // The attached object is the student, whereas receipt mode attaches the receipt to the
        // same list. Code that reads the list back must ask CheckListObject for the type that fits
        // the mode, as tickedRecipients() does.
        for (const TEleveRappel& eleve : eleves)
            AddCheckListItem(CheckListBoxRecu, EleveRappelItemText(eleve), eleve.Eleve);
    });
    RefreshPreview();
}

QList<int> TFormEnvoieMessageAlerteVersement::idsFrais() const
{
    QList<int> ids;
    for (int i = 0; i < CheckListBoxFrais->count(); ++i)
        if (CheckListBoxFrais->item(i)->checkState() == Qt::Checked)
            if (const auto f = CheckListObject<TCFrais>(CheckListBoxFrais, i))
                ids.append(f->GetId());
    return ids;
}

QString TFormEnvoieMessageAlerteVersement::getListeIDFrais() const
{
    QStringList ids;
    for (const int id : idsFrais())
        ids.append(QString::number(id));
    return ids.join(QStringLiteral(", "));
}

// Adds to ListeSMS and keeps what it already holds. UnSmsParNumero decides whether the
// phone-number rule for the campaign and the run applies or none does.
void TFormEnvoieMessageAlerteVersement::appendBatch(const QList<TSmsRecipient>& recipients, const QString& SenderName,
                                                    TSMSList& ListeSMS)
{
    ListeSMS += BuildSmsBatch(recipients, UnSmsParNumero ? TPhoneNumberRule::CampaignAndRun : TPhoneNumberRule::None,
                              SmsGroup, SenderName, EditObjet->text());
}

// Fills the mask for each ticked line. WithReduction receives the index, in the returned list, of
// a recipient granted a reduction, or -1 when there is none. PaidUp concerns reminders and is not
// written for receipts, nor when no student is ticked, so the caller must initialise it. Either
// pointer may be null.
QList<TSmsRecipient> TFormEnvoieMessageAlerteVersement::tickedRecipients(int* PaidUp, int* WithReduction) const
{
    if (WithReduction)
        *WithReduction = -1;
    const QString mask = SmsGroup ? SmsGroup->GetTemplateSMS() : QString();
    const platform::Language langue = SmsGroup ? SmsGroup->GetLangue() : platform::Language::French;
    // Without a chosen section or level the label is an empty text, and the mask is filled with
    // that.
    const QString section = m_cascade->Section() ? m_cascade->Section()->GetLibelle() : QString();
    const QString niveau = m_cascade->Niveau() ? m_cascade->Niveau()->GetNom() : QString();
    QList<TSmsRecipient> recipients;
    if (estRecu()) {
        for (int i = 0; i < CheckListBoxRecu->count(); ++i) {
            if (CheckListBoxRecu->item(i)->checkState() != Qt::Checked)
                continue;
            const auto recu = CheckListObject<TCRecu>(CheckListBoxRecu, i);
            if (!recu || !recu->GetEleve())
                continue;
            // Taken before the append, the list's size is the index this recipient is about to
            // get: with two already in the list it is 2. The test for a negative value keeps the
            // first one found.
            if (WithReduction && *WithReduction < 0 && recu->GetReduction() > 0)
                *WithReduction = static_cast<int>(recipients.size());
            recipients.append({recu->GetEleve()->GetTelephone(), recu->GetEleve()->GetMatricule(), -1,
                               FillMaskRecu(mask, section, niveau, *recu, langue)});
        }
        return recipients;
    }
    QList<std::shared_ptr<TCEleve>> eleves;
    for (int i = 0; i < CheckListBoxRecu->count(); ++i)
        if (CheckListBoxRecu->item(i)->checkState() == Qt::Checked)
            if (const auto eleve = CheckListObject<TCEleve>(CheckListBoxRecu, i))
                eleves.append(eleve);
    if (eleves.isEmpty())
        return recipients;
    // The fees and the ticked students are passed on together so that what is owed is worked out
    // again now. Students found to be paid up are left out, so the result can be shorter than the
    // ticked list.
    return RecipientsRappel(m_session.Annee, eleves, idsFrais(), mask, section, niveau, PaidUp, WithReduction, langue);
}

// Builds the whole recipient list just as the generation does, then shows one entry. A ParloError
// ends up as a message in the panel beside the raw mask, so a failed preview does not interrupt
// ticking or moving through the list.
void TFormEnvoieMessageAlerteVersement::RefreshPreview()
{
    const QString mask = SmsGroup ? SmsGroup->GetTemplateSMS() : QString();
    try {
        int withReduction = -1;
        const QList<TSmsRecipient> recipients = tickedRecipients(nullptr, &withReduction);
        // The current ticked line's text; without one, a recipient granted a reduction
        // when there is one, whose text shows what the mask says of it.
        const QListWidgetItem* current = CheckListBoxRecu->currentItem();
        const bool currentTicked = current && current->checkState() == Qt::Checked;
        // withReduction is still -1 when nobody has a reduction, and max() turns that into 0, the
        // first recipient.
        int shown = currentTicked ? CurrentTickedIndex(CheckListBoxRecu) : std::max(withReduction, 0);
        if (!estRecu() && currentTicked) {
            // A reminder skips the students paid up since the list was read: find the
            // current student among those who get one.
            shown = 0;
            // The match is made by matricule because positions in the two lists can differ: if the
            // first of three ticked students has paid up, the third is at index 1 among the
            // recipients. When the current student is the one left out, the first recipient is
            // shown.
            if (const auto eleve = CheckListObject<TCEleve>(CheckListBoxRecu, CheckListBoxRecu->row(current)))
                for (int i = 0; i < recipients.size(); ++i)
                    if (recipients[i].Matricule == eleve->GetMatricule())
                        shown = i;
        }
        GroupBoxApercu->Show(PreviewMessage(mask, recipients, shown));
    } catch (const ParloError& e) {
        GroupBoxApercu->ShowUnavailable(mask, e.message());
    }
}

// SmsGroup may have been set or changed since the last refresh, so the panel is brought up to date
// before the base class handles the event.
void TFormEnvoieMessageAlerteVersement::showEvent(QShowEvent* event)
{
    RefreshPreview();
    QDialog::showEvent(event);
}

void TFormEnvoieMessageAlerteVersement::initMessageRecuVersement(const QString& SenderName, TSMSList& ListeSMS)
{
    appendBatch(tickedRecipients(), SenderName, ListeSMS);
}

void TFormEnvoieMessageAlerteVersement::initMessageRappel(const QString& SenderName, TSMSList& ListeSMS)
{
    // Starts at 0 because tickedRecipients() leaves it untouched when no student is ticked. The
    // students skipped as paid up are then reported with their reason, so the difference between
    // ticked lines and messages can be explained.
    int paidUp = 0;
    const QList<TSmsRecipient> recipients = tickedRecipients(&paidUp);
    CountLeftOutForReason(TFormEnvoieMessageAlerteVersement::tr(versements::kEnRegle), paidUp);
    appendBatch(recipients, SenderName, ListeSMS);
}

// Type 11 and the other reminders share one path, initMessageRappel(), so a change there affects
// both. The wording comes from the mask of SmsGroup.
void TFormEnvoieMessageAlerteVersement::initMessageRappelDateLimiteVersement(const QString& SenderName,
                                                                             TSMSList& ListeSMS)
{
    initMessageRappel(SenderName, ListeSMS);
}

void TFormEnvoieMessageAlerteVersement::initMessageEleveInsolvable(const QString& SenderName, TSMSList& ListeSMS)
{
    initMessageRappel(SenderName, ListeSMS);
}

void TFormEnvoieMessageAlerteVersement::ComboBoxSectionChange() { m_cascade->SectionChanged(); }

void TFormEnvoieMessageAlerteVersement::ComboBoxNiveauChange() { m_cascade->NiveauChanged(); }

void TFormEnvoieMessageAlerteVersement::ComboBoxClasseChange() { m_cascade->ClasseChanged(); }

void TFormEnvoieMessageAlerteVersement::DateTimePickerDebutPeriodeChange() { reloadRecipients(); }

void TFormEnvoieMessageAlerteVersement::DateTimePickerFinPeriodeChange() { reloadRecipients(); }

void TFormEnvoieMessageAlerteVersement::RadioGroupTrisClick() { reloadRecipients(); }

void TFormEnvoieMessageAlerteVersement::CheckAllCheckBoxClick()
{
    // The ticks must be settled first, because the reload reads them through idsFrais().
    m_frais->BoxClicked();
    initCheckBoxListRappelDateLimiteVersement();
}

void TFormEnvoieMessageAlerteVersement::CheckListBoxFraisClick()
{
    m_frais->ListClicked();
    initCheckBoxListRappelDateLimiteVersement();
}

void TFormEnvoieMessageAlerteVersement::CheckListBoxRecuClick() { m_selection->ListClicked(); }

void TFormEnvoieMessageAlerteVersement::CheckBoxRecuToutSelectionnerClick() { m_selection->BoxClicked(); }

void TFormEnvoieMessageAlerteVersement::BitBtn1Click()
{
    // The box sums up the list: unchecked means that no line is ticked, while a partly checked box
    // passes because at least one is.
    if (CheckBoxRecuToutSelectionner->checkState() == Qt::Unchecked) {
        platform::dialogs().warning(TFormEnvoieMessageAlerteVersement::tr(versements::kRecuRequis));
        return;
    }
    if (ComboBoxClasse->count() == 0) {
        platform::dialogs().warning(TFormEnvoieMessageAlerteVersement::tr(versements::kAucuneClasse));
        return;
    }
    // Declared at method level so that whatever ScheduleFromScreen puts in it lasts until
    // RunSmsGeneration has returned. A false result ends the method before anything is generated.
    std::optional<schedule::ScheduledStorage> scheduled;
    if (!ScheduleFromScreen(this, scheduled))
        return;
    // The count is that of ticked lines. Fewer SMS may result, since paid-up students are left out
    // and UnSmsParNumero can apply a rule on phone numbers.
    if (!platform::dialogs().confirm(generation::ConfirmationText(SmsGroup, m_selection->checkedCount())))
        return;
    const int type = typeSms();
    TGenerationProgressWindow progress(this);
    RunSmsGeneration(m_session.Annee, [this, type](const QString& sender, TSMSList& batch) {
        // This type picks the method, but tickedRecipients() picks receipts or reminders by
        // estRecu(). The two must agree: the receipt branch passes no paid-up counter, so
        // reminders sent through it would leave skipped students unreported.
        if (type == 10)
            initMessageRecuVersement(sender, batch);
        else if (type == 11)
            initMessageRappelDateLimiteVersement(sender, batch);
        else
            initMessageEleveInsolvable(sender, batch);
    }, progress.callback());
}

} // namespace parlo
