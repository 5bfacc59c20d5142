#pragma once
// The HTTP/1.1 layer of the simulator: Qt's HTTP server parses requests and hands over
// the connection, so that an answer can be written whole, late, cut short or not at all.

#include "simtypes.h"

#include <QAbstractHttpServer>
#include <functional>

class QTcpSocket;

namespace gatewaysim {

class SimHttpServer final : public QAbstractHttpServer {
public:
    using Handler = std::function<void(const SimRequest& request, QTcpSocket* socket)>;

    explicit SimHttpServer(Handler handler, QObject* parent = nullptr);

    // Writes a whole answer (status line, headers, body).
    static void writeAnswer(QTcpSocket* socket, const SimAnswer& answer, bool closeAfter);
    // Writes the status line, the headers with the full Content-Length and only the first
    // half of the body, then closes the connection.
    static void writeTruncated(QTcpSocket* socket, const SimAnswer& answer);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
};

} // namespace gatewaysim
