// The bulk-SMS gateway commands against the loopback simulator and the private server.

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sendclaim.h"
#include "data/session.h"
#include "data/statementcounter.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "sms/SMS.h"
#include "sms/CreditCheck.h"
#include "sms/SmsGateway.h"
#include "sms/UnitSMSUtil.h"
#include "support/installation.h"
#include "support/scopedtimezone.h"
#include "support/testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <initializer_list>
#include <optional>

using namespace parlo;
using gatewaysim::Fault;
using gatewaysim::FaultKind;

namespace {

class SmsGatewayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("gw"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }

    void SetUp() override
    {
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM send_claim; "
                                    "DELETE FROM poll_claim;"));
        TParametre::SetPassphrase(test::kTestPassphrase);
        ASSERT_TRUE(sim.start());
        setParam(QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo"));
        setParam(QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo"));
        setParam(QStringLiteral("PARLO_SMS_API_BASE_URL"), sim.baseUrl().toString());
        setParam(QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE"));
        setParam(QStringLiteral("PARLO_TRUNC_LONG_SMS"), QStringLiteral("0"));
        setParam(QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("30"));
        // Polls follow one another at once here; the delay shared by the workstations has
        // its own test.
        setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
        session.Annee = year;
    }
    void TearDown() override
    {
        sim.stop();
        dm.reset();
    }

    void setParam(const QString& name, const QString& value)
    {
        TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);
    }

    void addSms(const QString& bulk, const QString& messageId, const QString& to, const QString& content,
                const QString& status = QStringLiteral("W"), const QString& from = QStringLiteral("LYCEE"))
    {
        const QSqlDatabase db = dm->YearSQLConnection();
        ExecSql(db, QStringLiteral("INSERT INTO messages (id, content) VALUES (:id, :c)"),
                {{QStringLiteral(":id"), messageId}, {QStringLiteral(":c"), content}});
        ExecSql(db,
                QStringLiteral("INSERT INTO sms (bulk_id, message_id, msg_id, `to`, `from`, status_name, local_sent_at, "
                               "message) VALUES (:b, :m, :m, :to, :f, :s, NOW(), :c)"),
                {{QStringLiteral(":b"), bulk},
                 {QStringLiteral(":m"), messageId},
                 {QStringLiteral(":to"), to},
                 {QStringLiteral(":f"), from},
                 {QStringLiteral(":s"), status},
                 {QStringLiteral(":c"), content}});
    }

    QString scalar(const QString& sql)
    {
        SqlQuery q(dm->YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    QList<gatewaysim::LoggedRequest> posts()
    {
        QList<gatewaysim::LoggedRequest> result;
        for (const auto& r : sim.requestLog())
            if (r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")))
                result.append(r);
        return result;
    }

    // The gateway's state requests meet a fault (count: how many requests; -1 until cleared;
    // body: what a Replace fault answers).
    void failStatusPolls(FaultKind kind, int count, int status = 0, const QByteArray& body = {})
    {
        Fault fault;
        fault.kind = kind;
        fault.count = count;
        fault.status = status;
        fault.body = body;
        fault.method = QStringLiteral("GET");
        fault.pathPrefix = QStringLiteral("/api/bulksms/status");
        sim.addFault(fault);
    }

    // The next posts of bulks meet these faults, one post each and in this order (a Delay
    // of nothing lets a post through as usual).
    void failPosts(std::initializer_list<FaultKind> kinds)
    {
        for (const FaultKind kind : kinds) {
            Fault fault;
            fault.kind = kind;
            fault.delayMs = 0;
            fault.count = 1;
            fault.method = QStringLiteral("POST");
            fault.pathPrefix = QStringLiteral("/api/bulksms/send");
            sim.addFault(fault);
        }
    }

    int send()
    {
        int count = 99;
        SendCreatedSMS(session, count);
        return count;
    }

    static test::Installation* inst;
    static QString year;
    std::unique_ptr<TMainDataModule> dm;
    gatewaysim::GatewaySimulator sim;
    SessionState session;
    test::ScopedDialogs dialogs;
};

test::Installation* SmsGatewayTest::inst = nullptr;
QString SmsGatewayTest::year;

// Python's json module: an independent parser for the bodies we build.
bool validJson(const QByteArray& body)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import json,sys; json.loads(sys.stdin.buffer.read().decode('utf-8'))")});
    python.write(body);
    python.closeWriteChannel();
    python.waitForFinished();
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

TEST_F(SmsGatewayTest, LoginStoresTheTokenOrReportsTheGatewaysError)
{
    EXPECT_TRUE(AuthenticateSMSGateway(session));
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
    EXPECT_FALSE(session.UserToken.isEmpty());
    EXPECT_EQ(session.APIUserName, QStringLiteral("demo"));
    EXPECT_EQ(sim.requestLog().first().header("Authorization"), QByteArray("Basic ") + QByteArray("demo:demo").toBase64());

    setParam(QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("wrong"));
    session.UserToken.clear();
    EXPECT_FALSE(AuthenticateSMSGateway(session));
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, platform::DialogKind::Error);
    EXPECT_TRUE(dialogs->last().startsWith(
        QStringLiteral("Erreur de communication avec le serveur, les détails ci-dessous : \r\n")));
    EXPECT_GT(dialogs->last().size(), 70);
    EXPECT_TRUE(session.UserToken.isEmpty());

    dialogs->clear();
    setParam(QStringLiteral("PARLO_SMS_API_USER_NAME"), QString());
    EXPECT_FALSE(AuthenticateSMSGateway(session));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "Une erreur est survenue.\r\nParamètres de connexion à l'API d'envoie des SMS non définis")});
}

// The gateway takes only 9-digit numbers beginning with 6: the others (a landline, ten
// digits) are stored as errors with that reason, and no run waits for them again.
TEST_F(SmsGatewayTest, SendsValidBulksAndMarksRefusedRecipientsAsErrors)
{
    const QString tricky = QStringLiteral("Réunion \"parents\" C:\\école\nà 8h\t€ 😀");
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), tricky);
    addSms(QStringLiteral("B1"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Bonjour"));
    addSms(QStringLiteral("B2"), QStringLiteral("M3"), QStringLiteral("6990000031"), QStringLiteral("Dix chiffres"));
    addSms(QStringLiteral("B2"), QStringLiteral("M4"), QStringLiteral("799000004"), QStringLiteral("Pas un 6"));

    AuthenticateSMSGateway(session);
    EXPECT_EQ(send(), 1);
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("NOMBRE DE BLOCS DE MESSAGES TROUVES ET QUI SERONT ENVOYES : 1"),
                           QStringLiteral("Envoi des SMS terminé.\r\nNombre de blocs transmis : 1")}));
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(validJson(sent[0].body)) << sent[0].body.toStdString();
    EXPECT_TRUE(sent[0].body.startsWith("{\"senderID\":\"LYCEE\", \"bulkCode\":\"B1\",\"messages\":[{\"to\":\"699000001\", \"textID\":\"M1\", \"text\":"));
    const QJsonObject doc = QJsonDocument::fromJson(sent[0].body).object();
    EXPECT_EQ(doc.value(QStringLiteral("messages")).toArray().size(), 2);

    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name ORDER BY id) FROM sms WHERE bulk_id = 'B1'")),
              QStringLiteral("C,C"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(sent ORDER BY id) FROM messages")), QStringLiteral("1,1,1,1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(status_name, ':', status_description) ORDER BY id) "
                                    "FROM sms WHERE bulk_id = 'B2'")),
              QStringLiteral("E:") + smsgateway::kRecipientRefused + QStringLiteral(",E:") + smsgateway::kRecipientRefused);

    // The next run finds nothing waiting.
    dialogs->clear();
    EXPECT_EQ(send(), 0);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Aucun SMS  à envoyer")});
    EXPECT_EQ(posts().size(), 1);
}

