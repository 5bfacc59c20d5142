// The loopback gateway simulator, driven over HTTP the way the gateway clients drive the
// provider's gateways: authorisation, bulk states moving on, refusals, and every fault a
// test can switch on.

#include "gatewaysimulator.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gatewaysim;

namespace {

struct HttpResult {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0; // 0 when no HTTP answer arrived
    QByteArray body;

    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    QJsonArray array() const { return json().array(); }
    QJsonObject object() const { return json().object(); }
};

QByteArray basic(const QString& user, const QString& password)
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

QByteArray token(const QString& value)
{
    return "Token " + value.toUtf8();
}

class GatewaySimTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startWith(SimOptions())); }

    bool startWith(const SimOptions& options)
    {
        m_sim = std::make_unique<GatewaySimulator>(options);
        return m_sim->start(0);
    }

    GatewaySimulator& sim() { return *m_sim; }

    // One request on base URL + path (the base URL ends with "/", as in working
    // installations), waiting on its own event loop for the reply.
    HttpResult request(const QByteArray& method, const QString& path, const QByteArray& body = {},
                       const QByteArray& authorization = {}, int transferTimeoutMs = 0)
    {
        QNetworkRequest request(QUrl(m_sim->baseUrl().toString() + path));
        request.setRawHeader("Accept", "application/json; charset=utf-8");
        request.setRawHeader("Content-Type", "application/json; charset=utf-8");
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        if (transferTimeoutMs > 0)
            request.setTransferTimeout(transferTimeoutMs);
        QNetworkReply* reply = body.isNull() && method != "POST" ? m_network.sendCustomRequest(request, method)
                                                                 : m_network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer guard; // a stuck reply fails the test instead of hanging it
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
        guard.start(10000);
        if (!reply->isFinished())
            loop.exec();
        HttpResult result;
        result.error = reply->error();
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->isOpen())
            result.body = reply->readAll();
        reply->deleteLater();
        return result;
    }

    HttpResult sms(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return request(method, path, body, basic(QStringLiteral("demo"), QStringLiteral("demo")));
    }

    HttpResult whatsapp(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return request(method, path, body, token(QStringLiteral("demo-token")));
    }

    static QByteArray smsBulk(const QString& code, const QList<QPair<QString, QString>>& recipientsAndTexts)
    {
        QJsonArray messages;
        for (qsizetype i = 0; i < recipientsAndTexts.size(); ++i) {
            messages.append(QJsonObject{{QStringLiteral("to"), recipientsAndTexts[i].first},
                                        {QStringLiteral("textID"), QStringLiteral("%1-%2").arg(code).arg(i, 4, 10, QLatin1Char('0'))},
                                        {QStringLiteral("text"), recipientsAndTexts[i].second}});
        }
        return QJsonDocument(QJsonObject{{QStringLiteral("senderID"), QStringLiteral("LYCEE")},
                                         {QStringLiteral("bulkCode"), code},
                                         {QStringLiteral("messages"), messages}})
            .toJson(QJsonDocument::Compact);
    }

    static QStringList statuses(const QJsonArray& states, const char* member)
    {
        QStringList result;
        for (const QJsonValue& state : states)
            result.append(state.toObject().value(QLatin1String(member)).toString());
        return result;
    }

    std::unique_ptr<GatewaySimulator> m_sim;
    QNetworkAccessManager m_network;
};

TEST_F(GatewaySimTest, LoginAnswersATokenOrARefusalWithAnErrorMember)
{
    struct Case {
        const char* body;
        int status;
        const char* member;
    };
    const Case cases[] = {
        {R"({"username":"demo", "password":"demo" })", 200, "token"},
        {R"({"username":"demo", "password":"wrong" })", 401, "error"},
        {R"({"username":"demo", "password":)", 400, "error"},
        {R"({"username":"demo"})", 400, "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const HttpResult result = sms("POST", QStringLiteral("/api/account/login"), c.body);
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.object().value(QLatin1String(c.member)).toString().isEmpty());
    }
}

