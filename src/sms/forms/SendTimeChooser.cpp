/*
 * Chooses between sending now and sending from a given time, and applies that choice to the
 * storage of a generation. The group box holds the choice; ScheduleFromScreen finds it on a screen
 * by its object name, checks it and opens the storage scope with its time. The caller goes on only
 * when that returns true, and keeps Scope alive while it stores.
 */
#include "sms/forms/SendTimeChooser.h"

#include "data/errors.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QRadioButton>

namespace parlo {

TSendTimeChooser::TSendTimeChooser(QWidget* parent)
    : QGroupBox(tr("Envoi"), parent)
{
    // Of looks the chooser up by this name, so both must change together.
    setObjectName(QStringLiteral("GroupBoxEnvoi"));
    RadioButtonEnvoyerMaintenant = new QRadioButton(tr("Envoyer maintenant"), this);
    RadioButtonEnvoyerMaintenant->setObjectName(QStringLiteral("RadioButtonEnvoyerMaintenant"));
    RadioButtonEnvoyerMaintenant->setChecked(true);
    RadioButtonEnvoyerPlusTard = new QRadioButton(tr("Envoyer &plus tard, à partir du :"), this);
    RadioButtonEnvoyerPlusTard->setObjectName(QStringLiteral("RadioButtonEnvoyerPlusTard"));
    DateTimeEditEnvoi = new QDateTimeEdit(this);
    DateTimeEditEnvoi->setObjectName(QStringLiteral("DateTimeEditEnvoi"));
    DateTimeEditEnvoi->setCalendarPopup(true);
    DateTimeEditEnvoi->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    DateTimeEditEnvoi->setEnabled(false);
    DateTimeEditEnvoi->setToolTip(tr("Date et heure de l'horloge du serveur de la base de données"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(RadioButtonEnvoyerMaintenant);
    layout->addWidget(RadioButtonEnvoyerPlusTard);
    layout->addWidget(DateTimeEditEnvoi);
    layout->addStretch();
    // The two radio buttons exclude each other, so this one's toggled signal reports both
    // directions.
    connect(RadioButtonEnvoyerPlusTard, &QRadioButton::toggled, this, [this](bool later) { laterToggled(later); });
}

void TSendTimeChooser::laterToggled(bool later)
{
    DateTimeEditEnvoi->setEnabled(later);
    // Once a time has been offered, switching back and forth keeps what the user entered.
    if (!later || m_timeSet)
        return;
    // First offered: the next full hour of the server's clock.
    m_timeSet = true;
    // The flag is already set, so a failed read of the clock is not tried again on the next
    // toggle.
    try {
        const QDateTime now = GetServerDateTime();
        // Cuts to the hour and adds 3600 seconds: 14:25 gives 15:00, and 23:40 gives 00:00 on the
        // next day.
        DateTimeEditEnvoi->setDateTime(QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600));
    } catch (const ParloError&) {
        // Left as it is: the check at the generation tells what the server says.
    }
}

bool TSendTimeChooser::Later() const { return RadioButtonEnvoyerPlusTard->isChecked(); }

QDateTime TSendTimeChooser::NotBefore() const
{
    if (!Later())
        return QDateTime();
    QDateTime at = DateTimeEditEnvoi->dateTime();
    // Drops the seconds, which the display format does not show: 14:30:45 becomes 14:30:00.
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    return at;
}

bool TSendTimeChooser::Check() const
{
    if (!Later())
        return true;
    // A value is the text of the refusal, an empty optional means accepted. A ParloError passes
    // through to the caller.
    if (const std::optional<QString> refusal = schedule::NotBeforeRefusal(NotBefore())) {
        PlayFailureSound();
        platform::dialogs().warning(*refusal);
        return false;
    }
    return true;
}

TSendTimeChooser* TSendTimeChooser::Of(QWidget* Screen)
{
    return Screen ? Screen->findChild<TSendTimeChooser*>(QStringLiteral("GroupBoxEnvoi")) : nullptr;
}

bool ScheduleFromScreen(QWidget* Screen, std::optional<schedule::ScheduledStorage>& Scope)
{
    const TSendTimeChooser* chooser = TSendTimeChooser::Of(Screen);
    // A screen without a chooser may go on, with Scope left as it was.
    if (!chooser)
        return true;
    try {
        if (!chooser->Check())
            return false;
    } catch (const ParloError& e) {
        platform::dialogs().error(e.message());
        return false;
    }
    // Also opened for sending now, with an invalid date as the time.
    Scope.emplace(chooser->NotBefore());
    return true;
}

} // namespace parlo
