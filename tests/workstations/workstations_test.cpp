// Two workstations of one school working at the same time: two processes of the
// workstation driver store, send and poll SMS against the same private server (as the
// school's account) and one gateway simulator. Nothing may be lost, nothing posted twice,
// no deadlock or other failure reported, and every state the gateway gave is stored.

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "support/installation.h"
#include "support/testenv.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

constexpr int kSmsPerRound = 250;
constexpr int kRounds = 3;
constexpr int kWorkstations = 2;

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

class Workstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst = std::make_unique<test::Installation>(QStringLiteral("two"));
        year = inst->addYear(QStringLiteral("a"), true);
        gatewaysim::SimOptions options;
        options.smsBalance = 10'000'000;
        sim = std::make_unique<gatewaysim::GatewaySimulator>(options);
        ASSERT_TRUE(sim->start());
        // Bulks of 100: each round of a workstation makes three of them, so sends and
        // polls of the two workstations meet on many bulks.
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("UPDATE parametres SET valeur_text = '100' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK';"));
        const Finished prepared = finish(start({QStringLiteral("setup"), QStringLiteral("--gateway"),
                                                sim->baseUrl().toString()}));
        ASSERT_EQ(prepared.exitCode, 0) << prepared.err.toStdString();
    }
    void TearDown() override
    {
        if (sim)
            sim->stop();
    }

    std::unique_ptr<QProcess> start(QStringList args)
    {
        const test::DbServer& s = test::server();
        args << QStringLiteral("--host") << s.host << QStringLiteral("--port") << QString::number(s.port)
             << QStringLiteral("--user") << s.user << QStringLiteral("--password") << s.password
             << QStringLiteral("--central") << inst->central << QStringLiteral("--year") << year;
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(PARLO_WORKSTATION_DRIVER), args);
        EXPECT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        return p;
    }
    static Finished finish(std::unique_ptr<QProcess> p)
    {
        p->waitForFinished(300'000);
        Finished f;
        f.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        f.out = QString::fromUtf8(p->readAllStandardOutput());
        f.err = QString::fromUtf8(p->readAllStandardError());
        return f;
    }

    QString scalar(const QString& sql)
    {
        SqlQuery q(dm.YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    std::unique_ptr<test::Installation> inst;
    QString year;
    std::unique_ptr<gatewaysim::GatewaySimulator> sim;
    TMainDataModule dm;
};

TEST_F(Workstations, TwoStoringSendingAndPollingAtOnceLoseNothingAndPostNothingTwice)
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (int tag = 1; tag <= kWorkstations; ++tag)
        running.push_back(start({QStringLiteral("run"), QStringLiteral("--tag"), QString::number(tag),
                                 QStringLiteral("--sms"), QString::number(kSmsPerRound), QStringLiteral("--rounds"),
                                 QString::number(kRounds), QStringLiteral("--finish")}));
    for (auto& p : running) {
        const Finished f = finish(std::move(p));
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_TRUE(f.err.isEmpty()) << f.err.toStdString();
        EXPECT_TRUE(f.out.contains(QStringLiteral("bulks_waiting=0"))) << f.out.toStdString();
    }

    inst->connect(dm, year);
    const int total = kWorkstations * kRounds * kSmsPerRound;
    // Every SMS of both stored once, with ids of its own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT mat_eleve, `to`) FROM sms")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT message_id) FROM sms")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), total);
    const int bulks = scalar(QStringLiteral("SELECT COUNT(DISTINCT bulk_id) FROM sms")).toInt();
    // Bulks of at most 100 SMS, each round of a workstation its own.
    EXPECT_EQ(bulks, kWorkstations * kRounds * ((kSmsPerRound + 99) / 100));

    // Every bulk posted once, and accepted: no duplicate refusal, nothing refused.
    QHash<int, int> statuses;
    QSet<QString> postedBulks;
    int posts = 0;
    for (const gatewaysim::LoggedRequest& r : sim->requestLog()) {
        if (r.method != QLatin1String("POST") || !r.path.endsWith(QLatin1String("/send")))
            continue;
        ++posts;
        ++statuses[r.status];
    }
    EXPECT_EQ(posts, bulks);
    EXPECT_EQ(statuses.value(200), bulks);
    EXPECT_EQ(statuses.value(409), 0);

    // Each message received once, and its final state stored.
    const QJsonObject state = sim->state();
    QHash<QString, QString> received;
    int messages = 0;
    for (const QJsonValue& bulk : state.value(QStringLiteral("smsBulks")).toArray()) {
        postedBulks.insert(bulk.toObject().value(QStringLiteral("bulkCode")).toString());
        for (const QJsonValue& m : bulk.toObject().value(QStringLiteral("messages")).toArray()) {
            ++messages;
            received.insert(m.toObject().value(QStringLiteral("textID")).toString(),
                            m.toObject().value(QStringLiteral("status")).toString());
        }
    }
    EXPECT_EQ(postedBulks.size(), bulks);
    EXPECT_EQ(messages, total);
    EXPECT_EQ(received.size(), total);
    SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT message_id, status_name FROM sms"));
    q.exec();
    int matching = 0;
    while (q.next())
        matching += received.value(q.value(0).toString()) == q.value(1).toString() ? 1 : 0;
    EXPECT_EQ(matching, total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'R'")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '1'")).toInt(), total);
}

