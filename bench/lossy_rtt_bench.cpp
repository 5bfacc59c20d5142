// Whole-school SMS cycles over a distant link that also breaks: free texts for every
// student generated, sent to the loopback gateway simulator and polled until no SMS
// waits, through a relay that holds every chunk PARLO_BENCH_RTT_MS / 2 milliseconds in
// each direction and cuts the link every 30 statements on average (at most 12 times; half
// of the cuts before a statement reaches the server, half once it has and before its
// answer comes back). A command broken by a cut is run again, as the user would, until
// the cycle is done. The same cycle runs first straight on loopback, without any cut, for
// the numbers of SMS each cycle stores.
//
// What the program must keep whatever the cuts: every SMS stored once, every bulk posted
// once, none lost; each cut told to the user in French (messages: the error dialogs and
// the failures the commands raised).
//
// Prints one line:
//   rtt=100 action=cycle_lossy cycles=… cuts=… messages=… duplicates=… lost=… s=…

#include "benchsupport.h"
#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "platform/dialogs.h"
#include "sms/GenerationSMS.h"
#include "sms/MessageLibre.h"
#include "sms/SmsGateway.h"
#include "sms/SmsGroup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace parlo;

namespace {

const QString kYear = QStringLiteral("benchlossy/2026");
const QString kCentral = QStringLiteral("benchlossy_kolvar");
constexpr int kFirstCampaign = 9300;
constexpr int kCycles = 4;        // through the breaking link; campaign kFirstCampaign + 1.. + kCycles
constexpr int kReference = kFirstCampaign + kCycles + 1; // the cycle on loopback
constexpr int kCutEvery = 30;
constexpr int kMaxCuts = 12;
constexpr int kAttempts = 12; // runs of one command before the bench gives up

QString mask(int campaign)
{
    return QStringLiteral("Cher parent, ${NOM_ELEVE} (${CLASSE}) reprend les cours lundi (campagne %1).").arg(campaign);
}

void setParam(const QString& name, const QString& value) { bench::setParam(kYear, name, value); }

// The texts the program shows: what a user reads after each cut.
class Recorder : public platform::DialogService {
public:
    void information(const QString&) override {}
    void warning(const QString&) override {} // the generation's summary of numbers to fix
    void error(const QString& text) override { failures.append(text); }
    platform::DialogButton question(const QString&, platform::QuestionButtons, platform::QuestionDefault) override
    {
        return platform::DialogButton::Yes;
    }
    QStringList failures;
};

// The bench's own look at the database, straight on loopback: never cut.
class Check {
public:
    Check()
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("lossy-check"));
        m_db.setHostName(bench::env("PARLO_DB_HOST", QStringLiteral("127.0.0.1")));
        m_db.setPort(bench::env("PARLO_DB_PORT").toInt());
        m_db.setUserName(bench::env("PARLO_DB_USER"));
        m_db.setPassword(bench::env("PARLO_DB_PASSWORD"));
        m_db.setDatabaseName(YearDatabaseName(kYear));
        if (!m_db.open())
            throw std::runtime_error("the bench cannot reach its server");
    }
    ~Check()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("lossy-check"));
    }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    int count(const QString& where, int campaign)
    {
        SqlQuery q(m_db, QStringLiteral("SELECT COUNT(*) FROM sms WHERE sms_group_id = :g AND ") + where);
        q.bind(QStringLiteral(":g"), campaign).exec();
        return q.next() ? q.value(0).toInt() : -1;
    }
    int distinctNumbers(int campaign)
    {
        SqlQuery q(m_db, QStringLiteral("SELECT COUNT(DISTINCT `to`) FROM sms WHERE sms_group_id = :g"));
        q.bind(QStringLiteral(":g"), campaign).exec();
        return q.next() ? q.value(0).toInt() : -1;
    }
    int inBulk(const QString& bulk, int campaign)
    {
        SqlQuery q(m_db, QStringLiteral("SELECT COUNT(*) FROM sms WHERE sms_group_id = :g AND bulk_id = :b"));
        q.bind(QStringLiteral(":g"), campaign).bind(QStringLiteral(":b"), bulk).exec();
        return q.next() ? q.value(0).toInt() : -1;
    }
    QStringList bulks(int campaign)
    {
        SqlQuery q(m_db, QStringLiteral("SELECT DISTINCT bulk_id FROM sms WHERE sms_group_id = :g AND bulk_id IS NOT NULL"));
        q.bind(QStringLiteral(":g"), campaign).exec();
        QStringList result;
        while (q.next())
            result.append(q.value(0).toString());
        return result;
    }