// One acknowledged element marks its message sent: later runs no longer ask the gateway
// about that bulk.
TEST_F(SmsGatewayTest, SingleElementAnswerMarksItsMessageSent)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Seul"));
    AuthenticateSMSGateway(session);
    EXPECT_EQ(send(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT status_name FROM sms")), QStringLiteral("C"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT sent FROM messages")), QStringLiteral("1"));
    dialogs->clear();
    sim.clearLog();
    EXPECT_EQ(send(), 0);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Aucun SMS  à envoyer")});
    EXPECT_TRUE(sim.requestLog().isEmpty());
}

// Refused recipients are marked in a fixed number of statements, however many the bulk
// holds: a send with 400 of them costs what a send with one costs.
TEST_F(SmsGatewayTest, RefusedRecipientsCostNoStatementPerRow)
{
    auto questions = [this] {
        qlonglong total = 0;
        for (const QSqlDatabase& db : {dm->YearSQLConnection(), dm->TabulaSQLConnection()}) {
            SqlQuery q(db, QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
            q.exec();
            total += q.next() ? q.value(1).toLongLong() : 0;
        }
        return total;
    };
    // The session's isolation level is set by the first transaction of the connection, and
    // the columns' collations are read by the first send on it.
    {
        TransactionGuard first(*dm);
    }
    send();
    qlonglong statements[2] = {0, 0};
    const int refusedCounts[2] = {1, 400};
    for (int run = 0; run < 2; ++run) {
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM send_claim; "
                                                            "DELETE FROM poll_claim;"));
        sim.reset();
        addSms(QStringLiteral("B1"), QStringLiteral("M0"), QStringLiteral("699000001"), QStringLiteral("Valide"));
        for (int i = 1; i <= refusedCounts[run]; ++i)
            addSms(QStringLiteral("B1"), QStringLiteral("M%1").arg(i), QStringLiteral("12345"), QStringLiteral("Refusé"));
        AuthenticateSMSGateway(session);
        const qlonglong before = questions();
        ASSERT_EQ(send(), 1);
        statements[run] = questions() - before;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'E'")).toInt(), refusedCounts[run]);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '0'")).toInt(), 0);
    }
    EXPECT_EQ(statements[1], statements[0]);
}

// A bulk whose state request fails (refused, server error, no answer) is kept back, and
// the run says so with the gateway's error and the number of bulks waiting.
TEST_F(SmsGatewayTest, FailedStateRequestsAreReportedWithTheBulksWaiting)
{
    struct Case {
        const char* name;
        FaultKind kind;
        int status;
        QString expected; // start of the error's detail
    };
    const Case cases[] = {
        {"refused", FaultKind::Status, 401, QStringLiteral("HTTP Status = 401")},
        {"forbidden", FaultKind::Status, 403, QStringLiteral("HTTP Status = 403")},
        {"server error", FaultKind::Status, 503, QStringLiteral("HTTP Status = 503")},
        // A refused request says nothing of the bulk: the gateway may hold it.
        {"bad request", FaultKind::Status, 400, QStringLiteral("HTTP Status = 400")},
        {"no answer", FaultKind::Drop, 0, QString()},
    };
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    AuthenticateSMSGateway(session);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        fault.count = -1;
        fault.method = QStringLiteral("GET");
        fault.pathPrefix = QStringLiteral("/api/bulksms/status");
        sim.addFault(fault);
        dialogs->clear();
        EXPECT_EQ(send(), 0);
        ASSERT_EQ(dialogs->shown.size(), 1) << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(dialogs->shown[0].kind, platform::DialogKind::Error);
        const QString head = QStringLiteral("Le serveur d'envoi n'a pas pu confirmer l'état de 2 bloc(s) de messages, qui "
                                            "restent en attente jusqu'au prochain envoi.\r\n");
        EXPECT_TRUE(dialogs->last().startsWith(head + c.expected)) << dialogs->last().toStdString();
        EXPECT_GT(dialogs->last().size(), head.size());
        EXPECT_TRUE(posts().isEmpty());
        sim.clearFaults();
    }
}

// A send that stops on an error still reports the bulks that went out before it.
TEST_F(SmsGatewayTest, AnErrorDuringTheSendReportsTheBulksTransmitted)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    AuthenticateSMSGateway(session);
    // Faults are used in the order they were added: the first POST is handled as usual
    // (a delay of nothing), the second gets an answer that is not JSON.
    failPosts({FaultKind::Delay, FaultKind::NonJson});
    dialogs->clear();
    EXPECT_EQ(send(), 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("TCheckStatusThread.Send -- Une erreur est survenue.\r\n")))
        << dialogs->last().toStdString();
}

TEST_F(SmsGatewayTest, StateRequestDecidesEligibility)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B1"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    const QString path = QStringLiteral("/api/bulksms/status");
    AuthenticateSMSGateway(session);
    EXPECT_TRUE(TSMSUtil::CanBeSent(session, QStringLiteral("B1"), path, true)); // 404: unknown bulk

    Fault emptyArray;
    emptyArray.kind = FaultKind::Status;
    emptyArray.status = 200;
    emptyArray.body = "[]";
    emptyArray.pathPrefix = path;
    sim.addFault(emptyArray);
    EXPECT_FALSE(TSMSUtil::CanBeSent(session, QStringLiteral("B1"), path, true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name) FROM sms")), QStringLiteral("W,W"));

    // A failing state request does not make the bulk eligible: it may already be known.
    Fault serverError;
    serverError.kind = FaultKind::Status;
    serverError.status = 500;
    serverError.pathPrefix = path;
    sim.addFault(serverError);
    EXPECT_FALSE(TSMSUtil::CanBeSent(session, QStringLiteral("B1"), path, true));
}

