// Storing a WhatsApp generation and applying a status answer.
//
// wa_saveall: TWhatsAppMessage::SaveAll on 10,000 new messages (bulks of 1000) against a
// year database that already holds 100,000 messages of earlier occasions, compared with
// the same rows written by plain multi-row INSERT statements in one transaction.
// wa_status: TWhatsAppMessage::ApplyStatusResponse on 10,000 states, compared with one
// prepared UPDATE per state in one transaction.
//
// Prints: wa_saveall n=10000 saveall_s=… raw_s=… ratio=… queries_per_msg=…
//         wa_status n=10000 apply_s=… raw_s=… ratio=…
// Times are the best of five runs; queries come from the server's Questions counter of the
// program's two sessions.

#include "benchsupport.h"
#include "data/sqlquery.h"
#include "sms/BatchInsert.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace parlo;

namespace {

constexpr int kMessages = 10000;
// The number of earlier occasions is kExisting / kMessages in whole numbers, here 100000 / 10000 =
// 10, so kExisting has to stay a multiple of kMessages for the table to hold the announced count.
constexpr int kExisting = 100000;
// The status part below selects run 4 by its literal occasion name,
// "tovia_student_absent-20250314", so changing this count means changing those literals too.
constexpr int kRuns = 5;
const QString kYear = QStringLiteral("benchwa/2025");
const QString kCentral = QStringLiteral("benchwa_kolvar");

// rows() appends its values in exactly this order, eleven to a row. A column added, removed or
// moved here needs the same change there, or values land in the wrong column.
const QStringList kColumns{QStringLiteral("id_type_sms"), QStringLiteral("mat_eleve"), QStringLiteral("contact_id"),
                           QStringLiteral("to"), QStringLiteral("template_name"), QStringLiteral("template_params"),
                           QStringLiteral("occasion_ref"), QStringLiteral("bulk_id"), QStringLiteral("external_msg_id"),
                           QStringLiteral("msg_status"), QStringLiteral("created_at")};

// Pads to eight digits after the leading 6: phone(42) is "600000042".
QString phone(int i) { return QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0')); }
// Pads to six digits: matricule(42) is "M000042".
QString matricule(int i) { return QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')); }
QString params(int i)
{
    // The text is a JSON array of three strings; only the pupil number varies, so the rows stay
    // nearly equal in length.
    return QStringLiteral("[\"ELEVE %1 Prenom\",\"12/03/2025\",\"Lycee bilingue de la ville\"]").arg(i);
}

// The rows of one occasion as SaveAll writes them.
QVariantList rows(const QString& occasion, const QString& stamp, int count)
{
    // One flat list, row after row, so 10,000 messages give 110,000 values. The two columns
    // without a value get nulls typed as integers. Message 2345 falls in bulk 2345 / 1000 = 2,
    // written "002", and its own number ends in "02345".
    QVariantList values;
    for (int i = 0; i < count; ++i)
        values << QVariant(QMetaType(QMetaType::Int)) << matricule(i) << QVariant(QMetaType(QMetaType::Int)) << phone(i)
               << QStringLiteral("tovia_student_absent") << params(i) << occasion
               << QStringLiteral("WA-BULK-%1%2").arg(stamp).arg(i / 1000, 3, 10, QLatin1Char('0'))
               << QStringLiteral("WA-MSG-%1-%2").arg(stamp).arg(i, 5, 10, QLatin1Char('0')) << QStringLiteral("W")
               << QStringLiteral("2025-03-12 08:00:00");
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs an application object before it can load a SQL driver.
    QCoreApplication app(argc, argv);
    try {
        bench::createDatabases(kCentral, kYear);
        TMainDataModule dm;
        bench::connect(dm, kCentral, kYear);
        const QSqlDatabase db = dm.YearSQLConnection();
        const QSqlDatabase tabula = dm.TabulaSQLConnection();
        // Read once, ahead of the timers, and shared by the seeding and the raw runs, so that
        // asking the server for its limits costs neither side any time.
        const sms::StatementLimits limits = sms::ServerStatementLimits(db);
        const QString table = YearTable(kYear, QStringLiteral("whatsapp_message"));
        // Each pass has its own occasion and stamp, which keeps bulk and message numbers distinct.
        // Pass 0 writes occasion "tovia_student_absent-20250201" and a stamp ending in "0000".
        for (int o = 0; o < kExisting / kMessages; ++o)
            sms::InsertRows(db, table, kColumns,
                            rows(QStringLiteral("tovia_student_absent-202502%1").arg(o + 1, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("2025020100000%1").arg(o, 4, 10, QLatin1Char('0')), kMessages),
                            limits);

        // Reading the counter is itself counted by the server. Two readings in a row with nothing
        // between them differ by the cost of one reading.
        const qlonglong probe = bench::questions(db);
        const qlonglong counterCost = bench::questions(db) - probe;
        std::vector<double> saveTimes;
        std::vector<double> rawTimes;
        qlonglong queries = 0;
        for (int run = 0; run < kRuns; ++run) {
            // Built ahead of the timer, so the raw time covers the transaction and its inserts but
            // not the making of 10,000 rows.
            const QVariantList raw = rows(QStringLiteral("raw-%1").arg(run),
                                          QStringLiteral("2025031200000%1").arg(run, 4, 10, QLatin1Char('0')), kMessages);
            // The commit is inside the timed part, since writing the transaction out belongs to
            // the cost being compared.
            auto rawRun = [&] {
                QElapsedTimer timer;
                timer.start();
                dm.StartTransaction();
                sms::InsertRows(db, table, kColumns, raw, limits);
                dm.CommitTransaction();
                rawTimes.push_back(timer.nsecsElapsed() / 1e9);
            };
            // Makes new message objects for each run under an occasion of its own. Filling the
            // list stays outside the timer, as it does for the raw rows.
            auto saveRun = [&] {
                TWhatsAppMessageList list;
                list.reserve(kMessages);
                for (int i = 0; i < kMessages; ++i)
                    list.append(std::make_shared<TWhatsAppMessage>(-1, matricule(i), -1, phone(i),
                                                                   QStringLiteral("tovia_student_absent"), params(i),
                                                                   QStringLiteral("tovia_student_absent-2025031%1").arg(run)));
                // The sessions are read before the timer starts and again after the elapsed time
                // is stored, so the readings do not weigh on the measure.
                const qlonglong before = bench::questions(db) + bench::questions(tabula);
                QElapsedTimer timer;
                timer.start();
                const int stored = TWhatsAppMessage::SaveAll(kYear, list, 1000);
                saveTimes.push_back(timer.nsecsElapsed() / 1e9);
                // Both sessions have had one more reading since "before", hence the two
                // counterCost taken off. The value is overwritten by each run, so the printed
                // queries_per_msg is that of the last one.
                queries = bench::questions(db) + bench::questions(tabula) - before - 2 * counterCost;
                // A short count would compare unequal amounts of work, so the bench stops instead
                // of printing a ratio.
                if (stored != kMessages)
                    throw std::runtime_error("SaveAll did not store every message");
            };
            // The table grows with every insert, and the second action finds the caches warmed by
            // the first. Swapping the order on odd runs keeps one side from having that position
            // each time.
            if (run % 2 == 0) {
                rawRun();
                saveRun();
            } else {
                saveRun();
                rawRun();
            }
        }
        const double save = bench::best(saveTimes);
        const double rawSave = bench::best(rawTimes);
        // A ratio above 1 means SaveAll took longer than the plain inserts: 0.600 s against 0.400
        // s prints 1.50.
        std::printf("wa_saveall n=%d saveall_s=%.3f raw_s=%.3f ratio=%.2f queries_per_msg=%.4f\n", kMessages, save, rawSave,
                    save / rawSave, static_cast<double>(queries) / kMessages);

        // States of the last run's messages.
        QStringList ids;
        {
            SqlQuery q(db, QStringLiteral("SELECT external_msg_id FROM ") + table
                               + QStringLiteral(" WHERE occasion_ref = 'tovia_student_absent-20250314'"));
            q.exec();
            while (q.next())
                ids.append(q.value(0).toString());
            // One answer about one bulk of every message, as a gateway's answer is about
            // the bulk asked.
            ExecSql(db, QStringLiteral("UPDATE ") + table
                            + QStringLiteral(" SET bulk_id = 'WA-BENCH' WHERE occasion_ref = 'tovia_student_absent-20250314'"));
        }
        // Guards the literal occasion name above: with fewer than five runs nobody would have
        // written it, the list would be empty and the timings below meaningless.
        if (ids.size() != kMessages)
            throw std::runtime_error("unexpected number of messages to update");
        std::vector<double> applyTimes;
        std::vector<double> rawApplyTimes;
        for (int run = 0; run < kRuns; ++run) {
            const QString status = run % 2 ? QStringLiteral("R") : QStringLiteral("S");
            // The answer is put together before the timer starts, so only its reading and storing
            // are measured.
            QJsonArray answer;
            for (const QString& id : std::as_const(ids))
                answer.append(QJsonObject{{QStringLiteral("externalmsg_id"), id},
                                          {QStringLiteral("msg_status"), status},
                                          {QStringLiteral("errormessage"), QString()},
                                          {QStringLiteral("statusdate"), QStringLiteral("2025-03-12 08:15:02")}});
            QElapsedTimer timer;
            timer.start();
            TWhatsAppMessage::ApplyStatusResponse(kYear, QStringLiteral("WA-BENCH"), answer);
            applyTimes.push_back(timer.nsecsElapsed() / 1e9);

            // The same moment as the statusdate text of the answer, already a date and time, so
            // the raw side has no text to parse.
            const QDateTime doneAt(QDate(2025, 3, 12), QTime(8, 15, 2));
            // The raw time includes opening the transaction, preparing the statement and the
            // commit.
            timer.restart();
            dm.StartTransaction();
            SqlQuery update(db, QStringLiteral("UPDATE ") + table
                                    + QStringLiteral(" SET msg_status = :s, errormessage = :e, done_at = :d "
                                                     "WHERE external_msg_id = :id"));
            // One prepared statement serves all the states: the four values are bound afresh for
            // each message and only the execution is repeated.
            for (const QString& id : std::as_const(ids))
                update.bind(QStringLiteral(":s"), run % 2 ? QStringLiteral("S") : QStringLiteral("R"))
                    .bind(QStringLiteral(":e"), QString())
                    .bind(QStringLiteral(":d"), doneAt)
                    .bind(QStringLiteral(":id"), id)
                    .exec();
            dm.CommitTransaction();
            rawApplyTimes.push_back(timer.nsecsElapsed() / 1e9);
        }
        const double apply = bench::best(applyTimes);
        const double rawApply = bench::best(rawApplyTimes);
        std::printf("wa_status n=%d apply_s=%.3f raw_s=%.3f ratio=%.2f\n", kMessages, apply, rawApply, apply / rawApply);
        // Reached only when every step went through; an exception skips this call.
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        // Errors go to stderr, which leaves stdout to the result lines, and the exit code 1 tells
        // a calling script that the figures are incomplete.
        std::fprintf(stderr, "whatsapp bench: %s\n", e.what());
        return 1;
    }
}
