// Storing SMS and their gateway states under the conditions of a school's server: an
// account with only the documented privileges (with or without CREATE TEMPORARY TABLES),
// an sms table in another utf8mb4 collation, two workstations saving in the same
// millisecond, and a link to the server cut in the middle of a save.

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "sms/SMS.h"
#include "sms/SmsGateway.h"
#include "sms/UnitSMSUtil.h"
#include "support/connectionkiller.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

const char* const kCampaigns = "DELETE FROM sms; DELETE FROM messages; DELETE FROM sms_group;"
                               "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES"
                               " (1, 'Rentrée', NULL, 13, 'Cher parent');";

class StorageSafety : public ::testing::Test {
protected:
    void open(const QString& tag)
    {
        inst = std::make_unique<test::Installation>(tag);
        year = inst->addYear(QStringLiteral("a"), true);
        sql(QString::fromUtf8(kCampaigns));
        campaign = std::make_shared<TSmsGroup>(1, QStringLiteral("Rentrée"),
                                               std::make_shared<TTypeSMS>(13, QStringLiteral("Libre"), false, QString()),
                                               QString(), QString());
    }
    void sql(const QString& statement) { test::runSql(YearDatabaseName(year), statement); }
    // A value read as the admin account, through the data module's server.
    QString scalar(const QString& query)
    {
        SqlQuery q(dm->YearSQLConnection(), query);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    TSMSList batch(int from, int count)
    {
        TSMSList list;
        for (int i = from; i < from + count; ++i)
            list.append(std::make_shared<TSMS>(
                nullptr, campaign, QStringLiteral("M%1").arg(i), QStringLiteral("Objet"), QDateTime::currentDateTime(),
                std::make_shared<TMessage>(QStringLiteral("MSG-%1").arg(i), QStringLiteral("Texte %1").arg(i)),
                QStringLiteral("KOLVAR"), QStringLiteral("699 00 0%1").arg(i, 3, 10, QLatin1Char('0'))));
        return list;
    }
    // The gateway's answer for every stored SMS: delivered, 2 units.
    QJsonArray answer()
    {
        QJsonArray states;
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT message_id, bulk_id FROM sms ORDER BY id"));
        q.exec();
        while (q.next())
            states.append(QJsonObject{{QStringLiteral("sms_id"), q.text(QStringLiteral("message_id"))},
                                      {QStringLiteral("sms_status"), QStringLiteral("R")},
                                      {QStringLiteral("sms_errormessage"), QString()},
                                      {QStringLiteral("sms_statusdate"), QStringLiteral("2025-01-31T08:05:09.123")},
                                      {QStringLiteral("sms_smscount"), 2},
                                      {QStringLiteral("bulk_code"), q.text(QStringLiteral("bulk_id"))}});
        return states;
    }

    std::unique_ptr<test::Installation> inst;
    QString year;
    std::unique_ptr<TMainDataModule> dm;
    test::ScopedDialogs dialogs;
    std::shared_ptr<TSmsGroup> campaign;
};

struct AccountCase {
    const char* name;
    bool temporaryTables;
    const char* collation;
};

class StorageUnderSchoolAccount : public StorageSafety, public ::testing::WithParamInterface<AccountCase> {};

// Storage (with its look-up of what the campaign holds) and a state answer work for an
// account holding only SELECT, INSERT, UPDATE and DELETE, with or without the right to
// create temporary tables, whatever utf8mb4 collation the sms table has.
TEST_P(StorageUnderSchoolAccount, StoresAndUpdatesStates)
{
    const AccountCase& c = GetParam();
    open(QStringLiteral("acc_") + QLatin1String(c.name));
    sql(QStringLiteral("ALTER TABLE sms CONVERT TO CHARACTER SET utf8mb4 COLLATE %1;").arg(QLatin1String(c.collation)));
    const QString user = QStringLiteral("parlo_%1").arg(QLatin1String(c.name)).left(32);
    const QString password = QStringLiteral("Compte-2025");
    QString grants;
    for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        const QString account = QStringLiteral("'%1'@'%2'").arg(user, host);
        grants += QStringLiteral("DROP USER IF EXISTS %1; CREATE USER %1 IDENTIFIED BY '%2';").arg(account, password);
        for (const QString& db : {inst->central, YearDatabaseName(year)})
            grants += QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE%1 ON `%2`.* TO %3;")
                          .arg(c.temporaryTables ? QStringLiteral(", CREATE TEMPORARY TABLES") : QString(), db, account);
    }
    test::runSql(QString(), grants);

    const test::DbServer& s = test::server();
    dm = std::make_unique<TMainDataModule>();
    dm->ConfigureTabulaConnection({s.host, inst->central, user, QString::number(s.port), password});
    dm->ConfigureYearConnection({s.host, YearDatabaseName(year), user, QString::number(s.port), password});

    EXPECT_EQ(TSMS::SaveAll(year, batch(1, 3)).recorded, 3);
    // The same recipients again, and one more: the look-up finds the three.
    const TSMS::SaveSummary again = TSMS::SaveAll(year, batch(1, 4));
    EXPECT_EQ(again.previous, 3);
    EXPECT_EQ(again.recorded, 1);

