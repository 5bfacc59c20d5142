#pragma once
// A server-wide named lock (GET_LOCK) held for the lifetime of the object, so that the
// workstations of one school coordinate through their database server. On a Galera
// cluster a named lock holds on its own node only, and a lost connection drops it without
// a word: sends claim their bulks with committed rows instead (data/sendclaim.h).

#include <QSqlDatabase>
#include <QString>

namespace parlo {

class ServerNamedLock {
public:
    enum class State {
        Held, // this connection holds the lock
        Busy, // another connection held it for the whole wait
    };

    // Waits at most timeoutSeconds (0: not at all). A name longer than the server's limit
    // of 64 characters is cut. A database failure raises DatabaseError.
    ServerNamedLock(const QSqlDatabase& db, const QString& name, int timeoutSeconds);
    // Releases a held lock (the server also releases it when the connection is lost).
    ~ServerNamedLock();
    ServerNamedLock(const ServerNamedLock&) = delete;
    ServerNamedLock& operator=(const ServerNamedLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::Held; }

private:
    QSqlDatabase m_db;
    QString m_name;
    State m_state = State::Busy;
};

// The name of a lock on one thing of the open year database ("parlo_<Kind>:" and a hash of
// the year database and Key, so that it stays within the server's 64 characters).
QString YearLockName(const QString& Kind, const QString& Key);

} // namespace parlo
