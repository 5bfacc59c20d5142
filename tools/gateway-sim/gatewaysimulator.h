#pragma once
// A loopback HTTP server that plays the provider's bulk-SMS and WhatsApp gateways, for
// tests and demonstrations. It runs on a thread of its own, so that a client may block
// the calling thread while it waits for an answer. Every public member is thread-safe.
//
// Besides the gateway paths it serves control endpoints under /_sim/ (faults, request
// log, settings, delivery state, reset), which a test can use on an external process.

#include "simtypes.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

class QThread;
class QTcpSocket;

namespace gatewaysim {

class BulkSmsGateway;
class DeliveryPlanner;
class SimHttpServer;
class WhatsAppGateway;

class GatewaySimulator : public QObject {
    Q_OBJECT

public:
    explicit GatewaySimulator(const SimOptions& options = SimOptions(), QObject* parent = nullptr);
    ~GatewaySimulator() override;

    // Listens on 127.0.0.1 at `port` (0: a free port chosen by the system).
    bool start(quint16 port = 0);
    void stop();
    bool isRunning() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>/", with the trailing "/" of working installations.
    QUrl baseUrl() const;

    SimOptions options() const;
    // Replaces the settings; bulks and balances are kept, and the draws start again from
    // the seed when it changes.
    void setOptions(const SimOptions& options);
    // Back to the options given at construction: no bulk, full balances, no fault, empty log.
    void reset();

    qint64 smsBalance() const;
    void setSmsBalance(qint64 units);
    qint64 whatsappBalance() const;
    void setWhatsAppBalance(qint64 messages);
    // Moves every message received so far on by `steps` states, whatever the progression mode.
    void advanceDeliveries(int steps = 1);
    // Balances and every bulk received, with the current state of each message.
    QJsonObject state();

    // Faults apply, in the order they were added, to the gateway requests they match;
    // control requests under /_sim/ are never faulted.
    void addFault(const Fault& fault);
    void clearFaults();
    QList<Fault> pendingFaults() const;

    // Gateway requests received (control requests are not logged), oldest first.
    QList<LoggedRequest> requestLog() const;
    void clearLog();

signals:
    // Emitted from the server's thread once a gateway request is logged.
    void requestLogged(int logSize);

private:
    void serve(const SimRequest& request, QTcpSocket* socket);
    SimAnswer route(const SimRequest& request, const QDateTime& now);
    SimAnswer control(const SimRequest& request);
    std::optional<Fault> takeFault(const SimRequest& request);
    void applyOptions(const SimOptions& options);

    mutable QMutex m_mutex;
    const SimOptions m_startOptions;
    SimOptions m_options;
    std::unique_ptr<DeliveryPlanner> m_planner;
    std::unique_ptr<BulkSmsGateway> m_sms;
    std::unique_ptr<WhatsAppGateway> m_whatsapp;
    QList<Fault> m_faults;
    QList<LoggedRequest> m_log;

    QThread* m_thread = nullptr;
    SimHttpServer* m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace gatewaysim
