// Year database names and the year connection's transaction.

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using namespace parlo;

TEST(YearDatabaseName, ReplacesEverySlash)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("2023/2024"), QStringLiteral("bd_2023_2024")},
        {QStringLiteral("2023-2024"), QStringLiteral("bd_2023-2024")},
        {QStringLiteral("a/b/c"), QStringLiteral("bd_a_b_c")},
        {QString(), QStringLiteral("bd_")},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(YearDatabaseName(code), expected) << code.toStdString();
    EXPECT_EQ(YearTable(QStringLiteral("2023/2024"), QStringLiteral("parametres")),
              QStringLiteral("`bd_2023_2024`.`parametres`"));
    EXPECT_EQ(YearTable(QStringLiteral("x`y"), QStringLiteral("t")), QStringLiteral("`bd_x``y`.`t`"));
}

TEST(MainDataModule, TransactionsOnTheYearConnection)
{
    test::Installation inst(QStringLiteral("tx"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    TMainDataModule dm;
    inst.connect(dm, year);
    const QSqlDatabase db = dm.YearSQLConnection();
    auto count = [&] {
        SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM droits"));
        q.exec();
        q.next();
        return q.value(0).toInt();
    };
    auto insert = [&](const QString& right) {
        ExecSql(db, QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES ('u', :d)"), {{QStringLiteral(":d"), right}});
    };

    // A second StartTransaction rolls back the one left open.
    dm.StartTransaction();
    insert(QStringLiteral("R1"));
    dm.StartTransaction();
    insert(QStringLiteral("R2"));
    dm.CommitTransaction();
    EXPECT_EQ(count(), 1);

    dm.StartTransaction();
    insert(QStringLiteral("R3"));
    dm.RollbackTransaction();
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(dm.InTransaction());
    dm.RollbackTransaction(); // nothing open: does nothing

    {
        TransactionGuard guard(dm);
        insert(QStringLiteral("R4"));
    } // not committed: rolled back
    EXPECT_EQ(count(), 1);

    // Read-committed isolation.
    dm.StartTransaction();
    SqlQuery iso(db, QStringLiteral("SELECT @@tx_isolation"));
    iso.exec();
    ASSERT_TRUE(iso.next());
    EXPECT_EQ(iso.value(0).toString(), QStringLiteral("READ-COMMITTED"));
    dm.RollbackTransaction();

    EXPECT_TRUE(TestConnection(YearDatabaseName(year), test::server().user, test::server().password,
                               QString::number(test::server().port), test::server().host));
    EXPECT_FALSE(TestConnection(QStringLiteral("bd_no_such_year"), test::server().user, test::server().password,
                                QString::number(test::server().port), test::server().host));
}
