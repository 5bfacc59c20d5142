// Applying a gateway status answer: TSMSUtil::parseResponse on 10,000 SMS states, against
// the same updates written as plain statements (one UPDATE per state, prepared once, in
// one transaction).
//
// Prints: poll n=10000 apply_s=… raw_s=… ratio=…

#include "benchsupport.h"
#include "data/sqlquery.h"
#include "sms/BatchInsert.h"
#include "sms/UnitSMSUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <stdexcept>

using namespace parlo;

namespace {

constexpr int kStates = 10000;
// 10,000 states make 10 bulks of 1,000, numbered 0 to 9.
constexpr int kBulk = 1000;
constexpr int kRuns = 5;
const QString kYear = QStringLiteral("benchpoll/2025");
const QString kCentral = QStringLiteral("benchpoll_kolvar");

// State 1234 is in bulk 1 at position 234, which gives MESSAGE-ID-20250301100000001-0234. The
// fixed widths keep the identifiers distinct, and seed, answer and the plain UPDATE all rely on
// this function to name the same row.
QString messageId(int i) { return QStringLiteral("MESSAGE-ID-20250301100000%1-%2").arg(i / kBulk, 3, 10, QLatin1Char('0')).arg(i % kBulk, 4, 10, QLatin1Char('0')); }
QString bulkId(int i) { return QStringLiteral("BULK-ID-20250301100000%1").arg(i / kBulk, 3, 10, QLatin1Char('0')); }

// Stores one message and one SMS per state, tied by the same id. The values go in flat lists, row
// after row in the order of the column names: 2 per message and 6 per SMS, so 20,000 and 60,000
// values.
void seed(const QSqlDatabase& db)
{
    // The limits are read from the server once and serve both inserts.
    const sms::StatementLimits limits = sms::ServerStatementLimits(db);
    QVariantList messages;
    QVariantList rows;
    for (int i = 0; i < kStates; ++i) {
        const QString id = QStringLiteral("20250301100000-%1").arg(i, 5, 10, QLatin1Char('0'));
        messages << id << QStringLiteral("Texte %1").arg(i);
        // State 1234 gets the number 600001234: a 6, then the index padded to eight digits.
        rows << id << QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0')) << bulkId(i) << messageId(i)
             << QStringLiteral("C") << QStringLiteral("2025-03-01 10:00:00");
    }
    // Messages go in first, so the SMS rows refer to ids already stored.
    sms::InsertRows(db, YearTable(kYear, QStringLiteral("messages")), {QStringLiteral("id"), QStringLiteral("content")},
                    messages, limits);
    sms::InsertRows(db, YearTable(kYear, QStringLiteral("sms")),
                    {QStringLiteral("msg_id"), QStringLiteral("to"), QStringLiteral("bulk_id"), QStringLiteral("message_id"),
                     QStringLiteral("status_name"), QStringLiteral("local_sent_at")},
                    rows, limits);
}

// Builds one JSON object per seeded SMS; only sms_id differs between them. All carry the code of
// bulk 0, the one the plain statements mark as sent below.
QJsonArray answer(const char* status)
{
    QJsonArray states;
    for (int i = 0; i < kStates; ++i)
        states.append(QJsonObject{{QStringLiteral("sms_id"), messageId(i)},
                                  {QStringLiteral("sms_status"), QLatin1String(status)},
                                  {QStringLiteral("sms_errormessage"), QString()},
                                  {QStringLiteral("sms_statusdate"), QStringLiteral("2025-03-01T10:05:09.123")},
                                  {QStringLiteral("sms_smscount"), 1},
                                  {QStringLiteral("bulk_code"), bulkId(0)}});
    return states;
}

} // namespace

// An exception skips the final drop and ends with exit code 1; the databases left behind are
// replaced by the next run's createDatabases.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        bench::createDatabases(kCentral, kYear);
        TMainDataModule dm;
        bench::connect(dm, kCentral, kYear);
        const QSqlDatabase db = dm.YearSQLConnection();
        seed(db);

        std::vector<double> applyTimes;
        std::vector<double> rawTimes;
        for (int run = 0; run < kRuns; ++run) {
            // Alternate the states so every run changes every row.
            const QJsonArray states = answer(run % 2 ? "R" : "S");
            QElapsedTimer timer;
            timer.start();
            TSMSUtil::parseResponse(states, true);
            applyTimes.push_back(timer.nsecsElapsed() / 1e9);

            // The same date text as in the JSON answer, converted before the timer restarts so
            // that the conversion stays out of the plain statements' time.
            const QDateTime doneAt = TSMSUtil::JSONDateToDatetime(QStringLiteral("2025-03-01T10:05:09.123"));
            timer.restart();
            // One transaction spares a commit per UPDATE, and its own commit falls inside the
            // measured time.
            dm.StartTransaction();
            // Preparing once and only rebinding in the loop saves a parse for each of the 10,000
            // updates.
            SqlQuery update(db, QStringLiteral("UPDATE sms SET done_at = :done_at, sms_count = :sms_count, "
                                               "status_name = :status_name, status_description = :status_description "
                                               "WHERE message_id = :message_id"));
            for (int i = 0; i < kStates; ++i) {
                update.bind(QStringLiteral(":done_at"), doneAt)
                    .bind(QStringLiteral(":sms_count"), 1)
                    .bind(QStringLiteral(":status_name"), run % 2 ? QStringLiteral("S") : QStringLiteral("R"))
                    .bind(QStringLiteral(":status_description"), QString())
                    .bind(QStringLiteral(":message_id"), messageId(i))
                    .exec();
            }
            // seed gave bulk 0 to states 0 to 999, so this marks their 1,000 messages.
            ExecSql(db, QStringLiteral("UPDATE messages SET sent = '1' WHERE id IN "
                                       "(SELECT DISTINCT msg_id FROM sms WHERE bulk_id = :b)"),
                    {{QStringLiteral(":b"), bulkId(0)}});
            dm.CommitTransaction();
            rawTimes.push_back(timer.nsecsElapsed() / 1e9);
        }
        const double apply = bench::best(applyTimes);
        const double raw = bench::best(rawTimes);
        // The ratio divides the two best times, which may come from different runs: 0.600 s
        // against 0.400 s prints 1.50.
        std::printf("poll n=%d apply_s=%.3f raw_s=%.3f ratio=%.2f\n", kStates, apply, raw, apply / raw);
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "poll bench: %s\n", e.what());
        return 1;
    }
}
