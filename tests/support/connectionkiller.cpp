/*
 * Makes a statement on another connection stop halfway by holding a row lock it needs, then
 * killing that connection from a background thread. The constructor takes the lock in an open
 * transaction, killAfter starts the thread, and killed() joins it before reading the flag. The
 * destructor joins as well, then rolls back to release the row.
 */
#include "connectionkiller.h"

#include "testenv.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <stdexcept>

namespace parlo::test {

MidStatementKill::MidStatementKill(const QString& database, const QString& table, const QString& where)
{
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("parlo_test_blocker_%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    const DbServer& s = adminServer();
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(database);
    // The row stays locked only while this transaction is open; under autocommit the lock would
    // end with the SELECT.
    if (!db.open() || !db.transaction())
        throw std::runtime_error(db.lastError().text().toStdString());
    QSqlQuery lock(db);
    if (!lock.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 FOR UPDATE").arg(table, where)) || !lock.next())
        throw std::runtime_error("no row to lock: " + lock.lastError().text().toStdString());
}

void MidStatementKill::killAfter(const QString& connectionId, int afterMs)
{
    m_killer = std::thread([this, connectionId, afterMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connectionId.toLongLong()));
        m_killed = true;
    });
}

bool MidStatementKill::killed()
{
    // Joining first makes the thread's write to m_killed visible here without a lock or an atomic.
    if (m_killer.joinable())
        m_killer.join();
    return m_killed;
}

MidStatementKill::~MidStatementKill()
{
    if (m_killer.joinable())
        m_killer.join();
    {
        // The block ends the handle's life before removeDatabase, which expects no QSqlDatabase
        // copy to remain; false avoids reopening the connection.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace parlo::test
