// The free-text generation for a whole school: GenerateSMS, the routine the student screen
// runs, over every student of the demo school's active year (about 1,200), each run into a
// new campaign with one SMS per phone number. Its cost on a school network is its round
// trips: queries_per_sms counts every statement of the program's two sessions, from the
// campaign check to the stored batch.
//
// Prints: generate n=… generate_s=… queries_per_sms=…
// n is the number of SMS a run stores; the time is the best of five runs.

#include "benchsupport.h"
#include "data/sqlquery.h"
#include "sms/GenerationSMS.h"
#include "sms/MessageLibre.h"
#include "sms/SmsGroup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace parlo;
using parlo::bench::questions;

namespace {

constexpr int kRuns = 5;
constexpr int kFirstCampaign = 9000; // above the demo school's own campaigns
const QString kYear = QStringLiteral("benchgen/2026");
const QString kCentral = QStringLiteral("benchgen_kolvar");
const QString kMask = QStringLiteral("Cher parent, ${NOM_ELEVE} (${CLASSE}) reprend les cours lundi à 7h30.");

QByteArray demoYear()
{
    return "SET @demo_year_index = 2;\n" + bench::fileText(QStringLiteral("db/demo/demo_year.sql"));
}

int storedSms(const QSqlDatabase& db, int campaign)
{
    SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM sms WHERE sms_group_id = :groupe"));
    q.bind(QStringLiteral(":groupe"), campaign).exec();
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        bench::createDatabases(kCentral, kYear);
        const QString year = YearDatabaseName(kYear);
        bench::runClient(year, demoYear());
        QByteArray campaigns = "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES ";
        for (int run = 1; run <= kRuns; ++run)
            campaigns += QByteArray(run > 1 ? "," : "") + "(" + QByteArray::number(kFirstCampaign + run) + ", 'Reprise "
                + QByteArray::number(run) + "', NULL, 13, '" + kMask.toUtf8() + "')";
        bench::runClient(year, campaigns + ";");

        TMainDataModule dm;
        bench::connect(dm, kCentral, kYear);
        const QSqlDatabase db = dm.YearSQLConnection();
        const QSqlDatabase tabula = dm.TabulaSQLConnection();
        const qlonglong probe = questions(db);
        const qlonglong counterCost = questions(db) - probe;

        std::vector<double> times;
        qlonglong queries = 0;
        int stored = 0;
        for (int run = 1; run <= kRuns; ++run) {
            const auto campaign = TSmsGroup::FindById(kYear, kFirstCampaign + run);
            if (!campaign)
                throw std::runtime_error("campaign not found");
            // What the screen hands over: every listed student with the campaign's text.
            QList<TSmsRecipient> recipients;
            for (const auto& eleve : GetElevesMessageLibre(kYear, std::nullopt, std::nullopt, std::nullopt, false))
                recipients.append({eleve->GetTelephone(), eleve->GetMatricule(), -1,
                                   MessageLibreEleve(13, kMask, QString(), QString(), *eleve)});
            const qlonglong before = questions(db) + questions(tabula);
            QElapsedTimer timer;
            timer.start();
            if (!GenerateSMS(kYear, recipients, TPhoneNumberRule::CampaignAndRun, campaign, QStringLiteral("Reprise")))
                throw std::runtime_error("the generation failed");
            times.push_back(timer.nsecsElapsed() / 1e9);
            queries = questions(db) + questions(tabula) - before - 2 * counterCost;
            stored = storedSms(db, kFirstCampaign + run);
        }
        if (stored == 0)
            throw std::runtime_error("no SMS stored");
        std::printf("generate n=%d generate_s=%.3f queries_per_sms=%.4f\n", stored, bench::best(times),
                    static_cast<double>(queries) / stored);
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate bench: %s\n", e.what());
        return 1;
    }
}
