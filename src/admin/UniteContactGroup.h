#pragma once
// The contact group screen: search, grid, edit panel, deletion refused while the group has
// members, and the membership picker behind "+ Contacts" and "- Contacts".

#include "admin/ListeSMSCommun.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace parlo {

struct SessionState;

class TFormContactGroup : public QDialog {
    Q_OBJECT
public:
    TFormContactGroup(const SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);

    QLineEdit* EditRecherche = nullptr; // "Recherche"
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnNouveau = nullptr;
    QPushButton* BitBtnModifier = nullptr;
    QPushButton* BitBtnSupprimer = nullptr;
    QPushButton* BitBtnAjouterContacts = nullptr; // "+ Contacts"
    QPushButton* BitBtnRetirerContacts = nullptr; // "- Contacts"
    QPushButton* BitBtnExporter = nullptr;
    QPushButton* BitBtnFermer = nullptr;
    QWidget* PanelEdition = nullptr;
    QLineEdit* EditNom = nullptr;
    QPlainTextEdit* MemoDescription = nullptr;
    QPushButton* BitBtnValider = nullptr;
    QPushButton* BitBtnAnnuler = nullptr;
    QPushButton* BitBtnFermerPanel = nullptr;

    // Runs the membership picker (modal by default); tests replace it to drive the picker.
    std::function<void(class TFormListContact&)> ShowPicker;

    TSmsListModel* Model() const { return m_model; }

    void LoadList();
    void RefreshList();

    void BitBtnNouveauClick();
    void BitBtnModifierClick();
    void BitBtnSupprimerClick();
    void BitBtnValiderClick();
    void BitBtnAnnulerClick();
    void BitBtnFermerPanelClick();
    void BitBtnAjouterContactsClick() { openPicker(true); }
    void BitBtnRetirerContactsClick() { openPicker(false); }

private:
    bool refuseEmpty();
    void openPicker(bool ajout);
    void showPanel(bool visible);
    int currentRow() const;

    const SessionState& m_session;
    TSmsListModel* m_model = nullptr;
    int m_idGroupe = -1;
};

// "Groupes".
void OpenContactGroup(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent);

} // namespace parlo
