#pragma once
// A TCP relay on loopback between the program and a database server, run in a thread of
// its own, that plays the faults of a network a test wants: a link that sends each new
// connection to a server of its choice (a relay that intercepts some of them), a link
// that freezes (nothing passes, nothing closes), a link cut at once, and the answer of a
// COMMIT lost after the server received it. It keeps what the clients sent, to show what
// crossed the link in clear.

#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace parlo::test {

class LinkRelay {
public:
    // Each new connection goes to the port target(n) gives, n counting from 1.
    explicit LinkRelay(std::function<quint16(int)> target);
    explicit LinkRelay(quint16 target) : LinkRelay([target](int) { return target; }) {}
    ~LinkRelay();
    LinkRelay(const LinkRelay&) = delete;
    LinkRelay& operator=(const LinkRelay&) = delete;

    quint16 port() const;
    // Connections accepted so far.
    int connections() const;
    // Every byte the clients sent so far, all connections together.
    QByteArray fromClients() const;

    // From the moment a client has sent marker (at once when empty), nothing passes in
    // either direction and no link is closed, until resumeAfterMs has passed: a program
    // that waits on a silent server without end thus ends its test late and failing,
    // rather than hanging it.
    void freezeWhenClientSends(const QByteArray& marker, int resumeAfterMs);
    // Closes every link at once (as a server restart or a cut cable would).
    void cutAll();
    // The next COMMIT a client sends reaches the server; the server's answer is dropped
    // and the link closed.
    void loseAnswerOfNextCommit();

    struct Impl;

private:
    Impl* m_impl;
};

} // namespace parlo::test
