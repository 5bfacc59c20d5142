// The server's prepared statements are few per connection, however many statements a
// connection runs, and a server at its max_prepared_stmt_count (the statements of all its
// clients) still runs every statement of the program: the statements a connection keeps
// are given back to the server to make room.

#include "data/errors.h"
#include "data/sqlquery.h"
#include "support/ownserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace parlo;

namespace {

constexpr int kServerLimit = 40;

class PreparedLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::MariaDbBinary(QStringLiteral("mariadbd")).isEmpty())
            GTEST_SKIP() << "MariaDB server binaries not found";
        ASSERT_TRUE(own.install());
        ASSERT_TRUE(own.start({QStringLiteral("--max-prepared-stmt-count=%1").arg(kServerLimit)}));
        ASSERT_TRUE(own.client(QString(), QStringLiteral("CREATE DATABASE limite;"
                                                         "CREATE USER 'parlo_limite'@'127.0.0.1' IDENTIFIED BY '%1';"
                                                         "GRANT ALL ON limite.* TO 'parlo_limite'@'127.0.0.1';")
                                              .arg(test::OwnServer::kPassword)));
    }
    void TearDown() override
    {
        for (const QString& name : std::as_const(names)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                ForgetPreparedStatements(db);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }

    QSqlDatabase open(const QString& name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        names.append(name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(own.port);
        db.setUserName(QStringLiteral("parlo_limite"));
        db.setPassword(test::OwnServer::kPassword);
        db.setDatabaseName(QStringLiteral("limite"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }

    // The server's count of prepared statements, all clients together (read as text,
    // which prepares nothing).
    int serverCount(const QSqlDatabase& db)
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Prepared_stmt_count'")) || !q.next())
            return -1;
        return q.value(1).toInt();
    }

    // Statements prepared on Db until the server holds as many as it accepts; they hold
    // their places as long as they live.
    std::vector<std::unique_ptr<QSqlQuery>> holdEveryPlace(const QSqlDatabase& db)
    {
        std::vector<std::unique_ptr<QSqlQuery>> held;
        for (int i = 0; serverCount(db) < kServerLimit && i < kServerLimit; ++i) {
            auto q = std::make_unique<QSqlQuery>(db);
            if (!q->prepare(QStringLiteral("SELECT ? + %1").arg(i))) {
                ADD_FAILURE() << q->lastError().text().toStdString();
                break;
            }
            held.push_back(std::move(q));
        }
        return held;
    }

    // Runs `count` statements of distinct texts, from `first` on; the failures' messages.
    static QStringList runDistinct(const QSqlDatabase& db, int first, int count)
    {
        QStringList failures;
        for (int i = first; i < first + count; ++i) {
            try {
                SqlQuery q(db, QStringLiteral("SELECT :v + %1").arg(i));
                q.bind(QStringLiteral(":v"), 1).exec();
                if (!q.next() || q.value(0).toInt() != i + 1)
                    failures.append(QStringLiteral("%1: wrong result").arg(i));
            } catch (const ParloError& e) {
                failures.append(QStringLiteral("%1: ").arg(i) + e.message());
            }
        }
        return failures;
    }

    test::OwnServer own;
    QStringList names;
};

TEST_F(PreparedLimit, AConnectionHoldsAFewStatementsAndAServerAtItsLimitStillRunsEveryOne)
{
    const int kept = PreparedStatementsKeptAtMost();
    ASSERT_LT(kept, kServerLimit);
    const QSqlDatabase a = open(QStringLiteral("limit_a"));
    // Many statements on one connection: the server holds no more of them than are kept.
    EXPECT_EQ(runDistinct(a, 0, 100).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(PreparedStatementsKept(a), kept);
    EXPECT_EQ(serverCount(a), kept);
    // The ones used last are the ones kept: they run again without being prepared again.
    EXPECT_EQ(runDistinct(a, 100 - kept, kept).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(serverCount(a), kept);

    // A second connection reaches the server's limit: its statements still run.
    const QSqlDatabase b = open(QStringLiteral("limit_b"));
    EXPECT_EQ(runDistinct(b, 1000, kept).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_LE(serverCount(b), kServerLimit);

    // Another client holds every place left: the kept statements of the connection make room.
    const QSqlDatabase other = open(QStringLiteral("limit_other"));
    const std::vector<std::unique_ptr<QSqlQuery>> held = holdEveryPlace(other);
    ASSERT_EQ(serverCount(other), kServerLimit);
    EXPECT_EQ(runDistinct(a, 2000, 5).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(runDistinct(b, 3000, 5).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_LE(serverCount(other), kServerLimit);
}

// Every place taken by other clients, and none kept by the connection: the statement is
// refused in French and changes nothing; its values are never written into its text.
TEST_F(PreparedLimit, WithEveryPlaceHeldElsewhereAStatementIsRefusedInFrench)
{
    ASSERT_TRUE(own.client(QStringLiteral("limite"), QStringLiteral("CREATE TABLE refused (id INT PRIMARY KEY);")));
    const QSqlDatabase a = open(QStringLiteral("limit_refused"));
    ForgetPreparedStatements(a);
    const QSqlDatabase other = open(QStringLiteral("limit_holder"));
    std::vector<std::unique_ptr<QSqlQuery>> held = holdEveryPlace(other);
    ASSERT_EQ(serverCount(other), kServerLimit);
    try {
        SqlQuery q(a, QStringLiteral("INSERT INTO refused (id) VALUES (:id)"));
        q.bind(QStringLiteral(":id"), 1).exec();
        ADD_FAILURE() << "the statement ran without a place on the server";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeCode(), QStringLiteral("1461"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("max_prepared_stmt_count) ; l'opération n'a pas été faite")))
            << e.what();
    }
    EXPECT_EQ(PreparedStatementsKept(a), 0);
    held.clear();
    QSqlQuery count(other);
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM refused")) && count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
    // Once places are free again, the same statement runs.
    SqlQuery q(a, QStringLiteral("INSERT INTO refused (id) VALUES (:id)"));
    q.bind(QStringLiteral(":id"), 1).exec();
    EXPECT_EQ(q.numRowsAffected(), 1);
}

} // namespace
