/*
 * Relays TCP links between clients and a server on the loopback address, with faults injected on
 * request. The server and its sockets live in one worker thread; the public methods run their work
 * there through a blocking call, so the relay's state needs few locks. Accepting a client opens a
 * matching upstream socket, and from then on each side's arriving bytes are recorded, held,
 * dropped or passed on. A freeze diverts bytes into buffers kept for each link, which the resume
 * timer empties. The destructor ends the sockets in their own thread before it stops that thread.
 */
#include "linkrelay.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <list>
#include <stdexcept>

namespace parlo::test {

namespace {

// One client connection and its counterpart. The pointers turn null when Qt deletes the sockets,
// while the entry itself stays in the list until the relay is destroyed.
struct Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> upstream;
    QByteArray heldToServer;
    QByteArray heldToClient;
    QByteArray packets;      // client bytes not yet read as whole packets
    bool commitSent = false; // the answer to drop is the next the server sends
};

} // namespace

struct LinkRelay::Impl {
    QThread thread;
    QObject* anchor = nullptr; // lives in the relay's thread, to run code there
    QTcpServer* server = nullptr;
    std::function<quint16(int)> target;
    quint16 port = 0;
    // Atomic because the relay's thread increments it while the test's thread reads it without the
    // mutex.
    std::atomic<int> connections{0};
    // A list, not a vector: the socket handlers keep a pointer to their entry, which must stay
    // valid when later links are added.
    std::list<Link> links;

    mutable QMutex mutex; // guards the fields below, read by the test's thread
    QByteArray fromClients;
    QByteArray freezeMarker;
    bool freezeArmed = false;

    // These three are used only in the relay's thread.
    bool frozen = false;
    int resumeAfter = 0;
    bool loseCommitAnswer = false;

    // Runs f in the relay's thread and returns once it has finished, so f may capture the caller's
    // locals by reference. Calling it from the relay's own thread would deadlock.
    template <typename F>
    void run(F&& f)
    {
        QMetaObject::invokeMethod(anchor, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    // Callers may hold the mutex, which is not recursive, so nothing here may lock it. A second
    // freeze during a first one changes nothing: the timer already running still decides when it
    // ends.
    void freezeNow()
    {
        if (frozen)
            return;
        frozen = true;
        QTimer::singleShot(resumeAfter, anchor, [this] { resume(); });
    }

    // Sends what was held in the order it arrived, before any newer bytes, since handlers of the
    // same thread cannot run in between.
    void resume()
    {
        frozen = false;
        for (Link& link : links) {
            if (link.upstream && !link.heldToServer.isEmpty())
                link.upstream->write(link.heldToServer);
            if (link.client && !link.heldToClient.isEmpty())
                link.client->write(link.heldToClient);
            link.heldToServer.clear();
            link.heldToClient.clear();
        }
    }

    void fromClient(Link& link)
    {
        const QByteArray data = link.client->readAll();
        if (data.isEmpty())
            return;
        {
            const QMutexLocker lock(&mutex);
            fromClients += data;
            // Searches everything received rather than this chunk alone, so a marker split between
            // two reads is still found. The freeze comes before the forwarding below, so the chunk
            // that completes the marker is held too.
            if (freezeArmed && fromClients.contains(freezeMarker)) {
                freezeArmed = false;
                freezeNow();
            }
        }
        if (loseCommitAnswer)
            watchForCommit(link, data);
        // Also holds bytes that arrive before the upstream connection is up; the connected handler
        // sends them, or resume() if a freeze is on by then.
        if (frozen || !link.upstream || link.upstream->state() != QAbstractSocket::ConnectedState)
            link.heldToServer += data;
        else
            link.upstream->write(data);
    }

    // Client packets: 3-byte length, sequence number, payload; a text statement is the
    // command byte 3 followed by its text, in a packet of sequence number 0.
    void watchForCommit(Link& link, const QByteArray& data)
    {
        // A read may end inside a packet, so the remainder waits here for the next one.
        link.packets += data;
        while (link.packets.size() >= 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(link.packets.constData());
            // The length is little-endian and excludes the 4 header bytes. A plain COMMIT has
            // length 7, the command byte and six letters, so it takes 11 bytes in all.
            const int length = b[0] | (b[1] << 8) | (b[2] << 16);
            if (link.packets.size() < 4 + length)
                break;
            if (b[3] == 0 && length > 0 && b[4] == 0x03
                && link.packets.mid(5, length - 1).trimmed().compare("COMMIT", Qt::CaseInsensitive) == 0) {
                // Marks this link only and disarms the request, so one call loses one answer,
                // whichever link sends the COMMIT first.
                link.commitSent = true;
                loseCommitAnswer = false;
            }
            link.packets.remove(0, 4 + length);
        }
    }

    void fromServer(Link& link)
    {
        const QByteArray data = link.upstream->readAll();
        if (data.isEmpty())
            return;
        // The answer has been read from the socket but goes no further; aborting both sides makes
        // the client see a lost connection instead.
        if (link.commitSent) {
            link.upstream->abort();
            if (link.client)
                link.client->abort();
            return;
        }
        if (frozen || !link.client)
            link.heldToClient += data;
        else
            link.client->write(data);
    }

    void accept()
    {
        // Takes all the waiting connections, as several may have queued up by the time the signal
        // is handled.
        while (QTcpSocket* client = server->nextPendingConnection()) {
            const int number = ++connections;
            // The client socket owns the upstream one, so deleting the first deletes both.
            auto* upstream = new QTcpSocket(client);
            links.push_back(Link{client, upstream, {}, {}, {}, false});
            Link* link = &links.back();
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(upstream, &QTcpSocket::connected, upstream, [this, link] {
                link->upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                if (!frozen && !link->heldToServer.isEmpty()) {
                    link->upstream->write(link->heldToServer);
                    link->heldToServer.clear();
                }
            });
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, link] { fromClient(*link); });
            QObject::connect(upstream, &QTcpSocket::readyRead, upstream, [this, link] { fromServer(*link); });
            // Either side's closing closes the other. The client is deleted later, not here,
            // because this runs inside one of its own signals.
            QObject::connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
                upstream->disconnectFromHost();
                client->deleteLater();
            });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            upstream->connectToHost(QHostAddress::LocalHost, target(number));
        }
    }
};

