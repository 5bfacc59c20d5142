// The message lists on a school year's volume: a year database with the demo school,
// 200,000 SMS and 50,000 WhatsApp messages (bench/year_fill.sql), and each list's reload
// through its own query builder and grid model, with its opening filter (this week) and
// with a class filter (the whole year of one class), against the same statements run by a
// bare QSqlQuery reading every row (the floor of any list).
//
// Prints: smslist n=200000 reload_s=… raw_s=… ratio=… (this_week=… rows, class=… rows)
//         walist n=50000 reload_s=… raw_s=… ratio=…
// Times are the best of five runs of both filters.

#include "admin/ListeSMSCommun.h"
#include "benchsupport.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "sms/ListeMessageQuery.h"
#include "whatsapp/WhatsAppStatusQuery.h"

#include <QSqlQuery>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace parlo;

namespace {

constexpr int kSms = 200000;
constexpr int kWhatsApp = 50000;
constexpr int kRuns = 5;
const QString kYear = QStringLiteral("benchlist/2026");
const QString kCentral = QStringLiteral("benchlist_kolvar");

// The busiest class of the year database.
QString busiestClass(const QSqlDatabase& db)
{
    SqlQuery q(db, QStringLiteral("SELECT idclasse FROM eleve GROUP BY idclasse ORDER BY COUNT(*) DESC, idclasse LIMIT 1"));
    q.exec();
    if (!q.next())
        throw std::runtime_error("no class");
    return q.value(0).toString();
}

int rawRead(const QSqlDatabase& db, const TSmsListQuery& query)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(query.Sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const auto& [name, value] : query.Binds)
        q.bindValue(name, value);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    int rows = 0;
    while (q.next())
        ++rows;
    return rows;
}

struct Figures {
    double reload;
    double raw;
    int rows;
};

Figures measure(const QSqlDatabase& db, TSmsListModel& model, const QList<TSmsListQuery>& queries)
{
    std::vector<double> reloads, raws;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        rows = 0;
        for (const TSmsListQuery& q : queries) {
            model.Load(q);
            rows += model.TotalCount();
        }
        reloads.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        int rawRows = 0;
        for (const TSmsListQuery& q : queries)
            rawRows += rawRead(db, q);
        raws.push_back(timer.nsecsElapsed() / 1e9);
        if (rawRows != rows)
            throw std::runtime_error("the model and the plain query disagree");
    }
    return {bench::best(reloads), bench::best(raws), rows};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        bench::createDatabases(kCentral, kYear);
        const QString year = YearDatabaseName(kYear);
        bench::runClient(year, "SET @demo_year_index = 2;\n" + bench::fileText(QStringLiteral("db/demo/demo_year.sql")));
        QElapsedTimer fill;
        fill.start();
        bench::runClient(year, QStringLiteral("SET @sms_count = %1; SET @wa_count = %2;\n").arg(kSms).arg(kWhatsApp).toUtf8()
                                   + bench::fileText(QStringLiteral("bench/year_fill.sql")));
        const double fillSeconds = fill.nsecsElapsed() / 1e9;

        TMainDataModule dm;
        bench::connect(dm, kCentral, kYear);
        const QSqlDatabase db = dm.YearSQLConnection();
        const QString classe = busiestClass(db);
        // The opening period of both screens: from this week's Monday to today.
        const QDate today = GetServerDateTime().date();
        const QDate monday = today.addDays(1 - today.dayOfWeek());

        TListeMessageFiltre week;
        week.Periode = true;
        week.Debut = monday;
        week.Fin = today;
        TListeMessageFiltre byClass;
        byClass.CodeClasse = classe;
        TSmsListModel smsModel({{QStringLiteral("eleve"), QStringLiteral("Elève")},
                                {QStringLiteral("message"), QStringLiteral("Message")}});
        const Figures sms = measure(db, smsModel, {BuildListeMessageQuery(kYear, week), BuildListeMessageQuery(kYear, byClass)});
        std::printf("smslist n=%d reload_s=%.3f raw_s=%.3f ratio=%.2f rows=%d fill_s=%.1f\n", kSms, sms.reload, sms.raw,
                    sms.reload / sms.raw, sms.rows, fillSeconds);

        TWhatsAppStatusFiltre waWeek;
        waWeek.Periode = true;
        waWeek.Debut = monday;
        waWeek.Fin = today;
        TWhatsAppStatusFiltre waClass;
        waClass.CodeClasse = classe;
        TSmsListModel waModel({{QStringLiteral("eleve_nom"), QStringLiteral("Eleve")},
                               {QStringLiteral("modele"), QStringLiteral("Modele")}});
        const Figures wa =
            measure(db, waModel, {BuildWhatsAppStatusQuery(kYear, waWeek), BuildWhatsAppStatusQuery(kYear, waClass)});
        std::printf("walist n=%d reload_s=%.3f raw_s=%.3f ratio=%.2f rows=%d\n", kWhatsApp, wa.reload, wa.raw,
                    wa.reload / wa.raw, wa.rows);
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lists bench: %s\n", e.what());
        return 1;
    }
}
