// Many workstations of a school group on one server: N processes of the headless
// workstation driver (tests/drivers) run rounds of generate, send and poll at once for a
// fixed time against the private server and one gateway simulator, each round storing 100
// SMS of numbers of its own (one bulk). The gateway moves a message on one state every 2
// seconds; the minimum delay between two polls of a bulk is 10 seconds, so that a bulk can
// be followed to its end by the check before its post and one poll.
//
//   PARLO_BENCH_WORKSTATIONS          the numbers of workstations, one run each ("20 100")
//   PARLO_BENCH_WORKSTATION_SECONDS   how long each run starts rounds (75)
//
// Prints, one line per run:
//   workstations=N round_p99_s=… lock_waits=… gateway_asks_per_bulk=… rounds=… bulks=…
//   failed=… posted_twice=… generate_p99_s=… send_p99_s=… poll_p99_s=…
// round_p99_s: the 99th percentile of the rounds' lengths over every workstation;
// lock_waits: the server's row lock waits during the run (Innodb_row_lock_waits);
// gateway_asks_per_bulk: the state requests the gateway received (the check before each
// post included) per bulk posted; failed: drivers that reported a failure; posted_twice:
// posts beyond one per bulk.

#include "benchsupport.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace parlo;

namespace {

const QString kYear = QStringLiteral("benchws/2026");
const QString kCentral = QStringLiteral("benchws_kolvar");
constexpr int kSmsPerRound = 100;
constexpr int kPollDelaySeconds = 10;

QStringList connectionArgs()
{
    return {QStringLiteral("--host"), bench::env("PARLO_DB_HOST", QStringLiteral("127.0.0.1")),
            QStringLiteral("--port"), bench::env("PARLO_DB_PORT"),
            QStringLiteral("--user"), bench::env("PARLO_DB_USER"),
            QStringLiteral("--central"), kCentral,
            QStringLiteral("--year"), kYear};
}

std::unique_ptr<QProcess> startDriver(const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password stays off the process list.
    environment.insert(QStringLiteral("PARLO_DRIVER_PASSWORD"), bench::env("PARLO_DB_PASSWORD"));
    p->setProcessEnvironment(environment);
    p->start(QStringLiteral(PARLO_WORKSTATION_DRIVER), args + connectionArgs());
    if (!p->waitForStarted())
        throw std::runtime_error("the workstation driver does not start");
    return p;
}

qlonglong globalStatus(const QSqlDatabase& db, const QString& name)
{
    SqlQuery q(db, QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = :name"));
    q.bind(QStringLiteral(":name"), name.toUpper()).exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

void runWorkstations(TMainDataModule& dm, gatewaysim::GatewaySimulator& sim, int workstations, int seconds)
{
    const QSqlDatabase db = dm.YearSQLConnection();
    ExecSql(db, QStringLiteral("DELETE FROM sms"));
    ExecSql(db, QStringLiteral("DELETE FROM messages"));
    ExecSql(db, QStringLiteral("DELETE FROM send_claim"));
    ExecSql(db, QStringLiteral("DELETE FROM poll_claim"));
    sim.reset();
    const qlonglong waitsBefore = globalStatus(db, QStringLiteral("Innodb_row_lock_waits"));

    std::vector<std::unique_ptr<QProcess>> drivers;
    for (int tag = 1; tag <= workstations; ++tag)
        drivers.push_back(startDriver({QStringLiteral("run"), QStringLiteral("--tag"), QString::number(tag),
                                       QStringLiteral("--sms"), QString::number(kSmsPerRound),
                                       QStringLiteral("--seconds"), QString::number(seconds)}));
    std::vector<double> rounds;
    int failed = 0;
    static const QRegularExpression roundLine(
        QStringLiteral("^\\[round\\] s=([0-9.]+) generate_s=([0-9.]+) send_s=([0-9.]+) poll_s=([0-9.]+)$"),
        QRegularExpression::MultilineOption);
    std::vector<double> parts[3];
    for (auto& p : drivers) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++failed;
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        auto matches = roundLine.globalMatch(out);
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            rounds.push_back(m.captured(1).toDouble());
            for (int part = 0; part < 3; ++part)
                parts[part].push_back(m.captured(2 + part).toDouble());
        }
    }
    const qlonglong lockWaits = globalStatus(db, QStringLiteral("Innodb_row_lock_waits")) - waitsBefore;

    int asks = 0;
    int posts = 0;
    QSet<QString> posted;
    for (const gatewaysim::LoggedRequest& r : sim.requestLog()) {
        if (r.method == QLatin1String("GET") && r.path.contains(QLatin1String("/bulksms/status/bulk/")))
            ++asks;
        if (r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")) && r.status != 0) {
            ++posts;
            posted.insert(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkCode")).toString());
        }
    }
    std::printf("workstations=%d round_p99_s=%.2f lock_waits=%lld gateway_asks_per_bulk=%.2f rounds=%zu bulks=%lld "
                "failed=%d posted_twice=%lld generate_p99_s=%.2f send_p99_s=%.2f poll_p99_s=%.2f\n",
                workstations, percentile(rounds, 0.99), lockWaits,
                posted.isEmpty() ? 0.0 : static_cast<double>(asks) / static_cast<double>(posted.size()), rounds.size(),
                static_cast<long long>(posted.size()), failed, static_cast<long long>(posts - posted.size()),
                percentile(parts[0], 0.99), percentile(parts[1], 0.99), percentile(parts[2], 0.99));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const int seconds = bench::env("PARLO_BENCH_WORKSTATION_SECONDS", QStringLiteral("75")).toInt();
        const QStringList counts =
            bench::env("PARLO_BENCH_WORKSTATIONS", QStringLiteral("20 100")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bench::createDatabases(kCentral, kYear);

        gatewaysim::SimOptions options;
        options.smsBalance = 100'000'000;
        options.progression = gatewaysim::Progression::Timed;
        options.progressAfter = std::chrono::milliseconds(2000);
        gatewaysim::GatewaySimulator sim(options);
        if (!sim.start())
            throw std::runtime_error("the gateway simulator does not start");

        {
            auto setup = startDriver({QStringLiteral("setup"), QStringLiteral("--gateway"), sim.baseUrl().toString()});
            setup->waitForFinished(-1);
            if (setup->exitCode() != 0)
                throw std::runtime_error("the workstation driver's setup failed: "
                                         + setup->readAllStandardError().toStdString());
        }
        TMainDataModule dm;
        bench::connect(dm, kCentral, kYear);
        ExecSql(dm.YearSQLConnection(),
                QStringLiteral("UPDATE parametres SET valeur_text = :v WHERE nom = 'PARLO_MIN_STATUS_CHECK_DELAY'"),
                {{QStringLiteral(":v"), QString::number(kPollDelaySeconds)}});
        ExecSql(dm.YearSQLConnection(),
                QStringLiteral("UPDATE parametres SET valeur_text = '100' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK'"));
        for (const QString& count : counts)
            runWorkstations(dm, sim, count.toInt(), seconds);
        sim.stop();
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workstations bench: %s\n", e.what());
        return 1;
    }
}
