#pragma once
// The expiry date of SMS: a date and time later than the server's. No generator asks for
// it yet and stored SMS carry no expiry.

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace parlo {

class TFormGetDateExpirationSMS : public QDialog {
    Q_OBJECT
public:
    explicit TFormGetDateExpirationSMS(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;              // "Date d'expiration :"
    QDateTimeEdit* DateTimePicker1 = nullptr; // "dd/MM/yyyy HH:mm"
    QPushButton* BitBtn1 = nullptr;        // "&Valider"
    QPushButton* BitBtn2 = nullptr;        // "&Annuler"

    // The chosen date and time; null ("zero") after "&Annuler".
    QDateTime DateExpiration;

    // Keeps a date and time later than the server's and closes; refuses any other.
    void BitBtn1Click();
    // Forgets the date and closes.
    void BitBtn2Click();
};

} // namespace parlo
