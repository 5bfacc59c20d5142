#pragma once
// The two-password confirmation: the two users designated by CURSA_CANCEL_PAYEMENT_USER1
// and CURSA_CANCEL_PAYEMENT_USER2 each give their password to approve a sensitive change.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace parlo {

class TFormDoubleAuthentication : public QDialog {
    Q_OBJECT
public:
    // AnneeScolaire: the year whose designated users and accounts are checked.
    explicit TFormDoubleAuthentication(const QString& AnneeScolaire, QWidget* parent = nullptr);

    QLineEdit* EditPassUser1 = nullptr;
    QLineEdit* EditPassUser2 = nullptr;
    QPushButton* BitBtnValider = nullptr; // "Valider"
    QPushButton* BitBtnFermer = nullptr;  // "Fermer"

    QString AnneeScolaire;
    // True once both passwords were accepted; read by the caller after the dialog closes.
    bool authenticated = false;

    // Clears both password fields, resets authenticated, shows the dialog modally and
    // returns authenticated.
    bool Execute();

    void BitBtnValiderClick();
    void BitBtnFermerClick();
};

// Shows a new two-password dialog for the year and tells whether both designated users
// confirmed.
bool DoubleAuthentication(const QString& AnneeScolaire, QWidget* parent = nullptr);

} // namespace parlo
