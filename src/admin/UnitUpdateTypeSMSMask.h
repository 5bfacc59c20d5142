#pragma once
// The default mask and the subscription flag of each message type.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace parlo {

struct SessionState;

class TFormUpdateTypeSMSMask : public QDialog {
    Q_OBJECT
public:
    TFormUpdateTypeSMSMask(const SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);
    ~TFormUpdateTypeSMSMask() override;

    QComboBox* ComboBoxTypeSMS = nullptr;      // "Type SMS : "
    QPlainTextEdit* MemoMasque = nullptr;      // "Masque :"
    QLabel* LabelCaracteresRemplaces = nullptr; // the mask's characters the sent text replaces
    QCheckBox* CheckBoxSouscription = nullptr; // "Souscription requise"
    QPushButton* BitBtnInsererChamp = nullptr;
    QPushButton* BitBtnEnregistrer = nullptr;
    QPushButton* BitBtnFermer = nullptr;

    // Fills the type combo and applies the type change. Raises on error.
    void Initialiser();

    void ComboBoxTypeSMSChange();
    void BitBtnInsererChampClick();
    void BitBtnEnregistrerClick();

private:
    const SessionState& m_session;
    QString m_applicationTitle;
};

// "Type de SMS".
void OpenUpdateTypeSMSMask(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent);

} // namespace parlo
