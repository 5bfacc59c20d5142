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

// The log speaks the language of --lang; what the pass stores for the workstations and
// the journal stays French. A failure told in English is counted as one.
TEST_F(Agent, TheLogSpeaksTheLanguageOfLangAndTheStoredTextsStayFrench)
{
    struct Case {
        const char* lang;
        QStringList lines; // lines of the log, without their priority
        const char* outage; // a line of the log when the gateway cannot be reached
    };
    const Case cases[] = {
        {"fr",
         {"démarrage : un passage", "passage sur l'année " + year + " (envoi et suivi des états)",
          "passerelle WhatsApp non configurée : messages WhatsApp ignorés", "Recherche des blocs de messages à envoyer...",
          "Envoi du bloc 1 sur 1..."},
         "Une erreur est survenue."},
        {"en",
         {"starting: one pass", "pass over year " + year + " (sending and following the states)",
          "WhatsApp gateway not set up: WhatsApp messages skipped", "Looking for the message batches to send...",
          "Sending batch 1 of 1..."},
         "An error occurred."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        storeWaitingSms(QLatin1String(c.lang), 2, 2);
        const Finished f = runOnce({QStringLiteral("--lang"), QLatin1String(c.lang)});
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_TRUE(f.out.startsWith(QStringLiteral("sent_bulks=1 "))) << f.out.toStdString() << f.err.toStdString();
        QStringList logged;
        for (const QString& line : f.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            logged.append(line.mid(3));
        for (const QString& line : c.lines)
            EXPECT_TRUE(logged.contains(line)) << line.toStdString() << "\n" << f.err.toStdString();

        storeWaitingSms(QStringLiteral("x") + QLatin1String(c.lang), 1, 1);
        gatewaysim::Fault outage;
        outage.kind = gatewaysim::FaultKind::Drop;
        outage.count = -1;
        sim->addFault(outage);
        const Finished down = runOnce({QStringLiteral("--lang"), QLatin1String(c.lang)});
        sim->clearFaults();
        EXPECT_EQ(down.exitCode, 1) << down.err.toStdString();
        EXPECT_TRUE(down.err.contains(QStringLiteral("<3>") + QLatin1String(c.outage))) << down.err.toStdString();
        runOnce();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT description FROM parametres WHERE nom = 'PARLO_AGENT_LAST_RUN'")),
              QStringLiteral("Dernier passage de l'agent d'envoi"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM journal WHERE utilisateur = 'parlo-agent' AND "
                                    "libelle LIKE '%Passage de l''agent : sent_bulks=%'")),
              scalar(QStringLiteral("SELECT COUNT(*) FROM journal WHERE utilisateur = 'parlo-agent'")));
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

// A balance that covers part of what waits: the agent sends the oldest bulks it covers,
// with one balance request for the pass, and writes in its log what stays waiting.
TEST_F(Agent, APassSendsWhatTheCreditCoversAndLogsTheRest)
{
    storeWaitingSms(QStringLiteral("c"), 10, 2); // five bulks of two one-unit SMS
    sim->setSmsBalance(5);
    const Finished f = runOnce();
    EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    EXPECT_EQ(f.out.trimmed(), QStringLiteral("sent_bulks=2 updated=2 failed=0 unknown=0")) << f.err.toStdString();
    EXPECT_EQ(posts(), 2);
    int balanceRequests = 0;
    for (const gatewaysim::LoggedRequest& r : sim->requestLog())
        balanceRequests += r.path.endsWith(QLatin1String("/api/bulksms/balance")) ? 1 : 0;
    EXPECT_EQ(balanceRequests, 1);
    // The oldest bulks left; the others wait for the next pass.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT bulk_id ORDER BY bulk_id) FROM sms WHERE status_name <> 'W'")),
              QStringLiteral("BULK-c-0,BULK-c-1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'W'")), QStringLiteral("6"));
    EXPECT_TRUE(f.err.contains(QStringLiteral("<4>Le solde du compte d'envoi (5 SMS) ne couvre pas les 10 unité(s) SMS en "
                                              "attente dans 5 bloc(s).")))
        << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QStringLiteral("les 3 autre(s) (6 unité(s) SMS) restent en attente"))) << f.err.toStdString();
    EXPECT_TRUE(f.err.contains(QStringLiteral("3 bloc(s) restent en attente : le solde ne les couvre pas."))) << f.err.toStdString();
    EXPECT_EQ(sim->smsBalance(), 1);
}