TEST_F(GatewaySimTest, SentBulkIsBilledPerStartedBlockOf160AndMovesOnToDelivered)
{
    const HttpResult sent = sms("POST", QStringLiteral("api/bulksms/send"),
                                smsBulk(QStringLiteral("BULK-1"), {{QStringLiteral("690000001"), QStringLiteral("Bonjour")},
                                                                   {QStringLiteral("690000002"), QString(161, QLatin1Char('a'))}}));
    ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
    const QJsonArray states = sent.array();
    ASSERT_EQ(states.size(), 2);
    const QJsonObject first = states.at(0).toObject();
    EXPECT_EQ(first.value(QLatin1String("sms_id")).toString(), QStringLiteral("BULK-1-0000"));
    EXPECT_EQ(first.value(QLatin1String("bulk_code")).toString(), QStringLiteral("BULK-1"));
    EXPECT_EQ(first.value(QLatin1String("sms_errormessage")).toString(), QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)"))
                    .match(first.value(QLatin1String("sms_statusdate")).toString())
                    .hasMatch());
    EXPECT_EQ(first.value(QLatin1String("sms_smscount")).toInt(), 1);
    EXPECT_EQ(states.at(1).toObject().value(QLatin1String("sms_smscount")).toInt(), 2);
    EXPECT_EQ(statuses(states, "sms_status"), QStringList({"C", "C"}));
    EXPECT_EQ(sms("GET", QStringLiteral("/api/bulksms/balance")).object().value(QLatin1String("balance")).toInt(), 997);

    // The client's polling path starts with "/": the URL holds "//api/...".
    const QString status = QStringLiteral("/api/bulksms/status/bulk/BULK-1");
    EXPECT_EQ(statuses(sms("GET", status).array(), "sms_status"), QStringList({"S", "S"}));
    EXPECT_EQ(statuses(sms("GET", status).array(), "sms_status"), QStringList({"R", "R"}));
    EXPECT_EQ(statuses(sms("GET", status).array(), "sms_status"), QStringList({"R", "R"}));
}

TEST_F(GatewaySimTest, RefusesWithTheStatusAndErrorMemberOfEachFailure)
{
    ASSERT_EQ(sms("POST", QStringLiteral("api/bulksms/send"), smsBulk(QStringLiteral("KNOWN"), {{"690000001", "x"}})).status, 200);
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        QByteArray authorization;
        int status;
    };
    const QByteArray smsAuth = basic(QStringLiteral("demo"), QStringLiteral("demo"));
    const QByteArray waAuth = token(QStringLiteral("demo-token"));
    const Case cases[] = {
        {"unknown bulk", "GET", "api/bulksms/status/bulk/NOPE", {}, smsAuth, 404},
        {"wrong password", "GET", "api/bulksms/balance", {}, basic(QStringLiteral("demo"), QStringLiteral("x")), 401},
        {"no authorisation", "GET", "api/bulksms/status/bulk/KNOWN", {}, {}, 401},
        {"malformed bulk", "POST", "api/bulksms/send", R"({"bulkCode":"B2","messages":[{"to":"690000001")", smsAuth, 400},
        {"bulk without messages", "POST", "api/bulksms/send", R"({"bulkCode":"B2"})", smsAuth, 400},
        {"bulk sent twice", "POST", "api/bulksms/send", smsBulk(QStringLiteral("KNOWN"), {{"690000001", "x"}}), smsAuth, 409},
        {"wrong token", "GET", "/api/bulksms/whatsapp/balance?endAccountRef=DEMO-ECOLE", {}, token(QStringLiteral("x")), 401},
        {"basic on WhatsApp", "GET", "/api/bulksms/whatsapp/balance?endAccountRef=DEMO-ECOLE", {}, smsAuth, 401},
        {"unknown sub-account", "GET", "/api/bulksms/whatsapp/templates?endAccountRef=OTHER", {}, waAuth, 403},
        {"unknown WhatsApp bulk", "GET", "/api/bulksms/whatsapp/status/bulk/NOPE", {}, waAuth, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = request(c.method, c.path, c.body, c.authorization);
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.object().value(QLatin1String("error")).toString().isEmpty()) << result.body.toStdString();
    }
}

TEST_F(GatewaySimTest, TimedProgressionDeliversWithoutStatusRequests)
{
    SimOptions options;
    options.progression = Progression::Timed;
    options.progressAfter = std::chrono::milliseconds(20);
    ASSERT_TRUE(startWith(options));
    ASSERT_EQ(sms("POST", QStringLiteral("api/bulksms/send"), smsBulk(QStringLiteral("B"), {{"690000001", "x"}})).status, 200);

    // Status requests do not move messages on in this mode: poll until the clock has.
    QDeadlineTimer deadline(5000);
    QStringList seen;
    while (!seen.contains(QStringLiteral("R")) && !deadline.hasExpired()) {
        const QString state = sms("GET", QStringLiteral("api/bulksms/status/bulk/B")).array().at(0)[QLatin1String("sms_status")].toString();
        if (seen.isEmpty() || seen.constLast() != state)
            seen.append(state);
    }
    EXPECT_EQ(seen.constLast(), QStringLiteral("R"));
    EXPECT_FALSE(seen.contains(QStringLiteral("E")));
}

