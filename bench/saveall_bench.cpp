// Storing a generated campaign: TSMS::SaveAll on 10,000 student SMS, against a year
// database that already holds 100,000 SMS, compared with the same rows written by plain
// multi-row INSERT statements in one transaction (the floor any writer pays).
//
// Prints: saveall n=10000 saveall_s=… raw_s=… ratio=… queries_per_sms=…
// and the same figures for a campaign that already holds SMS of the same students
// (saveall_reused_campaign), where every SMS goes through the previously-recorded look-up.
// Times are the best of five runs (the machine may be busy with other work); queries come from the server's Questions counter
// of the program's two sessions.

#include "benchsupport.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/BatchInsert.h"
#include "sms/SMS.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace parlo;
using parlo::bench::best;
using parlo::bench::questions;
using parlo::bench::runClient;

namespace {

constexpr int kExisting = 100000;
constexpr int kCampaign = 10000;
constexpr int kRuns = 5;
const QString kYear = QStringLiteral("bench/2025");
const QString kCentral = QStringLiteral("bench_kolvar");

void createDatabases()
{
    bench::createDatabases(kCentral, kYear);
    const QString year = YearDatabaseName(kYear);
    runClient(year, "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES "
                    "(1, 'Trimestre 1', '1', 2, ''), (2, 'Trimestre 2', '2', 2, ''), (3, 'Rentrée', NULL, 13, ''),"
                    "(4, 'Versements', NULL, 10, ''), (5, 'Rappel', NULL, 11, ''), (6, 'Séquence 1', '1', 1, ''),"
                    "(7, 'Séquence 2', '2', 1, ''), (8, 'Séquence 3', '3', 1, ''), (9, 'Insolvables', NULL, 12, ''),"
                    "(10, 'Réunion', NULL, 13, '');");
    QByteArray runs = "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES ";
    for (int id = 20; id < 20 + 2 * kRuns; ++id)
        runs += QByteArray(id > 20 ? "," : "") + "(" + QByteArray::number(id) + ", 'Trimestre 3 - " + QByteArray::number(id)
            + "', '3', 2, '')";
    runClient(year, runs + ";");
}

QString phone(int student) { return QStringLiteral("6%1").arg(student, 8, 10, QLatin1Char('0')); }
QString matricule(int student) { return QStringLiteral("M%1").arg(student, 6, 10, QLatin1Char('0')); }
QString text(int student)
{
    return QStringLiteral("Cher parent, l'élève %1 (6eA) a obtenu 12,50/20 au trimestre 3, rang 4ème/52. "
                          "Moyenne de la classe : 10,75.")
        .arg(matricule(student));
}

const QStringList kSmsColumns{QStringLiteral("id_type_sms"), QStringLiteral("sms_group_id"), QStringLiteral("mat_eleve"),
                              QStringLiteral("objet"), QStringLiteral("local_sent_at"), QStringLiteral("from"),
                              QStringLiteral("to"), QStringLiteral("bulk_id"), QStringLiteral("message_id"),
                              QStringLiteral("msg_id"), QStringLiteral("status_name"),
                              QStringLiteral("status_description")};

// The rows SaveAll writes for one campaign of `count` students, as plain values.
void campaignRows(int campaign, int first, int count, const QString& stamp, QVariantList& messages, QVariantList& sms)
{
    for (int i = 0; i < count; ++i) {
        const int student = first + i;
        const QString id = QStringLiteral("%1-%2").arg(stamp).arg(i, 5, 10, QLatin1Char('0'));
        const QString t = stamp + QStringLiteral("%1").arg(i / 1000, 6, 10, QLatin1Char('0'));
        messages << id << text(student);
        sms << 2 << campaign << matricule(student) << QStringLiteral("Résultats du trimestre")
            << QStringLiteral("2025-03-01 10:00:00") << QStringLiteral("KOLVAR") << phone(student)
            << QStringLiteral("BULK-ID-%1%2").arg(t).arg(i % 1000, 3, 10, QLatin1Char('0'))
            << QStringLiteral("MESSAGE-ID-%1-%2").arg(t).arg(i % 1000, 4, 10, QLatin1Char('0')) << id
            << QStringLiteral("R") << QStringLiteral("Reçu");
    }
}

// The 100,000 SMS of ten earlier campaigns of the same students.
void seedExisting(const QSqlDatabase& db)
{
    const sms::StatementLimits limits = sms::ServerStatementLimits(db);
    for (int campaign = 1; campaign <= kExisting / kCampaign; ++campaign) {
        QVariantList messages;
        QVariantList rows;
        campaignRows(campaign, 0, kCampaign, QStringLiteral("2025010100%1").arg(campaign, 2, 10, QLatin1Char('0')),
                     messages, rows);
        sms::InsertRows(db, YearTable(kYear, QStringLiteral("messages")), {QStringLiteral("id"), QStringLiteral("content")},
                        messages, limits);
        sms::InsertRows(db, YearTable(kYear, QStringLiteral("sms")), kSmsColumns, rows, limits);
    }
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
        seedExisting(db);

        const auto type = std::make_shared<TTypeSMS>(2, QStringLiteral("Moyennes trimestrielles"), false, QString());
        const QDateTime now = QDateTime::currentDateTime();
        const sms::StatementLimits limits = sms::ServerStatementLimits(db);

        // Cost of reading the counters themselves.
        const qlonglong probe = questions(db);
        const qlonglong counterCost = questions(db) - probe;

        std::vector<double> saveAllTimes;
        std::vector<double> reusedTimes;
        std::vector<double> rawTimes;
        qlonglong queries = 0;
        qlonglong reusedQueries = 0;
        // Each run stores a new campaign of the same students (as a school does term after
        // term); the two writers take turns going first.
        auto rawRun = [&](int campaignId, int run) {
            QVariantList messages;
            QVariantList rows;
            campaignRows(campaignId, 0, kCampaign, QStringLiteral("2025030110%1").arg(run, 2, 10, QLatin1Char('0')),
                         messages, rows);
            QElapsedTimer timer;
            timer.start();
            dm.StartTransaction();
            sms::InsertRows(db, YearTable(kYear, QStringLiteral("messages")),
                            {QStringLiteral("id"), QStringLiteral("content")}, messages, limits);
            sms::InsertRows(db, YearTable(kYear, QStringLiteral("sms")), kSmsColumns, rows, limits);
            dm.CommitTransaction();
            rawTimes.push_back(timer.nsecsElapsed() / 1e9);
        };
        // recipientOffset gives the students other phone numbers than the ones the campaign
        // may already hold, so that every SMS is recorded.
        auto saveAllRun = [&](int campaignId, int run, int recipientOffset, std::vector<double>& times,
                              qlonglong& runQueries) {
            auto campaign = std::make_shared<TSmsGroup>(campaignId, QStringLiteral("Trimestre 3"), type, QStringLiteral("3"),
                                                        QString());
            TSMSList list;
            list.reserve(kCampaign);
            for (int i = 0; i < kCampaign; ++i) {
                auto message = std::make_shared<TMessage>(
                    QStringLiteral("20250301%1%2-%3").arg(recipientOffset ? 13 : 12).arg(run, 2, 10, QLatin1Char('0')).arg(i, 5, 10, QLatin1Char('0')),
                    text(i));
                list.append(std::make_shared<TSMS>(nullptr, campaign, matricule(i), QStringLiteral("Résultats du trimestre"),
                                                   now, message, QStringLiteral("KOLVAR"), phone(i + recipientOffset)));
            }
            const qlonglong before = questions(db) + questions(tabula);
            QElapsedTimer timer;
            timer.start();
            const TSMS::SaveSummary saved = TSMS::SaveAll(kYear, list);
            times.push_back(timer.nsecsElapsed() / 1e9);
            runQueries = questions(db) + questions(tabula) - before - 2 * counterCost;
            if (saved.recorded != kCampaign)
                throw std::runtime_error("SaveAll did not record every SMS");
        };
        for (int run = 0; run < kRuns; ++run) {
            const int rawCampaign = 20 + 2 * run;
            const int saveAllCampaign = 21 + 2 * run;
            if (run % 2 == 0) {
                rawRun(rawCampaign, run);
                saveAllRun(saveAllCampaign, run, 0, saveAllTimes, queries);
            } else {
                saveAllRun(saveAllCampaign, run, 0, saveAllTimes, queries);
                rawRun(rawCampaign, run);
            }
            // The same students again in a campaign that already holds their SMS: every
            // SMS goes through the previously-recorded look-up.
            saveAllRun(rawCampaign, run, 50000000, reusedTimes, reusedQueries);
        }

        const double saveAll = best(saveAllTimes);
        const double raw = best(rawTimes);
        std::printf("saveall n=%d saveall_s=%.3f raw_s=%.3f ratio=%.2f queries_per_sms=%.4f\n", kCampaign, saveAll, raw,
                    saveAll / raw, static_cast<double>(queries) / kCampaign);
        const double reused = best(reusedTimes);
        std::printf("saveall_reused_campaign n=%d saveall_s=%.3f raw_s=%.3f ratio=%.2f queries_per_sms=%.4f\n", kCampaign,
                    reused, raw, reused / raw, static_cast<double>(reusedQueries) / kCampaign);
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "saveall bench: %s\n", e.what());
        return 1;
    }
}
