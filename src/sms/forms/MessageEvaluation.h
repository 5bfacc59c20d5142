#pragma once
// Evaluation mark messages (campaign type 17): each student of one class gets his mark and
// rank in one evaluation of a sequence, chosen on the screen, with the class statistics.

#include "sms/SmsGroup.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QPushButton;

namespace parlo {

struct SessionState;
class TClassCascade;
class TMessagePreviewPanel;
struct TSmsRecipient;

class TFormMessageEvaluation : public QDialog {
    Q_OBJECT
public:
    explicit TFormMessageEvaluation(SessionState& session, QWidget* parent = nullptr);
    ~TFormMessageEvaluation() override;

    QComboBox* ComboBoxSection = nullptr;    // "Section :"
    QComboBox* ComboBoxNiveau = nullptr;     // "Niveau :"
    QComboBox* ComboBoxClasse = nullptr;     // "Classe : "
    QComboBox* ComboBoxSequence = nullptr;   // "Sequence :", "1" to "6"
    QComboBox* ComboBoxEvaluation = nullptr; // "Evaluation :"
    TMessagePreviewPanel* GroupBoxApercu = nullptr; // the message of the first student of the class
    QPushButton* BitBtnEnvoyer = nullptr;    // "&Génerer les SMS"
    QPushButton* BitBtnFermer = nullptr;     // "&Fermer"

    std::shared_ptr<TSmsGroup> SmsGroup;
    bool UnSmsParNumero = true;

    // What the chooser does: the class lists (first entries selected), then the
    // evaluations of the class for sequence "1".
    void InitData();

    void LoadCOmboboxEvaluation();
    void ComboBoxSectionChange();
    void ComboBoxNiveauChange();
    void ComboBoxClasseChange();
    void ComboBoxSequenceChange();
    void BitBtnEnvoyerClick();
    void BitBtnFermerClick();

    // The preview of the campaign's message for the students of the chosen class still to
    // message (the first one shown), after a change of class or evaluation.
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
