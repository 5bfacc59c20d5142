// The sending agent as the school runs it: the parlo-agent program started as a child
// process, with a settings file of its own, against the private server and the gateway
// simulator on loopback.

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsGateway.h"
#include "gatewaysimulator.h"
#include "support/installation.h"
#include "support/linkrelay.h"
#include "support/testenv.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

Finished finish(QProcess& p)
{
    p.waitForFinished(300'000);
    Finished f;
    f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    f.out = QString::fromUtf8(p.readAllStandardOutput());
    f.err = QString::fromUtf8(p.readAllStandardError());
    return f;
}

class Agent : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst = std::make_unique<test::Installation>(QStringLiteral("agent"));
        year = inst->addYear(QStringLiteral("a"), true);
        inst->writeSettings();
        sim = std::make_unique<gatewaysim::GatewaySimulator>();
        ASSERT_TRUE(sim->start());
        inst->connect(dm, year);
        TParametre::SetPassphrase(test::kTestPassphrase);
        setParam(QStringLiteral("PARLO_SMS_API_BASE_URL"), sim->baseUrl().toString());
        setParam(QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo"));
        setParam(QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo"));
        setParam(QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE"));
        setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
        setParam(QStringLiteral("PARLO_AGENT_MAY_SEND"), QStringLiteral("1"));
        exec(QStringLiteral("INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) "
                            "VALUES (1, 'Communiqué', NULL, 13, 'Chers parents')"));
    }
    void TearDown() override
    {
        if (sim)
            sim->stop();
    }

    void setParam(const QString& name, const QString& value)
    {
        TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);
    }
    void exec(const QString& sql) { ExecSql(dm.YearSQLConnection(), sql); }
    QString scalar(const QString& sql)
    {
        SqlQuery q(dm.YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    // Stores Count waiting SMS in bulks of Size, as a generation leaves them.
    void storeWaitingSms(const QString& tag, int count, int size)
    {
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("%1-%2").arg(tag).arg(i);
            ExecSql(dm.YearSQLConnection(), QStringLiteral("INSERT INTO messages (id, content) VALUES (:id, 'Bonjour')"),
                    {{QStringLiteral(":id"), id}});
            ExecSql(dm.YearSQLConnection(),
                    QStringLiteral("INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, local_sent_at, `from`, `to`, "
                                   "bulk_id, message_id, msg_id, status_name) VALUES (13, 1, :mat, NOW(), 'LYCEE', :to, "
                                   ":bulk, :mid, :id, 'W')"),
                    {{QStringLiteral(":mat"), QStringLiteral("E") + id},
                     {QStringLiteral(":to"), QStringLiteral("6%1").arg(70000000 + i + 1000 * tag.size(), 8, 10, QLatin1Char('0'))},
                     {QStringLiteral(":bulk"), QStringLiteral("BULK-%1-%2").arg(tag).arg(i / size)},
                     {QStringLiteral(":mid"), QStringLiteral("MESSAGE-ID-") + id},
                     {QStringLiteral(":id"), id}});
        }
    }

    QStringList agentArgs(QStringList args) const
    {
        return args << QStringLiteral("--settings") << QDir(inst->settingsDir()).filePath(QStringLiteral("config_kolvar.ini"));
    }
    Finished runOnce(QStringList extra = {})
    {
        QProcess p;
        p.start(QStringLiteral(PARLO_AGENT_PROGRAM), agentArgs(QStringList{QStringLiteral("--once")} + extra));
        EXPECT_TRUE(p.waitForStarted()) << p.errorString().toStdString();
        return finish(p);
    }

    int posts()
    {
        int n = 0;
        for (const gatewaysim::LoggedRequest& r : sim->requestLog())
            n += r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")) ? 1 : 0;
        return n;
    }

    std::unique_ptr<test::Installation> inst;
    QString year;
    std::unique_ptr<gatewaysim::GatewaySimulator> sim;
    TMainDataModule dm;
};

// A passphrase file others may read is told in the log as a warning (its path, never its
// content), and the pass goes on; one only its owner reads is not mentioned.
TEST_F(Agent, APassphraseFileOthersMayReadIsWarnedAbout)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "no group or other rights";
#endif
    const QString passphrase = QDir(inst->settingsDir()).filePath(QStringLiteral("config_kolvar.passphrase"));
    const QString warning = QStringLiteral("<4>Attention : le fichier de la phrase de protection des paramètres de "
                                           "connexion est lisible par d'autres utilisateurs que son propriétaire : ")
        + passphrase;
    ASSERT_TRUE(QFile::setPermissions(passphrase, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const Finished closed = runOnce();
    EXPECT_EQ(closed.exitCode, 0) << closed.err.toStdString();
    EXPECT_FALSE(closed.err.contains(QStringLiteral("lisible par d'autres"))) << closed.err.toStdString();

    ASSERT_TRUE(QFile::setPermissions(passphrase, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const Finished open = runOnce();
    EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();
    EXPECT_TRUE(open.err.contains(warning)) << open.err.toStdString();
    EXPECT_FALSE(open.err.contains(test::kTestPassphrase)) << open.err.toStdString();
    EXPECT_TRUE(open.out.startsWith(QStringLiteral("sent_bulks="))) << open.out.toStdString();
    QFile::setPermissions(passphrase, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The service reads a private copy: the rights of the file it was copied from count.
    QTemporaryDir origin;
    ASSERT_TRUE(origin.isValid());
    const QString originPassphrase = origin.filePath(QStringLiteral("config_kolvar.passphrase"));
    ASSERT_TRUE(QFile::copy(passphrase, originPassphrase));
    ASSERT_TRUE(QFile::setPermissions(originPassphrase, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ReadOther));
    const Finished copy = runOnce({QStringLiteral("--settings-origin"), origin.filePath(QStringLiteral("config_kolvar.ini"))});
    EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    EXPECT_TRUE(copy.err.contains(QStringLiteral("lisible par d'autres utilisateurs que son propriétaire : ")
                                  + originPassphrase))
        << copy.err.toStdString();
    EXPECT_FALSE(copy.err.contains(QStringLiteral("propriétaire : ") + passphrase)) << copy.err.toStdString();
}

TEST_F(Agent, OnePassSendsWhenAllowedAndAlwaysFollowsTheStates)
{
    struct Case {
        const char* maySend;
        const char* summary;
        int posts;
        const char* waitingAfter;
    };
    // Three bulks (5 SMS, bulks of 2): sent and then polled once each; without the right
    // to send, nothing leaves and nothing is polled (nothing is in progress).
    const Case cases[] = {
        {"0", "sent_bulks=0 updated=0 failed=0 unknown=0", 0, "5"},
        {"1", "sent_bulks=3 updated=3 failed=0 unknown=0", 3, "0"},
    };
    storeWaitingSms(QStringLiteral("a"), 5, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maySend);
        setParam(QStringLiteral("PARLO_AGENT_MAY_SEND"), QLatin1String(c.maySend));
        const Finished f = runOnce({QStringLiteral("--interval"), QStringLiteral("7")});
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_EQ(f.out.trimmed(), QLatin1String(c.summary)) << f.err.toStdString();
        EXPECT_EQ(posts(), c.posts);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'W'")), QLatin1String(c.waitingAfter));
        // Every log line is one journal-ready line with its priority; no secret in it.
        for (const QString& line : f.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[346]>")).match(line).hasMatch()) << line.toStdString();
        EXPECT_FALSE(f.err.contains(QStringLiteral("demo"))) << f.err.toStdString();
    }
    // The states the gateway gave are stored, the messages marked sent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '1'")), QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name IN ('C', 'S', 'R')")), QStringLiteral("5"));
    // The run is recorded for the workstations, and the sending pass journalled under
    // the agent's name.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT valeur_text FROM parametres WHERE nom = 'PARLO_AGENT_LAST_RUN'")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT valeur_text FROM parametres WHERE nom = 'PARLO_AGENT_INTERVAL'")),
              QStringLiteral("7"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM journal WHERE utilisateur = 'parlo-agent'")), QStringLiteral("1"));
}

TEST_F(Agent, AGatewayOutageEndsThePassWithTheFailureCountedAndTheNextPassSucceeds)
{
    storeWaitingSms(QStringLiteral("b"), 3, 3);
    gatewaysim::Fault outage;
    outage.kind = gatewaysim::FaultKind::Drop;
    outage.count = -1;
    sim->addFault(outage);
    const Finished down = runOnce();
    EXPECT_EQ(down.exitCode, 1) << down.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^sent_bulks=0 updated=0 failed=[1-9]")).match(down.out).hasMatch())
        << down.out.toStdString() << down.err.toStdString();
    EXPECT_TRUE(down.err.contains(QStringLiteral("<3>"))) << down.err.toStdString();
    EXPECT_EQ(posts(), 0);

    sim->clearFaults();
    const Finished up = runOnce();
    EXPECT_EQ(up.exitCode, 0) << up.err.toStdString();
    EXPECT_EQ(up.out.trimmed(), QStringLiteral("sent_bulks=1 updated=1 failed=0 unknown=0")) << up.err.toStdString();
    EXPECT_EQ(posts(), 1);
}

// A WhatsApp post whose answer is lost although the gateway took it: the pass that made it
// uncertain then asks the gateway about the bulk and stores its states, so that it does
// not report the bulk as unknown pass after pass.
TEST_F(Agent, AnUncertainWhatsAppBulkIsSettledByTheGateway)
{
    setParam(QStringLiteral("PARLO_WHATSAPP_API_TOKEN"), QStringLiteral("demo-token"));
    setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), sim->baseUrl().toString());
    setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QStringLiteral("DEMO-ECOLE"));
    exec(QStringLiteral("INSERT INTO whatsapp_message (mat_eleve, `to`, template_name, template_params, occasion_ref, "
                        "bulk_id, external_msg_id, msg_status, created_at) VALUES "
                        "('E1', '677000001', 'tovia_student_absent', '[\"A\",\"B\",\"C\"]', 'o', 'WA-BULK-1', "
                        "'WA-MSG-1-0000', 'W', NOW()), "
                        "('E2', '677000002', 'tovia_student_absent', '[\"A\",\"B\",\"C\"]', 'o', 'WA-BULK-1', "
                        "'WA-MSG-1-0001', 'W', NOW())"));
    gatewaysim::Fault reset;
    reset.kind = gatewaysim::FaultKind::Reset;
    reset.method = QStringLiteral("POST");
    reset.pathPrefix = QStringLiteral("/api/bulksms/whatsapp/send");
    sim->addFault(reset);
    const Finished f = runOnce();
    // The lost answer is a failure of the pass; the bulk is no longer unknown at its end.
    EXPECT_EQ(f.out.trimmed(), QStringLiteral("sent_bulks=0 updated=1 failed=1 unknown=0")) << f.err.toStdString();
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'U'")), QStringLiteral("0"));
    const Finished next = runOnce();
    EXPECT_TRUE(next.out.trimmed().endsWith(QStringLiteral("failed=0 unknown=0"))) << next.out.toStdString()
                                                                                    << next.err.toStdString();
    EXPECT_EQ(posts(), 1);
}

TEST_F(Agent, ALoopStopsCleanlyOnSigterm)
{
    QProcess p;
    p.start(QStringLiteral(PARLO_AGENT_PROGRAM), agentArgs({QStringLiteral("--every"), QStringLiteral("60")}));
    ASSERT_TRUE(p.waitForStarted());
    // The first pass is over once its summary is out; the loop then waits for its next.
    QString out;
    while (!out.contains(QLatin1Char('\n')) && p.state() == QProcess::Running && p.waitForReadyRead(60'000))
        out += QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_EQ(out.trimmed(), QStringLiteral("sent_bulks=0 updated=0 failed=0 unknown=0"));
    p.terminate(); // SIGTERM
    const Finished f = finish(p);
    EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QStringLiteral("arrêt demandé"))) << f.err.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT valeur_text FROM parametres WHERE nom = 'PARLO_AGENT_INTERVAL'")),
              QStringLiteral("60"));
}

// A database server that stops answering during a pass (stopped, cut off by a network
// that drops its packets): the statement waiting for it ends after the link's time-out
// with the lost-connection message, the pass ends, and a stop asked meanwhile ends the
// loop instead of leaving the agent frozen for as long as the server is silent.
TEST_F(Agent, ASilentServerEndsThePassAndSigtermEndsTheAgent)
{
    test::LinkRelay relay(static_cast<quint16>(test::server().port));
    test::Installation::Settings settings = inst->realSettings();
    settings.port = QString::number(relay.port());
    inst->writeSettings(settings);
    // Silent from the pass's first reading of the school years, long after the time-out.
    relay.freezeWhenClientSends("annee_scolaire", 120'000);
    QProcess p;
    p.start(QStringLiteral(PARLO_AGENT_PROGRAM),
            agentArgs({QStringLiteral("--every"), QStringLiteral("60"), QStringLiteral("--db-timeout"),
                       QStringLiteral("2")}));
    ASSERT_TRUE(p.waitForStarted());
    while (!relay.fromClients().contains("annee_scolaire") && p.state() == QProcess::Running)
        p.waitForFinished(50);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    p.terminate(); // SIGTERM, while the agent waits for the server
    const bool ended = p.waitForFinished(60'000);
    if (!ended)
        p.kill();
    const Finished f = finish(p);
    EXPECT_TRUE(ended);
    EXPECT_EQ(f.exitCode, 1) << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QStringLiteral("La connexion au serveur de base de données a été perdue")))
        << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QStringLiteral("arrêt demandé"))) << f.err.toStdString();
    EXPECT_EQ(f.out.trimmed(), QStringLiteral("sent_bulks=0 updated=0 failed=1 unknown=0")) << f.out.toStdString();
}

TEST_F(Agent, AnAgentAndAWorkstationSendingAtOnceNeverPostABulkTwice)
{
    // Bulks of 50: the workstation stores 3 rounds of 150 SMS, sending after each round,
    // while agents pass one after the other on the same waiting bulks.
    exec(QStringLiteral("UPDATE parametres SET valeur_text = '50' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK'"));
    const test::DbServer& s = test::server();
    QProcess workstation;
    // Its dialogs are not read while the agents run: a full pipe must not stop it.
    workstation.setStandardOutputFile(QProcess::nullDevice());
    workstation.start(QStringLiteral(PARLO_WORKSTATION_DRIVER),
                      {QStringLiteral("run"), QStringLiteral("--tag"), QStringLiteral("3"), QStringLiteral("--sms"),
                       QStringLiteral("150"), QStringLiteral("--rounds"), QStringLiteral("3"), QStringLiteral("--host"),
                       s.host, QStringLiteral("--port"), QString::number(s.port), QStringLiteral("--user"), s.user,
                       QStringLiteral("--password"), s.password, QStringLiteral("--central"), inst->central,
                       QStringLiteral("--year"), year, QStringLiteral("--passphrase"), test::kTestPassphrase});
    ASSERT_TRUE(workstation.waitForStarted());
    int passes = 0;
    bool done = false;
    while (!done || passes == 0) {
        const Finished f = runOnce();
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        ++passes;
        // waitForFinished(0) lets the process object learn that the workstation ended.
        done = done || workstation.waitForFinished(0) || workstation.state() == QProcess::NotRunning;
    }
    const Finished w = finish(workstation);
    EXPECT_EQ(w.exitCode, 0) << w.err.toStdString();
    runOnce(); // whatever the workstation left waiting

    const int bulks = scalar(QStringLiteral("SELECT COUNT(DISTINCT bulk_id) FROM sms")).toInt();
    EXPECT_EQ(bulks, 9);
    EXPECT_EQ(posts(), bulks);
    QSet<QString> posted;
    for (const QJsonValue& bulk : sim->state().value(QStringLiteral("smsBulks")).toArray())
        posted.insert(bulk.toObject().value(QStringLiteral("bulkCode")).toString());
    EXPECT_EQ(posted.size(), bulks);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '0'")), QStringLiteral("0"));
}

// SIGTERM while the first bulks are being posted: the agent stores their answers, posts no
// other, gives its claims up and ends cleanly, saying so in its log.
TEST_F(Agent, SigtermStopsTheSendBetweenTwoBulks)
{
    // One group of posts sent together and a few bulks after it.
    const int group = smsgateway::kPostsAtOnce;
    const int bulks = group + 4;
    storeWaitingSms(QStringLiteral("t"), 5 * bulks, 5);
    // A post of the first group is answered after a while, so that the signal arrives
    // during the group's posts.
    gatewaysim::Fault slow;
    slow.kind = gatewaysim::FaultKind::Delay;
    slow.delayMs = 2000;
    slow.method = QStringLiteral("POST");
    slow.pathPrefix = QStringLiteral("/api/bulksms/send");
    sim->addFault(slow);
    QProcess p;
    p.start(QStringLiteral(PARLO_AGENT_PROGRAM), agentArgs({QStringLiteral("--every"), QStringLiteral("60")}));
    ASSERT_TRUE(p.waitForStarted());
    while (posts() < group - 1 && p.state() == QProcess::Running)
        p.waitForFinished(20);
    ASSERT_EQ(p.state(), QProcess::Running);
    p.terminate(); // SIGTERM
    const Finished f = finish(p);
    EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QStringLiteral("Envoi arrêté à votre demande : %1 bloc(s) transmis sur %2").arg(group).arg(bulks)))
        << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QStringLiteral("à la demande de l'opérateur"))) << f.err.toStdString();

    EXPECT_EQ(posts(), group);
    QStringList posted;
    for (const QJsonValue& bulk : sim->state().value(QStringLiteral("smsBulks")).toArray())
        posted.append(QStringLiteral("'") + bulk.toObject().value(QStringLiteral("bulkCode")).toString() + QStringLiteral("'"));
    ASSERT_EQ(posted.size(), group);
    const QString inPosted = QStringLiteral("(") + posted.join(QLatin1Char(',')) + QStringLiteral(")");
    // The posted bulks are stored as sent, the others wait untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms s JOIN messages m ON m.id = s.msg_id WHERE s.bulk_id IN %1 "
                                    "AND s.status_name <> 'W' AND s.sent_at IS NOT NULL AND m.sent = '1'")
                         .arg(inPosted)),
              QString::number(5 * group));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms s JOIN messages m ON m.id = s.msg_id WHERE s.bulk_id NOT IN %1 "
                                    "AND s.status_name = 'W' AND m.sent = '0'")
                         .arg(inPosted)),
              QString::number(5 * (bulks - group)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
}

} // namespace