// SMS and WhatsApp messages scheduled for later are left by every pass before their time
// (the server's clock) and leave on the first pass after it; those stored for at once, or
// whose time has passed, leave at once.
TEST_F(Agent, ScheduledMessagesWaitForTheirTimeAndLeaveOnTheFirstPassAfterIt)
{
    setParam(QStringLiteral("PARLO_WHATSAPP_API_TOKEN"), QStringLiteral("demo-token"));
    setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), sim->baseUrl().toString());
    setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QStringLiteral("DEMO-ECOLE"));
    storeWaitingSms(QStringLiteral("p"), 6, 2); // bulks BULK-p-0, -1, -2
    exec(QStringLiteral("UPDATE sms SET not_before = NOW() - INTERVAL 1 MINUTE WHERE bulk_id = 'BULK-p-1'"));
    exec(QStringLiteral("UPDATE sms SET not_before = NOW() + INTERVAL 1 HOUR WHERE bulk_id = 'BULK-p-2'"));
    exec(QStringLiteral("INSERT INTO whatsapp_message (mat_eleve, `to`, template_name, template_params, occasion_ref, "
                        "bulk_id, external_msg_id, msg_status, created_at, not_before) VALUES "
                        "('E1', '677000001', 'tovia_student_absent', '[\"A\",\"B\",\"C\"]', 'o', 'WA-BULK-NOW', "
                        "'WA-MSG-1-0000', 'W', NOW(), NULL), "
                        "('E2', '677000002', 'tovia_student_absent', '[\"A\",\"B\",\"C\"]', 'o', 'WA-BULK-LATER', "
                        "'WA-MSG-2-0000', 'W', NOW(), NOW() + INTERVAL 1 HOUR)"));
    const QString waitingSms = QStringLiteral("SELECT GROUP_CONCAT(DISTINCT bulk_id) FROM sms WHERE status_name = 'W'");
    const QString waitingWhatsApp =
        QStringLiteral("SELECT GROUP_CONCAT(bulk_id) FROM whatsapp_message WHERE msg_status = 'W'");

    const Finished before = runOnce();
    EXPECT_EQ(before.exitCode, 0) << before.err.toStdString();
    EXPECT_TRUE(before.out.startsWith(QStringLiteral("sent_bulks=3 "))) << before.out.toStdString()
                                                                        << before.err.toStdString();
    EXPECT_EQ(posts(), 3);
    EXPECT_EQ(scalar(waitingSms), QStringLiteral("BULK-p-2"));
    EXPECT_EQ(scalar(waitingWhatsApp), QStringLiteral("WA-BULK-LATER"));

    // A pass still before their time leaves them.
    const Finished still = runOnce();
    EXPECT_TRUE(still.out.startsWith(QStringLiteral("sent_bulks=0 "))) << still.out.toStdString();
    EXPECT_EQ(posts(), 3);

    // Their time has come (the server's clock passed it).
    exec(QStringLiteral("UPDATE sms SET not_before = NOW() - INTERVAL 1 SECOND WHERE bulk_id = 'BULK-p-2'"));
    exec(QStringLiteral("UPDATE whatsapp_message SET not_before = NOW() - INTERVAL 1 SECOND WHERE bulk_id = 'WA-BULK-LATER'"));
    const Finished after = runOnce();
    EXPECT_TRUE(after.out.startsWith(QStringLiteral("sent_bulks=2 "))) << after.out.toStdString() << after.err.toStdString();
    EXPECT_EQ(posts(), 5);
    EXPECT_EQ(scalar(waitingSms), QString());
    EXPECT_EQ(scalar(waitingWhatsApp), QString());
}

// The sending hours, in the server's clock: outside them a pass sends nothing (scheduled
// or not: what waits leaves on the first pass inside them), logs why and still follows
// the states; inside them, or without hours, it sends. The hours are placed around the
// server's present time, an hour away from it; a window across midnight counts as well.
TEST_F(Agent, OutsideTheSendingHoursAPassSendsNothingAndStillFollowsTheStates)
{
    const QTime now = QTime::fromString(scalar(QStringLiteral("SELECT DATE_FORMAT(NOW(), '%H:%i')")),
                                        QStringLiteral("HH:mm"));
    ASSERT_TRUE(now.isValid());
    const auto hhmm = [&](int hours) { return now.addSecs(hours * 3600).toString(QStringLiteral("HH:mm")); };
    struct Case {
        QString window;
        bool sends;
    };
    const Case cases[] = {
        {QString(), true},
        {hhmm(-1) + QLatin1Char('-') + hhmm(1), true},  // around now
        {hhmm(1) + QLatin1Char('-') + hhmm(2), false},  // later today
        {hhmm(-1) + QLatin1Char('-') + hhmm(-2), true}, // all day but the hour before the last
        {hhmm(1) + QLatin1Char('-') + hhmm(-1), false}, // from in an hour until an hour ago
    };
    // A bulk in progress at the gateway, whose states are asked for whatever the hour.
    storeWaitingSms(QStringLiteral("q"), 1, 1);
    ASSERT_TRUE(runOnce().out.startsWith(QStringLiteral("sent_bulks=1 ")));
    int sent = posts();
    int tag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        // Scheduled a minute ago: due, as far as its own time goes.
        storeWaitingSms(QStringLiteral("w%1").arg(tag++), 2, 2);
        exec(QStringLiteral("UPDATE sms SET not_before = NOW() - INTERVAL 1 MINUTE WHERE status_name = 'W'"));
        setParam(QStringLiteral("PARLO_SEND_WINDOW"), c.window);
        const bool inProgress = scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name IN ('C', 'S')")) != "0";
        const auto statusRequests = [&] {
            int n = 0;
            for (const gatewaysim::LoggedRequest& r : sim->requestLog())
                n += r.method == QLatin1String("GET") && r.path.contains(QLatin1String("/status")) ? 1 : 0;
            return n;
        };
        const int asked = statusRequests();
        const Finished f = runOnce();
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_TRUE(f.out.startsWith(c.sends ? QStringLiteral("sent_bulks=1 ") : QStringLiteral("sent_bulks=0 ")))
            << f.out.toStdString() << f.err.toStdString();
        EXPECT_EQ(f.err.contains(QStringLiteral("hors des heures d'envoi (") + c.window), !c.sends) << f.err.toStdString();
        sent += c.sends ? 1 : 0;
        EXPECT_EQ(posts(), sent);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'W'")),
                  c.sends ? QStringLiteral("0") : QStringLiteral("2"));
        if (!c.sends) {
            if (inProgress) {
                EXPECT_GT(statusRequests(), asked);
            }
            // Once the hours are over, the messages held back leave with the next pass.
            setParam(QStringLiteral("PARLO_SEND_WINDOW"), QString());
            EXPECT_TRUE(runOnce().out.startsWith(QStringLiteral("sent_bulks=1 ")));
            EXPECT_EQ(posts(), ++sent);
        }
    }
}
