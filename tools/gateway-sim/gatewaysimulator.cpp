/*
 * Runs an HTTP server on a worker thread and passes each complete request to serve(). Control
 * requests go to control(), which reads or changes the simulator; the others may pick up a queued
 * fault, reach one of the two gateways, get logged, and are then answered in the way the fault
 * asks. Options, gateways, faults and log are shared between the server's thread and the callers'
 * threads under m_mutex, which is not recursive: takeFault(), route() and applyOptions() expect it
 * held, while the public methods that take it must be called without it.
 */
#include "gatewaysimulator.h"

#include "bulksmsgateway.h"
#include "delivery.h"
#include "simhttpserver.h"
#include "whatsappgateway.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace gatewaysim {

namespace {

const QString ControlPrefix = QStringLiteral("/_sim/");

const QByteArray NonJsonBody = QByteArrayLiteral(
    "<html><head><title>503</title></head><body><h1>Service momentanément indisponible</h1></body></html>");

SimAnswer ok()
{
    return SimAnswer::json(200, QJsonObject{{QStringLiteral("ok"), true}});
}

// The answer a fault puts in place of the gateway's own.
SimAnswer faultAnswer(const Fault& fault)
{
    SimAnswer answer;
    // A NonJson fault without a status answers 200, so the client meets HTML where the status
    // promises a normal answer. The other kinds that come here default to 500.
    if (fault.kind == FaultKind::NonJson) {
        answer.status = fault.status != 0 ? fault.status : 200;
        answer.contentType = QByteArrayLiteral("text/html; charset=utf-8");
        answer.body = fault.body.isEmpty() ? NonJsonBody : fault.body;
        return answer;
    }
    const int status = fault.status != 0 ? fault.status : 500;
    // A body given with the fault is sent as it stands; only without one is an error answer built
    // from the fault's text or the general message.
    if (!fault.body.isEmpty()) {
        answer.status = status;
        answer.body = fault.body;
        return answer;
    }
    return SimAnswer::error(status, fault.error.isEmpty() ? QStringLiteral("Erreur interne du serveur") : fault.error);
}

} // namespace

// The planner and the SMS gateway keep references to m_options, so the member must stay in place
// and be declared before them. Later changes assign to it and are seen at once, without rebuilding
// anything.
GatewaySimulator::GatewaySimulator(const SimOptions& options, QObject* parent)
    : QObject(parent),
      m_startOptions(options),
      m_options(options),
      m_planner(std::make_unique<DeliveryPlanner>(m_options)),
      m_sms(std::make_unique<BulkSmsGateway>(m_options, *m_planner)),
      m_whatsapp(std::make_unique<WhatsAppGateway>(m_options, *m_planner))
{
}

GatewaySimulator::~GatewaySimulator()
{
    // The thread must end before the members are destroyed, because serve() uses them from there.
    stop();
}

bool GatewaySimulator::start(quint16 port)
{
    // A second call does not move the server to another port; it only tells whether one is
    // listening.
    if (m_thread)
        return m_server != nullptr;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("gateway-sim"));
    // The context has no parent, since moveToThread() refuses an object that has one. It gives the
    // lambda below a place in the new thread and owns the server.
    auto* context = new QObject;
    context->moveToThread(m_thread);
    // The server, its sockets and pending delayed answers go with the thread.
    connect(m_thread, &QThread::finished, context, &QObject::deleteLater);
    m_thread->start();

    // The blocking call returns only after the lambda has run, so m_server and m_port are settled
    // when they are read below. It needs the thread's event loop, hence the start() before it.
    QMetaObject::invokeMethod(
        context,
        [this, context, port] {
            auto* server = new SimHttpServer([this](const SimRequest& request, QTcpSocket* socket) { serve(request, socket); },
                                             context);
            if (!server->listen(QHostAddress::LocalHost, port)) {
                delete server;
                return;
            }
            m_server = server;
            m_port = server->serverPort();
        },
        Qt::BlockingQueuedConnection);

    // The lambda leaves m_server null when the port cannot be bound. The thread is running all the
    // same and has to be ended, which also lets start() be tried again.
    if (!m_server) {
        stop();
        return false;
    }
    return true;
}