private:
    QSqlDatabase m_db;
};

// Runs a command until done() says it is, each failure it raises noted; false when it
// is still not done after kAttempts runs.
template <typename Command, typename Done>
bool untilDone(Command&& command, Done&& done, QStringList& raised)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            command();
        } catch (const ParloError& e) {
            raised.append(e.message());
        }
        if (done())
            return true;
    }
    return false;
}

struct CycleOutcome {
    int stored = 0;
    int numbers = 0;
    bool complete = false;
};

// One cycle of a campaign on the port given: generated, sent until nothing waits, polled
// until nothing is in progress.
CycleOutcome runCycle(const QString& port, int campaign, Check& check, QStringList& raised)
{
    qputenv("PARLO_DB_PORT", port.toUtf8());
    TMainDataModule dm;
    bench::connect(dm, kCentral, kYear);
    CycleOutcome outcome;
    std::shared_ptr<TSmsGroup> group;
    QList<TSmsRecipient> recipients;
    const auto read = [&] {
        group = TSmsGroup::FindById(kYear, campaign);
        recipients.clear();
        for (const auto& eleve : GetElevesMessageLibre(kYear, std::nullopt, std::nullopt, std::nullopt, false))
            recipients.append({eleve->GetTelephone(), eleve->GetMatricule(), -1,
                               MessageLibreEleve(13, mask(campaign), QString(), QString(), *eleve)});
    };
    if (!untilDone(read, [&] { return group && !recipients.isEmpty(); }, raised))
        return outcome;
    // A generation whose answer was lost may be stored all the same: the next run leaves
    // out the numbers the campaign holds, and stores nothing more when it holds them all.
    bool generated = false;
    const bool stored = untilDone(
        [&] {
            generated = GenerateSMS(kYear, recipients, TPhoneNumberRule::CampaignAndRun, group, QStringLiteral("Reprise"));
        },
        [&] { return generated || check.count(QStringLiteral("1"), campaign) > 0; }, raised);
    SessionState session;
    session.Annee = kYear;
    const bool sent = stored && untilDone(
        [&] {
            int count = 0;
            if (AuthenticateSMSGateway(session))
                SendCreatedSMS(session, count);
        },
        [&] { return check.count(QStringLiteral("status_name = 'W'"), campaign) == 0; }, raised);
    const bool polled = sent && untilDone(
        [&] {
            session.LastCheckLogTime = QDateTime();
            int count = 0;
            UpdateMessagesStatus(session, count);
        },
        [&] { return check.count(QStringLiteral("status_name IN ('W', 'C', 'S')"), campaign) == 0; }, raised);
    outcome.stored = check.count(QStringLiteral("1"), campaign);
    outcome.numbers = check.distinctNumbers(campaign);
    outcome.complete = polled;
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const int rtt = bench::env("PARLO_BENCH_RTT_MS", QStringLiteral("100")).toInt();
        const QString serverPort = bench::env("PARLO_DB_PORT");
        bench::createDatabases(kCentral, kYear);
        const QString year = YearDatabaseName(kYear);
        bench::runClient(year, "SET @demo_year_index = 2;\n" + bench::fileText(QStringLiteral("db/demo/demo_year.sql")));
        // The demo's own messages are history: none of them waits for the gateway.
        bench::runClient(year, "UPDATE sms SET status_name = 'R' WHERE status_name IN ('W', 'C', 'S');"
                               "UPDATE messages SET sent = '1';");
        QByteArray campaigns = "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES ";
        for (int campaign = kFirstCampaign + 1; campaign <= kReference; ++campaign)
            campaigns += QByteArray(campaign > kFirstCampaign + 1 ? "," : "") + "(" + QByteArray::number(campaign)
                + ", 'Reprise " + QByteArray::number(campaign) + "', NULL, 13, '" + mask(campaign).toUtf8() + "')";
        bench::runClient(year, campaigns + ";");
        bench::runClient(kCentral,
                         QStringLiteral("INSERT INTO annee_scolaire (code, active) VALUES ('%1', '1');").arg(kYear).toUtf8());

        gatewaysim::SimOptions options;
        options.smsBalance = 1000000;
        gatewaysim::GatewaySimulator sim(options);
        if (!sim.start())
            throw std::runtime_error("the gateway simulator does not start");
        {
            TMainDataModule dm;
            bench::connect(dm, kCentral, kYear);
            TParametre::SetPassphrase(QStringLiteral("bench-passphrase"));
            setParam(QStringLiteral("PARLO_SMS_API_BASE_URL"), sim.baseUrl().toString());
            bench::setSmsSendingParams(kYear);
        }
        auto* recorder = new Recorder;
        std::unique_ptr<platform::DialogService> previous =
            platform::setDialogs(std::unique_ptr<platform::DialogService>(recorder));

        Check check;
        QStringList raised;
        // The reference: the same cycle on loopback, never cut.
        const CycleOutcome reference = runCycle(serverPort, kReference, check, raised);
        if (!reference.complete || !raised.isEmpty() || !recorder->failures.isEmpty()) {
            for (const QString& text : recorder->failures + raised)
                std::fprintf(stderr, "lossy bench: told: %s\n", qPrintable(text));
            throw std::runtime_error("the cycle does not go through on loopback");
        }

        qlonglong cuts = 0;
        int duplicates = 0;
        int lost = 0;
        QElapsedTimer timer;
        timer.start();
        {
            bench::DelayRelay relay(serverPort.toUShort(), rtt / 2);
            relay.cutAtRandom(kCutEvery, kMaxCuts);
            for (int campaign = kFirstCampaign + 1; campaign <= kFirstCampaign + kCycles; ++campaign) {
                const CycleOutcome cycle = runCycle(QString::number(relay.port()), campaign, check, raised);
                duplicates += cycle.stored - cycle.numbers;
                lost += std::max(0, reference.numbers - cycle.numbers);
                if (!cycle.complete)
                    lost += check.count(QStringLiteral("status_name IN ('W', 'C', 'S')"), campaign);
            }
            cuts = relay.cuts();
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        qputenv("PARLO_DB_PORT", serverPort.toUtf8());

        // Every bulk posted once: the simulator's log of posts against the bulks stored.
        QHash<QString, int> posts;
        for (const auto& request : sim.requestLog())
            if (request.method == QLatin1String("POST") && request.path.contains(QLatin1String("/send")))
                ++posts[QJsonDocument::fromJson(request.body).object().value(QStringLiteral("bulkCode")).toString()];
        for (int campaign = kFirstCampaign + 1; campaign <= kFirstCampaign + kCycles; ++campaign)
            for (const QString& bulk : check.bulks(campaign)) {
                const int n = posts.value(bulk);
                duplicates += std::max(0, n - 1);
                lost += n == 0 ? check.inBulk(bulk, campaign) : 0;
            }
        const int messages = static_cast<int>(recorder->failures.size() + raised.size());
        for (const QString& text : recorder->failures + raised)
            std::fprintf(stderr, "lossy bench: told: %s\n", qPrintable(text.left(160).replace(QLatin1String("\r\n"), QLatin1String(" | "))));
        std::printf("rtt=%d action=cycle_lossy cycles=%d cuts=%lld messages=%d duplicates=%d lost=%d s=%.3f\n", rtt, kCycles,
                    cuts, messages, duplicates, lost, seconds);
        platform::setDialogs(std::move(previous));
        sim.stop();
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lossy bench: %s\n", e.what());
        return 1;
    }
}
