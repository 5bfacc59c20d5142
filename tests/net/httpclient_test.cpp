// The HTTP JSON client against the loopback gateway simulator.

#include "data/errors.h"
#include "gatewaysimulator.h"
#include "net/UnitHttpRequestUtils.h"

#include <gtest/gtest.h>

using namespace parlo;
using gatewaysim::Fault;
using gatewaysim::FaultKind;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.start()); }
    QString url(const char* path) const { return sim.baseUrl().toString() + QLatin1String(path); }
    gatewaysim::GatewaySimulator sim;
};

TEST_F(HttpClientTest, HeadersAndAnswers)
{
    {
        TKolvarClient client(QStringLiteral("demo"), QString());
        const TKolvarClientResponse r = client.Get(url("api/bulksms/balance"));
        EXPECT_FALSE(r.Success);
        EXPECT_EQ(r.HTTPResponse.StatusCode, 401);
        EXPECT_TRUE(r.ResponseData.contains(QStringLiteral("\"error\"")));
        const auto logged = sim.requestLog().last();
        EXPECT_EQ(logged.header("Authorization"), QByteArray("Basic ") + QByteArray("demo:").toBase64());
        EXPECT_EQ(logged.header("Accept"), QByteArray("application/json; charset=utf-8"));
        EXPECT_EQ(logged.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    }
    {
        auto client = TKolvarClient::CreateWithToken(QStringLiteral("demo-token"));
        Fault noContent;
        noContent.kind = FaultKind::Status;
        noContent.status = 204;
        noContent.body = QByteArray();
        sim.addFault(noContent);
        const TKolvarClientResponse r = client->Post(url("api/bulksms/whatsapp/send"), QByteArray("[]"));
        EXPECT_TRUE(r.Success);
        EXPECT_EQ(r.HTTPResponse.StatusCode, 204);
        EXPECT_TRUE(r.ResponseData.isEmpty());
        EXPECT_EQ(sim.requestLog().last().header("Authorization"), QByteArray("Token demo-token"));
        EXPECT_EQ(sim.requestLog().last().body, QByteArray("[]"));
    }
}

TEST_F(HttpClientTest, TransportFailuresAreErrors)
{
    // Each failure says first, in French, what failed and what to do, then the network
    // layer's own text on its own line.
    const QString timeout = QStringLiteral(
        "Le serveur d'envoi n'a pas répondu dans le délai prévu. Vérifiez la connexion Internet puis recommencez.");
    const QString interrupted = QStringLiteral("La connexion avec le serveur d'envoi a été interrompue avant la fin "
                                               "de sa réponse. Vérifiez la connexion Internet puis recommencez.");
    struct Case {
        const char* name;
        FaultKind kind;
        int delayMs;
        QString sentence;
        QString technical; // empty: any
    };
    for (const Case& c : {Case{"time-out", FaultKind::Delay, 2500, timeout,
                               QStringLiteral("Délai d'attente dépassé (1 s) : Operation canceled")},
                          Case{"dropped connection", FaultKind::Drop, 0, interrupted, QString()},
                          Case{"truncated body", FaultKind::Truncated, 0, interrupted, QString()}}) {
        SCOPED_TRACE(c.name);
        Fault fault;
        fault.kind = c.kind;
        fault.delayMs = c.delayMs;
        fault.count = -1;
        sim.clearFaults();
        sim.addFault(fault);
        TKolvarClient client(QStringLiteral("demo"), QStringLiteral("demo"), 1);
        try {
            client.Get(url("api/bulksms/balance"));
            ADD_FAILURE() << "expected a transport error";
        } catch (const ParloError& e) {
            const QStringList lines = e.message().split(QStringLiteral("\r\n"));
            ASSERT_EQ(lines.size(), 2) << e.message().toStdString();
            EXPECT_EQ(lines[0], c.sentence);
            EXPECT_FALSE(lines[1].isEmpty());
            if (!c.technical.isEmpty()) {
                EXPECT_EQ(lines[1], c.technical);
            }
        }
    }
    sim.clearFaults();
    sim.stop();
    TKolvarClient client(QStringLiteral("demo"), QStringLiteral("demo"), 1);
    try {
        client.Get(QStringLiteral("http://127.0.0.1:1/api/bulksms/balance"));
        ADD_FAILURE() << "expected a refused connection";
    } catch (const ParloError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Le serveur d'envoi a refusé la connexion. Vérifiez son adresse dans les "
                                              "paramètres, ou recommencez plus tard.\r\nConnection refused"));
    }
}

