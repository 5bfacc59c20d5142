// Deadline reminders (campaign type 11) for the whole demo school: every student who owes
// on the compulsory fees is ticked, and the run reads their amounts, fills the mask, builds
// the batch with the common generation steps and stores it, as the fee screen does.
//
// Prints: reminders n=… generate_s=… amounts_s=… routines_s=… queries_per_sms=… amount_queries_per_sms=…
// n is the number of reminders stored; generate_s the whole run (best of three, each run in
// a new campaign); amounts_s the set-based reading of the amounts of every ticked student,
// and routines_s the same amounts read student by student with GetTotalAVerser,
// GetTotalReduction and GetTotalDejaVerse (the floor and the former way); queries come
// from the server's Questions counter of the program's two sessions.

#include "benchsupport.h"
#include "data/maindatamodule.h"
#include "school/UniteCFrais.h"
#include "sms/AlerteVersement.h"
#include "sms/GenerationSMS.h"
#include "sms/SMS.h"
#include "sms/SmsGroup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace parlo;
using parlo::bench::best;
using parlo::bench::questions;

namespace {

constexpr int kRuns = 3;
const QString kYear = QStringLiteral("bench/2026");
const QString kCentral = QStringLiteral("bench_reminders");

void createDatabases()
{
    bench::createDatabases(kCentral, kYear);
    QFile demo(bench::env("PARLO_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/db/demo/demo_year.sql"));
    if (!demo.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/demo/demo_year.sql not readable");
    bench::runClient(YearDatabaseName(kYear), "SET @demo_year_index = 2;\n" + demo.readAll());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        createDatabases();
        TMainDataModule dm;
        bench::connect(dm, kCentral, kYear);
        const QSqlDatabase db = dm.YearSQLConnection();
        const QSqlDatabase tabula = dm.TabulaSQLConnection();

        QList<int> ids;
        for (const auto& frais : GetFraisAlerte(kYear, {}))
            ids.append(frais->GetId());
        QList<std::shared_ptr<TCEleve>> eleves;
        for (const TEleveRappel& e : GetElevesRappel(kYear, {}, ids))
            eleves.append(e.Eleve);
        QStringList matricules;
        for (const auto& e : eleves)
            matricules.append(e->GetMatricule());
        QStringList idTexts;
        for (const int id : ids)
            idTexts.append(QString::number(id));
        const QString listeIds = idTexts.join(QStringLiteral(", "));

        const qlonglong probe = questions(db);
        const qlonglong counterCost = questions(db) - probe;
        // The mask of the demo school's reminder campaign.
        const QString mask = TSmsGroup::FindById(kYear, 8)->GetTemplateSMS();

        std::vector<double> generateTimes, amountTimes, routineTimes;
        qlonglong queries = 0, amountQueries = 0;
        int stored = 0;
        for (int run = 0; run < kRuns; ++run) {
            const int campaignId = 900 + run;
            dm.StartTransaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) "
                                          "VALUES (?, ?, NULL, 11, ?)"));
            insert.addBindValue(campaignId);
            insert.addBindValue(QStringLiteral("Rappel bench %1").arg(run + 1));
            insert.addBindValue(mask);
            if (!insert.exec())
                throw std::runtime_error("campaign not created");
            dm.CommitTransaction();
            const auto campaign = TSmsGroup::FindById(kYear, campaignId);

            qlonglong before = questions(db) + questions(tabula);
            QElapsedTimer timer;
            timer.start();
            GetMontantsRappel(kYear, matricules, ids);
            amountTimes.push_back(timer.nsecsElapsed() / 1e9);
            amountQueries = questions(db) + questions(tabula) - before - 2 * counterCost;

            timer.restart();
            for (const QString& mat : matricules) {
                GetTotalAVerserDecimal(mat, listeIds);
                GetTotalReductionDecimal(mat, listeIds);
                GetTotalDejaVerseDecimal(mat, listeIds);
            }
            routineTimes.push_back(timer.nsecsElapsed() / 1e9);

            before = questions(db) + questions(tabula);
            timer.restart();
            const QList<TSmsRecipient> recipients = RecipientsRappel(
                kYear, eleves, ids, campaign->GetTemplateSMS(), QStringLiteral("Toutes les sections"),
                QStringLiteral("Tous les niveaux"));
            const TSMSList batch = BuildSmsBatch(recipients, TPhoneNumberRule::CampaignAndRun, campaign,
                                                 QStringLiteral("KOLVAR"), QStringLiteral("Rappel"));
            const TSMS::SaveSummary saved = TSMS::SaveAll(kYear, batch);
            generateTimes.push_back(timer.nsecsElapsed() / 1e9);
            queries = questions(db) + questions(tabula) - before - 2 * counterCost;
            stored = saved.recorded;
        }
        if (stored == 0)
            throw std::runtime_error("no reminder stored");
        std::printf("reminders n=%d generate_s=%.3f amounts_s=%.3f routines_s=%.3f queries_per_sms=%.4f "
                    "amount_queries_per_sms=%.4f\n",
                    stored, best(generateTimes), best(amountTimes), best(routineTimes),
                    static_cast<double>(queries) / stored, static_cast<double>(amountQueries) / stored);
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reminders bench: %s\n", e.what());
        return 1;
    }
}
