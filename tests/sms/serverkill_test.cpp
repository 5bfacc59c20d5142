// The database server killed (SIGKILL) in the middle of a save of 100,000 SMS: after the
// server restarts not one row of the batch is stored, the loss was reported in French,
// and the same data module works again on the next action without a restart. The test
// runs a server of its own (its data directory in a temporary folder) so that killing it
// leaves the suite's server alone.

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SMS.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

QString binary(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                                QStringLiteral("/usr/local/sbin"),
                                                                QStringLiteral("/usr/local/bin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

// A MariaDB server of the test's own on loopback, with a root account reached through its
// socket and the program's account "parlo_kill" over TCP.
class OwnServer {
public:
    static inline const QString kPassword = QStringLiteral("Kill-Pass-2024");

    bool install()
    {
        QProcess p;
        p.start(binary(QStringLiteral("mariadb-install-db")),
                {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data(), QStringLiteral("--user=")
                     + qEnvironmentVariable("USER", QStringLiteral("root")),
                 QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }
    bool start()
    {
        if (port == 0) {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            port = probe.serverPort();
        }
        server = std::make_unique<QProcess>();
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server->start(binary(QStringLiteral("mariadbd")),
                      {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data(),
                       QStringLiteral("--user=") + qEnvironmentVariable("USER", QStringLiteral("root")),
                       QStringLiteral("--port=%1").arg(port), QStringLiteral("--bind-address=127.0.0.1"),
                       QStringLiteral("--socket=") + socket(), QStringLiteral("--pid-file=") + dir.filePath("pid"),
                       QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--skip-name-resolve"),
                       QStringLiteral("--innodb-buffer-pool-size=64M"), QStringLiteral("--max-allowed-packet=64M"),
                       QStringLiteral("--log-error=") + dir.filePath("server.log")});
        if (!server->waitForStarted())
            return false;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(100)) {
            if (server->state() != QProcess::Running)
                return false;
            if (client(QString(), QStringLiteral("SELECT 1")))
                return true;
        }
        return false;
    }
    // SIGKILL: no shutdown, no flush; InnoDB recovers on the next start.
    void kill()
    {
        server->kill();
        server->waitForFinished(30000);
    }
    bool client(const QString& database, const QString& sql)
    {
        QProcess p;
        QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket(), QStringLiteral("-uroot")};
        if (!database.isEmpty())
            args << database;
        p.start(binary(QStringLiteral("mariadb")), args);
        p.write(sql.toUtf8());
        p.closeWriteChannel();
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool clientFile(const QString& database, const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && client(database, QString::fromUtf8(f.readAll()));
    }
    ~OwnServer()
    {
        if (server && server->state() == QProcess::Running)
            kill();
    }

    QTemporaryDir dir;
    int port = 0;
    std::unique_ptr<QProcess> server;

private:
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString socket() const { return dir.filePath(QStringLiteral("s.sock")); }
};

QString scalar(const QSqlDatabase& db, const QString& query)
{
    SqlQuery q(db, query);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

TEST(ServerKilled, DuringASaveOfOneHundredThousandSmsNothingOfTheBatchIsStored)
{
    if (binary(QStringLiteral("mariadbd")).isEmpty() || binary(QStringLiteral("mariadb-install-db")).isEmpty())
        GTEST_SKIP() << "MariaDB server binaries not found";
    OwnServer own;
    ASSERT_TRUE(own.dir.isValid());
    ASSERT_TRUE(own.install());
    ASSERT_TRUE(own.start());
    const QString year = QStringLiteral("kill/2025");
    const QString database = YearDatabaseName(year);
    ASSERT_TRUE(own.client(QString(), QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4;"
                                                     "CREATE USER 'parlo_kill'@'127.0.0.1' IDENTIFIED BY '%2';"
                                                     "GRANT SELECT, INSERT, UPDATE, DELETE ON %1.* TO "
                                                     "'parlo_kill'@'127.0.0.1';")
                                          .arg(database, OwnServer::kPassword)));
    ASSERT_TRUE(own.clientFile(database, test::sourceDir() + QStringLiteral("/db/year.sql")));
    ASSERT_TRUE(own.clientFile(database, test::sourceDir() + QStringLiteral("/db/year_seed.sql")));
    ASSERT_TRUE(own.client(database, QStringLiteral("INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) "
                                                    "VALUES (1, 'Rentrée', NULL, 13, 'Cher parent');")));

    test::ScopedDialogs dialogs;
    TMainDataModule dm;
    const ConnectionParameters parameters{QStringLiteral("127.0.0.1"), database, QStringLiteral("parlo_kill"),
                                          QString::number(own.port), OwnServer::kPassword};
    dm.ConfigureTabulaConnection(parameters);
    dm.ConfigureYearConnection(parameters);

    const auto campaign = std::make_shared<TSmsGroup>(
        1, QStringLiteral("Rentrée"), std::make_shared<TTypeSMS>(13, QStringLiteral("Libre"), false, QString()),
        QString(), QString());
    const int kCount = 100000;
    TSMSList batch;
    batch.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        batch.append(std::make_shared<TSMS>(
            nullptr, campaign, QStringLiteral("M%1").arg(i), QStringLiteral("Objet"), QDateTime::currentDateTime(),
            std::make_shared<TMessage>(QStringLiteral("MSG-%1").arg(i), QStringLiteral("Texte %1").arg(i)),
            QStringLiteral("KOLVAR"), QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0'))));

    // Killed once the 100,000 message texts are written and before the SMS rows are: the
    // transaction holds part of the batch when the server dies.
    int kills = 0;
    TSMS::SetSaveAllHookForTests([&] {
        ++kills;
        own.kill();
    });
    QString failure;
    try {
        TSMS::SaveAll(year, batch);
    } catch (const ParloError& e) {
        failure = e.message();
    }
    TSMS::SetSaveAllHookForTests({});
    dm.RollbackTransaction();
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("La connexion au serveur de base de données a été perdue")))
        << failure.toStdString();

    ASSERT_TRUE(own.start());
    // The same data module, no restart of the program: the next action reconnects.
    EXPECT_EQ(scalar(dm.YearSQLConnection(), QStringLiteral("SELECT COUNT(*) FROM messages")), QStringLiteral("0"));
    EXPECT_EQ(scalar(dm.YearSQLConnection(), QStringLiteral("SELECT COUNT(*) FROM sms")), QStringLiteral("0"));
    // And a save after the restart stores its batch whole.
    batch.resize(1000);
    EXPECT_EQ(TSMS::SaveAll(year, batch).recorded, 1000);
    EXPECT_EQ(scalar(dm.YearSQLConnection(), QStringLiteral("SELECT COUNT(*) FROM sms")), QStringLiteral("1000"));
}

} // namespace
