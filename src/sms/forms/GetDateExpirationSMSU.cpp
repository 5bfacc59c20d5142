/*
 * Asks for a date and time and hands it back through DateExpiration. The picker's value is
 * compared with the server's clock when the user validates, and only a strictly later one is
 * stored before the dialog is accepted. A refused value or a ParloError shows a message and leaves
 * the dialog open, so the caller should read DateExpiration once the dialog has closed.
 */
#include "sms/forms/GetDateExpirationSMSU.h"

#include "data/errors.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "sms/forms/GenerationWidgets.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo {

TFormGetDateExpirationSMS::TFormGetDateExpirationSMS(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGetDateExpirationSMS"));
    setModal(true);

    Label1 = new QLabel(tr("Date d'expiration :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Starts at this machine's clock while the check uses the server's, so an untouched value
    // passes only if this machine runs ahead.
    DateTimePicker1 = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    DateTimePicker1->setCalendarPopup(true);
    BitBtn1 = new QPushButton(tr("&Valider"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("&Annuler"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DateTimePicker1);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormGetDateExpirationSMS::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormGetDateExpirationSMS::BitBtn2Click);
}

void TFormGetDateExpirationSMS::BitBtn1Click()
{
    try {
        const QDateTime chosen = DateTimePicker1->dateTime();
        // An equal time is refused too: 10:00:00 against a server at 10:00:00 does not pass.
        if (chosen <= GetServerDateTime()) {
            platform::dialogs().error(
                tr("La date et l'heure doivent être suppérieur a la date et a l'heure courante"));
            return;
        }
        DateExpiration = chosen;
        accept();
    } catch (const ParloError& e) {
        ShowHandlerError(e.message());
    }
}

void TFormGetDateExpirationSMS::BitBtn2Click()
{
    // Clears what an earlier validation on the same object may have stored.
    DateExpiration = QDateTime();
    reject();
}

} // namespace parlo
