#pragma once
// The HTTP/1.1 layer of the simulator, on a plain QTcpServer: it keeps the request target
// exactly as sent (a base URL ending in "/" gives targets such as "//api/account/login",
// which Qt's HTTP server would read as a host name) and lets an answer be written whole,
// late, cut short or not at all. Request bodies with Content-Length or chunked coding;
// "Expect: 100-continue" honoured; keep-alive connections.

#include "simtypes.h"

#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace gatewaysim {

class SimHttpServer final : public QTcpServer {
public:
    // Called once per complete request; it answers on the socket, now or later.
    using Handler = std::function<void(const SimRequest& request, QTcpSocket* socket)>;

    explicit SimHttpServer(Handler handler, QObject* parent = nullptr);

    // Writes a whole answer (status line, headers, body).
    static void writeAnswer(QTcpSocket* socket, const SimAnswer& answer, bool closeAfter);
    // The answer's bytes (head and body) as writeAnswer writes them.
    static QByteArray answerBytes(const SimAnswer& answer, bool closeAfter);
    // Writes the status line, the headers with the full Content-Length and only the first
    // half of the body, then closes the connection.
    static void writeTruncated(QTcpSocket* socket, const SimAnswer& answer);

    // Decoded path of a request target ("/a%20b?x=1" -> "/a b"), repeated "/" collapsed.
    static QString pathOf(const QByteArray& target);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection;
    void parse(QTcpSocket* socket, Connection& connection);

    Handler m_handler;
};

} // namespace gatewaysim
