// Statements kept prepared per connection: a statement run again on the same connection
// is not prepared again, and a kept statement behaves exactly as a fresh one (its own
// values, its own rows, nothing of a closed or lost link).

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace parlo;

namespace {

const QString kInsert = QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES (:u, :d)");
const QString kInsertPositional = QStringLiteral("INSERT INTO droits (utilisateur, droit) VALUES (?, ?)");
const QString kRightsOf = QStringLiteral("SELECT droit FROM droits WHERE utilisateur = :u ORDER BY droit");
const QString kLost = QStringLiteral("La connexion au serveur de base de données a été perdue");

// The statements the server prepared for a session so far (read as text, so that the
// reading itself prepares nothing).
qlonglong preparedBySession(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'")) || !q.next())
        return -1;
    return q.value(1).toLongLong();
}

QStringList rightsOf(const QSqlDatabase& db, const QString& user)
{
    SqlQuery q(db, kRightsOf);
    q.bind(QStringLiteral(":u"), user).exec();
    QStringList rights;
    while (q.next())
        rights.append(q.value(0).toString());
    return rights;
}

QString failure(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ParloError& e) {
        return e.message().isEmpty() ? QStringLiteral("?") : e.message();
    }
    return QString();
}

// A connection of its own, as another part of the program opens one.
QSqlDatabase openOwn(const QString& name, const QString& year)
{
    QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    own.setHostName(test::server().host);
    own.setPort(test::server().port);
    own.setUserName(test::server().user);
    own.setPassword(test::server().password);
    own.setDatabaseName(YearDatabaseName(year));
    own.open();
    return own;
}

class PreparedStatements : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("prep"));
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
        ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM droits"));
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
};

// A statement run many times, each time with its own values (named or positional
// placeholders), is prepared once per connection and stores each run's values.
TEST_F(PreparedStatements, ARepeatedStatementIsPreparedOnceAndTakesEachRunsValues)
{
    const QSqlDatabase db = dm.YearSQLConnection();
    const qlonglong before = preparedBySession(db);
    SqlQuery again(db, kInsertPositional); // one statement run several times
    for (int i = 1; i <= 5; ++i) {
        ExecSql(db, kInsert, {{QStringLiteral(":u"), QStringLiteral("named")}, {QStringLiteral(":d"), QStringLiteral("N%1").arg(i)}});
        SqlQuery q(db, kInsertPositional);
        q.addBind(QStringLiteral("positional"));
        q.addBind(QStringLiteral("P%1").arg(i));
        q.exec();
        again.addBind(QStringLiteral("again")).addBind(QStringLiteral("A%1").arg(i)).exec();
        EXPECT_EQ(rightsOf(db, QStringLiteral("named")).size(), i);
    }
    EXPECT_EQ(rightsOf(db, QStringLiteral("again")).size(), 5);
    EXPECT_EQ(preparedBySession(db) - before, 4); // the two inserts (one of them twice at once) and the read
    EXPECT_EQ(rightsOf(db, QStringLiteral("named")),
              QStringList({QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3"), QStringLiteral("N4"),
                           QStringLiteral("N5")}));
    EXPECT_EQ(rightsOf(db, QStringLiteral("positional")),
              QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                           QStringLiteral("P5")}));
}

