/*
 * Runs a modal dialog that sends a campaign's text to contacts picked from a list. The group and
 * the name typed are filters: a change in either leads to RefreshListBoxContact, which queries
 * again and refills the list while keeping the ticks. The opener sets SmsGroup and calls InitData
 * before showing the screen. On confirmation, RunSmsGeneration gets a callback to
 * initMessageForContacts, which builds the batch from the ticked rows through tickedRecipients,
 * the method that also feeds the preview.
 */
#include "sms/forms/UnitGenerateSMSPersonnelEtAutre.h"

#include "ui/formutils.h"
#include "data/errors.h"
#include "data/session.h"
#include "platform/dialogs.h"
#include "sms/CContact.h"
#include "sms/GenerationSMS.h"
#include "sms/MessageLibre.h"
#include "sms/forms/GenerationWidgets.h"
#include "ui/TriStateSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlo {

// The session is kept by reference and must outlive the dialog. The contact list stays empty until
// RefreshListBoxContact runs, normally through InitData.
TFormGenerateSMSPersonnelEtAutre::TFormGenerateSMSPersonnelEtAutre(SessionState& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormGenerateSMSPersonnelEtAutre"));
    setModal(true);

    ComboBoxContactGroup = new QComboBox(this);
    ComboBoxContactGroup->setObjectName(QStringLiteral("ComboBoxContactGroup"));
    EditNameOrPhoneNumber = new QLineEdit(this);
    EditNameOrPhoneNumber->setObjectName(QStringLiteral("EditNameOrPhoneNumber"));
    CheckListBoxContact = new QListWidget(this);
    CheckListBoxContact->setObjectName(QStringLiteral("CheckListBoxContact"));
    CheckListBoxContact->setMinimumSize(420, 220);
    CheckBoxContactToutSelectionner = new TTriStateCheckBox(tr("Tout sélectionner"), this);
    CheckBoxContactToutSelectionner->setObjectName(QStringLiteral("CheckBoxContactToutSelectionner"));
    GroupBoxApercu = new TMessagePreviewPanel(this);
    BitBtn1 = new QPushButton(tr("&Générer"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter typed in the name filter would press an auto-default button of the dialog; with this
    // off on both buttons it neither generates nor closes.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(tr("&Fermer"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* labelGroupe = new QLabel(tr("Groupe de contact :"), this);
    labelGroupe->setObjectName(QStringLiteral("LabelGroupe"));
    auto* labelNom = new QLabel(tr("Nom du contact :"), this);
    labelNom->setObjectName(QStringLiteral("LabelNom"));
    auto* filters = new QGridLayout;
    filters->addWidget(labelGroupe, 0, 0);
    filters->addWidget(ComboBoxContactGroup, 0, 1);
    filters->addWidget(labelNom, 1, 0);
    filters->addWidget(EditNameOrPhoneNumber, 1, 1);
    filters->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new TSendTimeChooser(this));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(CheckBoxContactToutSelectionner);
    layout->addWidget(CheckListBoxContact, 1);
    layout->addWidget(GroupBoxApercu);
    layout->addLayout(buttons);

    // This signal also fires when code changes the selection, not just the user, which is why
    // InitData blocks it while filling the list.
    connect(ComboBoxContactGroup, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { ComboBoxContactGroupChange(); }); });
    // Fires at each change of the text, so every character typed runs the contact query again.
    connect(EditNameOrPhoneNumber, &QLineEdit::textChanged, this,
            [this] { RunGuarded([this] { EditNameOrPhoneNumberChange(); }); });
    // The group and the name only filter one list of contacts: a contact keeps his tick
    // while he is hidden, and a reload ticks nobody the user did not tick.
    m_selection = new TTriStateSelection(CheckListBoxContact, CheckBoxContactToutSelectionner, nullptr,
                                         TTriStateSelection::ReloadTicks::KeepTicks);
    m_selection->OnChanged = [this] { RefreshPreview(); };
    // The preview shows the current row's message, so it has to follow the selection as well as
    // the ticks.
    connect(CheckListBoxContact, &QListWidget::currentItemChanged, this, [this] { RefreshPreview(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

TFormGenerateSMSPersonnelEtAutre::~TFormGenerateSMSPersonnelEtAutre()
{
    // Both releases need the widgets alive: the child widgets are deleted later, by the base class
    // destructor.
    FreeCheckListBoxObjects(CheckListBoxContact);
    TCCGroup::FreeComboboxCGroup(ComboBoxContactGroup);
}

void TFormGenerateSMSPersonnelEtAutre::InitData()
{
    {
        // Filling the groups and emptying the name would otherwise each set off a reload, the
        // first with the old name still in the filter. The blockers end with the inner braces, and
        // the single call below loads the list once with both filters in their final state.
        const QSignalBlocker groups(ComboBoxContactGroup);
        const QSignalBlocker name(EditNameOrPhoneNumber);
        TCCGroup::LoadComboboxCGroup(ComboBoxContactGroup, m_session.Annee, true);
        EditNameOrPhoneNumber->clear();
    }
    RefreshListBoxContact();
}

// Turns the two filters into a query, then refills the list. The query runs before Reload, so if
// it throws, the present rows stay.
void TFormGenerateSMSPersonnelEtAutre::RefreshListBoxContact()
{
    // Left unset, the group puts no restriction on the query. That is the case for row 0, the "all
    // groups" entry, and for index -1 in an empty list; row 2 holding a group with ID 7 gives
    // group = 7.
    std::optional<int> group;
    if (ComboBoxContactGroup->currentIndex() > 0)
        if (const auto g = SelectedComboObject<TCCGroup>(ComboBoxContactGroup))
            group = g->GetID();
    const QList<std::shared_ptr<TCContact>> contacts =
        GetContactsMessageLibre(m_session.Annee, group, EditNameOrPhoneNumber->text());

    m_selection->Reload([&] {
        for (const std::shared_ptr<TCContact>& contact : contacts) {
            QListWidgetItem* item = AddCheckListItem(CheckListBoxContact, contact->GetName(), contact);
            // Each reload creates rows from newly queried contacts, so the ID, not the object or
            // the name, is what recognises a contact from one reload to the next. The key must
            // stay unique per contact: two contacts may share a name, and a shared key would mix
            // up their ticks.
            item->setData(SelectionKeyRole, QString::number(contact->GetID()));
        }
    });
    RefreshPreview();
}

// Reads the rows now in the list, in order, and fills the campaign's mask for each ticked one. A
// row without a contact object is skipped, and without a campaign the mask is empty.
QList<TSmsRecipient> TFormGenerateSMSPersonnelEtAutre::tickedRecipients() const
{
    const QString mask = SmsGroup ? SmsGroup->GetTemplateSMS() : QString();
    QList<TSmsRecipient> recipients;
    for (int i = 0; i < CheckListBoxContact->count(); ++i) {
        if (CheckListBoxContact->item(i)->checkState() != Qt::Checked)
            continue;
        const auto contact = CheckListObject<TCContact>(CheckListBoxContact, i);
        if (!contact)
            continue;
        // A contact has no matricule, so that field is empty and the contact ID identifies him;
        // the student screen does the reverse, with -1 as the ID.
        recipients.append({contact->GetPhone(), QString(), contact->GetID(), FillMaskContact(mask, *contact)});
    }
    return recipients;
}

void TFormGenerateSMSPersonnelEtAutre::RefreshPreview()
{
    GroupBoxApercu->Show(PreviewMessage(SmsGroup ? SmsGroup->GetTemplateSMS() : QString(), tickedRecipients(),
                                        CurrentTickedIndex(CheckListBoxContact)));
}

// Assigning SmsGroup triggers nothing by itself, so a preview drawn during InitData may predate
// the campaign.
void TFormGenerateSMSPersonnelEtAutre::showEvent(QShowEvent* event)
{
    // The chooser sets the campaign after the lists are loaded.
    RefreshPreview();
    QDialog::showEvent(event);
}

// Called back by RunSmsGeneration, which supplies the sender name. The ticks are read at that
// moment, not when the button is pressed, and the previous content of ListeSMS is replaced, not
// added to.
void TFormGenerateSMSPersonnelEtAutre::initMessageForContacts(const QString& SenderName, TSMSList& ListeSMS)
{
    const QList<TSmsRecipient> recipients = tickedRecipients();
    // The campaign test applies whatever the chooser's option; contact SMS have no subject.
    ListeSMS = BuildSmsBatch(recipients, TPhoneNumberRule::CampaignOnly, SmsGroup, SenderName, QString());
}

void TFormGenerateSMSPersonnelEtAutre::ComboBoxContactGroupChange() { RefreshListBoxContact(); }

void TFormGenerateSMSPersonnelEtAutre::EditNameOrPhoneNumberChange() { RefreshListBoxContact(); }

void TFormGenerateSMSPersonnelEtAutre::CheckListBoxContactClick() { m_selection->ListClicked(); }

void TFormGenerateSMSPersonnelEtAutre::CheckBoxContactToutSelectionnerClick() { m_selection->BoxClicked(); }

// Checks the selection, settles the sending time, asks for confirmation, then generates. Each
// early return comes before RunSmsGeneration, so a refusal at any step creates no SMS.
void TFormGenerateSMSPersonnelEtAutre::BitBtn1Click()
{
    // The box is unchecked when nothing is ticked; a partial selection gives the partially checked
    // state and passes.
    if (CheckBoxContactToutSelectionner->checkState() == Qt::Unchecked) {
        platform::dialogs().warning(tr("Vous devez sélectionner au moins un Contact."));
        return;
    }
    // Must stay at method level: what ScheduleFromScreen puts in it has to last until
    // RunSmsGeneration has returned.
    std::optional<schedule::ScheduledStorage> scheduled;
    if (!ScheduleFromScreen(this, scheduled))
        return;
    if (!platform::dialogs().confirm(generation::ConfirmationText(SmsGroup, m_selection->checkedCount())))
        return;
    TGenerationProgressWindow progress(this);
    // The campaign is not an argument here: it reaches the batch through initMessageForContacts,
    // which passes SmsGroup to BuildSmsBatch. The lambda captures the dialog, so the dialog must
    // exist for as long as the generation runs.
    RunSmsGeneration(m_session.Annee,
                     [this](const QString& sender, TSMSList& batch) { initMessageForContacts(sender, batch); },
                     progress.callback());
}

} // namespace parlo