// Must not be called from the server's thread, for instance in a slot connected directly to
// requestLogged(), because a thread cannot wait for its own end. Calling it when nothing runs does
// nothing.
void GatewaySimulator::stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    // The thread object may be deleted only once the thread has finished. The context and the
    // server under it are deleted as the thread ends, so m_server is merely cleared afterwards.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_server = nullptr;
    m_port = 0;
}

bool GatewaySimulator::isRunning() const
{
    return m_server != nullptr;
}

quint16 GatewaySimulator::port() const
{
    return m_port;
}

QUrl GatewaySimulator::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

SimOptions GatewaySimulator::options() const
{
    QMutexLocker locker(&m_mutex);
    return m_options;
}

void GatewaySimulator::setOptions(const SimOptions& options)
{
    QMutexLocker locker(&m_mutex);
    applyOptions(options);
}

// Expects m_mutex to be held, which lets control() call it in the middle of a locked change where
// setOptions() would deadlock.
void GatewaySimulator::applyOptions(const SimOptions& options)
{
    // The seeds are compared before the assignment overwrites the old one, and the planner is
    // reseeded after it because reseed() reads the seed from m_options.
    const bool reseed = options.seed != m_options.seed;
    m_options = options;
    if (reseed)
        m_planner->reseed();
}

void GatewaySimulator::reset()
{
    QMutexLocker locker(&m_mutex);
    // The options come back first: the planner takes its seed from them and the SMS gateway its
    // balance.
    m_options = m_startOptions;
    m_planner->reseed();
    m_sms->reset();
    m_whatsapp->reset();
    m_faults.clear();
    m_log.clear();
}

qint64 GatewaySimulator::smsBalance() const
{
    QMutexLocker locker(&m_mutex);
    return m_sms->balance();
}

void GatewaySimulator::setSmsBalance(qint64 units)
{
    QMutexLocker locker(&m_mutex);
    m_sms->setBalance(units);
}

qint64 GatewaySimulator::whatsappBalance() const
{
    QMutexLocker locker(&m_mutex);
    return m_whatsapp->balance();
}

void GatewaySimulator::setWhatsAppBalance(qint64 messages)
{
    QMutexLocker locker(&m_mutex);
    m_whatsapp->setBalance(messages);
}

void GatewaySimulator::advanceDeliveries(int steps)
{
    QMutexLocker locker(&m_mutex);
    // One time for both gateways, so that messages moved by the same call carry the same moment of
    // change.
    const QDateTime now = QDateTime::currentDateTime();
    m_sms->advanceAll(steps, now);
    m_whatsapp->advanceAll(steps, now);
}

QJsonObject GatewaySimulator::state()
{
    QMutexLocker locker(&m_mutex);
    const QDateTime now = QDateTime::currentDateTime();
    return {{QStringLiteral("smsBalance"), m_sms->balance()},
            {QStringLiteral("whatsappBalance"), m_whatsapp->balance()},
            {QStringLiteral("smsBulks"), m_sms->stateJson(now)},
            {QStringLiteral("whatsappBulks"), m_whatsapp->stateJson(now)}};
}

void GatewaySimulator::addFault(const Fault& fault)
{
    QMutexLocker locker(&m_mutex);
    m_faults.append(fault);
}

void GatewaySimulator::clearFaults()
{
    QMutexLocker locker(&m_mutex);
    m_faults.clear();
}

QList<Fault> GatewaySimulator::pendingFaults() const
{
    QMutexLocker locker(&m_mutex);
    return m_faults;
}

QList<LoggedRequest> GatewaySimulator::requestLog() const
{
    QMutexLocker locker(&m_mutex);
    return m_log;
}

void GatewaySimulator::clearLog()
{
    QMutexLocker locker(&m_mutex);
    m_log.clear();
}