// Every value type comes back as Qt's own MySQL driver gives it (type and value), whether
// written by a bound value or by the server, and a NULL of each column is a null value of
// its column's type. Each run, new or kept, is one exchange with the server: nothing is
// reset between runs.
TEST_F(PreparedStatements, ValuesComeBackAsQtsDriverGivesThem)
{
    const QSqlDatabase db = dm.YearSQLConnection();
    test::runSql(YearDatabaseName(year), QStringLiteral(
        "DROP TABLE IF EXISTS typed; CREATE TABLE typed (id INT PRIMARY KEY, ti TINYINT, tu TINYINT UNSIGNED, si SMALLINT, "
        "su SMALLINT UNSIGNED, mi MEDIUMINT, i INT, iu INT UNSIGNED, bi BIGINT, bu BIGINT UNSIGNED, "
        "de DECIMAL(10,2), f FLOAT, d DOUBLE, dt DATE, dtt DATETIME(3), ts TIMESTAMP NULL, tm TIME, y YEAR, "
        "c CHAR(3), vc VARCHAR(40), vbin VARCHAR(20) COLLATE utf8mb4_bin, vb VARBINARY(10), tx TEXT, "
        "bl BLOB, en ENUM('a','b'), bt BIT(12), b BOOL);"));
    const QStringList columns{"ti", "tu", "si", "su", "mi", "i", "iu", "bi", "bu", "de", "f", "d", "dt", "dtt",
                              "ts", "tm", "y", "c", "vc", "vbin", "vb", "tx", "bl", "en", "b"};
    // Row 1: values written by the server from text; row 2: NULL everywhere; row 3: values
    // bound from the program.
    ExecSql(db, QStringLiteral(
        "INSERT INTO typed VALUES (1, -5, 250, -300, 60000, -70000, -2000000000, 4000000000, -9000000000, "
        "18000000000000000000, 1234.56, 0.1, 2.5, '2026-12-15', '2026-12-15 08:09:10.123', "
        "'2026-12-15 23:59:59', '-30:10:05', 2026, 'abc', 'élève « Noël »', 'Ab', X'00FF10', 'texte\nlong', "
        "X'DEADBEEF', 'b', b'101010101010', TRUE)"));
    ExecSql(db, QStringLiteral("INSERT INTO typed (id) VALUES (2)"));
    SqlQuery insert(db, QStringLiteral("INSERT INTO typed (id, ti, i, iu, bi, bu, d, dt, dtt, tm, vc, vb, tx, b) "
                                       "VALUES (3, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v : QVariantList{QVariant(true), QVariant(-7), QVariant(7u), QVariant(qlonglong(-8)),
                                          QVariant(qulonglong(9)), QVariant(3.25), QVariant(QDate(2027, 1, 31)),
                                          QVariant(QDateTime(QDate(2027, 2, 1), QTime(7, 30, 15, 250))),
                                          QVariant(QTime(6, 5, 4)), QVariant(QStringLiteral("« bound » ü")),
                                          QVariant(QByteArray("\x00\x01z", 3)), QVariant(QString()), QVariant(false)})
        insert.addBind(v);
    insert.exec();

    for (int id = 1; id <= 3; ++id) {
        for (const QString& column : columns) {
            SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(id).arg(column).toStdString());
            const QString sql = QStringLiteral("SELECT %1 AS v FROM typed WHERE id = ?").arg(column);
            QSqlQuery qt(db);
            qt.setForwardOnly(true);
            ASSERT_TRUE(qt.prepare(sql));
            qt.addBindValue(id);
            ASSERT_TRUE(qt.exec() && qt.next());
            SqlQuery ours(db, sql);
            ours.addBind(id).exec();
            ASSERT_TRUE(ours.next());
            const QVariant expected = qt.value(0);
            const QVariant got = ours.value(QStringLiteral("V"));
            EXPECT_EQ(got.typeId(), expected.typeId()) << got.typeName() << " / " << expected.typeName();
            EXPECT_EQ(got.isNull(), expected.isNull());
            EXPECT_EQ(got, expected) << got.toString().toStdString() << " / " << expected.toString().toStdString();
            EXPECT_EQ(ours.record().field(0).metaType(), qt.record().field(0).metaType());
            EXPECT_FALSE(ours.next());
        }
    }
    {
        // Bits come as their number (Qt's driver of this version gives an empty text).
        SqlQuery bits(db, QStringLiteral("SELECT bt FROM typed ORDER BY id"));
        bits.exec();
        ASSERT_TRUE(bits.next());
        EXPECT_EQ(bits.value(0), QVariant(qulonglong(0xAAA)));
        ASSERT_TRUE(bits.next());
        EXPECT_TRUE(bits.value(0).isNull());
    }

    auto status = [&](const char* name) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name))) || !q.next())
            return qlonglong(-1);
        return q.value(1).toLongLong();
    };
    const qlonglong resets = status("Com_stmt_reset");
    const qlonglong prepares = status("Com_stmt_prepare");
    const qlonglong executes = status("Com_stmt_execute");
    for (int i = 0; i < 4; ++i) {
        SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM typed WHERE id >= :first"));
        q.bind(QStringLiteral(":first"), i).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), i <= 1 ? 3 : 4 - i);
        EXPECT_EQ(q.size(), 1);
    }
    EXPECT_EQ(status("Com_stmt_reset") - resets, 0);
    EXPECT_EQ(status("Com_stmt_prepare") - prepares, 1);
    EXPECT_EQ(status("Com_stmt_execute") - executes, 4);
}

