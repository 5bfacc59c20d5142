#pragma once
// Cuts a data-module connection in the middle of a statement: a second connection (the
// admin account) locks one row, the statement under test blocks on it after touching the
// rows before, and the blocked connection is killed from the server side. Whatever the
// statement had changed must then be rolled back by the server.

#include <QSqlDatabase>
#include <QString>
#include <thread>

namespace parlo::test {

class MidStatementKill {
public:
    // Locks the rows of `table` selected by `where` in `database` until destruction.
    MidStatementKill(const QString& database, const QString& table, const QString& where);
    ~MidStatementKill();
    MidStatementKill(const MidStatementKill&) = delete;
    MidStatementKill& operator=(const MidStatementKill&) = delete;

    // Kills the connection whose id is given once it has waited `afterMs` milliseconds
    // (the statement under test runs meanwhile on the calling thread).
    void killAfter(const QString& connectionId, int afterMs = 1500);
    // Waits for the killer, then tells whether the KILL was sent.
    bool killed();

private:
    QString m_name;
    std::thread m_killer;
    bool m_killed = false;
};

} // namespace parlo::test
