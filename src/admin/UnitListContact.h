#pragma once
// The membership picker: the contacts a group may gain (adding) or its members (removing),
// filtered by name or number, ticked one by one or all at once.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace parlo {

class TTriStateCheckBox;
struct SessionState;

class TFormListContact : public QDialog {
    Q_OBJECT
public:
    TFormListContact(const SessionState& session, int IdGroupe, const QString& GroupName, bool Ajout,
                     QWidget* parent = nullptr);
    ~TFormListContact() override;

    QLabel* LabelTitre = nullptr;
    QLineEdit* EditNomContact = nullptr; // "Nom du contact :"
    QListWidget* CheckListBoxContacts = nullptr;
    TTriStateCheckBox* CheckBoxToutSelectionner = nullptr;
    QPushButton* BitBtnValider = nullptr; // "Ajouter" or "Retirer"
    QPushButton* BitBtnFermer = nullptr;

    // Empties the search, which loads the list. Raises on error.
    void Initialiser();
    void RefreshList();

    void CheckBoxToutSelectionnerClick();
    void CheckListBoxContactsClick();
    void BitBtnValiderClick();

private:
    const SessionState& m_session;
    int m_idGroupe;
    QString m_groupName;
    bool m_ajout;
};

} // namespace parlo