// What a kept statement must never bring from an earlier use.
TEST_F(PreparedStatements, AKeptStatementBringsNothingOfItsEarlierUse)
{
    const QSqlDatabase db = dm.YearSQLConnection();
    for (const char* right : {"A", "B", "C"})
        ExecSql(db, kInsert, {{QStringLiteral(":u"), QStringLiteral("u")}, {QStringLiteral(":d"), QString::fromLatin1(right)}});
    auto count = [&] {
        SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM droits"));
        q.exec();
        q.next();
        return q.value(0).toInt();
    };

    {
        SCOPED_TRACE("values not bound again are missing, not those of the run before");
        for (const bool positional : {true, false}) {
            {
                SqlQuery q(db, positional ? kInsertPositional : kInsert);
                if (positional) {
                    q.addBind(QStringLiteral("u"));
                    q.addBind(QStringLiteral("D"));
                } else {
                    q.bind(QStringLiteral(":u"), QStringLiteral("u")).bind(QStringLiteral(":d"), QStringLiteral("D"));
                }
                q.exec();
            }
            const int rows = count();
            EXPECT_FALSE(failure([&] { SqlQuery(db, positional ? kInsertPositional : kInsert).exec(); }).isEmpty());
            EXPECT_EQ(count(), rows);
            ExecSql(db, QStringLiteral("DELETE FROM droits WHERE droit = 'D'"));
        }
    }
    {
        SCOPED_TRACE("values bound but never run are not kept");
        {
            SqlQuery q(db, kInsert);
            q.bind(QStringLiteral(":u"), QStringLiteral("u")).bind(QStringLiteral(":d"), QStringLiteral("E"));
        }
        EXPECT_FALSE(failure([&] { SqlQuery(db, kInsert).exec(); }).isEmpty());
        EXPECT_EQ(count(), 3);
    }
    {
        SCOPED_TRACE("rows left unread are gone at the next use");
        {
            SqlQuery q(db, kRightsOf);
            q.bind(QStringLiteral(":u"), QStringLiteral("u")).exec();
            ASSERT_TRUE(q.next());
        }
        EXPECT_EQ(count(), 3); // another statement runs between the two uses
        EXPECT_EQ(rightsOf(db, QStringLiteral("u")), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        EXPECT_TRUE(rightsOf(db, QStringLiteral("nobody")).isEmpty());
    }
    {
        SCOPED_TRACE("a statement in use is not shared");
        SqlQuery first(db, kRightsOf);
        first.bind(QStringLiteral(":u"), QStringLiteral("u")).exec();
        ASSERT_TRUE(first.next());
        EXPECT_EQ(rightsOf(db, QStringLiteral("nobody")), QStringList());
        SqlQuery second(db, kRightsOf);
        second.bind(QStringLiteral(":u"), QStringLiteral("other")).exec();
        EXPECT_FALSE(second.next());
        QStringList rest{first.value(0).toString()};
        while (first.next())
            rest.append(first.value(0).toString());
        EXPECT_EQ(rest, QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    }
    {
        SCOPED_TRACE("a failed statement is prepared again");
        const QString withId = QStringLiteral("INSERT INTO droits (id, utilisateur, droit) VALUES (:id, 'u', 'F')");
        ExecSql(db, withId, {{QStringLiteral(":id"), 900}});
        const qlonglong before = preparedBySession(db);
        EXPECT_FALSE(failure([&] { ExecSql(db, withId, {{QStringLiteral(":id"), 900}}); }).isEmpty());
        ExecSql(db, withId, {{QStringLiteral(":id"), 901}});
        EXPECT_EQ(preparedBySession(db) - before, 1);
        EXPECT_EQ(count(), 5);
    }
    {
        SCOPED_TRACE("a statement of a very long text is not kept");
        const QString longText = QStringLiteral("SELECT COUNT(*) FROM droits WHERE droit NOT IN (")
            + QStringLiteral("'x', ").repeated(3000) + QStringLiteral("'y')");
        const int kept = PreparedStatementsKept(db);
        SqlQuery(db, longText).exec();
        EXPECT_EQ(PreparedStatementsKept(db), kept);
    }
}

// A connection's kept statements do not survive its link: killed from the server side,
// the statement that meets the loss fails in French, and once the connection is opened
// again the same statements run (prepared on the new link). A connection closed and
// opened again without the data module is found out at the kept statement's next use.
TEST_F(PreparedStatements, NothingOfAClosedOrLostLinkIsReused)
{
    QSqlDatabase db = dm.YearSQLConnection();
    ExecSql(db, kInsert, {{QStringLiteral(":u"), QStringLiteral("u")}, {QStringLiteral(":d"), QStringLiteral("A")}});
    EXPECT_EQ(rightsOf(db, QStringLiteral("u")), QStringList({QStringLiteral("A")}));
    ASSERT_GT(PreparedStatementsKept(db), 0);

    QString id;
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next());
        id = q.value(0).toString();
    }
    test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(id.toLongLong()));
    EXPECT_TRUE(failure([&] { rightsOf(db, QStringLiteral("u")); }).contains(kLost));
    db = dm.YearSQLConnection(); // opened again
    EXPECT_EQ(rightsOf(db, QStringLiteral("u")), QStringList({QStringLiteral("A")}));
    ExecSql(db, kInsert, {{QStringLiteral(":u"), QStringLiteral("u")}, {QStringLiteral(":d"), QStringLiteral("B")}});
    EXPECT_EQ(rightsOf(db, QStringLiteral("u")), QStringList({QStringLiteral("A"), QStringLiteral("B")}));

    // Closed and opened again behind the data module's back.
    db.close();
    ASSERT_TRUE(db.open());
    EXPECT_EQ(rightsOf(db, QStringLiteral("u")), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    ExecSql(db, kInsert, {{QStringLiteral(":u"), QStringLiteral("u")}, {QStringLiteral(":d"), QStringLiteral("C")}});
    EXPECT_EQ(rightsOf(db, QStringLiteral("u")).size(), 3);
    const qlonglong before = preparedBySession(db);
    EXPECT_EQ(rightsOf(db, QStringLiteral("u")).size(), 3);
    EXPECT_EQ(preparedBySession(db), before); // kept again on the new link
}