// Every way a send can fail on the gateway's side: each is reported in French, leaves the
// rows of the bulk as they were (only a complete valid answer changes them), and the next
// run finishes the work without posting any bulk twice (the simulator refuses a bulk it
// already has with 409).
TEST_F(SmsGatewayTest, FaultsLeaveRowsUnchangedAndTheNextRunCompletesWithoutDuplicate)
{
    struct Case {
        const char* name;
        FaultKind kind;
        int status;
        int delayMs;
        QByteArray body;
        const char* shown; // part of a dialog text
        bool mayComplete = false; // a slow but complete answer may still be taken
    };
    const QByteArray large = "[{\"sms_id\":\"" + QByteArray(8 * 1024 * 1024, 'x') + "\"";
    const Case cases[] = {
        {"time-out", FaultKind::Delay, 0, 2500, {}, "TCheckStatusThread.Send -- Une erreur est survenue."},
        {"server error", FaultKind::Status, 500, 0, {}, "Erreur durant la tranmission de votre message"},
        {"401 with error", FaultKind::Status, 401, 0, {}, "Erreur durant la tranmission de votre message"},
        {"401 without JSON", FaultKind::Status, 401, 0, "Unauthorized", "HTTP Status = 401"},
        {"404 with error", FaultKind::Status, 404, 0, {}, "Erreur durant la tranmission de votre message"},
        {"404 without JSON", FaultKind::Status, 404, 0, "<html>Not Found</html>", "HTTP Status = 404"},
        {"400 with error", FaultKind::Status, 400, 0, {}, "Erreur durant la tranmission de votre message"},
        {"400 without JSON", FaultKind::Status, 400, 0, "Bad Request", "HTTP Status = 400"},
        {"malformed body", FaultKind::NonJson, 200, 0, {}, "TCheckStatusThread.Send -- Une erreur est survenue."},
        {"truncated body", FaultKind::Truncated, 0, 0, {}, "TCheckStatusThread.Send -- Une erreur est survenue."},
        // The gateway took the bulk and answered something unreadable.
        {"truncated JSON", FaultKind::Replace, 200, 0, "[{\"sms_id\":\"F-1\",\"sms_sta", "un tableau JSON était attendu"},
        {"object for array", FaultKind::Replace, 200, 0, "{\"sms_id\":\"x\"}", "un tableau JSON était attendu"},
        {"number for text, a member missing", FaultKind::Replace, 200, 0,
         "[{\"sms_id\":1,\"sms_errormessage\":3,\"sms_statusdate\":4,\"bulk_code\":5}]",
         "Membre \"sms_status\" absent de la réponse."},
        {"array elements", FaultKind::Replace, 200, 0, "[[1,2],[3]]", "Membre \"sms_id\" absent de la réponse."},
        {"very large body", FaultKind::Replace, 200, 0, large, "dépasse la taille admise"},
        // Received, then the connection reset before any answer: posted once, never again
        // behind the user's back.
        {"reset connection", FaultKind::Reset, 0, 0, {}, "interrompue avant la fin de sa réponse"},
        {"trickle", FaultKind::Trickle, 0, 150, {}, "", true},
    };
    setParam(QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("1"));
    int bulk = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString b = QStringLiteral("F%1").arg(++bulk);
        addSms(b, b + QStringLiteral("-1"), QStringLiteral("699000001"), QStringLiteral("Un"));
        addSms(b, b + QStringLiteral("-2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
        AuthenticateSMSGateway(session);
        Fault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        fault.delayMs = c.delayMs;
        fault.body = c.body;
        fault.method = QStringLiteral("POST");
        fault.pathPrefix = QStringLiteral("/api/bulksms/send");
        sim.addFault(fault);
        dialogs->clear();
        const qsizetype before = posts().size();
        const int count = send();
        const QString states = scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name) FROM sms WHERE bulk_id = '%1'").arg(b));
        if (c.mayComplete && count == 1) {
            EXPECT_NE(states, QStringLiteral("W,W"));
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(states, QStringLiteral("W,W"));
            EXPECT_TRUE(dialogs->texts().join(QLatin1Char('|')).contains(QString::fromUtf8(c.shown)))
                << dialogs->texts().join(QLatin1Char('|')).left(500).toStdString();
        }

        // Next run: the gateway either knows the bulk (state request succeeds: stored,
        // not posted again) or does not (posted once).
        dialogs->clear();
        send();
        EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(sent) FROM messages WHERE id LIKE '%1-%'").arg(b)),
                  QStringLiteral("1,1"));
        // The simulator answers 409 to a bulk it has already received.
        const auto log = posts();
        for (qsizetype i = before; i < log.size(); ++i)
            EXPECT_NE(log[i].status, 409) << "a bulk was posted twice";
    }
}

TEST_F(SmsGatewayTest, TruncatesLongTextsWhenAsked)
{
    setParam(QStringLiteral("PARLO_TRUNC_LONG_SMS"), QStringLiteral("1"));
    const QString longText = QString(200, QLatin1Char('a'));
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), longText);
    addSms(QStringLiteral("B1"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("court"));
    AuthenticateSMSGateway(session);
    send();
    ASSERT_EQ(posts().size(), 1);
    const QJsonArray messages = QJsonDocument::fromJson(posts()[0].body).object().value(QStringLiteral("messages")).toArray();
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("text")).toString(), QString(160, QLatin1Char('a')));
    EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM messages WHERE id = 'M1'")), longText);
}

