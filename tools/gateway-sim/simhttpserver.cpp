/*
 * Splits the bytes arriving on each client socket into HTTP requests and formats the answers.
 * incomingConnection gives each accepted socket its own buffer; every readyRead appends to it and
 * runs parse, which takes complete requests off the front and passes them to the handler. A
 * request still short of bytes stays in the buffer and is parsed again from its first byte when
 * more arrive.
 */
#include "simhttpserver.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <optional>

namespace gatewaysim {

namespace {

constexpr qsizetype MaxHeadSize = 64 * 1024;
constexpr qsizetype MaxBodySize = 64 * 1024 * 1024;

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

struct ChunkedBody {
    QByteArray data;
    qsizetype consumed = 0; // bytes of the buffer taken by the chunks and the trailer
};

enum class Parse { Complete, Incomplete, Invalid };

// Decodes a chunked body that starts at `from` in `buffer`.
Parse decodeChunked(const QByteArray& buffer, qsizetype from, ChunkedBody& body)
{
    // Each call decodes from the start, so Incomplete costs nothing but a later retry. With `from`
    // 0 and "4\r\nWiki\r\n0\r\n\r\n", the size line ends at 1, the data spans 3 to 6, the last
    // chunk's line starts at 9 and the empty trailer line at 12, which gives "Wiki" and consumed =
    // 14.
    qsizetype position = from;
    body.data.clear();
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", position);
        if (lineEnd < 0)
            return Parse::Incomplete;
        QByteArray sizeText = buffer.mid(position, lineEnd - position);
        const qsizetype extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        // The limit covers the decoded total and is tested on the announced size, before the chunk
        // itself has arrived. An empty size line fails the conversion and is Invalid.
        if (!ok || size < 0 || body.data.size() + size > MaxBodySize)
            return Parse::Invalid;
        position = lineEnd + 2;
        if (size == 0) {
            // Trailer lines up to an empty line.
            for (;;) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", position);
                if (trailerEnd < 0)
                    return Parse::Incomplete;
                const bool last = trailerEnd == position;
                position = trailerEnd + 2;
                if (last) {
                    body.consumed = position - from;
                    return Parse::Complete;
                }
            }
        }
        // Waits for the chunk's closing line break as well; otherwise the check below would take a
        // break that is merely late for a malformed chunk.
        if (buffer.size() < position + size + 2)
            return Parse::Incomplete;
        body.data += buffer.mid(position, size);
        if (buffer.mid(position + size, 2) != "\r\n")
            return Parse::Invalid;
        position += size + 2;
    }
}

} // namespace

struct SimHttpServer::Connection {
    QByteArray buffer;
    bool continueSent = false;
};

SimHttpServer::SimHttpServer(Handler handler, QObject* parent) : QTcpServer(parent), m_handler(std::move(handler)) {}

void SimHttpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // The readyRead lambda holds the lasting reference, so the buffer lives until the socket and
    // its connections are destroyed.
    auto connection = std::make_shared<Connection>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection] {
        connection->buffer += socket->readAll();
        parse(socket, *connection);
    });
    // The socket deletes itself once disconnected, so a handler that keeps the pointer to answer
    // later must allow for it being gone.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

QString SimHttpServer::pathOf(const QByteArray& target)
{
    QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    // Absolute form ("http://host:port/path"): keep the path only.
    if (path.startsWith("http://") || path.startsWith("https://")) {
        const qsizetype slash = path.indexOf('/', path.indexOf("://") + 3);
        path = slash < 0 ? QByteArray("/") : path.mid(slash);
    }
    static const QRegularExpression repeatedSlashes(QStringLiteral("/{2,}"));
    return QUrl::fromPercentEncoding(path).replace(repeatedSlashes, QStringLiteral("/"));
}

