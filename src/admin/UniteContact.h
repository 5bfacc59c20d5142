#pragma once
// The contact screen: search by name or number and by group, a grid, and the edit panel
// revealed by "Nouveau" and "Modifier"; deletion refused for members and contacts with SMS.

#include "admin/ListeSMSCommun.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace parlo {

struct SessionState;

class TFormContact : public QDialog {
    Q_OBJECT
public:
    TFormContact(const SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);

    QLineEdit* EditRecherche = nullptr; // "Nom/Téléphone:"
    QLineEdit* EditGroupe = nullptr;    // "Groupe :"
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnNouveau = nullptr;
    QPushButton* BitBtnModifier = nullptr;
    QPushButton* BitBtnSupprimer = nullptr;
    QPushButton* BitBtnExporter = nullptr;
    QPushButton* BitBtnFermer = nullptr;
    QWidget* PanelEdition = nullptr;
    QLineEdit* EditNom = nullptr;
    QLineEdit* EditTelephone = nullptr;
    QLineEdit* EditEmail = nullptr;
    QLineEdit* EditWhatsApp = nullptr;
    QPlainTextEdit* MemoAdresse = nullptr;
    QPushButton* BitBtnValider = nullptr;
    QPushButton* BitBtnAnnuler = nullptr;
    QPushButton* BitBtnFermerPanel = nullptr;

    TSmsListModel* Model() const { return m_model; }
    // The contact being edited, -1 in creation mode.
    int IdContact() const { return m_idContact; }

    // Loads the grid; raises on error.
    void LoadList();
    void RefreshList();

    void BitBtnNouveauClick();
    void BitBtnModifierClick();
    void BitBtnSupprimerClick();
    void BitBtnValiderClick();
    void BitBtnAnnulerClick();
    void BitBtnFermerPanelClick();

private:
    void showPanel(bool visible);
    void clearFields();
    int currentRow() const;

    const SessionState& m_session;
    TSmsListModel* m_model = nullptr;
    int m_idContact = -1;
};

// "Contacts".
void OpenContact(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent);
// "Importer les anciens contacts et groupes".
void ImporterAnciensContacts(const QString& Annee, QWidget* parent = nullptr);

} // namespace parlo
