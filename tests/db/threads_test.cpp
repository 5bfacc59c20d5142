// Statements run on threads of their own (an upgrade beside another, a test's helper
// thread), each thread with its own connection and ending once its work is done: what the
// statements leave with the thread goes with it, on every system, and the next thread
// starts clean.

#include "data/errors.h"
#include "data/sqlquery.h"
#include "support/testenv.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <gtest/gtest.h>

#include <thread>

using namespace parlo;
using namespace parlo::test;

namespace {

QString dbName(const char* tag) { return QStringLiteral("t_") + suiteName() + QLatin1Char('_') + QLatin1String(tag); }

// One thread's work: its own connection, a table made, rows written and read back (kept
// statements given back, then dropped by the change of structure), the connection removed.
QString runOnOwnConnection(const QString& database, int round)
{
    const QString name = QStringLiteral("threads_test_%1").arg(round);
    QString outcome;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(adminServer().host);
        db.setPort(adminServer().port);
        db.setUserName(adminServer().user);
        db.setPassword(adminServer().password);
        db.setDatabaseName(database);
        if (!db.open()) {
            outcome = db.lastError().text();
        } else {
            try {
                const QString table = QuoteIdentifier(QStringLiteral("round_%1").arg(round));
                ExecSql(db, QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (id INT PRIMARY KEY, label VARCHAR(20))"));
                for (int i = 1; i <= 3; ++i)
                    ExecSql(db, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (id, label) VALUES (:id, :label)"),
                            {{QStringLiteral(":id"), i}, {QStringLiteral(":label"), QStringLiteral("ligne %1").arg(i)}});
                SqlQuery q(db, QStringLiteral("SELECT COUNT(*), MAX(label) FROM ") + table);
                q.exec();
                q.next();
                outcome = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
                ExecSql(db, QStringLiteral("DROP TABLE ") + table);
            } catch (const ParloError& e) {
                outcome = e.message();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return outcome;
}

TEST(StatementThreads, ThreadsEndingOneAfterAnotherEachRunTheirStatements)
{
    const QString database = dbName("threads");
    recreateDatabase(database);
    // Many rounds: a thread that left anything wrong behind at its end stops the program
    // (or a later round) before the last one.
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round) {
        QString outcomes[2];
        std::thread first([&] { outcomes[0] = runOnOwnConnection(database, 2 * round); });
        std::thread second([&] { outcomes[1] = runOnOwnConnection(database, 2 * round + 1); });
        first.join();
        second.join();
        EXPECT_EQ(outcomes[0], QStringLiteral("3|ligne 3")) << "round " << round;
        EXPECT_EQ(outcomes[1], QStringLiteral("3|ligne 3")) << "round " << round;
    }
    dropDatabase(database);
}

} // namespace
