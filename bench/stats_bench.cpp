// SMS statistics over 200,000 SMS rows of 2,000 students: LoadStatistiques for the whole
// year, against the same aggregate written as one plain statement on the same data.
//
// Prints: stats n=200000 query_s=… raw_s=… ratio=…

#include "benchsupport.h"
#include "data/sqlquery.h"
#include "sms/BatchInsert.h"
#include "sms/StatistiquesSMS.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

using namespace parlo;

namespace {

// Sizes the SMS list and both expected totals in main: the plain statement must count kSms rows,
// the statistics kUnits units.
constexpr int kSms = 200000;
// The units of the kSms SMS, the i-th counting i % 3 + 1.
constexpr qlonglong kUnits = [] {
    // Summed at compile time with the rule seed uses for sms_count: 66,666 full cycles of 1 + 2 +
    // 3, then 1 and 2 for the last two SMS, 399,999 in all. Changing the rule in one place only
    // makes main throw.
    qlonglong units = 0;
    for (int i = 0; i < kSms; ++i)
        units += 1 + i % 3;
    return units;
}();
constexpr int kStudents = 2000;
constexpr int kClasses = 40;
constexpr int kCampaigns = 60;
constexpr int kRuns = 5;
const QString kYear = QStringLiteral("benchstats/2025");
const QString kCentral = QStringLiteral("benchstats_kolvar");
// Indexed by i % 8 in seed, so the length must stay 8. R stands three times to make three SMS in
// eight received ones.
const char* const kStates[] = {"W", "C", "S", "R", "R", "R", "E", "Ex"};

// Fills the year's tables from flat value lists, each row's values laid end to end in the order of
// the column names given to InsertRows. Parents go in before the rows that name them: section,
// level, class, then person, student, campaign and SMS.
void seed(const QSqlDatabase& db)
{
    const sms::StatementLimits limits = sms::ServerStatementLimits(db);
    const auto table = [](const char* name) { return YearTable(kYear, QLatin1String(name)); };
    ExecSql(db, QStringLiteral("INSERT INTO ") + table("langue") + QStringLiteral(" (id, code, libelle) VALUES (1, 'FR', 'Français')"));
    ExecSql(db, QStringLiteral("INSERT INTO ") + table("section")
                    + QStringLiteral(" (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Général', 1), (2, 'TECH', 'Technique', 1)"));
    QVariantList niveaux, classes, personnes, eleves, groupes, rows;
    for (int n = 0; n < 8; ++n)
        niveaux << QStringLiteral("N%1").arg(n) << QStringLiteral("Niveau %1").arg(n) << n << (n < 5 ? 1 : 2);
    for (int c = 0; c < kClasses; ++c)
        classes << QStringLiteral("C%1").arg(c) << QStringLiteral("Classe %1").arg(c) << QStringLiteral("N%1").arg(c % 8) << 1;
    for (int s = 0; s < kStudents; ++s) {
        const QString mat = QStringLiteral("M%1").arg(s, 5, 10, QLatin1Char('0'));
        personnes << mat << QStringLiteral("NOM%1").arg(s) << QStringLiteral("Prenom") << QStringLiteral("677%1").arg(s, 6, 10, QLatin1Char('0'));
        // The 2,000 students spread evenly, 50 to a class.
        eleves << mat << QStringLiteral("C%1").arg(s % kClasses);
    }
    for (int g = 1; g <= kCampaigns; ++g)
        groupes << g << QStringLiteral("Campagne %1").arg(g) << (g % 17) + 1 << QString();
    // A campaign holds one SMS per student and number: a student met again in the same
    // campaign (there are more SMS than campaigns times students) gets it on another
    // number of the family: 677… the first time, then 676…, 675… and so on.
    QHash<qint64, int> met;
    for (int i = 0; i < kSms; ++i) {
        // 7919 shares no factor with 2,000, so any 2,000 SMS in a row reach each student once, and
        // each student ends with 100. The product stays within int: the largest is 199,999 * 7919
        // = 1,583,792,081.
        const int student = (i * 7919) % kStudents;
        const int campaign = (i % kCampaigns) + 1;
        // The key is unique per pair because student is below kStudents. A pair comes back every
        // 6,000 SMS (the least common multiple of 60 and 2,000), so again runs from 0 to 33 and
        // the prefix from 677 down to 644.
        const int again = met[qint64(campaign) * kStudents + student]++;
        rows << campaign << (i % 17) + 1 << QStringLiteral("M%1").arg(student, 5, 10, QLatin1Char('0'))
             << QStringLiteral("%1%2").arg(677 - again).arg(student, 6, 10, QLatin1Char('0')) << 1 + i % 3
             << QLatin1String(kStates[i % 8]) << QStringLiteral("2025-03-01 10:00:00");
    }
    sms::InsertRows(db, table("niveau"), {QStringLiteral("code"), QStringLiteral("nom"), QStringLiteral("ordre"), QStringLiteral("id_section")},
                    niveaux, limits);
    sms::InsertRows(db, table("classe"), {QStringLiteral("code"), QStringLiteral("lib"), QStringLiteral("niv"), QStringLiteral("id_langue")},
                    classes, limits);
    sms::InsertRows(db, table("personne"), {QStringLiteral("mat"), QStringLiteral("nom"), QStringLiteral("pnom"), QStringLiteral("tel")},
                    personnes, limits);
    sms::InsertRows(db, table("eleve"), {QStringLiteral("mat"), QStringLiteral("idclasse")}, eleves, limits);
    sms::InsertRows(db, table("sms_group"),
                    {QStringLiteral("id"), QStringLiteral("intitule"), QStringLiteral("id_type_sms"), QStringLiteral("sms_mask")},
                    groupes, limits);
    sms::InsertRows(db, table("sms"),
                    {QStringLiteral("sms_group_id"), QStringLiteral("id_type_sms"), QStringLiteral("mat_eleve"), QStringLiteral("to"),
                     QStringLiteral("sms_count"), QStringLiteral("status_name"), QStringLiteral("local_sent_at")},
                    rows, limits);
    // Refreshes the index statistics after the bulk load, so that the optimizer plans both timed
    // queries on the real row counts.
    ExecSql(db, QStringLiteral("ANALYZE TABLE ") + table("sms"));
}

// The same counts as one plain statement read row by row.
qlonglong rawAggregate(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    // Must be set before exec; it spares Qt from caching rows that are read only once.
    q.setForwardOnly(true);
    // The table names carry no database, so db must have the year's database as its default. The
    // inner joins drop an SMS whose campaign, type, student, class, level or section is absent,
    // which main would see as a total below kSms.
    if (!q.exec(QStringLiteral(
            "SELECT SG.id, SG.intitule, TS.id, TS.intitule, COUNT(S.sms_count),"
            " SUM(IF(S.status_name IN ('R','S','C'), S.sms_count, 0)), SUM(IF(S.status_name = 'W', S.sms_count, 0)),"
            " SUM(IF(S.status_name = 'E', S.sms_count, 0)), SUM(IF(S.status_name = 'Ex', S.sms_count, 0))"
            " FROM sms S JOIN sms_group SG ON SG.id = S.sms_group_id JOIN type_sms TS ON TS.id = SG.id_type_sms"
            " JOIN eleve E ON E.mat = S.mat_eleve JOIN classe C ON C.code = E.idclasse JOIN niveau N ON N.code = C.niv"
            " JOIN section SC ON SC.id = N.id_section GROUP BY SG.id ORDER BY TS.id, SG.id")))
        throw std::runtime_error(q.lastError().text().toStdString());
    qlonglong total = 0;
    while (q.next())
        total += q.value(4).toLongLong();
    return total;
}

} // namespace

