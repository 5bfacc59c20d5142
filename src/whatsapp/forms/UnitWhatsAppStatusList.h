#pragma once
// The list of the stored WhatsApp messages: filters by section, level, class, state,
// template, period and search text; title sorting; the gateway's states refreshed on
// showing and on "Actualiser"; details; deletion of the selected or of every listed row;
// and the composition screen.

#include "admin/ListeSMSCommun.h"
#include "whatsapp/WhatsAppStatusQuery.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace parlo {

class TFormWhatsAppStatusList : public QDialog {
    Q_OBJECT
public:
    TFormWhatsAppStatusList(const QString& Annee, const QString& ApplicationTitle, QWidget* parent = nullptr);

    QComboBox* ComboBoxSection = nullptr;
    QComboBox* ComboBoxNiveau = nullptr;
    QComboBox* ComboBoxClasse = nullptr;
    QComboBox* ComboBoxStatut = nullptr;
    QComboBox* ComboBoxModele = nullptr;
    QLineEdit* EditRecherche = nullptr;
    QCheckBox* CheckBoxPeriode = nullptr;
    QDateEdit* DateTimePickerDebut = nullptr;
    QDateEdit* DateTimePickerFin = nullptr;
    QLabel* LabelNbMessages = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* ButtonNouveau = nullptr;
    QPushButton* ButtonDetails = nullptr;
    QPushButton* ButtonSupprimer = nullptr;
    QPushButton* ButtonToutSupprimer = nullptr;
    QPushButton* ButtonActualiser = nullptr;
    QPushButton* ButtonRenvoyer = nullptr;
    QPushButton* ButtonRenvoyerEchecs = nullptr; // a second chance for the failed messages selected
    QPushButton* BitBtnExporter = nullptr;
    QPushButton* ButtonFermer = nullptr;

    QString Annee;
    QString ApplicationTitle;
    QString Trich;
    QString Trisens = QStringLiteral("asc");
    // A view of the home figures the list is narrowed to, on top of the filters.
    TSuivi Suivi = TSuivi::Aucun;
    // Opens the composition screen ("Envoyer un message WhatsApp"); the list reloads after.
    std::function<void(QWidget*)> Nouveau;

    TSmsListModel* Model() const { return m_model; }

    // The showing sequence: filters, the gateway's states, the list. A failed status
    // update is shown and the stored list is loaded all the same.
    void FormShow();
    void LoadModeles();
    // Builds and runs the list query; raises on error.
    void LoadMessages();
    TWhatsAppStatusFiltre Filtre() const;

    void ComboBoxSectionChange();
    void ComboBoxNiveauChange();
    void TitleClick(int column);
    void ButtonNouveauClick();
    void ButtonDetailsClick();
    void ButtonSupprimerClick();
    void ButtonToutSupprimerClick();
    void ButtonActualiserClick();
    // Posts again the selected messages of uncertain outcome, after a confirmation that
    // says the risk of a second delivery.
    void ButtonRenvoyerClick();
    // "Renvoyer aux echecs": the failed messages among the selected rows go once more, to
    // the persons' current numbers, at once; the list reloads.
    void ButtonRenvoyerEchecsClick();

private:
    void FilterChanged();
    void Refresh(); // LoadMessages with its error shown
    void UpdateStatuses();
    void Delete(const QList<int>& ids, const QString& done);
    int SelectedSectionId() const;
    TSmsListModel* m_model = nullptr;
    bool m_filling = false;
};

class TFormWhatsAppMessageDetails : public QDialog {
    Q_OBJECT
public:
    explicit TFormWhatsAppMessageDetails(QWidget* parent = nullptr);
    // Fills the fields from one row of the list.
    void Fill(const QSqlRecord& row);

    QLineEdit* EditId = nullptr;
    QLineEdit* EditEleve = nullptr;
    QLineEdit* EditMatricule = nullptr;
    QLineEdit* EditDestinataire = nullptr;
    QLineEdit* EditModele = nullptr;
    QLineEdit* EditOccasion = nullptr;
    QLineEdit* EditCreeLe = nullptr;
    QLineEdit* EditEnvoyeLe = nullptr;
    QLineEdit* EditTermineLe = nullptr;
    QLineEdit* EditStatut = nullptr;
    QPlainTextEdit* MemoErreur = nullptr;
    QPushButton* ButtonFermer = nullptr;
};

// The WhatsApp error dialog: "Une erreur est survenue. Operation annulee.\r\n" + message,
// after the open transaction is rolled back.
void ShowWhatsAppError(const QString& message);

} // namespace parlo