TEST_F(GatewaySimTest, ShareOfErrorsIsRepeatableForASeed)
{
    SimOptions options;
    options.errorShare = 0.5;
    options.seed = 7;
    ASSERT_TRUE(startWith(options));
    QList<QPair<QString, QString>> messages;
    for (int i = 0; i < 20; ++i)
        messages.append({QStringLiteral("6900000%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("x")});

    auto finalStates = [&] {
        EXPECT_EQ(sms("POST", QStringLiteral("api/bulksms/send"), smsBulk(QStringLiteral("B"), messages)).status, 200);
        sim().advanceDeliveries(2);
        return statuses(sms("GET", QStringLiteral("api/bulksms/status/bulk/B")).array(), "sms_status");
    };
    const QStringList first = finalStates();
    sim().reset();
    EXPECT_EQ(finalStates(), first);
    EXPECT_TRUE(first.contains(QStringLiteral("R")));
    EXPECT_TRUE(first.contains(QStringLiteral("E")) || first.contains(QStringLiteral("Ex")));
}

TEST_F(GatewaySimTest, WhatsAppBulkIsCheckedAgainstTemplatesAndMovesOnToRead)
{
    SimOptions options;
    options.whatsappOwnBulkIds = true;
    ASSERT_TRUE(startWith(options));
    const QByteArray bulk =
        R"({"bulkID":"WA-BULK-1","endAccountRef":"DEMO-ECOLE","messages":[)"
        R"({"to":"690000001", "externalmsg_id":"WA-MSG-1-0000", "templateName":"tovia_student_absent", "templateParams":["Ada \"L\"","01/02/2025","Lycee"]},)"
        R"({"to":"690000002", "externalmsg_id":"WA-MSG-1-0001", "templateName":"tovia_student_absent", "templateParams":["Ada"]},)"
        R"({"to":"690000003", "externalmsg_id":"WA-MSG-1-0002", "templateName":"no_such_template", "templateParams":[]}]})";
    const HttpResult sent = whatsapp("POST", QStringLiteral("/api/bulksms/whatsapp/send"), bulk);
    ASSERT_EQ(sent.status, 200) << sent.body.toStdString();
    EXPECT_EQ(statuses(sent.array(), "externalmsg_id"), QStringList({"WA-MSG-1-0000", "WA-MSG-1-0001", "WA-MSG-1-0002"}));
    EXPECT_EQ(statuses(sent.array(), "msg_status"), QStringList({"C", "E", "E"}));
    EXPECT_EQ(statuses(sent.array(), "errormessage").first(), QString());
    const QString gatewayBulkId = sent.array().at(0)[QLatin1String("bulkId")].toString();
    EXPECT_FALSE(gatewayBulkId.isEmpty());
    EXPECT_NE(gatewayBulkId, QStringLiteral("WA-BULK-1"));

    const QString status = QStringLiteral("/api/bulksms/whatsapp/status/bulk/") + gatewayBulkId;
    EXPECT_EQ(statuses(whatsapp("GET", status).array(), "msg_status"), QStringList({"S", "E", "E"}));
    const QJsonArray read = whatsapp("GET", status).array();
    EXPECT_EQ(statuses(read, "msg_status"), QStringList({"R", "E", "E"}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)"))
                    .match(read.at(0)[QLatin1String("statusdate")].toString())
                    .hasMatch());

    const HttpResult balance = whatsapp("GET", QStringLiteral("/api/bulksms/whatsapp/balance?endAccountRef=DEMO-ECOLE"));
    EXPECT_EQ(balance.object().value(QLatin1String("balance")).toInt(), 999);
    const QJsonArray templates = whatsapp("GET", QStringLiteral("/api/bulksms/whatsapp/templates?endAccountRef=DEMO-ECOLE")).array();
    const auto absent = std::find_if(templates.begin(), templates.end(), [](const QJsonValue& t) {
        return t[QLatin1String("templateName")].toString() == QLatin1String("tovia_student_absent");
    });
    ASSERT_NE(absent, templates.end());
    EXPECT_EQ((*absent)[QLatin1String("paramCount")].toInt(), 3);
    EXPECT_EQ((*absent)[QLatin1String("status")].toString(), QStringLiteral("APPROVED"));
    EXPECT_FALSE((*absent)[QLatin1String("body")].toString().isEmpty());
    EXPECT_EQ((*absent)[QLatin1String("languageCode")].toString(), QStringLiteral("fr"));
}

