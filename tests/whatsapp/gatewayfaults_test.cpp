// The WhatsApp gateway's faults on the state request, the template synchronisation and the
// balance: refusals with and without a JSON error, bodies that are not JSON, cut short,
// wrongly shaped or typed, very large, a reset connection, no answer until the time-out,
// an answer that trickles. Each is reported, changes no stored row, and the next run
// finishes the work.

#include "whatsapp_fixture.h"

#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp/WhatsAppTemplate.h"

#include <functional>

using namespace parlo;
using gatewaysim::Fault;
using gatewaysim::FaultKind;

namespace {

struct FaultCase {
    const char* name;
    FaultKind kind;
    int status;
    int delayMs;
    QByteArray body;
    // A slow but complete answer may still be taken; Qt sends a GET again once on a
    // connection closed before any byte of the answer, so a reset may end in a full answer.
    bool mayComplete = false;
};

// The same faults for every request; the bodies that the gateway's request handled but
// answered badly are given per request.
QList<FaultCase> faults(const QByteArray& truncatedJson, const QByteArray& wrongShape, const QByteArray& wrongTypes)
{
    const QByteArray large = truncatedJson.left(2) + QByteArray(8 * 1024 * 1024, 'x');
    return {
        {"time-out", FaultKind::Delay, 0, 2500, {}},
        {"500 with error", FaultKind::Status, 500, 0, {}},
        {"401 with error", FaultKind::Status, 401, 0, {}},
        {"401 without JSON", FaultKind::Status, 401, 0, "Unauthorized"},
        {"404 with error", FaultKind::Status, 404, 0, {}},
        {"404 without JSON", FaultKind::Status, 404, 0, "<html>Not Found</html>"},
        {"400 with error", FaultKind::Status, 400, 0, {}},
        {"400 without JSON", FaultKind::Status, 400, 0, "Bad Request"},
        {"not JSON", FaultKind::NonJson, 200, 0, {}},
        {"truncated body", FaultKind::Truncated, 0, 0, {}},
        {"truncated JSON", FaultKind::Replace, 200, 0, truncatedJson},
        {"wrong shape", FaultKind::Replace, 200, 0, wrongShape},
        {"wrong types", FaultKind::Replace, 200, 0, wrongTypes},
        {"very large body", FaultKind::Replace, 200, 0, large},
        {"reset connection", FaultKind::Reset, 0, 0, {}, true},
        {"trickle", FaultKind::Trickle, 0, 150, {}, true},
    };
}

class WhatsAppGatewayFaultTest : public test::WhatsAppFixture {
protected:
    void SetUp() override
    {
        WhatsAppFixture::SetUp();
        auto options = sim.options();
        options.progression = gatewaysim::Progression::Manual;
        sim.setOptions(options);
        setParam(QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("1"));
    }

    void arm(const FaultCase& c, const QString& pathPrefix)
    {
        Fault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        fault.delayMs = c.delayMs;
        // "%ID%" stands for the gateway's id of the first stored message.
        fault.body = c.body;
        fault.body.replace("%ID%", scalar(QStringLiteral("SELECT external_msg_id FROM whatsapp_message ORDER BY id LIMIT 1"))
                                       .toUtf8());
        fault.method = QStringLiteral("GET");
        fault.pathPrefix = pathPrefix;
        sim.addFault(fault);
    }

    // Runs a gateway command the way the screens do: what it shows, and what it raises
    // (the screens show that too).
    QString run(const std::function<void()>& command)
    {
        dialogs->clear();
        QString raised;
        try {
            command();
        } catch (const ParloError& e) {
            raised = e.message();
        }
        QStringList said = dialogs->texts();
        if (!raised.isEmpty())
            said.append(raised);
        return said.join(QLatin1Char('|'));
    }

    QString states() { return scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")); }
    QString templates()
    {
        return scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', template_name, param_count, status, "
                                     "IFNULL(inactive_reason, '-')) ORDER BY template_name) FROM whatsapp_template"));
    }
};

