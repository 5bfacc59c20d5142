#pragma once
// Fee messages (campaign types 10, 11, 12): the receipts of a period confirmed to the
// parents (10), or the students who still owe on the chosen fees reminded of a deadline
// (11) or told they are insolvent (12). The recipients are narrowed by section, level and
// class and ticked one by one.

#include "sms/GenerationSMS.h"
#include "sms/SMS.h"
#include "sms/SmsGroup.h"

#include <QDialog>
#include <QList>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace parlo {

struct SessionState;
class TClassCascade;
class TMessagePreviewPanel;
class TTriStateSelection;

class TFormEnvoieMessageAlerteVersement : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnvoieMessageAlerteVersement(SessionState& session, QWidget* parent = nullptr);
    ~TFormEnvoieMessageAlerteVersement() override;

    QComboBox* ComboBoxSection = nullptr;            // "Section :"
    QComboBox* ComboBoxNiveau = nullptr;             // "Niveau :"
    QComboBox* ComboBoxClasse = nullptr;             // "Classe : "
    QGroupBox* GroupBox1 = nullptr;                  // "Période"
    QDateEdit* DateTimePickerDebutPeriode = nullptr; // "Du :"
    QDateEdit* DateTimePickerFinPeriode = nullptr;   // "Au :"
    QGroupBox* RadioGroupTris = nullptr;             // "Tris"
    QRadioButton* RadioButtonOrdreAlphabetique = nullptr; // index 0
    QRadioButton* RadioButtonNumeroRecu = nullptr;        // index 1
    QListWidget* CheckListBoxRecu = nullptr;         // receipts (10) or students (11, 12)
    QCheckBox* CheckBoxRecuToutSelectionner = nullptr; // "Tout sélectionner", three states
    QLabel* LabelSelection = nullptr;                // "Sélection : n"
    QLineEdit* EditObjet = nullptr;                  // "Objet : "
    QGroupBox* GroupBoxListeFrais = nullptr;         // "Sélectionner les frais concernés"
    QListWidget* CheckListBoxFrais = nullptr;        // the fees (11, 12)
    QCheckBox* CheckAllCheckBox = nullptr;           // "Tout sélectioner"
    TMessagePreviewPanel* GroupBoxApercu = nullptr;  // the message of the current ticked recipient
    QPushButton* BitBtn1 = nullptr;                  // "&Générer les SMS"
    QPushButton* BitBtn2 = nullptr;                  // "&Fermer"

    // The campaign, and the one-SMS-per-number option of the chooser that opened the screen.
    std::shared_ptr<TSmsGroup> SmsGroup;
    bool UnSmsParNumero = true;

    // What the chooser does once SmsGroup is set: every section, level and class with the
    // "all" entries selected; type 10: the period from Monday of this week to today and the
    // receipts; types 11 and 12: the fees, then the students who owe.
    void InitData();

    // The index of the sort chosen in "Tris".
    int RadioGroupTrisItemIndex() const;

    void RefreshListBoxFrais();
    void initCheckBoxListRecuVersement();
    void initCheckBoxListRappelDateLimiteVersement();
    // The ids of the ticked fees joined by ", ".
    QString getListeIDFrais() const;
    void initMessageRecuVersement(const QString& SenderName, TSMSList& ListeSMS);
    void initMessageRappelDateLimiteVersement(const QString& SenderName, TSMSList& ListeSMS);
    void initMessageEleveInsolvable(const QString& SenderName, TSMSList& ListeSMS);

    void ComboBoxSectionChange();
    void ComboBoxNiveauChange();
    void ComboBoxClasseChange();
    void DateTimePickerDebutPeriodeChange();
    void DateTimePickerFinPeriodeChange();
    void RadioGroupTrisClick();
    void CheckAllCheckBoxClick();
    void CheckListBoxFraisClick();
    void CheckListBoxRecuClick();
    void CheckBoxRecuToutSelectionnerClick();
    void BitBtn1Click();

    // The preview of the campaign's message for the ticked recipients (the current one
    // shown); the amounts of the reminders are read for all of them together.
    void RefreshPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The ticked recipients in list order with the text each one receives (types 11 and
    // 12: those who still owe; PaidUp, when given, receives how many ticked students were
    // paid up since the list was read; WithReduction, when given, the index of the first
    // recipient granted a reduction, -1 when none is).
    QList<TSmsRecipient> tickedRecipients(int* PaidUp = nullptr, int* WithReduction = nullptr) const;

    int typeSms() const;
    bool estRecu() const { return typeSms() == 10; }
    // After a change of the chosen class: receipts (10), or fees then students (11, 12).
    void reloadForClass();
    void reloadRecipients();
    QList<int> idsFrais() const;
    // Types 11 and 12 build their messages the same way.
    void initMessageRappel(const QString& SenderName, TSMSList& ListeSMS);
    void appendBatch(const QList<TSmsRecipient>& recipients, const QString& SenderName, TSMSList& ListeSMS);

    SessionState& m_session;
    TClassCascade* m_cascade = nullptr;
    TTriStateSelection* m_selection = nullptr;
    TTriStateSelection* m_frais = nullptr;
    QButtonGroup* m_tris = nullptr;
};

namespace versements {
inline const char* const kRecuRequis = QT_TRANSLATE_NOOP("parlo::TFormEnvoieMessageAlerteVersement", "Vous devez sélectionner au moins un Reçu.");
// The summary line of the ticked students who were paid up when the reminders were built.
inline const char* const kEnRegle = QT_TRANSLATE_NOOP("parlo::TFormEnvoieMessageAlerteVersement", "Élèves à jour de leurs paiements depuis l'affichage de la liste (écartés)");
inline const char* const kAucuneClasse = QT_TRANSLATE_NOOP("parlo::TFormEnvoieMessageAlerteVersement", "Aucune classe à sélectionner.");
} // namespace versements

} // namespace parlo