TEST_F(GatewaySimTest, EachFaultArmedThroughTheControlEndpointHitsTheNextRequests)
{
    struct Case {
        const char* fault;
        int transferTimeoutMs;
        void (*check)(const HttpResult&);
    };
    const Case cases[] = {
        {R"({"kind":"status","count":1})",
         0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.status, 500);
             EXPECT_FALSE(r.object().value(QLatin1String("error")).toString().isEmpty());
         }},
        {R"({"kind":"nonJson"})",
         0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_TRUE(r.json().isNull());
         }},
        {R"({"kind":"truncated"})",
         0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.error, QNetworkReply::RemoteHostClosedError);
             EXPECT_EQ(r.status, 200);
             EXPECT_EQ(r.body, QByteArray(R"({"balanc)"));
         }},
        {R"({"kind":"delay","delayMs":5000})",
         100,
         [](const HttpResult& r) {
             EXPECT_NE(r.error, QNetworkReply::NoError);
             EXPECT_EQ(r.status, 0);
         }},
        // Qt's HTTP layer resends a request once when the connection closes before any
        // answer: the drop stays armed until cleared.
        {R"({"kind":"drop","count":-1})",
         0,
         [](const HttpResult& r) {
             EXPECT_EQ(r.error, QNetworkReply::RemoteHostClosedError);
             EXPECT_EQ(r.status, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(request("POST", QStringLiteral("_sim/faults"), c.fault).status, 200);
        c.check(request("GET", QStringLiteral("api/bulksms/balance"), {}, basic("demo", "demo"), c.transferTimeoutMs));
        const QString kind = QJsonDocument::fromJson(c.fault).object().value(QLatin1String("kind")).toString();
        EXPECT_EQ(sim().requestLog().constLast().fault, kind);
        EXPECT_EQ(request("DELETE", QStringLiteral("_sim/faults")).status, 200);
        EXPECT_EQ(sms("GET", QStringLiteral("api/bulksms/balance")).status, 200);
    }
}

TEST_F(GatewaySimTest, ControlEndpointsShowTheLogSetBalancesAndReset)
{
    ASSERT_EQ(request("POST", QStringLiteral("_sim/config"), R"({"smsBalance":1})").status, 200);
    const HttpResult sent = sms("POST", QStringLiteral("api/bulksms/send"),
                                smsBulk(QStringLiteral("B"), {{"690000001", QString(200, QLatin1Char('a'))}}));
    const QJsonObject refused = sent.array().at(0).toObject();
    EXPECT_EQ(refused.value(QLatin1String("sms_status")).toString(), QStringLiteral("E"));
    EXPECT_EQ(refused.value(QLatin1String("sms_errormessage")).toString(), QStringLiteral("Solde insuffisant"));
    EXPECT_TRUE(refused.value(QLatin1String("sms_smscount")).isNull());

    const QJsonArray log = request("GET", QStringLiteral("_sim/log")).array();
    ASSERT_EQ(log.size(), 1); // control requests are not logged
    const QJsonObject entry = log.at(0).toObject();
    EXPECT_EQ(entry.value(QLatin1String("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(entry.value(QLatin1String("path")).toString(), QStringLiteral("/api/bulksms/send"));
    EXPECT_EQ(entry.value(QLatin1String("status")).toInt(), 200);
    EXPECT_EQ(entry.value(QLatin1String("headers"))[QLatin1String("Authorization")].toString(),
              QString::fromLatin1(basic("demo", "demo")));
    EXPECT_TRUE(entry.value(QLatin1String("body")).toString().contains(QLatin1String("\"bulkCode\":\"B\"")));

    ASSERT_EQ(request("POST", QStringLiteral("_sim/reset")).status, 200);
    EXPECT_TRUE(request("GET", QStringLiteral("_sim/log")).array().isEmpty());
    EXPECT_EQ(sim().smsBalance(), 1000);
    EXPECT_EQ(sms("GET", QStringLiteral("api/bulksms/status/bulk/B")).status, 404);
}

} // namespace