// Returns with the relay already listening, or throws. The server is created inside the thread so
// that it and its sockets belong there, and port is readable afterwards without a lock because
// run() has waited for it.
LinkRelay::LinkRelay(std::function<quint16(int)> target) : m_impl(new Impl)
{
    m_impl->target = std::move(target);
    m_impl->anchor = new QObject;
    m_impl->anchor->moveToThread(&m_impl->thread);
    QObject::connect(&m_impl->thread, &QThread::finished, m_impl->anchor, &QObject::deleteLater);
    m_impl->thread.start();
    Impl* impl = m_impl;
    impl->run([impl] {
        impl->server = new QTcpServer;
        QObject::connect(impl->server, &QTcpServer::newConnection, impl->server, [impl] { impl->accept(); });
        // Port 0 lets the system choose a free port; if listening fails, port stays 0, which is
        // the failure sign tested below.
        if (impl->server->listen(QHostAddress::LocalHost, 0))
            impl->port = impl->server->serverPort();
    });
    // The destructor does not run after a throwing constructor, so everything is undone here, and
    // the thread must have ended before the QThread inside Impl is deleted.
    if (m_impl->port == 0) {
        impl->run([impl] { delete impl->server; });
        m_impl->thread.quit();
        m_impl->thread.wait();
        delete m_impl;
        throw std::runtime_error("the link relay cannot listen");
    }
}

LinkRelay::~LinkRelay()
{
    Impl* impl = m_impl;
    impl->run([impl] {
        // The sockets go before the list is cleared, since their handlers point into it.
        for (Link& link : impl->links) {
            if (link.client)
                link.client->abort();
            delete link.client; // with its upstream socket
        }
        impl->links.clear();
        delete impl->server;
    });
    impl->thread.quit();
    impl->thread.wait();
    delete impl;
}

quint16 LinkRelay::port() const { return m_impl->port; }
int LinkRelay::connections() const { return m_impl->connections; }

QByteArray LinkRelay::fromClients() const
{
    const QMutexLocker lock(&m_impl->mutex);
    return m_impl->fromClients;
}

void LinkRelay::freezeWhenClientSends(const QByteArray& marker, int resumeAfterMs)
{
    Impl* impl = m_impl;
    impl->run([impl, marker, resumeAfterMs] {
        impl->resumeAfter = resumeAfterMs;
        const QMutexLocker lock(&impl->mutex);
        // A marker that has already passed counts as well, so the freeze does not depend on
        // whether the test calls this before or after the client sends.
        if (marker.isEmpty() || impl->fromClients.contains(marker)) {
            impl->freezeNow();
        } else {
            impl->freezeMarker = marker;
            impl->freezeArmed = true;
        }
    });
}

void LinkRelay::cutAll()
{
    Impl* impl = m_impl;
    impl->run([impl] {
        // Aborting discards unsent data, unlike an orderly disconnect. The entries stay in the
        // list, and their null pointers make a later cut skip them.
        for (Link& link : impl->links) {
            if (link.upstream)
                link.upstream->abort();
            if (link.client)
                link.client->abort();
        }
    });
}

void LinkRelay::loseAnswerOfNextCommit()
{
    Impl* impl = m_impl;
    // Packet parsing starts with the next bytes received, so call this between two client packets,
    // when the next byte begins a header.
    impl->run([impl] { impl->loseCommitAnswer = true; });
}

} // namespace parlo::test
