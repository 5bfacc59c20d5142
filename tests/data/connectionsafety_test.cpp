// The year connection when its link with the server is lost, frozen or loses the answer
// of a commit, journal rows written inside a transaction, and transactions run again
// whole after a conflict.

#include "data/JournalU.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/transaction.h"
#include "support/installation.h"
#include "support/linkrelay.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace parlo;

namespace {

const QString kLost = QStringLiteral("La connexion au serveur de base de données a été perdue");

class ConnectionSafety : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("link"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        inst->connect(dm, year);
        ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM droits"));
        ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM journal"));
    }
    QString scalar(const QString& sql)
    {
        SqlQuery q(dm.YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    void insert(const QString& right)
    {
        ExecSql(dm.YearSQLConnection(), QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES ('u', :d)"),
                {{QStringLiteral(":d"), right}});
    }
    // Kills the year connection from the server side, as an administrator or a server
    // restart would.
    void killYearConnection()
    {
        const QString id = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
        test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(id.toLongLong()));
    }
    // Both connections through a relay on loopback, with the link's time-out set now.
    void connectThrough(const test::LinkRelay& relay)
    {
        const test::DbServer& s = test::server();
        const QString port = QString::number(relay.port());
        dm.ConfigureTabulaConnection({s.host, inst->central, s.user, port, s.password});
        dm.ConfigureYearConnection({s.host, YearDatabaseName(year), s.user, port, s.password});
    }
    // The message of the failure a statement raises; empty when it succeeds.
    template <typename F>
    QString failure(F&& f)
    {
        try {
            f();
        } catch (const ParloError& e) {
            return e.message().isEmpty() ? QStringLiteral("?") : e.message();
        }
        return QString();
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
};

// A killed link is never re-established behind the caller's back: the statement that
// meets it fails in French, and only the next action, outside any transaction, opens the
// connection again. Inside a transaction every later statement fails until it is rolled
// back, so nothing runs outside the transaction it belonged to.
TEST_F(ConnectionSafety, ALostLinkIsReportedAndOnlyTheNextActionReconnects)
{
    const QString before = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    killYearConnection();
    EXPECT_TRUE(failure([&] { insert(QStringLiteral("R0")); }).contains(kLost));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM droits")), QStringLiteral("0"));
    EXPECT_NE(scalar(QStringLiteral("SELECT CONNECTION_ID()")), before);

    dm.StartTransaction();
    insert(QStringLiteral("R1"));
    killYearConnection();
    EXPECT_TRUE(failure([&] { insert(QStringLiteral("R2")); }).contains(kLost));
    EXPECT_FALSE(failure([&] { insert(QStringLiteral("R3")); }).isEmpty());
    EXPECT_TRUE(failure([&] { dm.CommitTransaction(); }).contains(kLost));
    dm.RollbackTransaction();
    insert(QStringLiteral("R4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(droit) FROM droits")), QStringLiteral("R4"));
}

// A server that stops answering in the middle of the work (stopped, or cut off by a
// network that drops its packets) ends the statement waiting for it with the
// lost-connection message after the link's time-out, inside a transaction or not,
// rather than freezing the program for as long as it is silent.
TEST_F(ConnectionSafety, ASilentServerEndsTheWaitingStatementAsALostLink)
{
    struct ScopedTimeout {
        ScopedTimeout() { SetDatabaseLinkTimeout(2); }
        ~ScopedTimeout() { SetDatabaseLinkTimeout(0); }
    } timeout;
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "outside a transaction");
        test::LinkRelay relay(static_cast<quint16>(test::server().port));
        connectThrough(relay);
        if (inTransaction)
            dm.StartTransaction();
        insert(QStringLiteral("R1"));
        // Held long after the time-out: a connection without one would wait for it.
        relay.freezeWhenClientSends({}, 120'000);
        EXPECT_TRUE(failure([&] { insert(QStringLiteral("R2")); }).startsWith(kLost));
        EXPECT_TRUE(dm.YearConnectionLost());
        dm.RollbackTransaction();
    }
    EXPECT_EQ(DatabaseLinkTimeout(), 2);
}