// Two workstations storing the same batch at once, the first one stopped between the
// writing of its rows and its commit while the second stores: each SMS is stored once,
// the second counts the first's as previously recorded, and the campaign is usable after.
TEST_F(Workstations, TwoSavingTheSameBatchAtOnceStoreEachSmsOnce)
{
    constexpr int kBatch = 1000;
    QTemporaryDir dir;
    const QString pause = dir.filePath(QStringLiteral("go"));
    auto first = start({QStringLiteral("store"), QStringLiteral("--tag"), QStringLiteral("1"), QStringLiteral("--sms"),
                        QString::number(kBatch), QStringLiteral("--pause"), pause});
    while (!QFile::exists(pause + QStringLiteral(".paused")) && first->state() == QProcess::Running)
        first->waitForFinished(50);
    ASSERT_TRUE(QFile::exists(pause + QStringLiteral(".paused"))) << first->readAllStandardError().toStdString();
    auto second = start({QStringLiteral("store"), QStringLiteral("--tag"), QStringLiteral("2"), QStringLiteral("--sms"),
                         QString::number(kBatch)});
    // The second is under way once it waits for the first: on a row of the first's
    // transaction, or on a lock the first holds.
    inst->connect(dm, year);
    auto waiting = [&] {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() AND "
                                     "USER = SUBSTRING_INDEX(CURRENT_USER(), '@', 1) AND COMMAND <> 'Sleep' AND "
                                     "STATE IN ('User lock', 'Update', 'update')"))
                   .toInt()
            > 0;
    };
    while (!waiting() && second->state() == QProcess::Running)
        second->waitForFinished(50);
    QFile(pause).open(QIODevice::WriteOnly);
    const Finished a = finish(std::move(first));
    const Finished b = finish(std::move(second));
    EXPECT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_EQ(b.exitCode, 0) << b.err.toStdString();
    EXPECT_TRUE(a.out.contains(QStringLiteral("[stored] recorded=%1 previous=0").arg(kBatch))) << a.out.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("[stored] recorded=0 previous=%1").arg(kBatch))) << b.out.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms")).toInt(), kBatch);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), kBatch);

    // The campaign is usable: the same batch once more records nothing.
    const Finished c = finish(start({QStringLiteral("store"), QStringLiteral("--tag"), QStringLiteral("3"),
                                     QStringLiteral("--sms"), QString::number(kBatch)}));
    EXPECT_EQ(c.exitCode, 0) << c.err.toStdString();
    EXPECT_TRUE(c.out.contains(QStringLiteral("[stored] recorded=0 previous=%1").arg(kBatch))) << c.out.toStdString();
}

// Two workstations sending the same waiting WhatsApp bulks at once: each bulk is claimed by
// one of them, so the gateway receives each once and refuses no copy.
TEST_F(Workstations, TwoSendingTheSameWhatsAppBulksPostEachOnce)
{
    constexpr int kBulks = 40;
    constexpr int kPerBulk = 5;
    inst->connect(dm, year);
    TWhatsAppMessageList list;
    for (int i = 0; i < kBulks * kPerBulk; ++i)
        list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("W%1").arg(i), -1,
                                                       QStringLiteral("69%1").arg(i, 7, 10, QLatin1Char('0')),
                                                       QStringLiteral("tovia_student_absent"),
                                                       QStringLiteral("[\"Eleve\",\"12/03/2025\",\"Lycee\"]"),
                                                       QStringLiteral("occ")));
    QStringList bulks;
    ASSERT_EQ(TWhatsAppMessage::SaveAll(year, list, kPerBulk, &bulks), kBulks * kPerBulk);
    ASSERT_EQ(bulks.size(), kBulks);

    std::vector<std::unique_ptr<QProcess>> running;
    for (int tag = 1; tag <= kWorkstations; ++tag)
        running.push_back(start({QStringLiteral("wa-send"), QStringLiteral("--tag"), QString::number(tag),
                                 QStringLiteral("--rounds"), QStringLiteral("2")}));
    for (auto& p : running) {
        const Finished f = finish(std::move(p));
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_TRUE(f.err.isEmpty()) << f.err.toStdString();
    }
    QHash<QString, int> posted;
    for (const gatewaysim::LoggedRequest& r : sim->requestLog()) {
        if (r.method != QLatin1String("POST") || !r.path.endsWith(QLatin1String("/whatsapp/send")))
            continue;
        EXPECT_EQ(r.status, 200);
        ++posted[QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkID")).toString()];
    }
    EXPECT_EQ(posted.size(), kBulks);
    for (auto it = posted.cbegin(); it != posted.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'C'")).toInt(),
              kBulks * kPerBulk);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
}

} // namespace