// Returns the first queued fault that matches and uses up one of its turns. An empty method or
// prefix matches any request, so such a fault hides those queued after it until its count runs
// out.
std::optional<Fault> GatewaySimulator::takeFault(const SimRequest& request)
{
    static const QRegularExpression repeatedSlashes(QStringLiteral("/{2,}"));
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault& fault = m_faults[i];
        // Runs of slashes in the prefix are collapsed before comparing: "//a///b" is matched as
        // "/a/b".
        const QString prefix = QString(fault.pathPrefix).replace(repeatedSlashes, QStringLiteral("/"));
        if (!fault.method.isEmpty() && fault.method != request.method)
            continue;
        if (!prefix.isEmpty() && !request.path.startsWith(prefix))
            continue;
        // Copied before the count is touched, because removeAt() leaves the reference dangling.
        const Fault taken = fault;
        // A count of 2 serves two requests and is removed with the second. A count of 0 or less is
        // not decremented, so the fault stays until the faults are cleared.
        if (fault.count > 0 && --fault.count == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

SimAnswer GatewaySimulator::route(const SimRequest& request, const QDateTime& now)
{
    if (request.path.startsWith(WhatsAppGateway::PathPrefix))
        return m_whatsapp->handle(request, now);
    // Whatever lacks the WhatsApp prefix goes to the SMS gateway, unknown paths included.
    return m_sms->handle(request, now);
}

// Runs on the server's thread, once per complete request.
namespace {

// Writes the bytes a piece at a time, one piece every `everyMs`, while the socket lives.
void trickle(QTcpSocket* socket, const QByteArray& bytes, int everyMs, bool close)
{
    if (bytes.isEmpty()) {
        // The close comes one period after the last piece: 40 bytes go out as 16, 16 and 8, then a
        // call with nothing left ends the connection.
        if (close)
            socket->disconnectFromHost();
        return;
    }
    socket->write(bytes.left(16));
    const QByteArray rest = bytes.mid(16);
    // The socket is the timer's context, so the remaining pieces are dropped if it is destroyed
    // first.
    QTimer::singleShot(everyMs, socket, [socket, rest, everyMs, close] { trickle(socket, rest, everyMs, close); });
}

// Ends the connection with a reset (RST) rather than an orderly close: with a zero linger
// time, closing the socket discards the connection at once, as a crashed gateway or a
// middlebox giving up does.
void resetConnection(QTcpSocket* socket)
{
    const qintptr descriptor = socket->socketDescriptor();
    // A socket that is already closed has no descriptor to set the option on.
    if (descriptor != -1) {
        linger option{};
        option.l_onoff = 1;
        option.l_linger = 0;
#ifdef Q_OS_WIN
        ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option),
                     sizeof option);
#else
        ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &option, sizeof option);
#endif
    }
    socket->abort();
}

} // namespace