TEST_F(SmsGatewayTest, StoringAStateAnswerIsAllOrNothing)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"), QStringLiteral("C"));
    addSms(QStringLiteral("B1"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"), QStringLiteral("C"));
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE sms SET sms_count = 7"));
    auto element = [](const char* id, const char* status, const char* date, const QJsonValue& count) {
        return QJsonObject{{QStringLiteral("sms_id"), QLatin1String(id)},
                           {QStringLiteral("sms_status"), QLatin1String(status)},
                           {QStringLiteral("sms_errormessage"), QString()},
                           {QStringLiteral("sms_statusdate"), QLatin1String(date)},
                           {QStringLiteral("sms_smscount"), count},
                           {QStringLiteral("bulk_code"), QStringLiteral("B1")}};
    };

    // An element without its state: nothing of the answer is stored.
    QJsonObject withoutState = element("M2", "R", "2024-01-31T08:05:09", 1);
    withoutState.remove(QStringLiteral("sms_status"));
    const QJsonArray bad{element("M1", "R", "2024-01-31T08:05:09.123", 1), withoutState};
    try {
        TSMSUtil::parseResponse(bad, true);
        FAIL() << "expected an error";
    } catch (const ParloError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Une erreur est survennue \r\n")));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name) FROM sms")), QStringLiteral("C,C"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(sent) FROM messages")), QStringLiteral("0,0"));

    // A null count keeps the stored one; an unknown id changes nothing; the gateway's UTC
    // time becomes the local time: +60 minutes in a school at UTC+1.
    const test::ScopedTimeZone school("Africa/Douala");
    const QJsonArray good{element("M1", "R", "2024-01-31T08:05:09.123", QJsonValue::Null),
                          element("M2", "E", "2024-01-31T23:30:00.000", 2),
                          element("UNKNOWN", "R", "2024-01-31T08:05:09.123", 1)};
    TSMSUtil::parseResponse(good, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(status_name, ':', sms_count, ':', "
                                    "DATE_FORMAT(done_at, '%Y-%m-%d %H:%i:%s')) ORDER BY id) FROM sms")),
              QStringLiteral("R:7:2024-01-31 09:05:09,E:2:2024-02-01 00:30:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(sent) FROM messages")), QStringLiteral("1,1"));

    // A missing count member leaves the stored count as it is; the rest is stored.
    QJsonObject withoutCount = element("M2", "S", "2024-02-01T10:00:00.000", 5);
    withoutCount.remove(QStringLiteral("sms_smscount"));
    TSMSUtil::parseResponse(QJsonArray{withoutCount}, true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(status_name, ':', sms_count) FROM sms WHERE message_id = 'M2'")),
              QStringLiteral("S:2"));
}

// The state date is stored in the computer's local time, whatever its zone; the rows
// already stored are read as they are.
TEST_F(SmsGatewayTest, StateDatesAreStoredInLocalTime)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"), QStringLiteral("C"));
    const test::ScopedTimeZone computer("America/New_York");
    TSMSUtil::parseResponse(QJsonArray{QJsonObject{{QStringLiteral("sms_id"), QStringLiteral("M1")},
                                                   {QStringLiteral("sms_status"), QStringLiteral("R")},
                                                   {QStringLiteral("sms_errormessage"), QString()},
                                                   {QStringLiteral("sms_statusdate"), QStringLiteral("2024-01-31T08:05:09.123")},
                                                   {QStringLiteral("sms_smscount"), 1},
                                                   {QStringLiteral("bulk_code"), QStringLiteral("B1")}}},
                            true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATE_FORMAT(done_at, '%Y-%m-%d %H:%i:%s') FROM sms WHERE message_id = 'M1'")),
              QStringLiteral("2024-01-31 03:05:09"));
}

// The gateway's state dates in their usual forms are stored in local time; an SMS whose
// state comes without a date takes the server's clock; one whose date cannot be read keeps
// its row as it was and is named, and the rest of the answer is stored all the same.
TEST_F(SmsGatewayTest, StateDatesOfEveryUsualFormAreStoredAndAnUnreadableOneIsNamed)
{
    const test::ScopedTimeZone school("Africa/Douala");
    const char* ids[] = {"M1", "M2", "M3", "M4", "M5", "M6"};
    for (const char* id : ids)
        addSms(QStringLiteral("B1"), QLatin1String(id), QStringLiteral("699000001"), QStringLiteral("Un"), QStringLiteral("C"));
    auto element = [](const char* id, const QString& date) {
        return QStringLiteral(R"({"sms_id":"%1","sms_status":"R","sms_errormessage":"","sms_statusdate":%2,)"
                              R"("sms_smscount":1,"bulk_code":"B1"})")
            .arg(QLatin1String(id), date);
    };
    const QStringList elements{element("M1", QStringLiteral("\"2024-01-31T08:05:09\"")),
                               element("M2", QStringLiteral("\"2024-01-31T08:05:09Z\"")),
                               element("M3", QStringLiteral("\"2024-01-31T08:05:09.123+02:00\"")),
                               element("M4", QStringLiteral("null")),
                               element("M5", QStringLiteral("\"31/01/2024\""))};
    QString body = QLatin1Char('[') + elements.join(QLatin1Char(','));
    // M6: no date member at all.
    body += QStringLiteral(R"(,{"sms_id":"M6","sms_status":"R","sms_errormessage":"","bulk_code":"B1"}])");
    failStatusPolls(FaultKind::Replace, 1, 200, body.toUtf8());
    const QString before = scalar(QStringLiteral("SELECT DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')"));
    AuthenticateSMSGateway(session);
    int count = 0;
    UpdateMessagesStatus(session, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(message_id, ':', status_name, ':', "
                                    "IFNULL(DATE_FORMAT(done_at, '%Y-%m-%d %H:%i:%s'), '-')) ORDER BY id) "
                                    "FROM sms WHERE message_id IN ('M1', 'M2', 'M3', 'M5')")),
              QStringLiteral("M1:R:2024-01-31 09:05:09,M2:R:2024-01-31 09:05:09,M3:R:2024-01-31 07:05:09,M5:C:-"));
    // No date: the server's clock at the time of the poll.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(message_id, ':', status_name, ':', done_at >= '%1') "
                                    "ORDER BY id) FROM sms WHERE message_id IN ('M4', 'M6')")
                         .arg(before)),
              QStringLiteral("M4:R:1,M6:R:1"));
    const QString shown = dialogs->last();
    EXPECT_TRUE(shown.contains(QStringLiteral("1 état(s) de SMS non enregistré(s), leur date est illisible : "
                                              "M5 (« 31/01/2024 »).")))
        << shown.toStdString();
    // The SMS left out is still in progress: the next poll asks again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT status_name FROM sms WHERE message_id = 'M5'")), QStringLiteral("C"));
}

// An SMS of a bulk the gateway answers for, but that the gateway does not list, was not
// taken: it becomes an error and is no longer shown as waiting.
TEST_F(SmsGatewayTest, AnSmsTheGatewayDoesNotReportBecomesAnError)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B1"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    TSMSUtil::parseResponse(QJsonArray{QJsonObject{{QStringLiteral("sms_id"), QStringLiteral("M1")},
                                                   {QStringLiteral("sms_status"), QStringLiteral("C")},
                                                   {QStringLiteral("sms_errormessage"), QString()},
                                                   {QStringLiteral("sms_statusdate"), QStringLiteral("2024-02-01T10:00:00.000")},
                                                   {QStringLiteral("sms_smscount"), 1},
                                                   {QStringLiteral("bulk_code"), QStringLiteral("B1")}}},
                            true);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(status_name, ':', IFNULL(status_description, '')) "
                                    "ORDER BY id) FROM sms")),
              QStringLiteral("C:,E:") + smsgateway::kNotReported);
}

