#include "simhttpserver.h"

#include <QHttpServerRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace gatewaysim {

namespace {

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
    default: return QStringLiteral("UNKNOWN");
    }
}

QByteArray head(const SimAnswer& answer, bool closeAfter)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    text += "Server: gateway-sim\r\n";
    text += "Content-Type: " + answer.contentType + "\r\n";
    text += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    if (closeAfter)
        text += "Connection: close\r\n";
    return text + "\r\n";
}

} // namespace

SimHttpServer::SimHttpServer(Handler handler, QObject* parent) : QAbstractHttpServer(parent), m_handler(std::move(handler)) {}

bool SimHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    SimRequest simRequest;
    simRequest.method = methodName(request.method());
    // Base URLs end with "/" and the gateway paths start with one: "//api/..." is the
    // same resource as "/api/...".
    static const QRegularExpression repeatedSlashes(QStringLiteral("/{2,}"));
    simRequest.path = request.url().path(QUrl::FullyDecoded).replace(repeatedSlashes, QStringLiteral("/"));
    simRequest.query = request.query();
    simRequest.headers = request.headers();
    simRequest.body = request.body();
    m_handler(simRequest, socket);
    return true;
}

void SimHttpServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    writeAnswer(socket, SimAnswer::error(404, QStringLiteral("Ressource introuvable")), false);
}

void SimHttpServer::writeAnswer(QTcpSocket* socket, const SimAnswer& answer, bool closeAfter)
{
    socket->write(head(answer, closeAfter) + answer.body);
    if (closeAfter)
        socket->disconnectFromHost();
}

void SimHttpServer::writeTruncated(QTcpSocket* socket, const SimAnswer& answer)
{
    socket->write(head(answer, true) + answer.body.left(answer.body.size() / 2));
    socket->flush();
    // Leave the client a moment to read the partial answer before the connection closes,
    // so that it sees a short body rather than a connection closed before any answer.
    QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
}

} // namespace gatewaysim
