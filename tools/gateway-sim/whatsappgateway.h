#pragma once
// The provider's WhatsApp gateway: send of template bulks, state of a bulk, balance and
// templates of the sub-account, with "Token" authorisation on every request.

#include "delivery.h"
#include "simtypes.h"

#include <QHash>
#include <QJsonArray>
#include <QList>

namespace gatewaysim {

class WhatsAppGateway {
public:
    WhatsAppGateway(const SimOptions& options, DeliveryPlanner& planner);

    // Forgets every bulk and refills the balance from the options.
    void reset();
    SimAnswer handle(const SimRequest& request, const QDateTime& now);

    qint64 balance() const { return m_balance; }
    void setBalance(qint64 balance) { m_balance = balance; }
    void advanceAll(int steps, const QDateTime& now);
    // Every bulk received with its messages, for the control endpoint.
    QJsonArray stateJson(const QDateTime& now);

    static const QString PathPrefix;

private:
    struct Message {
        QString to;
        QString externalId;
        QString templateName;
        QStringList params;
        Delivery delivery;
    };
    struct Bulk {
        QString clientBulkId; // "bulkID" of the request
        QString gatewayBulkId; // "bulkId" of the answers, and key of the state request
        QDateTime receivedAt;
        QList<Message> messages;
    };

    SimAnswer send(const SimRequest& request, const QDateTime& now);
    SimAnswer status(const QString& bulkId, const QDateTime& now);
    // nullopt when the request names the sub-account; otherwise the refusal to answer.
    std::optional<SimAnswer> checkAccount(const SimRequest& request) const;
    bool authorised(const SimRequest& request) const;
    QString refusalFor(const Message& message) const;

    const SimOptions& m_options;
    DeliveryPlanner& m_planner;
    qint64 m_balance = 0;
    int m_nextBulkNumber = 1;
    QList<Bulk> m_bulks;
    QHash<QString, qsizetype> m_byGatewayId;
    QHash<QString, qsizetype> m_byClientId;
};

} // namespace gatewaysim