TEST_F(SmsGatewayTest, PollsUntilDeliveredAndKeepsTheMinimumDelay)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B1"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    AuthenticateSMSGateway(session);
    send();
    int count = 99;
    for (int poll = 0; poll < 5 && scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT status_name) FROM sms")) != QLatin1String("R"); ++poll) {
        session.LastCheckLogTime = QDateTime();
        dialogs->clear();
        UpdateMessagesStatus(session, count);
        EXPECT_EQ(dialogs->last(), QStringLiteral("Mise à jour du statut des SMS terminée : 1 bloc(s) mis à jour."));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name) FROM sms")), QStringLiteral("R,R"));

    // Nothing left in progress.
    session.LastCheckLogTime = QDateTime();
    dialogs->clear();
    UpdateMessagesStatus(session, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Les statuts des messages sont à jour\r\nAucune vérification à faire.")});

    // A second poll within the delay is refused and does not move the last poll time.
    setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("120"));
    const QDateTime last = QDateTime::currentDateTime().addSecs(-60);
    session.LastCheckLogTime = last;
    dialogs->clear();
    count = 42;
    UpdateMessagesStatus(session, count);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral(
                                    "Vous devez attendre au moins 120 secondes entre deux mises à jour du statut des SMS.")});
    EXPECT_EQ(session.LastCheckLogTime, last);
    EXPECT_EQ(count, 42);
}

// A bulk whose poll fails does not stop the bulks after it; the outcome counts both, and
// only a poll that reached the gateway starts the minimum delay again.
TEST_F(SmsGatewayTest, AFailingBulkDoesNotStopThePollOfTheOthers)
{
    struct Case {
        const char* name;
        FaultKind kind;
        int count; // requests the fault applies to
        int updated;
        bool delayStarted;
    };
    const Case cases[] = {
        {"the gateway refuses the first bulk", FaultKind::Status, 1, 1, true},
        {"the gateway refuses every bulk", FaultKind::Status, -1, 0, true},
        {"no request reaches the gateway", FaultKind::Drop, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM send_claim; "
                                                            "DELETE FROM poll_claim;"));
        sim.reset();
        addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
        addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
        AuthenticateSMSGateway(session);
        ASSERT_EQ(send(), 2);
        failStatusPolls(c.kind, c.count);
        session.LastCheckLogTime = QDateTime();
        dialogs->clear();
        int count = 99;
        UpdateMessagesStatus(session, count);
        sim.clearFaults();
        EXPECT_EQ(count, c.updated);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name <> 'C'")).toInt(), c.updated);
        EXPECT_TRUE(dialogs->last().startsWith(
            QStringLiteral("Mise à jour du statut des SMS terminée : %1 bloc(s) mis à jour, %2 bloc(s) en échec :\r\n")
                .arg(c.updated)
                .arg(2 - c.updated)))
            << dialogs->last().toStdString();
        EXPECT_EQ(session.LastCheckLogTime.isValid(), c.delayStarted);
    }
}

// A state answer speaks for the bulk asked only: an element naming another bulk, or an SMS
// of another bulk, changes nothing there and is reported.
TEST_F(SmsGatewayTest, AStateAnswerChangesOnlyTheBulkAsked)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"), QStringLiteral("C"));
    addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    auto element = [](const char* id, const char* bulk, const char* status) {
        return QStringLiteral(R"({"sms_id":"%1","sms_status":"%2","sms_errormessage":"","sms_statusdate":)"
                              R"("2024-01-31T08:05:09.123","sms_smscount":1,"bulk_code":"%3"})")
            .arg(QLatin1String(id), QLatin1String(status), QLatin1String(bulk));
    };
    failStatusPolls(FaultKind::Replace, 1, 200,
                    (QLatin1Char('[') + element("M1", "B1", "S") + QLatin1Char(',') + element("M2", "B2", "R")
                     + QLatin1Char(',') + element("M2", "B1", "E") + QLatin1Char(']'))
                        .toUtf8());
    AuthenticateSMSGateway(session);
    int count = 0;
    UpdateMessagesStatus(session, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(message_id, ':', status_name) ORDER BY id) FROM sms")),
              QStringLiteral("M1:S,M2:W"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(id, ':', sent) ORDER BY id) FROM messages")),
              QStringLiteral("M1:1,M2:0"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Mise à jour du statut des SMS terminée : 1 bloc(s) mis à jour.\r\n2 "
                                              "élément(s) de réponse ignoré(s) : ils concernaient un autre bloc que "
                                              "celui demandé."));
}

// The link with the server killed while the send holds its claims (the user reading the
// number of bulks): the loss is reported in French, nothing is posted on a silently
// reopened connection, the claims are given up, and the next send posts each bulk once.
TEST_F(SmsGatewayTest, AConnectionKilledWhileClaimsAreHeldEndsTheSendAndNothingGoesTwice)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    AuthenticateSMSGateway(session);
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    dialogs->whileInformationShown = [&](const QString& text) {
        if (text.startsWith(QStringLiteral("NOMBRE DE BLOCS")))
            test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection.toLongLong()));
    };
    QString raised;
    try {
        send();
    } catch (const ParloError& e) {
        raised = e.message();
    }
    dialogs->whileInformationShown = nullptr;
    const QString said = dialogs->texts().join(QLatin1Char('|')) + raised;
    EXPECT_TRUE(said.contains(QStringLiteral("La connexion au serveur de base de données a été perdue")))
        << said.toStdString();
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_NE(scalar(QStringLiteral("SELECT CONNECTION_ID()")), connection);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));

    EXPECT_EQ(send(), 2);
    EXPECT_EQ(send(), 0);
    QStringList bulks;
    for (const auto& r : posts()) {
        EXPECT_EQ(r.status, 200);
        bulks.append(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkCode")).toString());
    }
    bulks.sort();
    EXPECT_EQ(bulks, (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
}

// The link with the server killed while the gateway handles the posts of a group, one of
// which then fails (its connection reset after the gateway took it): the answer received
// is stored on the connection opened again, the send ends on the failure, and the claims
// are given up all the same. The next send finds the other bulk at the gateway and does
// not post it again.
TEST_F(SmsGatewayTest, ALinkKilledDuringAFailingPostLeavesNoClaimBehind)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    AuthenticateSMSGateway(session);
    // One post is answered as usual (a delay of nothing), the other is reset.
    failPosts({FaultKind::Delay, FaultKind::Reset});
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    // Killed once the posts are on their way: the first events served after the last step
    // are those of the wait for their answers.
    const TaskProgress progress([&](const TaskStep& step) {
        if (step.Text == QLatin1String("Envoi du bloc 2 sur 2..."))
            QTimer::singleShot(0, [&] {
                test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection.toLongLong()));
            });
        return true;
    });
    int count = 99;
    SendCreatedSMS(session, count, progress);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("TCheckStatusThread.Send -- Une erreur est survenue.\r\n")))
        << dialogs->last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));

    EXPECT_EQ(send(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(sent ORDER BY id) FROM messages")), QStringLiteral("1,1"));
    EXPECT_EQ(posts().size(), 2);
    for (const auto& r : posts())
        EXPECT_NE(r.status, 409) << "a bulk was posted twice";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
}

// The link lost once the claims are committed and before they are read back: the send
// ends with the loss told in French, no claim is left behind to hold the bulks, and the
// next send posts each bulk once.
TEST_F(SmsGatewayTest, AConnectionLostRightAfterTheClaimsLeavesNoClaimBehind)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    AuthenticateSMSGateway(session);
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    SendClaims::SetClaimedHookForTests(
        [&] { test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection.toLongLong())); });
    QString raised;
    try {
        send();
    } catch (const ParloError& e) {
        raised = e.message();
    }
    SendClaims::SetClaimedHookForTests({});
    const QString said = dialogs->texts().join(QLatin1Char('|')) + raised;
    EXPECT_TRUE(said.contains(QStringLiteral("La connexion au serveur de base de données a été perdue")))
        << said.toStdString();
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    EXPECT_EQ(send(), 2);
    EXPECT_EQ(posts().size(), 2);
}

