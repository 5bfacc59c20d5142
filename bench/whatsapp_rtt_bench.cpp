// WhatsApp sending and polling over a distant server: 1,200 messages stored in 12 bulks
// are sent to the loopback gateway simulator, then their bulks are polled once, through a
// relay that holds every chunk PARLO_BENCH_RTT_MS / 2 milliseconds in each direction (one
// round trip costs PARLO_BENCH_RTT_MS, 20 by default); the same actions run again
// straight on loopback in the same run. The statements are those the relay reads from the
// program's connections (text queries and prepared executions); round trips also count
// prepares and resets.
//
// Prints, one line per action:
//   rtt=20 action=wa_send_12|wa_poll_12 s=… statements=… round_trips=… loopback_s=…

#include "benchsupport.h"
#include "data/UnitParametres.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdio>
#include <map>
#include <stdexcept>

using namespace parlo;

namespace {

const QString kYear = QStringLiteral("benchwartt/2026");
const QString kCentral = QStringLiteral("benchwartt_kolvar");
constexpr int kBulks = 12;
constexpr int kPerBulk = 100;
const char* const kActions[] = {"wa_send_12", "wa_poll_12"};

using Figure = bench::RttFigure;

// The relay's counters around one action (zero on loopback, where there is no relay).
template <typename F>
Figure measure(const bench::DelayRelay* relay, F&& action)
{
    return bench::RttMeter(relay).measure(std::forward<F>(action));
}

void setParam(const QString& name, const QString& value)
{
    TParametre::Update(kYear, name, value, QImage(), QStringLiteral("CH"), name);
}

// One pass on the port given (the relay's or the server's own): a fresh class-sized batch
// stored (not measured), then sent and polled.
std::map<QString, Figure> runActions(const QString& port, const bench::DelayRelay* relay, int pass)
{
    qputenv("PARLO_DB_PORT", port.toUtf8());
    std::map<QString, Figure> figures;
    TMainDataModule dm;
    bench::connect(dm, kCentral, kYear);

    TWhatsAppMessageList list;
    for (int i = 0; i < kBulks * kPerBulk; ++i)
        list.append(std::make_shared<TWhatsAppMessage>(
            -1, QStringLiteral("B%1").arg(i), -1, QStringLiteral("6%1%2").arg(pass).arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("tovia_student_absent"), QStringLiteral("[\"Eleve %1\",\"12/03/2026\",\"Lycee\"]").arg(i),
            QStringLiteral("bench-%1").arg(pass)));
    QStringList bulks;
    if (TWhatsAppMessage::SaveAll(kYear, list, kPerBulk, &bulks) != kBulks * kPerBulk || bulks.size() != kBulks)
        throw std::runtime_error("the batch was not stored");

    int sent = 0;
    figures["wa_send_12"] = measure(relay, [&] { sent = SendPendingWhatsAppBulks(kYear); });
    if (sent != kBulks)
        throw std::runtime_error("not every bulk was sent");
    int polled = 0;
    figures["wa_poll_12"] = measure(relay, [&] { polled = UpdateWhatsAppStatuses(kYear); });
    if (polled != kBulks)
        throw std::runtime_error("not every bulk was polled");
    std::fprintf(stderr, "whatsapp rtt bench: %d messages in %d bulks, %d sent, %d polled\n", kBulks * kPerBulk,
                 static_cast<int>(bulks.size()), sent, polled);
    // The next pass polls its own bulks only.
    ExecSql(dm.YearSQLConnection(), QStringLiteral("UPDATE whatsapp_message SET msg_status = 'R' WHERE occasion_ref = :o"),
            {{QStringLiteral(":o"), QStringLiteral("bench-%1").arg(pass)}});
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const int rtt = bench::env("PARLO_BENCH_RTT_MS", QStringLiteral("20")).toInt();
        const QString serverPort = bench::env("PARLO_DB_PORT");
        bench::createDatabases(kCentral, kYear);

        gatewaysim::SimOptions options;
        options.whatsappBalance = 1000000;
        gatewaysim::GatewaySimulator sim(options);
        if (!sim.start())
            throw std::runtime_error("the gateway simulator does not start");
        {
            TMainDataModule dm;
            bench::connect(dm, kCentral, kYear);
            TParametre::SetPassphrase(QStringLiteral("bench-passphrase"));
            setParam(QStringLiteral("PARLO_WHATSAPP_API_TOKEN"), QStringLiteral("demo-token"));
            setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), sim.baseUrl().toString());
            setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QStringLiteral("DEMO-ECOLE"));
            setParam(QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("30"));
        }

        bench::RunBesideLoopback(rtt, serverPort, std::vector<const char*>(std::begin(kActions), std::end(kActions)),
                                 [&](const QString& port, const bench::DelayRelay* relay, int pass) {
                                     return runActions(port, relay, pass);
                                 });
        sim.stop();
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "whatsapp rtt bench: %s\n", e.what());
        return 1;
    }
}