void GatewaySimulator::serve(const SimRequest& request, QTcpSocket* socket)
{
    const bool close = request.closeConnection;
    if (request.path.startsWith(ControlPrefix) || request.path == QLatin1String("/_sim")) {
        // Called without the mutex, since control() and the methods it uses take it themselves.
        SimHttpServer::writeAnswer(socket, control(request), close);
        return;
    }

    const QDateTime now = QDateTime::currentDateTime();
    std::optional<Fault> fault;
    SimAnswer answer;
    int logSize = 0;
    {
        // Picking the fault, running the gateway and logging happen under one lock, so a reset or
        // a change of options from another thread cannot fall between them.
        QMutexLocker locker(&m_mutex);
        fault = takeFault(request);
        // Delay only stands in here when there is no fault; each later test of the kind that
        // matters also checks the fault itself.
        const FaultKind kind = fault ? fault->kind : FaultKind::Delay;
        // For these kinds the gateway really processes the request, so its state can change even
        // though the client gets a broken, late or altered answer. With Status, NonJson and Drop
        // the gateway never sees it.
        const bool handled = !fault || kind == FaultKind::Truncated || kind == FaultKind::Delay
            || kind == FaultKind::Replace || kind == FaultKind::Reset || kind == FaultKind::Trickle;
        if (handled)
            answer = route(request, now);
        if (fault && kind == FaultKind::Replace) {
            // Only the status and body are replaced; the rest of the gateway's answer, such as its
            // content type, is kept. An empty body in the fault gives an empty answer.
            answer.status = fault->status != 0 ? fault->status : 200;
            answer.body = fault->body;
        } else if (!handled && kind != FaultKind::Drop) {
            answer = faultAnswer(*fault);
        }

        LoggedRequest entry;
        entry.time = now;
        entry.method = request.method;
        entry.target = QString::fromUtf8(request.target);
        entry.path = request.path;
        entry.query = request.query.toString(QUrl::FullyDecoded);
        entry.headers = request.headers;
        entry.body = request.body;
        // Status 0 marks a request whose client is sent no answer. A truncated or trickled answer
        // is logged with its full status.
        entry.status = fault && (kind == FaultKind::Drop || kind == FaultKind::Reset) ? 0 : answer.status;
        entry.fault = fault ? faultKindName(kind) : QString();
        m_log.append(entry);
        logSize = static_cast<int>(m_log.size());
    }
    // Emitted after the lock is released, so a directly connected slot can call requestLog(), and
    // before the answer is written, so a client that has its answer finds the request in the log.
    emit requestLogged(logSize);

    if (!fault || fault->kind == FaultKind::Status || fault->kind == FaultKind::NonJson
        || fault->kind == FaultKind::Replace) {
        SimHttpServer::writeAnswer(socket, answer, close);
    } else if (fault->kind == FaultKind::Truncated) {
        SimHttpServer::writeTruncated(socket, answer);
    } else if (fault->kind == FaultKind::Delay) {
        // With the socket as context, a delayed answer is dropped if the socket is destroyed
        // before the time is up.
        QTimer::singleShot(fault->delayMs, socket,
                           [socket, answer, close] { SimHttpServer::writeAnswer(socket, answer, close); });
    } else if (fault->kind == FaultKind::Trickle) {
        trickle(socket, SimHttpServer::answerBytes(answer, close), std::max(1, fault->delayMs), close);
    } else if (fault->kind == FaultKind::Reset) {
        resetConnection(socket);
    } else {
        socket->abort();
    }
}