// A bulk claimed by another workstation is left to it; a claim that has not been renewed
// for longer than a send can take (a stopped workstation) is taken over, the gateway being
// asked about the bulk first.
TEST_F(SmsGatewayTest, ABulkClaimedElsewhereIsLeftUnlessTheClaimIsStale)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    ExecSql(dm->YearSQLConnection(), QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc) "
                                                    "VALUES ('sms', 'B1', 'autre-poste', UTC_TIMESTAMP())"));
    AuthenticateSMSGateway(session);
    EXPECT_EQ(send(), 0);
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT token FROM send_claim")), QStringLiteral("autre-poste"));

    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE send_claim SET claimed_utc = UTC_TIMESTAMP() - INTERVAL 11 MINUTE"));
    EXPECT_EQ(send(), 1);
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts().first().status, 200);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
}

// This workstation's clock stopped while its claims aged on the server (a suspended
// computer, a paused virtual machine) and another workstation took a bulk over: the send
// renews each claim just before its post and leaves that bulk to the other, however
// little time its own clock says has passed.
TEST_F(SmsGatewayTest, ABulkTakenOverWhileThisWorkstationsClockStoodStillIsLeftToTheOther)
{
    addSms(QStringLiteral("B1"), QStringLiteral("M1"), QStringLiteral("699000001"), QStringLiteral("Un"));
    addSms(QStringLiteral("B2"), QStringLiteral("M2"), QStringLiteral("699000002"), QStringLiteral("Deux"));
    addSms(QStringLiteral("B3"), QStringLiteral("M3"), QStringLiteral("699000003"), QStringLiteral("Trois"));
    AuthenticateSMSGateway(session);
    // Just before the first post, the other workstation holds B2 (and is posting it).
    const TaskProgress progress([&](const TaskStep& step) {
        if (step.Text == QLatin1String("Envoi du bloc 1 sur 3..."))
            ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE send_claim SET token = 'autre-poste', claimed_utc = "
                                                            "UTC_TIMESTAMP() WHERE bulk_id = 'B2'"));
        return true;
    });
    int count = 99;
    SendCreatedSMS(session, count, progress);
    EXPECT_EQ(count, 2);
    QStringList bulks;
    for (const auto& r : posts())
        bulks.append(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkCode")).toString());
    bulks.sort();
    EXPECT_EQ(bulks, (QStringList{QStringLiteral("B1"), QStringLiteral("B3")}));
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("1 bloc(s) repris entre-temps par un autre poste, qui les envoie.")))
        << dialogs->last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(bulk_id, ':', token)) FROM send_claim")),
              QStringLiteral("B2:autre-poste"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT sent FROM messages WHERE id = 'M2'")), QStringLiteral("0"));
}

// Stores Bulks bulks of Size waiting SMS ("B1", "B2"…), in two statements: a class-sized
// batch costs the fixture what a small one does.
void storeBulks(const QSqlDatabase& db, int bulks, int size)
{
    QStringList messages;
    QStringList rows;
    for (int b = 1; b <= bulks; ++b)
        for (int i = 0; i < size; ++i) {
            const int n = (b - 1) * size + i;
            messages.append(QStringLiteral("('M%1', 'Bonjour %1')").arg(n));
            rows.append(QStringLiteral("('B%1', 'M%2', 'M%2', '6%3', 'LYCEE', 'W', NOW(), 'Bonjour %2')")
                            .arg(b)
                            .arg(n)
                            .arg(90000000 + n));
        }
    ExecSql(db, QStringLiteral("INSERT INTO messages (id, content) VALUES ") + messages.join(QLatin1Char(',')));
    ExecSql(db, QStringLiteral("INSERT INTO sms (bulk_id, message_id, msg_id, `to`, `from`, status_name, local_sent_at, "
                               "message) VALUES ")
                    + rows.join(QLatin1Char(',')));
}

// Sending and polling cost a fixed number of statements whatever the number of bulks: 12
// bulks of 100 (1,200 SMS) against 1 bulk. A send: its parameters, the claims taken with
// every row of the bulks held in one statement, the claims renewed before the posts, the
// answers stored together, the claims given up. A poll: its parameters, the bulks due taken
// with the message ids of their rows, every state of the pass in one statement.
TEST_F(SmsGatewayTest, SendingAndPollingCostAFewStatementsPerBulk)
{
    struct Cost {
        quint64 send = 0;
        quint64 poll = 0;
    };
    // The columns' collations are read once per link, by the first command on it.
    EXPECT_EQ(send(), 0);
    auto measure = [this](int bulks) {
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM send_claim; "
                                                            "DELETE FROM poll_claim;"));
        sim.reset();
        sim.setSmsBalance(100'000);
        storeBulks(dm->YearSQLConnection(), bulks, 100);
        EXPECT_TRUE(AuthenticateSMSGateway(session));
        Cost cost;
        quint64 before = ExecutedStatements();
        EXPECT_EQ(send(), bulks);
        cost.send = ExecutedStatements() - before;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'C' AND sent_at IS NOT NULL")),
                  QString::number(bulks * 100));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '1'")), QString::number(bulks * 100));
        session.LastCheckLogTime = QDateTime();
        int count = 0;
        before = ExecutedStatements();
        UpdateMessagesStatus(session, count);
        cost.poll = ExecutedStatements() - before;
        EXPECT_EQ(count, bulks);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name NOT IN ('W', 'C')")),
                  QString::number(bulks * 100));
        return cost;
    };
    const Cost one = measure(1);
    const Cost twelve = measure(12);
    EXPECT_EQ(posts().size(), 12);
    EXPECT_EQ(twelve.send, one.send) << "one bulk: " << one.send << ", twelve: " << twelve.send;
    EXPECT_EQ(twelve.poll, one.poll) << "one bulk: " << one.poll << ", twelve: " << twelve.poll;
    EXPECT_LE(twelve.send, 5u);
    EXPECT_LE(twelve.poll, 3u);
}

