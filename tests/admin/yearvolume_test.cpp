// The message lists on a year's volume: the demo school with 50,000 SMS and 50,000
// WhatsApp messages (bench/year_fill.sql). The list queries reach the sms and
// whatsapp_message rows through their indexes, and the grid model turns rows into records
// only as the grid asks for them.

#include "admin/ListeSMSCommun.h"
#include "ui/CsvExport.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "sms/ListeMessageQuery.h"
#include "support/installation.h"
#include "support/testenv.h"
#include "whatsapp/WhatsAppStatusQuery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTableView>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

constexpr int kRows = 50000;

QString sourceText(const QString& relative)
{
    QFile file(test::sourceDir() + QLatin1Char('/') + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QString::fromUtf8(file.readAll());
}

struct PlanRow {
    QString table;
    QString type;
    QString key;
};

} // namespace

class YearVolumeTest : public ::testing::Test {
protected:
    static inline test::Installation* inst = nullptr;
    static inline QString year;

    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("volume"));
        year = inst->addYear(QStringLiteral("a"), true);
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("SET @demo_year_index = 2;\n") + sourceText(QStringLiteral("db/demo/demo_year.sql")));
        test::runSql(YearDatabaseName(year), QStringLiteral("SET @sms_count = %1; SET @wa_count = %1;\n").arg(kRows)
                                                 + sourceText(QStringLiteral("bench/year_fill.sql")));
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override { inst->connect(dm, year); }

    QList<PlanRow> plan(const TSmsListQuery& query)
    {
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("EXPLAIN ") + query.Sql);
        for (const auto& [name, value] : query.Binds)
            q.bind(name, value);
        q.exec();
        QList<PlanRow> rows;
        while (q.next())
            rows.append({q.text(QStringLiteral("table")), q.text(QStringLiteral("type")), q.text(QStringLiteral("key"))});
        return rows;
    }
    // The rows a list query returns, counted by the server.
    int count(const TSmsListQuery& query)
    {
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT COUNT(*) FROM (") + query.Sql + QStringLiteral(") t"));
        for (const auto& [name, value] : query.Binds)
            q.bind(name, value);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    }
    QString busiestClass()
    {
        SqlQuery q(dm.YearSQLConnection(),
                   QStringLiteral("SELECT idclasse FROM eleve GROUP BY idclasse ORDER BY COUNT(*) DESC, idclasse LIMIT 1"));
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    TMainDataModule dm;
};