SimAnswer GatewaySimulator::control(const SimRequest& request)
{
    // "/_sim/log" gives "log". A bare "/_sim" is shorter than the prefix, gives an empty name and
    // ends in the 404 below.
    const QString what = request.path.mid(ControlPrefix.size());
    const QString& method = request.method;
    auto bodyObject = [&request](QString* error) -> std::optional<QJsonObject> {
        // A missing body counts as an empty object, so a POST without one means "no change" for
        // config and the default step for advance.
        if (request.body.trimmed().isEmpty())
            return QJsonObject();
        return parseObjectBody(request.body, error);
    };

    // In each branch a method that is not served falls through to the 405 at the end; only an
    // unknown name gets the 404.
    if (what == QLatin1String("log")) {
        if (method == QLatin1String("GET")) {
            QJsonArray entries;
            // requestLog() returns a copy made under the lock, so the conversion to JSON does not
            // hold up other threads.
            for (const LoggedRequest& entry : requestLog())
                entries.append(toJson(entry));
            return SimAnswer::json(200, entries);
        }
        if (method == QLatin1String("DELETE")) {
            clearLog();
            return ok();
        }
    } else if (what == QLatin1String("faults")) {
        if (method == QLatin1String("GET")) {
            QJsonArray faults;
            for (const Fault& fault : pendingFaults())
                faults.append(toJson(fault));
            return SimAnswer::json(200, faults);
        }
        if (method == QLatin1String("DELETE")) {
            clearFaults();
            return ok();
        }
        if (method == QLatin1String("POST")) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
            if (parseError.error != QJsonParseError::NoError || (!document.isObject() && !document.isArray()))
                return SimAnswer::error(400, QStringLiteral("Un objet ou un tableau JSON de pannes est attendu"));
            const QJsonArray items = document.isArray() ? document.array() : QJsonArray{document.object()};
            // The faults are collected first and queued together: if the third of three is
            // refused, the first two are not added either.
            QList<Fault> faults;
            for (const QJsonValue& item : items) {
                QString error;
                const auto fault = faultFromJson(item.toObject(), &error);
                if (!fault)
                    return SimAnswer::error(400, error);
                faults.append(*fault);
            }
            QMutexLocker locker(&m_mutex);
            m_faults.append(faults);
            return SimAnswer::json(200, QJsonObject{{QStringLiteral("pending"), m_faults.size()}});
        }
    } else if (what == QLatin1String("config")) {
        if (method == QLatin1String("POST")) {
            QString error;
            const auto object = bodyObject(&error);
            if (!object)
                return SimAnswer::error(400, error);
            // Balances are checked before anything changes, so a refused request leaves options
            // and balances as they were.
            for (const char* key : {"smsBalance", "whatsappBalance"}) {
                const QJsonValue value = object->value(QLatin1String(key));
                if (!value.isUndefined() && !value.isDouble())
                    return SimAnswer::error(400, QStringLiteral("Le membre \"%1\" doit être un entier").arg(QLatin1String(key)));
            }
            QMutexLocker locker(&m_mutex);
            // The members are applied to a copy, because applyOptionsJson() can fail and m_options
            // must then stay untouched.
            SimOptions options = m_options;
            if (!applyOptionsJson(options, *object, &error))
                return SimAnswer::error(400, error);
            applyOptions(options);
            // The running balance is set only when the request names it; a change of other
            // settings leaves it alone.
            if (object->contains(QStringLiteral("smsBalance")))
                m_sms->setBalance(object->value(QStringLiteral("smsBalance")).toInteger());
            if (object->contains(QStringLiteral("whatsappBalance")))
                m_whatsapp->setBalance(object->value(QStringLiteral("whatsappBalance")).toInteger());
        }
        // A POST goes on to here and answers with the resulting settings, as a GET does. The lock
        // above ended with its block, so taking it again cannot deadlock.
        if (method == QLatin1String("GET") || method == QLatin1String("POST")) {
            QMutexLocker locker(&m_mutex);
            QJsonObject config = toJson(m_options);
            // insert() replaces a member of the same name, so the balances reported are the
            // current ones.
            config.insert(QStringLiteral("smsBalance"), m_sms->balance());
            config.insert(QStringLiteral("whatsappBalance"), m_whatsapp->balance());
            return SimAnswer::json(200, config);
        }
    } else if (what == QLatin1String("state")) {
        if (method == QLatin1String("GET"))
            return SimAnswer::json(200, state());
    } else if (what == QLatin1String("advance")) {
        if (method == QLatin1String("POST")) {
            QString error;
            const auto object = bodyObject(&error);
            if (!object)
                return SimAnswer::error(400, error);
            const QJsonValue steps = object->value(QStringLiteral("steps"));
            // toInt() gives 0 for a number that is not whole, so 1.5 is refused along with 0 and
            // negative values.
            if (!steps.isUndefined() && (!steps.isDouble() || steps.toInt() < 1))
                return SimAnswer::error(400, QStringLiteral("Le membre \"steps\" doit être un entier positif"));
            advanceDeliveries(steps.isUndefined() ? 1 : steps.toInt());
            return ok();
        }
    } else if (what == QLatin1String("reset")) {
        if (method == QLatin1String("POST")) {
            reset();
            return ok();
        }
    } else {
        return SimAnswer::error(404, QStringLiteral("Ressource introuvable : %1").arg(request.path));
    }
    return SimAnswer::error(405, QStringLiteral("Méthode %1 non autorisée pour %2").arg(method, request.path));
}

} // namespace gatewaysim