// The workstations of a school share the follow-up: a bulk is asked about by one poll at a
// time and not again, by any workstation, before the minimum delay has passed since it was
// last taken or posted; a poll that reached no gateway gives its bulks back at once.
TEST_F(SmsGatewayTest, APollIsSharedByTheWorkstationsAndKeepsTheDelayForEveryOne)
{
    setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("3600"));
    storeBulks(dm->YearSQLConnection(), 3, 2);
    AuthenticateSMSGateway(session);
    ASSERT_EQ(send(), 3);
    const auto statusRequests = [this] {
        QStringList bulks;
        for (const auto& r : sim.requestLog())
            if (r.method == QLatin1String("GET") && r.path.contains(QLatin1String("/bulk/")))
                bulks.append(r.path.section(QLatin1Char('/'), -1));
        return bulks;
    };
    const auto poll = [this](SessionState& workstation) {
        workstation.LastCheckLogTime = QDateTime();
        dialogs->clear();
        int count = 99;
        UpdateMessagesStatus(workstation, count);
        return count;
    };
    const QString upToDate = QStringLiteral("Les statuts des messages sont à jour\r\nAucune vérification à faire.");
    // Just posted: not asked about again before the delay.
    sim.clearLog();
    EXPECT_EQ(poll(session), 0);
    EXPECT_EQ(dialogs->last(), upToDate);
    EXPECT_TRUE(statusRequests().isEmpty());

    // Posted long ago: the first workstation asks about each bulk once; the second, and the
    // first again, find nothing due.
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE sms SET sent_at = NOW() - INTERVAL 2 HOUR"));
    SessionState other = session;
    EXPECT_EQ(poll(session), 3);
    EXPECT_EQ(poll(other), 0);
    EXPECT_EQ(dialogs->last(), upToDate);
    EXPECT_EQ(poll(session), 0);
    QStringList asked = statusRequests();
    asked.sort();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}));

    // Once the delay has passed for one bulk, that bulk alone is asked about, by whoever
    // polls first, and only its rows change.
    ExecSql(dm->YearSQLConnection(),
            QStringLiteral("UPDATE poll_claim SET polled_utc = UTC_TIMESTAMP() - INTERVAL 2 HOUR WHERE bulk_id = 'B2'"));
    const QString before = scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name ORDER BY id) FROM sms WHERE bulk_id <> 'B2'"));
    sim.clearLog();
    EXPECT_EQ(poll(other), 1);
    EXPECT_EQ(statusRequests(), QStringList{QStringLiteral("B2")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(status_name ORDER BY id) FROM sms WHERE bulk_id <> 'B2'")), before);

    // A poll whose requests all fail without an answer gives its bulks back: the next one
    // asks again at once (B1 and B3: B2 has its final states).
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE poll_claim SET polled_utc = UTC_TIMESTAMP() - INTERVAL 2 HOUR"));
    failStatusPolls(FaultKind::Drop, -1);
    EXPECT_EQ(poll(session), 0);
    sim.clearFaults();
    sim.clearLog();
    EXPECT_EQ(poll(other), 2);
    EXPECT_EQ(statusRequests().size(), 2);
}

// "Annuler" stops a send before the next post and a poll before the next request: what
// was posted is stored with its answer, the rest waits, no claim is left, and the outcome
// says what was done.
TEST_F(SmsGatewayTest, StoppingASendOrAPollLeavesTheRestWaiting)
{
    storeBulks(dm->YearSQLConnection(), 5, 3);
    AuthenticateSMSGateway(session);
    QStringList steps;
    const auto stopAt = [&](const QString& text) {
        return TaskProgress([&steps, text](const TaskStep& step) {
            if (step.CanStop)
                steps.append(step.Text);
            return !(step.CanStop && step.Text == text);
        });
    };
    int count = 99;
    SendCreatedSMS(session, count, stopAt(QStringLiteral("Envoi du bloc 3 sur 5...")));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(posts().size(), 2);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Envoi des SMS terminé.\r\nNombre de blocs transmis : 2\r\nEnvoi arrêté à "
                                              "votre demande : 2 bloc(s) transmis sur 5 ; les autres restent en attente."));
    EXPECT_TRUE(steps.contains(QStringLiteral("Vérification du bloc 5 sur 5..."))) << steps.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(bulk_id, ':', status_name) ORDER BY bulk_id) FROM sms")),
              QStringLiteral("B1:C,B2:C,B3:W,B4:W,B5:W"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '0'")), QStringLiteral("9"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE sent_at IS NOT NULL")), QStringLiteral("6"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));

    // Stopped while the bulks are checked: nothing is posted.
    dialogs->clear();
    SendCreatedSMS(session, count, stopAt(QStringLiteral("Vérification du bloc 2 sur 3...")));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(posts().size(), 2);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Envoi des SMS terminé.\r\nNombre de blocs transmis : 0\r\nEnvoi arrêté à "
                                              "votre demande : 0 bloc(s) transmis sur 3 ; les autres restent en attente."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));

    // The poll stopped before its second request.
    sim.clearLog();
    dialogs->clear();
    UpdateMessagesStatus(session, count, stopAt(QStringLiteral("Mise à jour du bloc 2 sur 2...")));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sim.requestLog().size(), 1);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Mise à jour du statut des SMS terminée : 1 bloc(s) mis à jour.\r\nMise à "
                                              "jour arrêtée à votre demande : 1 bloc(s) mis à jour sur 2."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(bulk_id, ':', status_name = 'C') ORDER BY "
                                    "bulk_id) FROM sms WHERE bulk_id IN ('B1', 'B2')")),
              QStringLiteral("B1:0,B2:1"));

    // The next send posts the others, each once.
    sim.clearLog();
    dialogs->clear();
    EXPECT_EQ(send(), 3);
    QStringList bulks;
    for (const auto& r : posts())
        bulks.append(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkCode")).toString());
    bulks.sort();
    EXPECT_EQ(bulks, (QStringList{QStringLiteral("B3"), QStringLiteral("B4"), QStringLiteral("B5")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '0'")), QStringLiteral("0"));
}

// A pass whose first bulk fails at the gateway stores the states of the others, 1,200 SMS,
// in the one statement of the pass.
TEST_F(SmsGatewayTest, APollWithAFailingBulkStoresTheOthersInOneStatement)
{
    sim.setSmsBalance(100'000);
    storeBulks(dm->YearSQLConnection(), 4, 400);
    AuthenticateSMSGateway(session);
    ASSERT_EQ(send(), 4);
    failStatusPolls(FaultKind::Status, 1, 503);
    session.LastCheckLogTime = QDateTime();
    dialogs->clear();
    int count = 99;
    const quint64 before = ExecutedStatements();
    UpdateMessagesStatus(session, count);
    EXPECT_LE(ExecutedStatements() - before, 4u);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(bulk_id, ':', status_name = 'C') ORDER BY "
                                    "bulk_id) FROM sms")),
              QStringLiteral("B1:1,B2:0,B3:0,B4:0"));
    EXPECT_TRUE(dialogs->last().startsWith(
        QStringLiteral("Mise à jour du statut des SMS terminée : 3 bloc(s) mis à jour, 1 bloc(s) en échec :\r\nB1 : ")))
        << dialogs->last().toStdString();
}

// The link with the server lost before the states of a pass are stored: nothing is
// stored, the outcome says so (no bulk counted as updated), and the next pass reads the
// states again from the gateway and stores them.
TEST_F(SmsGatewayTest, APollWhoseStatesCannotBeStoredSaysSoAndTheNextPassStoresThem)
{
    storeBulks(dm->YearSQLConnection(), 3, 2);
    AuthenticateSMSGateway(session);
    ASSERT_EQ(send(), 3);
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    // Killed while the last bulk is being asked for, after every read of the pass.
    const TaskProgress killAtLastBulk([&](const TaskStep& step) {
        if (step.Text == QStringLiteral("Mise à jour du bloc 3 sur 3..."))
            test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection.toLongLong()));
        return true;
    });
    session.LastCheckLogTime = QDateTime();
    dialogs->clear();
    int count = 99;
    UpdateMessagesStatus(session, count, killAtLastBulk);
    EXPECT_EQ(count, 0);
    ASSERT_FALSE(dialogs->shown.isEmpty());
    EXPECT_EQ(dialogs->shown.last().kind, platform::DialogKind::Error);
    const QString said = dialogs->last();
    EXPECT_TRUE(said.startsWith(QStringLiteral(
        "Mise à jour du statut des SMS terminée : 0 bloc(s) mis à jour.\r\nLes états reçus pour 3 bloc(s) n'ont pas pu "
        "être enregistrés ; ils seront relus auprès du serveur d'envoi à la prochaine mise à jour.\r\n")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("La connexion au serveur de base de données a été perdue"))) << said.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT status_name) FROM sms")), QStringLiteral("C"));

    session.LastCheckLogTime = QDateTime();
    dialogs->clear();
    UpdateMessagesStatus(session, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Mise à jour du statut des SMS terminée : 3 bloc(s) mis à jour."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name IN ('W', 'C')")), QStringLiteral("0"));
}

} // namespace