// Statements of the same text on several connections, some used from other threads, each
// keep to their own connection.
TEST_F(PreparedStatements, EachConnectionKeepsItsOwnStatements)
{
    const QSqlDatabase db = dm.YearSQLConnection();
    constexpr int kThreads = 3;
    constexpr int kRuns = 40;
    std::atomic<int> wrong{0};
    std::atomic<int> prepared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const QString name = QStringLiteral("prep_thread_%1").arg(t);
            {
                QSqlDatabase own = openOwn(name, year);
                if (!own.isOpen()) {
                    wrong += kRuns;
                    return;
                }
                const QString user = QStringLiteral("t%1").arg(t);
                const qlonglong before = preparedBySession(own);
                for (int i = 0; i < kRuns; ++i) {
                    ExecSql(own, kInsert, {{QStringLiteral(":u"), user}, {QStringLiteral(":d"), QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'))}});
                    const QStringList rights = rightsOf(own, user);
                    if (rights.size() != i + 1 || rights.last() != QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')))
                        ++wrong;
                }
                prepared += static_cast<int>(preparedBySession(own) - before);
                ForgetPreparedStatements(own);
                own.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (int i = 0; i < kRuns; ++i) {
        ExecSql(db, kInsert, {{QStringLiteral(":u"), QStringLiteral("main")}, {QStringLiteral(":d"), QString::number(i)}});
        if (rightsOf(db, QStringLiteral("main")).size() != i + 1)
            ++wrong;
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(prepared.load(), 2 * kThreads);
    SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM droits"));
    q.exec();
    q.next();
    EXPECT_EQ(q.value(0).toInt(), (kThreads + 1) * kRuns);
}

} // namespace

// A kept statement of a table another session altered since (a column added, then
// dropped) runs again with the table as it is now: it is prepared afresh, and no error
// reaches the caller.
TEST_F(PreparedStatements, AKeptStatementOfATableAlteredByAnotherSessionRunsAsTheTableIsNow)
{
    const QSqlDatabase db = dm.YearSQLConnection();
    test::runSql(YearDatabaseName(year), QStringLiteral("DROP TABLE IF EXISTS altered; CREATE TABLE altered (id INT "
                                                        "PRIMARY KEY, a VARCHAR(10)); INSERT INTO altered VALUES (1, 'x');"));
    const QString all = QStringLiteral("SELECT * FROM altered WHERE id = :id");
    const auto columns = [&] {
        SqlQuery q(db, all);
        q.bind(QStringLiteral(":id"), 1).exec();
        EXPECT_TRUE(q.next());
        QStringList names;
        for (int i = 0; i < q.record().count(); ++i)
            names.append(q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString());
        return names.join(QLatin1Char(','));
    };
    EXPECT_EQ(columns(), QStringLiteral("id=1,a=x"));
    EXPECT_EQ(columns(), QStringLiteral("id=1,a=x")); // kept
    test::runSql(YearDatabaseName(year), QStringLiteral("ALTER TABLE altered ADD COLUMN b INT NOT NULL DEFAULT 7;"));
    EXPECT_EQ(failure([&] { EXPECT_EQ(columns(), QStringLiteral("id=1,a=x,b=7")); }).toStdString(), "");
    EXPECT_EQ(columns(), QStringLiteral("id=1,a=x,b=7"));
    test::runSql(YearDatabaseName(year), QStringLiteral("ALTER TABLE altered DROP COLUMN a;"));
    EXPECT_EQ(failure([&] { EXPECT_EQ(columns(), QStringLiteral("id=1,b=7")); }).toStdString(), "");
    test::runSql(YearDatabaseName(year), QStringLiteral("ALTER TABLE altered MODIFY b VARCHAR(20) NOT NULL DEFAULT 'sept';"
                                                        "UPDATE altered SET b = 'sept';"));
    EXPECT_EQ(failure([&] { EXPECT_EQ(columns(), QStringLiteral("id=1,b=sept")); }).toStdString(), "");
    test::runSql(YearDatabaseName(year), QStringLiteral("DROP TABLE altered;"));
}

// A statement may outlive its connection (a list's model destroyed after the connection
// was removed): destroying it, or preparing it again, neither crashes nor keeps anything.
TEST_F(PreparedStatements, AStatementOutlivingItsConnectionEndsQuietly)
{
    const QString name = QStringLiteral("prep_outlived");
    std::unique_ptr<SqlQuery> kept;
    std::unique_ptr<SqlQuery> reprepared;
    {
        QSqlDatabase own = openOwn(name, year);
        ASSERT_TRUE(own.isOpen());
        kept = std::make_unique<SqlQuery>(own, kRightsOf);
        kept->bind(QStringLiteral(":u"), QStringLiteral("x")).exec();
        reprepared = std::make_unique<SqlQuery>(own, kRightsOf);
        reprepared->bind(QStringLiteral(":u"), QStringLiteral("y")).exec();
        own.close();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_FALSE(failure([&] { reprepared->prepare(kRightsOf); }).isEmpty());
    reprepared.reset();
    kept.reset();
}
