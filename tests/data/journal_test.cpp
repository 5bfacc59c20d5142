// The operations journal against a year database of the private server.

#include "data/JournalU.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Writes journal rows through TJournal::UpdateJournal and reads them back with SQL on the year
// connection. The installation and its year are made once for the whole suite, while each test
// connects its own data module and then empties the table, so counts start from zero.
// UpdateJournal is handed no connection, so SetUp must have connected the module before a test
// calls it.
const QString kDomaine = QStringLiteral("Administration de la Base de donnees");

class JournalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("i3journal"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        inst->connect(dm, year);
        ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM journal"));
    }
    // Counts on the tested connection itself, so rows of a transaction still open are included.
    int rows()
    {
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT COUNT(*) FROM journal"));
        q.exec();
        q.next();
        return q.value(0).toInt();
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
};

TEST_F(JournalTest, EmptyLoginWritesNothing)
{
    // An empty login is passed over silently: no row and no exception.
    TJournal::UpdateJournal(QString(), QStringLiteral("libellé"), QStringLiteral("Connexion"), kDomaine);
    EXPECT_EQ(rows(), 0);
}

TEST_F(JournalTest, RowFollowsTheCallersTransaction)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        // Runs before the transaction starts, so the rollback cannot bring back deleted rows and
        // both passes begin with an empty table.
        ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM journal"));
        dm.StartTransaction();
        TJournal::UpdateJournal(QStringLiteral("admin"), QStringLiteral("dans la transaction"),
                                QStringLiteral("Ajout"), QStringLiteral("Gestion des SMS"));
        // The row is visible before the commit because it was written on this same connection; at
        // READ COMMITTED, a row still pending on another connection would not be counted.
        EXPECT_EQ(rows(), 1);
        if (commit)
            dm.CommitTransaction();
        else
            dm.RollbackTransaction();
        // The rollback removes the row, which shows that UpdateJournal neither commits nor works
        // in a transaction of its own.
        EXPECT_EQ(rows(), commit ? 1 : 0);
    }
}

TEST_F(JournalTest, RowColumnsAndFormats)
{
    // The apostrophe and the backslash both have a meaning inside an SQL literal; they must come
    // back unchanged, neither doubled nor dropped.
    const QString libelle = QStringLiteral("[d'Arc\\] - Parlo - Arrêt de l'application");
    TJournal::UpdateJournal(QStringLiteral("d'Arc\\"), libelle, QStringLiteral("Arrêt"), kDomaine);

    // The current day is read in the same statement, so the stored date is compared with the
    // server's clock and not with the test machine's.
    SqlQuery q(dm.YearSQLConnection(),
               QStringLiteral("SELECT utilisateur, libelle, poste, operation, domaine, date, heure, "
                              "DATE_FORMAT(NOW(), '%Y/%m/%d') AS today FROM journal"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("utilisateur")), QStringLiteral("d'Arc\\"));
    EXPECT_EQ(q.text(QStringLiteral("libelle")), libelle);
    EXPECT_EQ(q.text(QStringLiteral("poste")), GetComputerNameStr() + QLatin1Char('-') + GetIP());
    EXPECT_EQ(q.text(QStringLiteral("operation")), QStringLiteral("Arrêt"));
    EXPECT_EQ(q.text(QStringLiteral("domaine")), kDomaine);
    // Server date "yyyy/mm/dd" (the test may straddle midnight only in theory) and "hh:nn".
    EXPECT_EQ(q.text(QStringLiteral("date")), q.text(QStringLiteral("today")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"))
                    .match(q.text(QStringLiteral("heure")))
                    .hasMatch())
        << q.text(QStringLiteral("heure")).toStdString();
    // A second row would mean that one call had written twice.
    EXPECT_FALSE(q.next());
}

} // namespace
