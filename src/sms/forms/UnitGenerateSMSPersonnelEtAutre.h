#pragma once
// SMS to staff and other contacts (campaign type 110): the contacts of a group or of every
// group, filtered by name, ticked one by one; each gets the campaign's text with his name.

#include "sms/SMS.h"
#include "sms/SmsGroup.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace parlo {

struct SessionState;
class TMessagePreviewPanel;
class TTriStateSelection;
struct TSmsRecipient;

class TFormGenerateSMSPersonnelEtAutre : public QDialog {
    Q_OBJECT
public:
    explicit TFormGenerateSMSPersonnelEtAutre(SessionState& session, QWidget* parent = nullptr);
    ~TFormGenerateSMSPersonnelEtAutre() override;

    QComboBox* ComboBoxContactGroup = nullptr;          // "Groupe de contact :"
    QLineEdit* EditNameOrPhoneNumber = nullptr;         // "Nom du contact :"
    QListWidget* CheckListBoxContact = nullptr;         // one TCContact per item
    QCheckBox* CheckBoxContactToutSelectionner = nullptr; // "Tout sélectionner", three states
    TMessagePreviewPanel* GroupBoxApercu = nullptr;     // the message of the current ticked contact
    QPushButton* BitBtn1 = nullptr;                     // "&Générer"
    QPushButton* BitBtn2 = nullptr;                     // "&Fermer"

    // The campaign.
    std::shared_ptr<TSmsGroup> SmsGroup;

    // What the chooser does before showing the screen: the groups with "Tous les groupes"
    // selected, the name filter emptied and the contact list loaded.
    void InitData();

    void RefreshListBoxContact();
    // The SMS of the checked contacts, in list order, leaving out the numbers the campaign
    // already holds.
    void initMessageForContacts(const QString& SenderName, TSMSList& ListeSMS);

    void ComboBoxContactGroupChange();
    void EditNameOrPhoneNumberChange();
    void CheckListBoxContactClick();
    void CheckBoxContactToutSelectionnerClick();
    void BitBtn1Click();

    // The preview of the campaign's message for the ticked contacts (the current one shown).
    void RefreshPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The ticked contacts in list order with the text each one receives.
    QList<TSmsRecipient> tickedRecipients() const;

    SessionState& m_session;
    TTriStateSelection* m_selection = nullptr;
};

} // namespace parlo