// Each list, with its opening filter (this week) and with a class filter, reaches the
// message rows through an index: never a scan of the whole table.
TEST_F(YearVolumeTest, ListQueriesUseTheirIndexes)
{
    const QDate today = GetServerDateTime().date();
    const QString classe = busiestClass();
    ASSERT_FALSE(classe.isEmpty());
    TListeMessageFiltre smsWeek;
    smsWeek.Periode = true;
    smsWeek.Debut = today.addDays(1 - today.dayOfWeek());
    smsWeek.Fin = today;
    TListeMessageFiltre smsClass;
    smsClass.CodeClasse = classe;
    TWhatsAppStatusFiltre waWeek;
    waWeek.Periode = true;
    waWeek.Debut = smsWeek.Debut;
    waWeek.Fin = today;
    TWhatsAppStatusFiltre waClass;
    waClass.CodeClasse = classe;

    struct Case {
        const char* name;
        TSmsListQuery query;
        QString alias;        // the message table in the query
        QStringList indexes;  // the indexes that serve the filter
    };
    const QList<Case> cases{
        {"sms this week", BuildListeMessageQuery(year, smsWeek), QStringLiteral("S"),
         {QStringLiteral("idx_sms_local_sent_at"), QStringLiteral("idx_sms_mat_eleve")}},
        {"sms of a class", BuildListeMessageQuery(year, smsClass), QStringLiteral("S"),
         {QStringLiteral("idx_sms_mat_eleve")}},
        {"whatsapp this week", BuildWhatsAppStatusQuery(year, waWeek), QStringLiteral("WM"),
         {QStringLiteral("idx_whatsapp_message_created_at"), QStringLiteral("idx_whatsapp_message_eleve")}},
        {"whatsapp of a class", BuildWhatsAppStatusQuery(year, waClass), QStringLiteral("WM"),
         {QStringLiteral("idx_whatsapp_message_eleve")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        for (const PlanRow& row : plan(c.query)) {
            if (row.table != c.alias)
                continue;
            found = true;
            EXPECT_NE(row.type, QStringLiteral("ALL"));
            EXPECT_NE(row.type, QStringLiteral("index"));
            // "idx_a|idx_b" when a second index filters the rows of the first.
            EXPECT_TRUE(c.indexes.contains(row.key.section(QLatin1Char('|'), 0, 0))) << row.key.toStdString();
        }
        EXPECT_TRUE(found);
    }
}

// A model over 50,000 rows holds one block of records at first, more as the grid scrolls
// down or a row further down is asked for, and every row for the values over the list.
TEST_F(YearVolumeTest, ModelsFetchRowsAsTheGridAsks)
{
    TSmsListModel sms({{QStringLiteral("eleve"), QStringLiteral("Elève")}});
    TSmsListModel wa({{QStringLiteral("eleve_nom"), QStringLiteral("Eleve")}});
    sms.Load(BuildListeMessageQuery(year, {}));
    wa.Load(BuildWhatsAppStatusQuery(year, {}));
    // The demo school's own messages come on top of the year's.
    const int smsRows = count(BuildListeMessageQuery(year, {}));
    EXPECT_GE(smsRows, kRows);
    EXPECT_EQ(sms.TotalCount(), smsRows);
    EXPECT_EQ(wa.TotalCount(), count(BuildWhatsAppStatusQuery(year, {})));
    for (TSmsListModel* model : {&sms, &wa}) {
        EXPECT_GE(model->TotalCount(), kRows);
        EXPECT_EQ(model->rowCount(), TSmsListModel::FetchBlock);
        EXPECT_TRUE(model->canFetchMore(QModelIndex()));
    }

    // A grid shows the first rows without fetching the year.
    QTableView view;
    view.setModel(&sms);
    view.resize(600, 400);
    view.show();
    EXPECT_LT(sms.rowCount(), kRows);
    const int shown = sms.rowCount();
    view.scrollToBottom();
    EXPECT_GT(sms.rowCount(), shown);
    EXPECT_LT(sms.rowCount(), kRows);

    const int fetched = sms.rowCount();
    const QVariant next = sms.Record(fetched + 500).value(QStringLiteral("id"));
    EXPECT_EQ(sms.rowCount(), fetched + 501);
    const QVariantList ids = sms.Values(QStringLiteral("id"));
    ASSERT_EQ(ids.size(), smsRows);
    EXPECT_EQ(ids.at(fetched + 500), next);
    EXPECT_FALSE(sms.canFetchMore(QModelIndex()));
    EXPECT_EQ(sms.rowCount(), smsRows);
    EXPECT_EQ(sms.Record(smsRows - 1).value(QStringLiteral("id")), ids.last());
}

// The CSV export of a grid that fetches as it shows writes every row of the list, not
// only the rows fetched so far.
TEST_F(YearVolumeTest, CsvExportWritesEveryRowOfAFetchingGrid)
{
    TSmsListModel wa({{QStringLiteral("eleve_nom"), QStringLiteral("Eleve")}});
    wa.Load(BuildWhatsAppStatusQuery(year, {}));
    ASSERT_LT(wa.rowCount(), wa.TotalCount());
    QTableView view;
    view.setModel(&wa);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.csv"));
    test::ScopedDialogs dialogs;
    CsvFileChooser previous = SetCsvFileChooser([&](QWidget*, const QString&) { return path; });
    ExportGridToCsv(nullptr, &view, QStringLiteral("liste.csv"));
    SetCsvFileChooser(std::move(previous));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Liste exportée dans le fichier ") + QDir::toNativeSeparators(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Titles, one line per row, and the empty text after the last line end.
    EXPECT_EQ(lines.size(), wa.TotalCount() + 2);
}