// Seeds once, then times both queries in each of the kRuns rounds and compares their best times. A
// wrong total throws, so no figures are printed for a query that lost rows.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        bench::createDatabases(kCentral, kYear);
        TMainDataModule dm;
        bench::connect(dm, kCentral, kYear);
        const QSqlDatabase db = dm.YearSQLConnection();
        seed(db);

        std::vector<double> queryTimes;
        std::vector<double> rawTimes;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            const auto lignes = LoadStatistiques(kYear, {TPorteeStatistiques::Globale, {}});
            // Read before the checks below, which stay out of the measured time.
            queryTimes.push_back(timer.nsecsElapsed() / 1e9);
            qlonglong counted = 0;
            for (const auto& l : lignes) {
                // Sent counts what left the computer; with the waiting ones, every unit.
                if (l.Envoyes != l.Recus + l.EnCours + l.Echecs + l.Expire)
                    throw std::runtime_error("a campaign's sent units are not the sum of their states");
                counted += l.Envoyes + l.EnAttente;
            }

            timer.restart();
            const qlonglong raw = rawAggregate(db);
            rawTimes.push_back(timer.nsecsElapsed() / 1e9);
            // The statistics count units (an SMS of i % 3 + 1 units), the plain statement rows.
            if (counted != kUnits || raw != kSms)
                throw std::runtime_error("the statistics do not count every SMS");
        }
        const double query = bench::best(queryTimes);
        const double raw = bench::best(rawTimes);
        std::printf("stats n=%d query_s=%.3f raw_s=%.3f ratio=%.2f\n", kSms, query, raw, query / raw);
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stats bench: %s\n", e.what());
        return 1;
    }
}
