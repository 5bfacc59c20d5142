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

} // namespace
