#pragma once
// The provider's bulk-SMS gateway: login, send of bulk documents, state of a bulk and
// balance, with Basic authorisation on every request but the login.

#include "delivery.h"
#include "simtypes.h"

#include <QHash>
#include <QJsonArray>
#include <QList>

namespace gatewaysim {

class BulkSmsGateway {
public:
    BulkSmsGateway(const SimOptions& options, DeliveryPlanner& planner);

    // Forgets every bulk and refills the balance from the options.
    void reset();
    SimAnswer handle(const SimRequest& request, const QDateTime& now);

    qint64 balance() const { return m_balance; }
    void setBalance(qint64 balance) { m_balance = balance; }
    void advanceAll(int steps, const QDateTime& now);
    // Every bulk received with its messages, for the control endpoint.
    QJsonArray stateJson(const QDateTime& now);

    // SMS units of a text: one per started block of 160 characters, at least one.
    static int unitsOf(const QString& text);

private:
    struct Sms {
        QString to;
        QString textId;
        QString text;
        int units = 0;   // units billed, 0 for a message refused on receipt
        Delivery delivery;
    };
    struct Bulk {
        QString code;
        QString sender;
        QDateTime receivedAt;
        QList<Sms> messages;
    };

    SimAnswer login(const SimRequest& request);
    SimAnswer send(const SimRequest& request, const QDateTime& now);
    SimAnswer status(const QString& bulkCode, const QDateTime& now);
    bool authorised(const SimRequest& request) const;
    QJsonArray statesOf(const Bulk& bulk) const;

    const SimOptions& m_options;
    DeliveryPlanner& m_planner;
    qint64 m_balance = 0;
    QList<Bulk> m_bulks;
    QHash<QString, qsizetype> m_bulkIndex;
};

} // namespace gatewaysim
