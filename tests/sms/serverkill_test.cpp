// The database server killed (SIGKILL) in the middle of a save of 100,000 SMS: after the
// server restarts not one row of the batch is stored, the loss was reported in French,
// and the same data module works again on the next action without a restart. The test
// runs a server of its own (its data directory in a temporary folder) so that killing it
// leaves the suite's server alone.

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SMS.h"
#include "support/ownserver.h"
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

using test::OwnServer;

QString scalar(const QSqlDatabase& db, const QString& query)
{
    SqlQuery q(db, query);
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

TEST(ServerKilled, DuringASaveOfOneHundredThousandSmsNothingOfTheBatchIsStored)
{
    if (test::MariaDbBinary(QStringLiteral("mariadbd")).isEmpty() || test::MariaDbBinary(QStringLiteral("mariadb-install-db")).isEmpty())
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
