#pragma once
// The WhatsApp composition screen: one school occasion (an active gateway template) turned
// into template messages to the parents' numbers of the ticked students or receipts,
// stored in one batch and sent at once.

#include "whatsapp/WhatsAppRecipients.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace parlo {

class TTriStateCheckBox;

class TFormEnvoieMessageWhatsApp : public QDialog {
    Q_OBJECT
public:
    TFormEnvoieMessageWhatsApp(const QString& Annee, QWidget* parent = nullptr);

    QComboBox* ComboBoxSection = nullptr;
    QComboBox* ComboBoxNiveau = nullptr;
    QComboBox* ComboBoxClasse = nullptr;
    QComboBox* ComboBoxTemplate = nullptr;
    QLabel* LabelDate = nullptr;
    QDateEdit* DateTimePickerDate = nullptr;
    QLabel* LabelHeure = nullptr;
    QLineEdit* EditHeure = nullptr;
    QLabel* LabelSalle = nullptr;
    QLineEdit* EditSalle = nullptr;
    QGroupBox* RadioGroupPeriode = nullptr;
    QButtonGroup* PeriodeButtons = nullptr;
    QComboBox* ComboBoxNumeroPeriode = nullptr;
    TTriStateCheckBox* CheckBoxElevesSelectionner = nullptr;
    QCheckBox* CheckBoxAutoriserDoublons = nullptr;
    QListWidget* CheckListBoxEleves = nullptr;
    QLabel* LabelSelection = nullptr;
    QLabel* LabelFrais = nullptr;
    QListWidget* CheckListBoxFrais = nullptr;
    QGroupBox* RadioGroupStatutReglement = nullptr;
    QButtonGroup* StatutButtons = nullptr;
    QLabel* LabelLibelleFrais = nullptr;
    QLineEdit* EditLibelleFrais = nullptr;
    QPushButton* ButtonEnvoyer = nullptr;
    QPushButton* ButtonFermer = nullptr;

    QString Annee;
    QString NomEtablissement;

    // Fills the filters and the templates, reads the school's name, sets the inputs and
    // loads the lists; raises on error.
    void FormCreate();

    QString GetSelectedTemplateName() const;
    QString GetSelectedFraisIds() const;
    QString GetSelectedFraisLibelles() const;
    int PeriodeIndex() const;
    void SetPeriodeIndex(int index);
    void SetStatutReglementIndex(int index);

    void LoadFrais();
    void RefreshLists();
    void LoadRecipients();
    void LoadStudents();
    void LoadStudentsWithBalance();
    void LoadReceipts();
    void UpdateOccasionControls();

    void ComboBoxSectionChange();
    void ComboBoxNiveauChange();
    void ComboBoxTemplateChange();
    void RadioGroupPeriodeClick();
    void CheckBoxElevesSelectionnerClick();
    void CheckListBoxElevesClickCheck();
    void ButtonEnvoyerClick();

private:
    // The error of a send that stopped after the messages were stored: what was stored,
    // how many of the run's bulks left before the error, and what to check first.
    QString SendInterruptedText(int Generated, const QStringList& Bulks, const QString& Error) const;

    int SelectedSectionId() const;
    TWhatsAppRecipientFiltre Filtre() const;
    QList<std::shared_ptr<TCFrais>> CheckedFrais() const;
    void ShowSelection();
    void Guarded(const std::function<void()>& handler);
    bool m_filling = false;
};

} // namespace parlo
