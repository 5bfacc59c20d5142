#pragma once
// Average messages (campaign types 1, 2, 3): each student of one class gets his average and
// rank for the campaign's sequence, term or year, with the class statistics.

#include "sms/SmsGroup.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace parlo {

struct SessionState;
class TClassCascade;
class TMessagePreviewPanel;
struct TSmsRecipient;

class TFormEnvoieMessageEvaluation : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnvoieMessageEvaluation(SessionState& session, QWidget* parent = nullptr);
    ~TFormEnvoieMessageEvaluation() override;

    QLabel* LabelTitre = nullptr;            // the campaign's title
    QComboBox* ComboBoxSection = nullptr;    // "Section :"
    QComboBox* ComboBoxNiveau = nullptr;     // "Niveau :"
    QComboBox* ComboBoxClasse = nullptr;     // "Classe : "
    QLineEdit* EditObjectDuMessage = nullptr; // "Object :"
    TMessagePreviewPanel* GroupBoxApercu = nullptr; // the message of the first student of the class
    QPushButton* BitBtnEnvoyer = nullptr;    // "&Génerer les SMS"
    QPushButton* BitBtnFermer = nullptr;     // "&Fermer"

    std::shared_ptr<TSmsGroup> SmsGroup;
    bool UnSmsParNumero = true;

    // What the chooser does once SmsGroup is set: the sections, the levels of the first,
    // the classes of the first level, each first entry selected; the campaign's title.
    void InitData();

    void ComboBoxSectionChange();
    void ComboBoxNiveauChange();
    void BitBtnEnvoyerClick();
    void BitBtnFermerClick();

    // The preview of the campaign's message for the students of the chosen class still to
    // message (the first one shown), after a change of class.
    void RefreshPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The students of the chosen class not yet messaged in the campaign, with the text
    // each one receives; none without a class or a campaign.
    QList<TSmsRecipient> classRecipients() const;

    SessionState& m_session;
    TClassCascade* m_cascade = nullptr;
};

} // namespace parlo
