#pragma once
// The read-only details of one listed SMS: the message, its recipient, its state and the
// gateway's error, with "Fermer".

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlRecord;

namespace parlo {

class TFormDetailsSMS : public QDialog {
    Q_OBJECT
public:
    explicit TFormDetailsSMS(QWidget* parent = nullptr);

    // "Message"
    QLineEdit* EditCreeLe = nullptr;
    QLineEdit* EditTransmisLe = nullptr;
    QLineEdit* EditObjet = nullptr;
    QLineEdit* EditType = nullptr;
    QPlainTextEdit* MemoContenu = nullptr;
    QLineEdit* EditNombreSMS = nullptr;
    QLineEdit* EditIdentifiantMessage = nullptr;
    QLineEdit* EditIdentifiantGroupe = nullptr;
    // "Destinataire du message"
    QLineEdit* EditDestinataire = nullptr;
    QLineEdit* EditTelephone = nullptr;
    QLabel* LabelClasse = nullptr;
    QLineEdit* EditClasse = nullptr;
    // "Staut du message"
    QLineEdit* EditStatutNom = nullptr;
    QLineEdit* EditStatutDescription = nullptr;
    QLineEdit* EditStatutGroupe = nullptr;
    // "Erreur"
    QLineEdit* EditErreurNom = nullptr;
    QLineEdit* EditErreurDescription = nullptr;
    QLineEdit* EditErreurGroupe = nullptr;
    QPushButton* BitBtnFermer = nullptr;

    // Fills the fields from a row of a list: a student's (eleve, classe) or a contact's
    // (contact_name, no class).
    void Remplir(const QSqlRecord& row, bool eleve);
};

} // namespace parlo
