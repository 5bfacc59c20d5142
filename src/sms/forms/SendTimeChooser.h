#pragma once
// "Envoyer maintenant" or "Envoyer plus tard" from a date and time of the database
// server's clock, on every generation screen (SMS and WhatsApp). A generation scheduled
// for later stores its messages at once, waiting until that time.

#include "sms/Schedule.h"

#include <QDateTime>
#include <QGroupBox>
#include <optional>

class QDateTimeEdit;
class QRadioButton;

namespace parlo {

class TSendTimeChooser : public QGroupBox {
    Q_OBJECT
public:
    explicit TSendTimeChooser(QWidget* parent);

    QRadioButton* RadioButtonEnvoyerMaintenant = nullptr;
    QRadioButton* RadioButtonEnvoyerPlusTard = nullptr;
    QDateTimeEdit* DateTimeEditEnvoi = nullptr; // the server's clock

    bool Later() const;
    // The chosen time; invalid for "Envoyer maintenant".
    QDateTime NotBefore() const;
    // For "Envoyer plus tard", refuses a time already past at the server's clock, with a
    // warning dialog: false then. Always true for "Envoyer maintenant".
    bool Check() const;

    // The chooser of a screen, if it has one.
    static TSendTimeChooser* Of(QWidget* Screen);

private:
    void laterToggled(bool later);
    bool m_timeSet = false;
};

// What a generation screen runs its generation inside: the chooser's time, checked (a
// refused time: false and nothing is stored), applied to the storage for as long as
// Scope lives.
bool ScheduleFromScreen(QWidget* Screen, std::optional<schedule::ScheduledStorage>& Scope);

} // namespace parlo