TEST_F(WhatsAppGatewayFaultTest, StateRequestFaultsChangeNoRowAndTheNextRunStoresTheStates)
{
    int n = 0;
    for (const FaultCase& c : faults("[{\"externalmsg_id\":\"x\",\"msg_sta", "{\"externalmsg_id\":\"x\"}",
                                     "[{\"externalmsg_id\":\"%ID%\",\"msg_status\":{\"a\":2},\"statusdate\":4}]")) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        TWhatsAppMessageList list;
        for (int i = 0; i < 2; ++i)
            list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("M%1").arg(i), -1,
                                                           QStringLiteral("69%1").arg(i, 7, 10, QLatin1Char('0')),
                                                           QStringLiteral("tovia_student_absent"),
                                                           QStringLiteral("[\"A\",\"B\",\"C\"]"), QStringLiteral("occ-%1").arg(++n)));
        QStringList bulks;
        TWhatsAppMessage::SaveAll(year, list, 10, &bulks);
        ASSERT_EQ(SendPendingWhatsAppBulks(year, &bulks), 1);
        ASSERT_EQ(states(), QStringLiteral("C,C"));
        sim.advanceDeliveries(1); // the gateway now says S

        arm(c, QStringLiteral("/api/bulksms/whatsapp/status/"));
        const QString said = run([&] { UpdateWhatsAppStatuses(year); });
        if (!(c.mayComplete && states() == QLatin1String("S,S"))) {
            EXPECT_EQ(states(), QStringLiteral("C,C"));
            EXPECT_FALSE(said.isEmpty()) << "a fault passed in silence";
        }
        sim.clearFaults();
        EXPECT_EQ(run([&] { UpdateWhatsAppStatuses(year); }), QString());
        EXPECT_EQ(states(), QStringLiteral("S,S"));
    }
}

TEST_F(WhatsAppGatewayFaultTest, TemplateFaultsChangeNoRowAndTheNextRunSynchronises)
{
    const QString done = QStringLiteral("Synchronisation des modeles WhatsApp terminee.");
    for (const FaultCase& c : faults("[{\"templateName\":\"tovia_student_absent\",\"paramCo", "{\"templateName\":\"x\"}",
                                     "[{\"templateName\":\"tovia_student_absent\",\"paramCount\":\"trois\","
                                     "\"status\":[\"APPROVED\"]}]")) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("DELETE FROM whatsapp_template; INSERT INTO whatsapp_template (template_name, "
                                    "param_count, expected_param_count, status) VALUES ('tovia_student_absent', 3, 3, "
                                    "'APPROVED'), ('ancien_modele', 1, NULL, 'APPROVED');"));
        const QString before = templates();
        arm(c, QStringLiteral("/api/bulksms/whatsapp/templates"));
        const QString said = run([&] { SyncWhatsAppTemplates(year); });
        if (!(c.mayComplete && said.startsWith(done))) {
            EXPECT_EQ(templates(), before);
            EXPECT_FALSE(said.isEmpty()) << "a fault passed in silence";
            EXPECT_FALSE(said.contains(done)) << said.toStdString();
        }
        sim.clearFaults();
        EXPECT_TRUE(run([&] { SyncWhatsAppTemplates(year); }).startsWith(done));
        EXPECT_NE(templates(), before);
        EXPECT_EQ(scalar(QStringLiteral("SELECT inactive_reason FROM whatsapp_template WHERE template_name = "
                                        "'ancien_modele'")),
                  QStringLiteral("MISSING_FROM_SERVER"));
    }
}

TEST_F(WhatsAppGatewayFaultTest, BalanceFaultsAreReportedAndTheNextRequestReadsIt)
{
    sim.setWhatsAppBalance(250);
    const QString balance = QStringLiteral("Solde WhatsApp restant : 250 message(s).");
    for (const FaultCase& c : faults("{\"balance\":2", "[{\"balance\":250}]", "{\"balance\":{\"value\":250}}")) {
        SCOPED_TRACE(c.name);
        arm(c, QStringLiteral("/api/bulksms/whatsapp/balance"));
        const QString said = run([&] { whatsapp::MenuBalance(year); });
        if (!(c.mayComplete && said == balance)) {
            EXPECT_FALSE(said.isEmpty());
            EXPECT_FALSE(said.contains(QStringLiteral("Solde WhatsApp restant"))) << said.toStdString();
        }
        sim.clearFaults();
        EXPECT_EQ(run([&] { whatsapp::MenuBalance(year); }), balance);
    }
}

} // namespace
