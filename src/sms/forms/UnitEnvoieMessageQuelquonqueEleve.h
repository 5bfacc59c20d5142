#pragma once
// Free-text SMS to students chosen one by one (campaign types 13 and 100): the list is
// narrowed by section, level, class and good standing, the user ticks the students, and
// the campaign's text goes to each one's phone.

#include "sms/SmsGroup.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace parlo {

struct SessionState;
class TClassCascade;
class TMessagePreviewPanel;
class TTriStateSelection;
struct TSmsRecipient;

class TUnitEnvoieMessageQuelquonqueEleveForm : public QDialog {
    Q_OBJECT
public:
    explicit TUnitEnvoieMessageQuelquonqueEleveForm(SessionState& session, QWidget* parent = nullptr);
    ~TUnitEnvoieMessageQuelquonqueEleveForm() override;

    QComboBox* ComboBoxSection = nullptr;                 // "Section :"
    QComboBox* ComboBoxNiveau = nullptr;                  // "Niveau :"
    QComboBox* ComboBoxClasse = nullptr;                  // "Classe : "
    QCheckBox* CheckBoxElevesEnRegleUniquement = nullptr; // "Elèves en règle uniquement"
    QListWidget* CheckListBoxEleves = nullptr;            // one TCEleve per item
    QCheckBox* CheckBoxElevesSelectionner = nullptr;      // "Tout sélectionner", three states
    QLabel* LabelSelection = nullptr;                     // selection count
    QLineEdit* EditObjet = nullptr;                       // "Objet : "
    TMessagePreviewPanel* GroupBoxApercu = nullptr;       // the message of the current ticked student
    QPushButton* BitBtn1 = nullptr;                       // "&Générer les SMS"
    QPushButton* BitBtn2 = nullptr;                       // "&Fermer"

    // The campaign, and the one-SMS-per-number option of the chooser that opened the screen.
    std::shared_ptr<TSmsGroup> SmsGroup;
    bool UnSmsParNumero = true;

    // What the chooser does before showing the screen: every section, every level and every
    // class with their "all" entries selected, and the student list.
    void InitData();

    void refreshListEleves();
    void ComboBoxSectionChange();
    void ComboBoxNiveauChange();
    void ComboBoxClasseChange();
    void CheckBoxElevesEnRegleUniquementClick();
    void CheckListBoxElevesClick();
    void CheckBoxElevesSelectionnerClick();
    void BitBtn1Click();

    // The preview of the campaign's message for the ticked students (the current one
    // shown), after a change of ticks, of the current student or of the campaign.
    void RefreshPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The ticked students in list order with the text each one receives.
    QList<TSmsRecipient> tickedRecipients() const;

    SessionState& m_session;
    TClassCascade* m_cascade = nullptr;
    TTriStateSelection* m_selection = nullptr;
};

} // namespace parlo