void SimHttpServer::parse(QTcpSocket* socket, Connection& connection)
{
    auto refuse = [socket](int status, const QString& text) {
        writeAnswer(socket, SimAnswer::error(status, text), true);
    };

    // One read can hold several requests, so the loop runs until the buffer has no complete one
    // left. It does not wait for answers: a handler that answers late can receive the next request
    // first. The state test stops it once an answer has begun closing the connection.
    while (socket->state() == QAbstractSocket::ConnectedState) {
        QByteArray& buffer = connection.buffer;
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            if (buffer.size() > MaxHeadSize)
                refuse(431, QStringLiteral("En-têtes de requête trop longs"));
            return;
        }

        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1."))
            return refuse(400, QStringLiteral("Ligne de requête invalide"));

        SimRequest request;
        request.method = QString::fromLatin1(requestLine.at(0)).toUpper();
        request.target = requestLine.at(1);
        request.path = pathOf(request.target);
        const qsizetype question = request.target.indexOf('?');
        if (question >= 0)
            request.query = QUrlQuery(QString::fromUtf8(request.target.mid(question + 1)));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return refuse(400, QStringLiteral("En-tête de requête invalide"));
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }

        const qsizetype bodyStart = headEnd + 4;
        qsizetype consumed = bodyStart;
        // Chunked coding takes precedence: Content-Length is then neither checked nor used.
        // Without either header the length is 0 and the request ends with its head.
        const bool chunked = request.header("Transfer-Encoding").toLower().contains("chunked");
        const QByteArray lengthText = request.header("Content-Length");
        bool lengthOk = true;
        const qint64 length = lengthText.isEmpty() ? 0 : lengthText.trimmed().toLongLong(&lengthOk);
        if (!chunked && (!lengthOk || length < 0 || length > MaxBodySize))
            return refuse(400, QStringLiteral("En-tête Content-Length invalide"));

        bool complete = false;
        if (chunked) {
            ChunkedBody body;
            const Parse result = decodeChunked(buffer, bodyStart, body);
            if (result == Parse::Invalid)
                return refuse(400, QStringLiteral("Corps de requête fragmenté invalide"));
            complete = result == Parse::Complete;
            request.body = body.data;
            consumed = bodyStart + body.consumed;
        } else {
            complete = buffer.size() - bodyStart >= length;
            request.body = buffer.mid(bodyStart, length);
            consumed = bodyStart + length;
        }
        if (!complete) {
            // Every read that leaves the body unfinished comes through here, so the flag keeps the
            // interim answer to one per request. A body that arrived whole gets none.
            if (!connection.continueSent
                && request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                connection.continueSent = true;
            }
            return;
        }

        // Removed before the handler runs, so the buffer already starts at the next request, which
        // may need an interim answer of its own.
        buffer.remove(0, consumed);
        connection.continueSent = false;
        const QByteArray connectionHeader = request.header("Connection").trimmed();
        request.closeConnection = requestLine.at(2) == "HTTP/1.0"
            ? connectionHeader.compare("keep-alive", Qt::CaseInsensitive) != 0
            : connectionHeader.compare("close", Qt::CaseInsensitive) == 0;
        m_handler(request, socket);
    }
}

QByteArray SimHttpServer::answerBytes(const SimAnswer& answer, bool closeAfter)
{
    return head(answer, closeAfter) + answer.body;
}

void SimHttpServer::writeAnswer(QTcpSocket* socket, const SimAnswer& answer, bool closeAfter)
{
    socket->write(head(answer, closeAfter) + answer.body);
    // disconnectFromHost closes only after the pending bytes are written, so the answer still goes
    // out in full.
    if (closeAfter)
        socket->disconnectFromHost();
}

// A body of 11 bytes is announced as 11 but only 5 are sent. An empty body has nothing to cut, so
// the client gets a complete answer.
void SimHttpServer::writeTruncated(QTcpSocket* socket, const SimAnswer& answer)
{
    // Closing at once, behind the partial body, lets the client read the head and the
    // partial body first; waiting before closing would let it take the answer as
    // finished, or the close as a stale keep-alive connection and resend the request.
    socket->write(head(answer, true) + answer.body.left(answer.body.size() / 2));
    socket->disconnectFromHost();
}

} // namespace gatewaysim
