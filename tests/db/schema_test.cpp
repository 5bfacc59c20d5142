// The installation's DDL, its seed rows and the demo school, loaded into databases of
// this suite's own on the private server and read back through a real connection.

#include "data/errors.h"
#include "data/sqlquery.h"
#include "support/testenv.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <iterator>
#include <gtest/gtest.h>

using parlo::SqlQuery;
using namespace parlo::test;

namespace {

// Creates databases on the test server, then checks with plain SQL what their schema accepts, what
// rows they start with and whether the demo data holds together. Each database name carries the
// suite's name and a tag, and must come out the same wherever it is created, opened and dropped. A
// database has to exist before a Connection to it is built. The year tests share one database, so
// rows written by one remain for those after it, while the central and demo tests create and drop
// their own.
QString dbName(const char* tag) { return QStringLiteral("t_") + suiteName() + QLatin1Char('_') + QLatin1String(tag); }

// One connection to one database, closed and removed with the object.
class Connection {
public:
    // Qt's registry of connections is keyed by name, and this name derives from the database
    // alone, so only one Connection per database may live at a time: a second would replace the
    // first one's entry. A failed open throws with the driver's text, so a test never runs on a
    // closed connection.
    explicit Connection(const QString& database)
        : m_name(QStringLiteral("schema_test_") + database)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(server().host);
        db.setPort(server().port);
        db.setUserName(server().user);
        db.setPassword(server().password);
        db.setDatabaseName(database);
        if (!db.open())
            throw parlo::DatabaseError(db.lastError().text());
    }
    ~Connection()
    {
        // The false argument keeps Qt from reopening the connection just to close it. The handle
        // is a temporary that is gone before the next statement, because removeDatabase expects no
        // handle or query to be still using the connection.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Looked up by name at each call instead of being kept as a member, since a member would still
    // be alive when the destructor removes the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // First column of the first row, as text.
    QString scalar(const QString& sql) const
    {
        // No row and a NULL value both come back as an empty string, so a comparison with "0" also
        // proves that the row exists.
        SqlQuery q(db(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Text that is not a number, the empty string included, gives 0; meant for COUNT(*) queries,
    // which return one row even on an empty table.
    int count(const QString& sql) const { return scalar(sql).toInt(); }

private:
    QString m_name;
};

// Loads the demo generator for one school year (1 = 2025/2026, 2 = 2026/2027).
void loadDemoYear(const QString& database, int yearIndex)
{
    // ASSERT_TRUE needs a function returning void, and it leaves this helper only: the failure is
    // recorded, but the calling test goes on.
    QFile file(sourceDir() + QStringLiteral("/db/demo/demo_year.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A user variable lives as long as its session, so the SET travels in the same text as the
    // script that reads it. For index 2 the text begins with "SET @demo_year_index = 2;".
    runSql(database, QStringLiteral("SET @demo_year_index = %1;\n").arg(yearIndex) + QString::fromUtf8(file.readAll()));
}

} // namespace

TEST(CentralSchema, YearCodeIsAKey)
{
    const QString central = dbName("central");
    createCentralDatabase(central);
    const QString insert = QStringLiteral("INSERT INTO annee_scolaire (code, active) VALUES ('2024/2025', '1');");
    runSql(central, insert);
    // The same statement has just succeeded, so the refusal comes from the repeated code and not
    // from bad SQL. EXPECT rather than ASSERT lets the test go on to drop its database.
    EXPECT_THROW(runSql(central, insert), std::runtime_error);
    dropDatabase(central);
}

// The database is made once for the whole suite, while each test gets its own fixture object and
// so its own connection, opened after the set-up and closed before the database is dropped.
class YearSchema : public ::testing::Test {
protected:
    static void SetUpTestSuite() { createInstalledYearDatabase(dbName("year")); }
    static void TearDownTestSuite() { dropDatabase(dbName("year")); }
    Connection conn{dbName("year")};
};

// Counts all the parameters at the end, so it has to run before the test that inserts
// PARLO_TEST_NEW into the shared database. GoogleTest keeps the order of declaration within a
// suite unless told to shuffle.
TEST_F(YearSchema, EveryCatalogueParameterIsPresentOnceWithItsTypeAndDefault)
{
    struct Expected {
        const char* name;
        const char* type;
        const char* value;
    };
    const Expected catalogue[] = {
        {"PARLO_SMS_API_BASE_URL", "CH", ""},
        {"PARLO_SMS_API_USER_NAME", "CH", ""},
        {"PARLO_SMS_API_PASSWORD", "CH", ""},
        {"PARLO_SMS_API_SEND_FULL_FEATURED_TEXTUAL_PATH", "CH", "/api/bulksms/send"},
        {"PARLO_SMS_API_LOG_PATH", "CH", "/api/bulksms/status"},
        {"PARLO_SMS_SENDER_NAME", "CH", "KOLVAR"},
        {"PARLO_TRUNC_LONG_SMS", "B", "0"},
        {"PARLO_SMS_TTL", "E", "5"},
        {"PARLO_MAX_MESSAGES_PER_BULK", "E", "1000"},
        {"PARLO_MIN_STATUS_CHECK_DELAY", "E", "120"},
        {"PARLO_HTTP_TIMEOUT", "E", "60"},
        {"PARLO_PHONE_NUMBER_LENGTH", "E", "9"},
        {"PARLO_AGENT_MAY_SEND", "B", "0"},
        {"PARLO_AGENT_LAST_RUN", "CH", ""},
        {"PARLO_AGENT_INTERVAL", "E", ""},
        {"PARLO_PHONE_COUNTRY_CODE", "CH", "237"},
        {"PARLO_WHATSAPP_API_BASE_URL", "CH", ""},
        {"PARLO_WHATSAPP_API_TOKEN", "CH", ""},
        {"PARLO_WHATSAPP_END_ACCOUNT_REF", "CH", ""},
        {"PARLO_WHATSAPP_MAX_MESSAGES_PER_BULK", "E", "1000"},
        {"KOLVAR_SCHOOL_NAME_EN", "CH", ""},
        {"KOLVAR_SCHOOL_DEVISE_FR", "CH", ""},
        {"KOLVAR_SCHOOL_DEVISE_EN", "CH", ""},
        {"KOLVAR_SCHOOL_POBOX", "CH", ""},
        {"KOLVAR_SCHOOL_PHONE_NUMBER", "CH", ""},
        {"KOLVAR_SCHOOL_CITY", "CH", ""},
        {"KOLVAR_LOGO_ETABLISSEMENT", "IM", ""},
        {"REPORT_DISPLAY_LOGO_ON_REPORT", "B", "1"},
        {"CURSA_CANCEL_PAYEMENT_DOUBLE_AUTHENTICATION", "B", ""},
        {"CURSA_CANCEL_PAYEMENT_USER1", "CH", ""},
        {"CURSA_CANCEL_PAYEMENT_USER2", "CH", ""},
        {"PARLO_SEND_WINDOW", "CH", "07:00-20:00"},
    };

    struct Row {
        QString type;
        QString value;
        QString description;
        int copies = 0;
    };
    QMap<QString, Row> rows;
    SqlQuery q(conn.db(), QStringLiteral("SELECT nom, type_param, valeur_text, description FROM parametres"));
    q.exec();
    while (q.next()) {
        // The first sight of a name creates a Row with copies at 0. A name stored twice ends with
        // copies at 2 and the fields of the row read last, and the check for exactly 1 then fails.
        Row& row = rows[q.text(QStringLiteral("nom"))];
        row.type = q.text(QStringLiteral("type_param"));
        row.value = q.text(QStringLiteral("valeur_text"));
        row.description = q.text(QStringLiteral("description"));
        ++row.copies;
    }

    for (const Expected& e : catalogue) {
        SCOPED_TRACE(e.name);
        // Has to stop the test on a missing name: operator[] on this map would insert an empty Row
        // and raise the size compared at the end.
        ASSERT_TRUE(rows.contains(QLatin1String(e.name)));
        const Row& row = rows[QLatin1String(e.name)];
        EXPECT_EQ(row.copies, 1);
        EXPECT_EQ(row.type, QLatin1String(e.type));
        EXPECT_EQ(row.value, QLatin1String(e.value));
        EXPECT_FALSE(row.description.isEmpty());
    }
    // The loop proves that each expected name is stored; equal sizes then prove that no other name
    // is. A parameter added to the installation therefore needs a line in the catalogue above.
    EXPECT_EQ(rows.size(), int(std::size(catalogue)));
}

TEST_F(YearSchema, MessageTypesExistAndTheirMasksUseOnlyTheirOwnFields)
{
    // Ids that must exist. Further types in the table are accepted, since the final check only
    // asks that this set be contained in the one read.
    const QSet<int> dispatched{1, 2, 3, 10, 11, 12, 13, 17, 100, 110};
    QSet<int> present;
    SqlQuery types(conn.db(), QStringLiteral("SELECT id, sms_mask FROM type_sms"));
    types.exec();
    const QRegularExpression placeholder(QStringLiteral("\\$\\{([a-zA-Z0-9_])+\\}"));
    while (types.next()) {
        const int id = types.value(0).toInt();
        present.insert(id);
        auto it = placeholder.globalMatch(types.text(QStringLiteral("sms_mask")));
        while (it.hasNext()) {
            // Capture 0 is the whole placeholder, with its dollar sign and braces, which is the
            // form compared with the field column. The group sits inside the repetition, so
            // capture 1 would hold just the last character: "R" for ${MONTANT_NET_A_PAYER}.
            const QString field = it.next().captured(0);
            SCOPED_TRACE(QStringLiteral("type %1, %2").arg(id).arg(field).toStdString());
            SqlQuery linked(conn.db(), QStringLiteral("SELECT COUNT(*) FROM sms_field_mask f "
                                                      "JOIN sms_field_mask_type_sms l ON l.id_sms_field_mask = f.id "
                                                      "WHERE f.field = :field AND l.id_type_sms = :type"));
            linked.bind(QStringLiteral(":field"), field).bind(QStringLiteral(":type"), id).exec();
            ASSERT_TRUE(linked.next());
            // 0 means that the field is unknown or not linked to this type; 2 or more means that
            // the field or its link is stored twice.
            EXPECT_EQ(linked.value(0).toInt(), 1);
        }
    }
    EXPECT_TRUE(present.contains(dispatched)) << "missing message types";
}

TEST_F(YearSchema, NewMessageIsNotSentAndNewParameterIsNotListed)
{
    // The insert leaves out the sent column, so the value read back is the column's default; the
    // parameter below does the same with display.
    parlo::ExecSql(conn.db(), QStringLiteral("INSERT INTO messages (id, content) VALUES ('20240101000000000-0001', 'x')"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT sent FROM messages WHERE id = '20240101000000000-0001'")), QStringLiteral("0"));

    parlo::ExecSql(conn.db(), QStringLiteral("INSERT INTO parametres (nom, valeur_text, description, type_param) "
                                             "VALUES ('PARLO_TEST_NEW', 'v', 'd', 'CH')"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT display FROM parametres WHERE nom = 'PARLO_TEST_NEW'")), QStringLiteral("0"));
}

TEST_F(YearSchema, UniqueKeysRefuseDuplicates)
{
    // Only the key repeats in the first statement: the installation stores PARLO_SMS_TTL with 5,
    // and the 7 here shows that another value does not make the row acceptable.
    const char* statements[] = {
        "INSERT INTO parametres (nom, valeur_text, type_param) VALUES ('PARLO_SMS_TTL', '7', 'E')",
        "INSERT INTO whatsapp_template (template_name, param_count) VALUES ('tovia_student_absent', 3)",
    };
    // Puts the template in place first, outside any EXPECT_THROW, so that the second statement has
    // a row to collide with.
    parlo::ExecSql(conn.db(), QStringLiteral("INSERT INTO whatsapp_template (template_name, param_count) "
                                             "VALUES ('tovia_student_absent', 3)"));
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(parlo::ExecSql(conn.db(), QLatin1String(sql)), parlo::DatabaseError);
    }
}

TEST_F(YearSchema, AccentedAndFourByteTextsRoundTrip)
{
    // The last character lies beyond U+FFFF: four bytes in UTF-8, two code units in a QString. It
    // survives only if both the connection and the columns use a four-byte character set. The text
    // is bound rather than pasted into the SQL, as its apostrophe would end the literal.
    const QString text = QStringLiteral("Élève N'GONO – reçu à 9h ✓ \U0001F600");
    parlo::ExecSql(conn.db(), QStringLiteral("INSERT INTO contact (name) VALUES (:t)"), {{QStringLiteral(":t"), text}});
    parlo::ExecSql(conn.db(), QStringLiteral("INSERT INTO messages (id, content) VALUES ('utf8', :t)"),
                   {{QStringLiteral(":t"), text}});
    parlo::ExecSql(conn.db(), QStringLiteral("INSERT INTO journal (utilisateur, libelle) VALUES (:t, :t2)"),
                   {{QStringLiteral(":t"), text}, {QStringLiteral(":t2"), text}});

    // The insert gave no id, so the newest row is taken as the one just written; the message is
    // found by the id chosen for it.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT name FROM contact ORDER BY id DESC LIMIT 1")), text);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT content FROM messages WHERE id = 'utf8'")), text);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT libelle FROM journal ORDER BY id DESC LIMIT 1")), text);
}

// The demo school: two years loaded, checked for the shapes the screens and messages meet.
TEST(DemoSchool, LoadsBothYearsConsistently)
{
    const QString central = dbName("demo_kolvar");
    const QString years[] = {dbName("demo_2025_2026"), dbName("demo_2026_2027")};
    createCentralDatabase(central);
    runSqlFile(central, sourceDir() + QStringLiteral("/db/demo/demo_central.sql"));
    for (int i = 0; i < 2; ++i) {
        createYearDatabase(years[i]);
        // The generator counts years from 1 and the array from 0: years[0], named for 2025/2026,
        // is loaded with index 1.
        loadDemoYear(years[i], i + 1);
    }

    {
        Connection c(central);
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM annee_scolaire")), 2);
        // GROUP_CONCAT joins the codes of all active years, so one comparison also catches a
        // second active year ("2025/2026,2026/2027" in some order) and none at all (NULL, read as
        // empty).
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT GROUP_CONCAT(code) FROM annee_scolaire WHERE active = '1'")),
                  QStringLiteral("2026/2027"));
    }

    // Rows that must have a partner row: none may be orphaned, in either year.
    const char* orphans[] = {
        "SELECT COUNT(*) FROM eleve e LEFT JOIN personne p ON p.mat = e.mat WHERE p.mat IS NULL",
        "SELECT COUNT(*) FROM eleve e LEFT JOIN classe c ON c.code = e.idclasse WHERE c.code IS NULL",
        "SELECT COUNT(*) FROM classe c LEFT JOIN niveau n ON n.code = c.niv WHERE n.code IS NULL",
        "SELECT COUNT(*) FROM versement v LEFT JOIN recu r ON r.numero = v.numero_recu WHERE r.numero IS NULL",
        "SELECT COUNT(*) FROM versement v LEFT JOIN tranche_eleve t ON t.id = v.id_tranche_eleve WHERE t.id IS NULL",
        "SELECT COUNT(*) FROM moyenne_seq m LEFT JOIN eleve e ON e.mat = m.eleve WHERE e.mat IS NULL",
        "SELECT COUNT(*) FROM sms s LEFT JOIN messages m ON m.id = s.msg_id WHERE m.id IS NULL",
        "SELECT COUNT(*) FROM sms_group g LEFT JOIN type_sms t ON t.id = g.id_type_sms WHERE t.id IS NULL",
        "SELECT COUNT(*) FROM contactgroup cg LEFT JOIN contact c ON c.id = cg.contact_id WHERE c.id IS NULL",
    };
    for (const QString& year : years) {
        Connection c(year);
        for (const char* sql : orphans) {
            SCOPED_TRACE((year + QLatin1Char(' ') + QLatin1String(sql)).toStdString());
            // A row whose link is NULL counts as an orphan too, because the join finds no partner
            // for it: a student without a class fails here.
            EXPECT_EQ(c.count(QLatin1String(sql)), 0);
        }
        // Empty tables would pass all the orphan checks with 0, so a real number of students is
        // required as well.
        EXPECT_GT(c.count(QStringLiteral("SELECT COUNT(*) FROM eleve")), 500);
    }

    Connection active(years[1]);
    const int students = active.count(QStringLiteral("SELECT COUNT(*) FROM eleve"));
    EXPECT_GE(students, 1100);
    EXPECT_LE(students, 1300);

    // Every phone shape the messages must cope with is present among the students.
    const char* shapes[] = {
        "p.tel REGEXP '^6[0-9]{8}$'",
        "p.tel REGEXP '^[0-9]{8}$'",
        "p.tel REGEXP '[A-Za-z]'",
        "p.tel LIKE '+237%'",
        "CHAR_LENGTH(TRIM(p.tel)) <> CHAR_LENGTH(p.tel)",
        "p.tel REGEXP '^6[0-9]? [0-9 ]+$'",
        "p.tel = ''",
        "p.tel IS NULL",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        // Each shape is a bare condition on the alias p, completed by this query. The spaced form
        // allows at most one digit between the 6 and the first space: "6 99 00 00 01" matches,
        // "699 00 00 01" does not. Empty and NULL are separate shapes because = '' does not match
        // NULL in SQL.
        EXPECT_GT(active.count(QStringLiteral("SELECT COUNT(*) FROM eleve e JOIN personne p ON p.mat = e.mat WHERE ")
                               + QLatin1String(shape)),
                  0);
    }
    // The inner query keeps one row per number held by several students, so the result counts
    // shared numbers and not students: three students on one number give 1.
    EXPECT_GT(active.count(QStringLiteral("SELECT COUNT(*) FROM (SELECT p.tel FROM eleve e JOIN personne p ON p.mat = e.mat "
                                          "WHERE p.tel REGEXP '^6[0-9]{8}$' GROUP BY p.tel HAVING COUNT(*) > 1) x")),
              0)
        << "no siblings share a phone";
    EXPECT_GT(active.count(QStringLiteral("SELECT COUNT(*) FROM eleve WHERE exclu = '1'")), 0);
    EXPECT_GT(active.count(QStringLiteral("SELECT COUNT(*) FROM moyenne_seq WHERE moyenne < 0")), 0);

    // The server computes the digest, so the row matches only if pass holds the SHA-1 of the
    // password in hexadecimal, not its plain text.
    EXPECT_EQ(active.count(QStringLiteral("SELECT COUNT(*) FROM utilisateur WHERE login = 'admin' AND pass = SHA1('admin') "
                                          "AND etat = '1' AND is_enseignant = '0'")),
              1);
    EXPECT_EQ(active.count(QStringLiteral("SELECT COUNT(*) FROM droits WHERE utilisateur = 'admin' "
                                          "AND droit = 'CONSULTER_LES_ARCHIVES'")),
              1);
    EXPECT_EQ(active.count(QStringLiteral("SELECT COUNT(*) FROM droits WHERE utilisateur = 'secretaire' "
                                          "AND droit = 'CONSULTER_LES_ARCHIVES'")),
              0);
    // In LIKE a bare underscore stands for any one character. The C++ literal's double backslash
    // reaches the server as a single one, which makes the underscore literal, so only names
    // starting with demo_tmp_ count as working tables left behind.
    EXPECT_EQ(active.count(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                          "WHERE table_schema = DATABASE() AND table_name LIKE 'demo\\_tmp\\_%'")),
              0);

    dropDatabase(central);
    for (const QString& year : years)
        dropDatabase(year);
}