// A hostile or broken gateway cannot hold the program: the deadline covers the whole
// request even when bytes keep coming, and an answer past the size cap is abandoned.
TEST_F(HttpClientTest, DeadlineAndSizeCapEndAHostileAnswer)
{
    Fault trickle;
    trickle.kind = FaultKind::Trickle;
    trickle.delayMs = 1000; // 16 bytes a second: a balance answer takes several seconds
    Fault huge;
    huge.kind = FaultKind::Replace;
    huge.body = QByteArray(8 * 1024 * 1024, 'x');
    const struct {
        const char* name;
        Fault fault;
        QString error;
    } cases[] = {
        {"one piece a second", trickle,
         QStringLiteral("Le serveur d'envoi n'a pas répondu dans le délai prévu. Vérifiez la connexion Internet puis "
                        "recommencez.\r\nDélai d'attente dépassé (2 s) : Operation canceled")},
        {"8 MB answer", huge,
         QStringLiteral("La réponse du serveur d'envoi dépasse la taille admise (4 Mo) ; elle a été abandonnée. "
                        "Vérifiez l'adresse du serveur dans les paramètres.\r\n")
             + url("api/bulksms/balance")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearFaults();
        sim.addFault(c.fault);
        TKolvarClient client(QStringLiteral("demo"), QStringLiteral("demo"), 2);
        try {
            client.Get(url("api/bulksms/balance"));
            ADD_FAILURE() << "expected an error";
        } catch (const ParloError& e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
}

// A post whose connection ends after the gateway has read it whole, before any byte of an
// answer, has an unknown outcome: it leaves once and comes back as a transport error that
// says it may have arrived, never as a second copy sent behind the caller's back; the
// same for the second post of a client whose first one was answered.
TEST_F(HttpClientTest, APostWhoseAnswerIsLostIsSentOnce)
{
    const QString interrupted = QStringLiteral("La connexion avec le serveur d'envoi a été interrompue avant la fin "
                                               "de sa réponse. Vérifiez la connexion Internet puis recommencez.");
    const struct {
        const char* name;
        FaultKind kind; // Drop: closed unread by the gateway; Reset: handled, then reset
        bool afterAnswer; // an earlier post answered on the same client
    } cases[] = {
        {"closed, new connection", FaultKind::Drop, false},
        {"reset, new connection", FaultKind::Reset, false},
        {"closed, after an answered post", FaultKind::Drop, true},
        {"reset, after an answered post", FaultKind::Reset, true},
    };
    const QByteArray bulk = QByteArrayLiteral("[{\"to\":\"237699000001\",\"text\":\"Réunion des parents\"}]");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.reset();
        auto client = TKolvarClient::CreateWithToken(QStringLiteral("demo-token"));
        if (c.afterAnswer) {
            const TKolvarClientResponse first = client->Post(url("api/bulksms/whatsapp/send"), QByteArray("[]"));
            EXPECT_NE(first.HTTPResponse.StatusCode, 0);
            ASSERT_EQ(sim.requestLog().size(), 1);
        }
        Fault fault;
        fault.kind = c.kind;
        fault.count = -1; // a second copy would meet it too, and be logged
        fault.method = QStringLiteral("POST");
        sim.addFault(fault);
        try {
            client->Post(url("api/bulksms/whatsapp/send"), bulk);
            ADD_FAILURE() << "expected a transport error";
        } catch (const TransportError& e) {
            EXPECT_TRUE(e.mayHaveArrived());
            EXPECT_EQ(e.reach(), TransportError::Reach::Interrupted);
            const QStringList lines = e.message().split(QStringLiteral("\r\n"));
            ASSERT_EQ(lines.size(), 2) << e.message().toStdString();
            EXPECT_EQ(lines[0], interrupted);
            EXPECT_EQ(lines[1], QStringLiteral("Connexion fermée par le serveur d'envoi avant sa réponse ; la "
                                               "requête n'a pas été envoyée une seconde fois."));
        }
        int copies = 0;
        for (const auto& logged : sim.requestLog())
            copies += !logged.fault.isEmpty() && logged.body == bulk ? 1 : 0;
        EXPECT_EQ(copies, 1);
    }
}

// Credentials go only to an encrypted address, or to this computer.
TEST_F(HttpClientTest, OnlyHttpsOrThisComputerReceivesTheCredentials)
{
    const struct {
        QString url;
        bool allowed;
    } cases[] = {
        {QStringLiteral("https://sms.example.org/api/bulksms/balance"), true},
        {QStringLiteral("HTTPS://sms.example.org/api"), true},
        {QStringLiteral("http://127.0.0.1:8080/api"), true},
        {QStringLiteral("http://127.4.5.6/api"), true},
        {QStringLiteral("http://[::1]:8080/api"), true},
        {QStringLiteral("http://localhost:8080/api"), true},
        {QStringLiteral("http://sms.example.org/api/bulksms/balance"), false},
        {QStringLiteral("http://127.0.0.1.example.org/api"), false},
        {QStringLiteral("http://10.0.0.5/api"), false},
        {QStringLiteral("ftp://127.0.0.1/api"), false},
        {QStringLiteral("https://user:secret@sms.example.org/api"), false},
        {QStringLiteral("api/bulksms/balance"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        bool refused = false;
        try {
            CheckGatewayUrl(c.url);
        } catch (const ParloError& e) {
            refused = true;
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("L'adresse du serveur d'envoi "))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("secret")));
        }
        EXPECT_EQ(refused, !c.allowed);
    }

    // Refused before anything leaves.
    const qsizetype before = sim.requestLog().size();
    TKolvarClient client(QStringLiteral("demo"), QStringLiteral("demo"));
    EXPECT_THROW(client.Get(QStringLiteral("http://sms.example.org/api/bulksms/balance")), ParloError);
    EXPECT_THROW(client.Post(QStringLiteral("http://sms.example.org/api/bulksms/send"), QByteArray("[]")), ParloError);
    EXPECT_EQ(sim.requestLog().size(), before);
}

} // namespace