// The credit is checked before a send posts anything, with one balance request: five
// bulks of ten one-unit SMS (50 units) against a balance of 25. "Oui" sends the two oldest
// bulks the balance covers, "Non" everything (the gateway refuses what it cannot cover),
// "Annuler" nothing; a balance that covers everything asks nothing, and nothing waiting
// asks the gateway nothing.
TEST_F(SmsGatewayTest, TheCreditIsCheckedOnceBeforeTheSendAndTheUserChoosesWhatGoes)
{
    struct Case {
        const char* name;
        qint64 balance;
        std::optional<platform::DialogButton> answer; // none: no question expected
        bool sends;
        QStringList posted;
        qint64 balanceAfter;
        int waitingAfter;
    };
    const QStringList all{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4"),
                          QStringLiteral("B5")};
    const Case cases[] = {
        {"what the credit covers", 25, platform::DialogButton::Yes, true, {QStringLiteral("B1"), QStringLiteral("B2")}, 5, 30},
        {"everything anyway", 25, platform::DialogButton::No, true, all, 0, 0},
        {"nothing", 25, platform::DialogButton::Cancel, false, {}, 25, 50},
        {"a balance that covers everything", 1000, std::nullopt, true, all, 950, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM send_claim;"));
        sim.reset();
        sim.setSmsBalance(c.balance);
        storeBulks(dm->YearSQLConnection(), 5, 10);
        ASSERT_TRUE(AuthenticateSMSGateway(session));
        dialogs->clear();
        if (c.answer)
            dialogs->answers.push_back(*c.answer);
        const quint64 before = ExecutedStatements();
        const std::optional<SmsSendLimit> limit = CheckCreditBeforeSending(session, CreditCheckMode::Ask);
        const quint64 checking = ExecutedStatements() - before;
        // What the check costs the send: the parameters and the units waiting.
        EXPECT_LE(checking, 2u);
        ASSERT_EQ(limit.has_value(), c.sends);
        const auto questions = std::count_if(dialogs->shown.cbegin(), dialogs->shown.cend(), [](const auto& e) {
            return e.kind == platform::DialogKind::Question;
        });
        EXPECT_EQ(questions, c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(dialogs->shown.first().text,
                      QStringLiteral("Le solde du compte d'envoi (25 SMS) ne couvre pas les 50 unité(s) SMS en attente "
                                     "dans 5 bloc(s).\r\nLe solde couvre les 2 bloc(s) les plus anciens (20 unité(s) SMS)."
                                     "\r\n\r\nOui : envoyer ce que le solde couvre, les blocs les plus anciens d'abord.\r\n"
                                     "Non : tout envoyer quand même (le serveur refusera ce que le solde ne couvre pas).\r\n"
                                     "Annuler : ne rien envoyer."));
        }
        if (limit) {
            int count = 0;
            SendCreatedSMS(session, count, {}, *limit);
            EXPECT_EQ(count, c.posted.size());
        }
        QStringList posted;
        int balanceRequests = 0;
        for (const auto& r : sim.requestLog()) {
            if (r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")))
                posted.append(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkCode")).toString());
            balanceRequests += r.path.endsWith(QLatin1String("/api/bulksms/balance")) ? 1 : 0;
        }
        // The bulks of a group leave together, in any order: which went is what counts.
        posted.sort();
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(balanceRequests, 1);
        EXPECT_EQ(sim.smsBalance(), c.balanceAfter);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'W'")).toInt(), c.waitingAfter);
        if (c.answer == platform::DialogButton::Yes) {
            EXPECT_TRUE(dialogs->last().contains(QStringLiteral("3 bloc(s) restent en attente : le solde ne les couvre pas.")))
                << dialogs->last().toStdString();
        }
        if (c.answer == platform::DialogButton::No) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'E'")).toInt(), 25);
        }
        // No claim is left behind.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")).toInt(), 0);
    }

    // Nothing waiting: the gateway is not asked for the balance.
    test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
    sim.clearLog();
    dialogs->clear();
    EXPECT_TRUE(CheckCreditBeforeSending(session, CreditCheckMode::Ask).has_value());
    EXPECT_TRUE(sim.requestLog().isEmpty());
    EXPECT_TRUE(dialogs->shown.isEmpty());
}
