/*
 * Plans the whole course of a message when it is taken on, then only moves an index along that
 * plan. A gateway keeps the Delivery and passes it back; stage changes go through refresh(), which
 * adds the granted steps to those earned by the clock. All draws come from one generator, so the
 * order of the accept() calls decides which messages fail.
 */
#include "delivery.h"

#include <algorithm>

namespace gatewaysim {

DeliveryPlanner::DeliveryPlanner(const SimOptions& options) : m_options(options), m_random(options.seed) {}

void DeliveryPlanner::reseed()
{
    m_random.seed(m_options.seed);
}

Delivery DeliveryPlanner::accept(const QString& recipient, Channel channel, const QDateTime& now)
{
    // Two draws per message whatever the settings, so that the fate of the n-th message
    // depends only on the seed and on the share of errors.
    const double failDraw = m_random.generateDouble();
    const double kindDraw = m_random.generateDouble();
    // A listed recipient fails whatever the draw. generateDouble() lies in [0, 1), so a share of 0
    // fails nobody else and a share of 1 fails everybody.
    const bool fails = m_options.failingRecipients.contains(recipient) || failDraw < m_options.errorShare;

    Delivery delivery;
    delivery.acceptedAt = delivery.changedAt = now;
    delivery.states = {QStringLiteral("C"), QStringLiteral("S")};
    delivery.errors = {QString(), QString()};
    if (!fails) {
        delivery.states.append(QStringLiteral("R"));
        delivery.errors.append(QString());
    } else if (channel == Channel::Sms && kindDraw < 0.25) {
        delivery.states.append(QStringLiteral("Ex"));
        delivery.errors.append(QStringLiteral("Message expiré : délai de validité dépassé"));
    } else {
        delivery.states.append(QStringLiteral("E"));
        delivery.errors.append(channel == Channel::Sms
                                   ? QStringLiteral("Échec de remise : destinataire injoignable")
                                   : QStringLiteral("Échec de remise : numéro non joignable sur WhatsApp"));
    }
    return delivery;
}

Delivery DeliveryPlanner::refuse(const QString& error, const QDateTime& now)
{
    Delivery delivery;
    delivery.acceptedAt = delivery.changedAt = now;
    // A single planned state makes isFinal() true from the start, so no later step can move it.
    delivery.states = {QStringLiteral("E")};
    delivery.errors = {error};
    return delivery;
}

void DeliveryPlanner::onStatusRequest(Delivery& delivery, const QDateTime& now) const
{
    if (m_options.progression == Progression::OnStatusRequest)
        grantSteps(delivery, 1, now);
    else
        refresh(delivery, now);
}

void DeliveryPlanner::grantSteps(Delivery& delivery, int steps, const QDateTime& now) const
{
    if (!delivery.isFinal())
        delivery.grantedSteps += steps;
    refresh(delivery, now);
}

void DeliveryPlanner::refresh(Delivery& delivery, const QDateTime& now) const
{
    qint64 steps = delivery.grantedSteps;
    // With progressAfter at 2000 ms, 5000 ms since acceptance earn 2 steps. The count test keeps
    // the division from a zero divisor.
    if (m_options.progression == Progression::Timed && m_options.progressAfter.count() > 0)
        steps += delivery.acceptedAt.msecsTo(now) / m_options.progressAfter.count();
    const int stage = static_cast<int>(std::min<qint64>(steps, delivery.states.size() - 1));
    // The stage never goes back, even when a change of mode takes away the steps earned by the
    // clock.
    if (stage > delivery.stage) {
        delivery.stage = stage;
        delivery.changedAt = now;
    }
}

} // namespace gatewaysim