    // A send run to the gateway simulator: both bulks found, posted and their answers stored.
    gatewaysim::GatewaySimulator sim;
    ASSERT_TRUE(sim.start());
    TParametre::SetPassphrase(test::kTestPassphrase);
    for (const auto& [name, value] : {std::pair{QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo")},
                                      std::pair{QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo")},
                                      std::pair{QStringLiteral("PARLO_SMS_API_BASE_URL"), sim.baseUrl().toString()},
                                      std::pair{QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE")}})
        TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);
    SessionState session;
    session.Annee = year;
    ASSERT_TRUE(AuthenticateSMSGateway(session));
    int count = 0;
    SendCreatedSMS(session, count);
    EXPECT_EQ(count, 2) << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'C'")), QStringLiteral("4"));
    sim.stop();

    // One answer per bulk, each speaking for its own bulk only.
    QHash<QString, QJsonArray> perBulk;
    for (const QJsonValue& state : answer())
        perBulk[state.toObject().value(QStringLiteral("bulk_code")).toString()].append(state);
    EXPECT_EQ(perBulk.size(), 2);
    for (auto it = perBulk.cbegin(); it != perBulk.cend(); ++it)
        EXPECT_EQ(TSMSUtil::parseResponse(it.key(), it.value(), true), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'R' AND sms_count = 2")),
              QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '1'")), QStringLiteral("4"));
    dm.reset();
    test::runSql(QString(), QStringLiteral("DROP USER '%1'@'127.0.0.1'; DROP USER '%1'@'localhost';").arg(user));
}

INSTANTIATE_TEST_SUITE_P(Accounts, StorageUnderSchoolAccount,
                         ::testing::Values(AccountCase{"plain_unicode", false, "utf8mb4_unicode_ci"},
                                           AccountCase{"tmp_unicode", true, "utf8mb4_unicode_ci"},
                                           AccountCase{"plain_bin", false, "utf8mb4_bin"},
                                           AccountCase{"tmp_default", true, "utf8mb4_general_ci"}),
                         [](const ::testing::TestParamInfo<AccountCase>& info) { return info.param.name; });

// Two workstations saving in the same millisecond (the server's clock fixed for both
// sessions) never give the same gateway id to two SMS.
TEST_F(StorageSafety, GatewayIdsStayUniqueAcrossWorkstations)
{
    open(QStringLiteral("ids"));
    for (int workstation = 0; workstation < 2; ++workstation) {
        dm.reset();
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        ExecSql(dm->YearSQLConnection(), QStringLiteral("SET timestamp = 1767225600.123"));
        EXPECT_EQ(TSMS::SaveAll(year, batch(1 + 10 * workstation, 3)).recorded, 3);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT message_id) FROM sms")), QStringLiteral("6"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(LENGTH(message_id)) = 33 AND MAX(LENGTH(message_id)) = 33 FROM sms")),
              QStringLiteral("1"));
}

// The link to the server cut between two statements of a save: nothing of the batch is
// stored, the loss is reported in French, and the next save works without a restart.
TEST_F(StorageSafety, ConnectionLostDuringASaveStoresNothing)
{
    open(QStringLiteral("lost"));
    dm = std::make_unique<TMainDataModule>();
    inst->connect(*dm, year);
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    TSMS::SetSaveAllHookForTests([&] { test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection)); });
    try {
        TSMS::SaveAll(year, batch(1, 5));
        ADD_FAILURE() << "the save went through a lost connection";
    } catch (const ParloError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("La connexion au serveur de base de données a été perdue")))
            << e.message().toStdString();
    }
    TSMS::SetSaveAllHookForTests({});
    dm->RollbackTransaction();

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms")), QStringLiteral("0"));
    dialogs->clear();
    EXPECT_EQ(TSMS::SaveAll(year, batch(1, 5)).recorded, 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms")), QStringLiteral("5"));
}

// The same for a state answer: the link cut after the states are written and before the
// messages are marked sent leaves every row as it was.
TEST_F(StorageSafety, ConnectionLostDuringAStateUpdateStoresNothing)
{
    open(QStringLiteral("lostst"));
    dm = std::make_unique<TMainDataModule>();
    inst->connect(*dm, year);
    EXPECT_EQ(TSMS::SaveAll(year, batch(1, 3)).recorded, 3);
    const QJsonArray states = answer();
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    TSMSUtil::SetParseResponseHookForTests(
        [&] { test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection)); });
    try {
        TSMSUtil::parseResponse(states, true);
        ADD_FAILURE() << "the answer was stored through a lost connection";
    } catch (const ParloError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("La connexion au serveur de base de données a été perdue")))
            << e.message().toStdString();
    }
    TSMSUtil::SetParseResponseHookForTests({});
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name) FROM sms")), QStringLiteral("W,W,W"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(sent) FROM messages")), QStringLiteral("0,0,0"));
    TSMSUtil::parseResponse(states, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name) FROM sms")), QStringLiteral("R,R,R"));
}

// The link cut while a state answer is being written, in the middle of the statement:
// not one SMS half-updated, the loss told in French, and the next answer is written
// through the same data module (it reconnects by itself).
TEST_F(StorageSafety, ConnectionLostWhileAStateAnswerIsAppliedChangesNoRow)
{
    open(QStringLiteral("state"));
    dm = std::make_unique<TMainDataModule>();
    inst->connect(*dm, year);
    ASSERT_EQ(TSMS::SaveAll(year, batch(1, 200)).recorded, 200);
    const QJsonArray states = answer();
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    QString failure;
    {
        test::MidStatementKill cut(YearDatabaseName(year), QStringLiteral("sms"),
                                   QStringLiteral("id = (SELECT id FROM (SELECT id FROM sms ORDER BY id LIMIT 1 OFFSET 150) x)"));
        cut.killAfter(connection);
        try {
            TSMSUtil::parseResponse(states, true);
        } catch (const ParloError& e) {
            failure = e.message();
        }
        EXPECT_TRUE(cut.killed());
    }
    EXPECT_TRUE(failure.contains(QStringLiteral("La connexion au serveur de base de données a été perdue")))
        << failure.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name <> 'W' OR done_at IS NOT NULL")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '1'")), QStringLiteral("0"));
    TSMSUtil::parseResponse(states, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'R' AND sms_count = 2")),
              QStringLiteral("200"));
}

} // namespace
