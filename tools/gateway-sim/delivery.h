#pragma once
// Life of one message inside the simulated operator network: the states it will go
// through, where it stands now, and the planner that decides its fate.

#include "simtypes.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace gatewaysim {

enum class Channel { Sms, WhatsApp };

struct Delivery {
    QStringList states;     // planned states, the first one given on acceptance
    QStringList errors;     // error text of each planned state (empty when none)
    int stage = 0;          // index of the current state
    int grantedSteps = 0;   // steps given by status requests or by advanceDeliveries()
    QDateTime acceptedAt;
    QDateTime changedAt;    // when the current state was reached

    QString state() const { return states.value(stage); }
    QString error() const { return errors.value(stage); }
    bool isFinal() const { return stage >= states.size() - 1; }
};

// Decides, in acceptance order and from the seed, which messages fail, and moves
// deliveries on according to the progression mode.
class DeliveryPlanner {
public:
    explicit DeliveryPlanner(const SimOptions& options);

    // Starts the sequence of draws again from the seed of the options.
    void reseed();

    // A message the gateway takes on: "C" now, then "S", then "R" or, for a failing
    // message, an error state.
    Delivery accept(const QString& recipient, Channel channel, const QDateTime& now);
    // A message refused on receipt: "E" with the given text, for good.
    static Delivery refuse(const QString& error, const QDateTime& now);

    // A status request for the delivery arrived (moves it on in OnStatusRequest mode).
    void onStatusRequest(Delivery& delivery, const QDateTime& now) const;
    // Moves a delivery on by `steps`, whatever the mode.
    void grantSteps(Delivery& delivery, int steps, const QDateTime& now) const;
    // Brings the current state up to date with the clock (Timed mode).
    void refresh(Delivery& delivery, const QDateTime& now) const;

private:
    const SimOptions& m_options;
    QRandomGenerator m_random;
};

} // namespace gatewaysim
