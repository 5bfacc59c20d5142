// Year database names and the year connection's transaction.

#include "data/maindatamodule.h"
#include "data/connectionsettings.h"
#include "data/errors.h"
#include "data/sqlquery.h"
#include "data/statementcounter.h"
#include "support/installation.h"
#include "support/testenv.h"
#include "ui/ScreenErrors.h"

#include <functional>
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

// Every transaction of the year connection runs at READ COMMITTED, the session's level being
// set once per opening of the connection: again after the link was lost and the
// connection opened anew, and after the connection was pointed at another year.
TEST(MainDataModule, ReadCommittedInEverySessionOfTheYearConnection)
{
    test::Installation inst(QStringLiteral("iso"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    const QString other = inst.addYear(QStringLiteral("b"), false);
    TMainDataModule dm;
    inst.connect(dm, year);
    auto isolation = [&] {
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT @@tx_isolation"));
        q.exec();
        return q.next() ? q.value(0).toString().toStdString() : std::string();
    };
    auto transactionIsolation = [&] {
        TransactionGuard guard(dm);
        return isolation();
    };
    const std::string readCommitted = "READ-COMMITTED";
    EXPECT_EQ(transactionIsolation(), readCommitted);
    // Later transactions of the same session cost no statement of their own.
    const quint64 before = ExecutedStatements();
    dm.StartTransaction();
    dm.RollbackTransaction();
    EXPECT_EQ(ExecutedStatements() - before, 0u);

    struct Case {
        const char* what;
        std::function<void()> renew;
    };
    const Case cases[] = {
        {"link lost and reopened",
         [&] {
             SqlQuery id(dm.YearSQLConnection(), QStringLiteral("SELECT CONNECTION_ID()"));
             id.exec();
             ASSERT_TRUE(id.next());
             test::runSql(QString(), QStringLiteral("KILL CONNECTION %1").arg(id.value(0).toString()));
             EXPECT_THROW(isolation(), DatabaseError);
         }},
        {"another year", [&] { inst.connect(dm, other); }},
    };
    for (const Case& c : cases) {
        c.renew();
        // A new session starts at the server's default level.
        EXPECT_EQ(isolation(), "REPEATABLE-READ") << c.what;
        EXPECT_EQ(transactionIsolation(), readCommitted) << c.what;
    }
}

// A database failure reaches the user as a French sentence saying what failed and what to
// do, then the server's own text on its own line; a screen puts its own words first.
TEST(MainDataModule, DatabaseErrorsStartWithAFrenchSentence)
{
    test::Installation inst(QStringLiteral("dberr"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    TMainDataModule dm;
    inst.connect(dm, year);
    const QSqlDatabase db = dm.YearSQLConnection();
    ExecSql(db, QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES ('u', 'R1')"));
    struct Case {
        const char* sql;
        const char* code;
        const char* technical; // part of the server's text
    };
    const Case cases[] = {
        {"SELEC 1", "1064", "You have an error in your SQL syntax"},
        {"INSERT INTO droits (id, utilisateur, droit) SELECT id, utilisateur, droit FROM droits", "1062", "Duplicate entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            ExecSql(db, QLatin1String(c.sql));
            ADD_FAILURE() << "expected a database error";
        } catch (const DatabaseError& e) {
            const QString sentence = DatabaseErrorSentence(QLatin1String(c.code));
            EXPECT_TRUE(e.message().startsWith(sentence + QStringLiteral("\r\n"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().section(QStringLiteral("\r\n"), 1).contains(QLatin1String(c.technical)))
                << e.message().toStdString();
            test::ScopedDialogs dialogs;
            ShowHandlerError(e.message());
            EXPECT_EQ(dialogs->last(), QStringLiteral("Une erreur est survenue. Opération annulée.\r\n") + e.message());
        }
    }
    EXPECT_EQ(DatabaseErrorSentence(QStringLiteral("1062")),
              QStringLiteral("Cet enregistrement existe déjà dans la base de données ; rien n'a été modifié."));
    EXPECT_EQ(DatabaseErrorSentence(QStringLiteral("1064")),
              QStringLiteral("La base de données a refusé l'opération demandée. Recommencez ; si le problème "
                             "persiste, transmettez le message ci-dessous à l'administrateur."));
}

// Both connections opened at once, the year connection without a database; the year's
// database is then selected on that same link (no second opening), and a database the
// server refuses is refused as an opening would refuse it, the connection left closed.
TEST(MainDataModule, BothConnectionsOpenedAtOnceThenTheYearSelected)
{
    test::Installation inst(QStringLiteral("both"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    const test::Installation::Settings s = inst.realSettings();
    const ConnectionParameters server{s.server, QString(), s.user, s.port, s.password};
    ConnectionParameters central = server;
    central.database = inst.central;
    struct Case {
        const char* what;
        QString database;
        bool opens;
    };
    const Case cases[] = {{"the active year", YearDatabaseName(year), true},
                          {"no such year", QStringLiteral("bd_no_such_year"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMainDataModule dm;
        // The year link reads the central database's years while the central link opens.
        QList<SchoolYearRow> years;
        dm.ConfigureConnections(central, server, [&](const QSqlDatabase& link) { years = ListSchoolYears(link, inst.central); });
        ASSERT_EQ(years.size(), 1);
        EXPECT_EQ(years.first().code, year);
        EXPECT_TRUE(years.first().active);
        ASSERT_TRUE(dm.TabulaSQLConnection().isOpen());
        ASSERT_TRUE(dm.YearSQLConnection().isOpen());
        EXPECT_TRUE(dm.YearDatabase().isEmpty());
        const quint64 session = ServerSessionId(dm.YearSQLConnection());
        ASSERT_NE(session, 0u);
        ConnectionParameters chosen = server;
        chosen.database = c.database;
        if (!c.opens) {
            EXPECT_THROW(dm.ConfigureYearConnection(chosen), DatabaseError);
            EXPECT_FALSE(dm.YearSQLConnection().isOpen());
            continue;
        }
        const quint64 before = ExecutedStatements();
        dm.ConfigureYearConnection(chosen);
        EXPECT_EQ(ExecutedStatements(), before);
        EXPECT_EQ(ServerSessionId(dm.YearSQLConnection()), session);
        EXPECT_EQ(dm.YearDatabase(), YearDatabaseName(year));
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT DATABASE(), COUNT(*) FROM parametres"));
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), YearDatabaseName(year));
        EXPECT_GT(q.value(1).toInt(), 0);
        // Pointed at another year afterwards, the connection opens anew as before.
        dm.ConfigureYearConnection(chosen);
        dm.ConfigureTabulaConnection(central);
        EXPECT_TRUE(dm.TabulaSQLConnection().isOpen());
    }
    // What the read raises comes once both links are open.
    TMainDataModule dm;
    EXPECT_THROW(dm.ConfigureConnections(central, server,
                                         [](const QSqlDatabase& link) { ListSchoolYears(link, QStringLiteral("t_no_such")); }),
                 DatabaseError);
    EXPECT_TRUE(dm.TabulaSQLConnection().isOpen());
    EXPECT_TRUE(dm.YearSQLConnection().isOpen());
}