// A commit whose answer is lost with the link may have been stored whole: the message
// says that the outcome is unknown and where to look, never that nothing was recorded.
TEST_F(ConnectionSafety, ACommitWhoseAnswerIsLostSaysTheOutcomeIsUnknown)
{
    test::LinkRelay relay(static_cast<quint16>(test::server().port));
    connectThrough(relay);
    relay.loseAnswerOfNextCommit();
    const QString raised = failure([&] {
        RunTransaction(dm, [&] {
            insert(QStringLiteral("R1"));
            insert(QStringLiteral("R2"));
        });
    });
    EXPECT_TRUE(raised.startsWith(kLost)) << raised.toStdString();
    EXPECT_FALSE(raised.contains(QStringLiteral("n'a pas été enregistrée"))) << raised.toStdString();
    EXPECT_TRUE(raised.contains(QStringLiteral("l'a peut-être enregistrée"))) << raised.toStdString();
    EXPECT_TRUE(raised.contains(QStringLiteral("Consultez les listes"))) << raised.toStdString();
    EXPECT_FALSE(dm.InTransaction());
    // Stored all the same, read on the link the next action opens again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(droit ORDER BY droit) FROM droits")), QStringLiteral("R1,R2"));
    EXPECT_EQ(relay.connections(), 3); // the central link, the year link, and the year link again
}

// Outside a transaction a journal row that cannot be written disturbs nobody; inside one
// its failure fails the transaction, so a change is never reported as made with nothing
// stored.
TEST_F(ConnectionSafety, AJournalWriteFailingInsideATransactionFailsIt)
{
    const QString tooLong(60, QLatin1Char('x')); // the operation column holds 50 characters
    struct Case {
        const char* name;
        bool inTransaction;
        bool kill;
        bool raises;
    };
    const Case cases[] = {
        {"refused, outside a transaction", false, false, false},
        {"refused, inside a transaction", true, false, true},
        {"link lost, inside a transaction", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM droits"));
        if (c.inTransaction) {
            dm.StartTransaction();
            insert(QStringLiteral("R1"));
        }
        if (c.kill)
            killYearConnection();
        const QString raised = failure([&] {
            TJournal::UpdateJournal(QStringLiteral("admin"), QStringLiteral("Ajout"),
                                    c.kill ? QStringLiteral("Ajout") : tooLong, QStringLiteral("Test"));
        });
        EXPECT_EQ(!raised.isEmpty(), c.raises) << raised.toStdString();
        dm.RollbackTransaction();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM droits")), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM journal")), QStringLiteral("0"));
    }
}

// A transaction the server gives up as a conflict (deadlock or cluster certification
// failure 1213, lock wait time-out 1205) is run again whole, a bounded number of times;
// any other failure is raised at once; nothing of a failed run stays.
TEST_F(ConnectionSafety, AConflictRunsTheWholeTransactionAgain)
{
    struct Case {
        const char* name;
        const char* code;
        int conflicts; // runs that fail before one succeeds
        int runs;
        bool raises;
    };
    const Case cases[] = {
        {"deadlock once", "1213", 1, 2, false},
        {"lock wait time-out twice", "1205", 2, 3, false},
        {"deadlock every time", "1213", 99, 5, true},
        {"duplicate key", "1062", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM droits"));
        int runs = 0;
        const QString raised = failure([&] {
            RunTransaction(dm, [&] {
                ++runs;
                insert(QStringLiteral("R%1").arg(runs));
                if (runs <= c.conflicts)
                    throw DatabaseError(QStringLiteral("conflict"), QLatin1String(c.code));
            });
        });
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(!raised.isEmpty(), c.raises);
        EXPECT_FALSE(dm.InTransaction());
        EXPECT_EQ(scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(droit), '-') FROM droits")),
                  c.raises ? QStringLiteral("-") : QStringLiteral("R%1").arg(c.runs));
    }
}

} // namespace
