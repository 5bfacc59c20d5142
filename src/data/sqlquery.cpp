#include "data/sqlquery.h"

#include "data/maindatamodule.h"
#include "data/statementcounter.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SqlQuery)
};
} // namespace

bool IsConnectionLost(const QString& nativeCode)
{
    // 5013 and 5014: the MariaDB client library's failures to read from or write to the
    // link (a server gone in the middle of a long statement); 2026: the same on an
    // encrypted link (cut or reset under the encryption).
    static const QStringList lost{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                  QStringLiteral("1927"), QStringLiteral("5013"), QStringLiteral("5014"),
                                  QStringLiteral("2026")};
    return lost.contains(nativeCode);
}

// The text sent to the server (named values turned into "?") and, per "?", the name of
// the value it stands for (empty for a positional one).
struct SqlQuery::Placeholders {
    QByteArray text;
    QStringList names;
};

// How a result column is read into its buffer and turned into a value.
enum class ColumnKind { Integer, Bits, DateTime, Text };

// The result binds point into these fields, so a Column must stay where it is once readResult()
// has bound it.
struct Column {
    ColumnKind kind = ColumnKind::Text;
    QMetaType type;
    std::vector<char> buffer;
    // The full length of the current value as the library reports it. It can exceed the buffer, so
    // readers take the smaller of the two.
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
    unsigned long bitLength = 0;
};

// One statement prepared on the server for one link, with the buffers of its result.
struct SqlQuery::Statement {
    // mysql_stmt_init gives null when it cannot allocate, so stmt is tested before use.
    explicit Statement(MYSQL* link)
        : stmt(mysql_stmt_init(link))
    {
    }
    ~Statement()
    {
        if (stmt) {
            mysql_stmt_free_result(stmt);
            // On a link still open this tells the server to drop it (no answer is awaited);
            // on a link closed since, the statement was detached from it and is only freed.
            mysql_stmt_close(stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Closing a link sets the mysql pointer of its statements to null. The test of link itself
    // matters then: without it, a detached statement and an absent link would compare equal.
    bool belongsTo(const MYSQL* link) const { return stmt && stmt->mysql == link && link; }

    MYSQL_STMT* stmt;
    std::vector<Column> columns;
    std::vector<MYSQL_BIND> resultBinds;
};

namespace {
// Counts attempted runs: exec() adds one before its checks, so failed runs are included.
std::atomic<quint64> g_executed{0};

// Statements kept prepared per connection, most recently given back first; the least
// recently used goes when one more comes back. Bounded, so that the server's prepared
// statements (max_prepared_stmt_count, 16,382 by default, counts those of every client)
// stay few: a send, a poll or a generation uses about twenty statements on the year
// connection, and with two connections per workstation some three hundred workstations
// fit. A statement met again after it went is prepared and run in one exchange, as at its
// first use. A text of a statement made for one batch of rows (hundreds of values) is not
// kept at all.
constexpr std::size_t kKeptPerConnection = 24;
// Compared with the size of the caller's text, before its named values are shortened to "?".
constexpr qsizetype kLongestKeptText = 8192;

// The key is the caller's exact text: a difference of one space or of letter case makes another
// statement. The parsed places travel with it, so a reuse skips the parsing too.
struct KeptStatement {
    QString sql;
    std::shared_ptr<const SqlQuery::Placeholders> placeholders;
    std::unique_ptr<SqlQuery::Statement> statement;
};

class KeptStatements {
public:
    static KeptStatements& instance()
    {
        // Never destroyed: connections removed before the end have dropped theirs, and a
        // statement must not outlive the client library at exit.
        static KeptStatements* kept = new KeptStatements;
        return *kept;
    }

    // The number of times the driver's statements were dropped: a statement prepared
    // before a drop (its connection closed or opened again since) is not given back.
    quint64 generation(const QSqlDriver* driver)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_byDriver.find(driver);
        // An unknown driver counts as generation 0, the number a new Connection starts with, so
        // the first statement given back for it is accepted.
        return it == m_byDriver.end() ? 0 : it->second.generation;
    }

    // The statement leaves the list while it is in use, so two queries with the same text never
    // share one: the second finds nothing and prepares its own. The generation is read under the
    // same lock as the search and therefore matches the statement taken.
    std::optional<KeptStatement> take(const QSqlDriver* driver, const QString& sql, quint64& generation)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_byDriver.find(driver);
        if (it == m_byDriver.end()) {
            generation = 0;
            return std::nullopt;
        }
        generation = it->second.generation;
        std::list<KeptStatement>& kept = it->second.statements;
        for (auto s = kept.begin(); s != kept.end(); ++s) {
            if (s->sql == sql) {
                KeptStatement taken = std::move(*s);
                kept.erase(s);
                return taken;
            }
        }
        return std::nullopt;
    }

    void give(const QSqlDriver* driver, KeptStatement&& statement, quint64 generation)
    {
        // Both holders are declared before the lock's block, so whatever they receive is destroyed
        // after the mutex is released.
        std::list<KeptStatement> evicted;
        KeptStatement late;
        {
            const std::lock_guard lock(m_mutex);
            auto it = m_byDriver.find(driver);
            if (it == m_byDriver.end()) {
                // The signal is connected once, when the entry is made. By the time it fires the
                // driver is being destroyed, so the pointer serves as a key only and must not be
                // dereferenced.
                it = m_byDriver.emplace(driver, Connection()).first;
                // A driver goes with its connection: its statements go with it.
                QObject::connect(driver, &QObject::destroyed, [driver] { instance().remove(driver); });
            }
            Connection& connection = it->second;
            // For example, a query prepared at generation 0 is still open when an ALTER raises the
            // number to 1. Given back with 0, its statement is closed instead of kept.
            if (connection.generation != generation) {
                late = std::move(statement);
            } else {
                // The newest goes to the front and the excess leaves from the back. One give adds
                // one entry, so 97 is the most the list reaches before it falls back to 96. A text
                // may appear twice when two queries ran it at the same time.
                connection.statements.push_front(std::move(statement));
                if (connection.statements.size() > kKeptPerConnection)
                    evicted.splice(evicted.begin(), connection.statements, std::prev(connection.statements.end()));
            }
        }
        // Closed outside the lock: closing a statement writes to its connection.
    }

    void forget(const QSqlDriver* driver)
    {
        std::list<KeptStatement> dropped;
        {
            const std::lock_guard lock(m_mutex);
            const auto it = m_byDriver.find(driver);
            if (it == m_byDriver.end())
                return;
            // Swapped out under the lock and destroyed after it, because closing a statement
            // writes to its connection.
            dropped.swap(it->second.statements);
            // Raised even when the list was empty: statements in use by live queries are not in
            // it, and this number is what refuses them later.
            ++it->second.generation;
        }
    }

    int count(const QSqlDriver* driver)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_byDriver.find(driver);
        return it == m_byDriver.end() ? 0 : static_cast<int>(it->second.statements.size());
    }

private:
    struct Connection {
        std::list<KeptStatement> statements; // most recently given back first
        quint64 generation = 0;
    };

    // Unlike forget(), this erases the entry with its generation, because a later driver may be
    // allocated at the same address and has to start afresh.
    void remove(const QSqlDriver* driver)
    {
        Connection gone;
        {
            const std::lock_guard lock(m_mutex);
            const auto it = m_byDriver.find(driver);
            if (it == m_byDriver.end())
                return;
            gone = std::move(it->second);
            m_byDriver.erase(it);
        }
    }

    std::mutex m_mutex;
    std::unordered_map<const QSqlDriver*, Connection> m_byDriver;
};

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Whether the statement's first word (after blanks, and after opening brackets and blanks
// when they are skipped) is one of the keywords, in any letter case. Read without a regular
// expression: Qt's matcher keeps a stack per thread, and in the Windows build (mingw-w64) a
// thread's own storage is freed before that stack is given back as the thread ends, so a
// thread other than the main one that ran a statement crashed at its end.
bool startsWithKeyword(const QString& sql, std::initializer_list<const char*> keywords, bool skipBrackets)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n && sql.at(i).isSpace())
        ++i;
    if (skipBrackets) {
        while (i < n && sql.at(i) == QLatin1Char('('))
            ++i;
        while (i < n && sql.at(i).isSpace())
            ++i;
    }
    qsizetype end = i;
    while (end < n && isNameChar(sql.at(end)))
        ++end;
    const QStringView word = QStringView(sql).mid(i, end - i);
    for (const char* keyword : keywords) {
        if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Statements that change the database's structure: the statements kept for the
// connection may describe columns that changed, so they are all dropped after one.
bool changesStructure(const QString& sql)
{
    return startsWithKeyword(sql, {"ALTER", "CREATE", "DROP", "RENAME", "TRUNCATE"}, false);
}

// Statements that only read: running one again has no effect but its result.
bool onlyReads(const QString& sql) { return startsWithKeyword(sql, {"SELECT", "WITH", "SHOW", "VALUES"}, true); }

// Turns ":name" values into "?" outside quoted texts and names, as Qt does for a driver
// without named values; a backslash inside quotes escapes the next character, as the
// server reads it.
std::shared_ptr<const SqlQuery::Placeholders> parsePlaceholders(const QString& sql)
{
    // For example, "a = :id AND b = ? AND c = ':x'" becomes "a = ? AND b = ? AND c = ':x'" with
    // the names ":id" and "". The quoted ":x" stays as it is and adds no place.
    auto result = std::make_shared<SqlQuery::Placeholders>();
    QString text;
    text.reserve(sql.size());
    QChar quote;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            text += c;
            // The escaped character is copied along with its backslash, so the quote in \' does
            // not end the text. Between backticks a backslash is an ordinary character, hence the
            // exception.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < n) {
                text += sql.at(i + 1);
                i += 2;
                continue;
            }
            // A doubled quote needs no case of its own: in 'it''s' the second quote closes the
            // text and the third opens it again, and the copy comes out the same.
            if (c == quote)
                quote = QChar();
            ++i;
        } else if (c == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n
                   && isNameChar(sql.at(i + 1))) {
            // The colon stays part of the stored name, which is what bind() compares. "::" and
            // ":=" start no name, since the colon must not follow another one and must be followed
            // by a name character.
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            result->names.append(sql.mid(i, end - i));
            text += QLatin1Char('?');
            i = end;
        } else {
            // The empty name marks a positional place, which addBind() looks for. Names and
            // question marks must stay equal in number and order, as the values are sent by
            // position.
            if (c == QLatin1Char('?'))
                result->names.append(QString());
            else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                quote = c;
            text += c;
            ++i;
        }
    }
    result->text = text.toUtf8();
    return result;
}

MYSQL* linkOf(const QSqlDriver* driver)
{
    // A closed connection gives null here, and so does a driver whose handle is of another type.
    // The type is checked before the cast below, which would otherwise read foreign memory as a
    // link.
    if (!driver || !driver->isOpen())
        return nullptr;
    const QVariant handle = driver->handle();
    // Qt's MySQL driver hands out its link as "MYSQL*" (named after the structure behind
    // the type by some Qt versions).
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "MYSQL*") != 0 && qstrcmp(handle.typeName(), "st_mysql*") != 0))
        return nullptr;
    // The variant holds the pointer itself, so its data is the address of a MYSQL*, not of the
    // structure.
    return *static_cast<MYSQL* const*>(handle.constData());
}

QSqlError statementError(MYSQL_STMT* stmt, const char* what)
{
    return QSqlError(QString::fromLatin1(what), QString::fromUtf8(mysql_stmt_error(stmt)), QSqlError::StatementError,
                     QString::number(mysql_stmt_errno(stmt)));
}

// Whether a value goes to the server as NULL: a null or invalid value of its type.
bool isNullValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    // In Qt 6 a QVariant holding a null QString is not itself null, so the value inside is asked.
    // An empty string that is not null passes as '' and not as NULL.
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(value.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(value.constData())->isValid();
    default:
        return false;
    }
}

// The bound values in the client library's form, alive for one run.
class ParameterBuffers {
public:
    explicit ParameterBuffers(const QVariantList& values)
        : m_binds(values.size())
        , m_nulls(values.size())
        , m_values(values)
    {
        // Room for every value is reserved first because binds keep the addresses of entries in
        // m_times: a reallocation halfway would leave the earlier ones dangling.
        m_times.reserve(values.size());
        m_texts.reserve(values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            set(m_binds[i], m_nulls[i], m_values[i]);
    }
    MYSQL_BIND* binds() { return m_binds.empty() ? nullptr : m_binds.data(); }

private:
    void set(MYSQL_BIND& bind, my_bool& isNull, QVariant& value)
    {
        std::memset(&bind, 0, sizeof bind);
        // The library reads this flag through the pointer at execution. When it is set the
        // buffer's content is ignored, so the cases below need no branch for null.
        isNull = isNullValue(value) ? 1 : 0;
        bind.is_null = &isNull;
        // Points into this object's own copy of the value. Numbers are read from there in place,
        // so m_values must not change before the run is over.
        void* data = value.data();
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            m_texts.push_back(value.toByteArray());
            bind.buffer_type = MYSQL_TYPE_BLOB;
            // The bytes are bound with their length, so zero bytes inside them are sent too.
            bind.buffer = m_texts.back().data();
            bind.buffer_length = static_cast<unsigned long>(m_texts.back().size());
            break;
        }
        case QMetaType::QTime:
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            MYSQL_TIME& t = m_times.emplace_back();
            // Parts that the type lacks stay zero, such as the year of a QTime or the hour of a
            // QDate.
            std::memset(&t, 0, sizeof t);
            const int type = value.typeId();
            const QDate date = type == QMetaType::QTime ? QDate() : value.toDate();
            const QTime time = type == QMetaType::QDate ? QTime() : value.toTime();
            if (type != QMetaType::QTime) {
                t.year = static_cast<unsigned>(date.year());
                t.month = static_cast<unsigned>(date.month());
                t.day = static_cast<unsigned>(date.day());
            }
            if (type != QMetaType::QDate) {
                t.hour = static_cast<unsigned>(time.hour());
                t.minute = static_cast<unsigned>(time.minute());
                t.second = static_cast<unsigned>(time.second());
                // Milliseconds become microseconds: 250 ms is sent as 250000.
                t.second_part = static_cast<unsigned long>(time.msec()) * 1000;
            }
            bind.buffer_type = type == QMetaType::QTime   ? MYSQL_TYPE_TIME
                               : type == QMetaType::QDate ? MYSQL_TYPE_DATE
                                                          : MYSQL_TYPE_DATETIME;
            t.time_type = type == QMetaType::QTime   ? MYSQL_TIMESTAMP_TIME
                          : type == QMetaType::QDate ? MYSQL_TIMESTAMP_DATE
                                                     : MYSQL_TIMESTAMP_DATETIME;
            bind.buffer = &t;
            bind.buffer_length = sizeof t;
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
            bind.buffer_type = MYSQL_TYPE_LONG;
            bind.buffer = data;
            bind.buffer_length = sizeof(int);
            // Without this mark the same bits would be read as signed: 3000000000 would reach the
            // server as -1294967296.
            bind.is_unsigned = value.typeId() == QMetaType::UInt;
            break;
        case QMetaType::Bool:
            bind.buffer_type = MYSQL_TYPE_TINY;
            bind.buffer = data;
            bind.buffer_length = sizeof(bool);
            break;
        case QMetaType::Double:
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = data;
            bind.buffer_length = sizeof(double);
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = data;
            bind.buffer_length = sizeof(qint64);
            bind.is_unsigned = value.typeId() == QMetaType::ULongLong;
            break;
        default: {
            // QString and the types without a case above go as UTF-8 text. A type that QVariant
            // cannot turn into a string is sent as an empty text.
            m_texts.push_back(value.toString().toUtf8());
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = m_texts.back().data();
            bind.buffer_length = static_cast<unsigned long>(m_texts.back().size());
            break;
        }
        }
    }

    std::vector<MYSQL_BIND> m_binds;
    std::vector<my_bool> m_nulls;
    QVariantList m_values; // copies the binds point into
    std::vector<MYSQL_TIME> m_times;
    std::vector<QByteArray> m_texts;
};

// The type a column's values take, as Qt's MySQL driver gives them.
QMetaType columnType(enum_field_types type, unsigned flags)
{
    const bool isUnsigned = flags & UNSIGNED_FLAG;
    switch (type) {
    case MYSQL_TYPE_TINY:
        return QMetaType(isUnsigned ? QMetaType::UChar : QMetaType::Char);
    case MYSQL_TYPE_SHORT:
        return QMetaType(isUnsigned ? QMetaType::UShort : QMetaType::Short);
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return QMetaType(isUnsigned ? QMetaType::UInt : QMetaType::Int);
    case MYSQL_TYPE_YEAR:
        return QMetaType(QMetaType::Int);
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_LONGLONG:
        return QMetaType(isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong);
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        // Decimals become double as well, so digits past about the fifteenth significant one are
        // rounded. readResult() fetches these columns as text and columnValue() parses them.
        return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE:
        return QMetaType(QMetaType::QDate);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType(QMetaType::QDateTime);
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
        // TEXT and BLOB columns arrive under the same type codes, and this flag is what separates
        // text from raw bytes.
        return QMetaType((flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString);
    default: // TIME (its range passes a day), ENUM, SET and the rest: as text
        return QMetaType(QMetaType::QString);
    }
}

bool isIntegerType(int id)
{
    // Must list the integer types that columnType() returns: one left out would be fetched as text
    // and come back from columnValue() as a string.
    return id == QMetaType::Char || id == QMetaType::UChar || id == QMetaType::Short || id == QMetaType::UShort
        || id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong || id == QMetaType::ULongLong;
}

QVariant columnValue(const Column& c)
{
    // A NULL keeps its column's type: the variant is null, yet it still tells the type and
    // converts to 0 or an empty text.
    if (c.isNull)
        return QVariant(c.type);
    switch (c.kind) {
    case ColumnKind::Integer: {
        // readResult() fetches integers of any width into 8 bytes. An unsigned value above the
        // signed range looks negative in v, and the cast restores it: 18446744073709551615 is held
        // as -1 and comes back whole.
        qint64 v = 0;
        std::memcpy(&v, c.buffer.data(), sizeof v);
        switch (c.type.id()) {
        case QMetaType::Char:
            // TINYINT values come out as int or uint, although a NULL in the same column carries
            // the narrower type.
            return QVariant(static_cast<int>(v));
        case QMetaType::UChar:
            return QVariant(static_cast<uint>(v));
        case QMetaType::Short:
            return QVariant::fromValue(static_cast<short>(v));
        case QMetaType::UShort:
            return QVariant::fromValue(static_cast<ushort>(v));
        case QMetaType::Int:
            return QVariant(static_cast<int>(v));
        case QMetaType::UInt:
            return QVariant(static_cast<uint>(v));
        case QMetaType::ULongLong:
            return QVariant(static_cast<qulonglong>(v));
        default:
            return QVariant(static_cast<qlonglong>(v));
        }
    }
    case ColumnKind::Bits: {
        quint64 v = 0;
        // The bytes come highest first: 0x02 0x01 gives (2 << 8) | 1 = 513. Eight bytes hold the
        // widest BIT column, so nothing is shifted out.
        const unsigned long bytes = std::min<unsigned long>(c.length, c.buffer.size());
        for (unsigned long i = 0; i < bytes; ++i)
            v = (v << 8) | static_cast<quint8>(c.buffer[i]);
        return QVariant::fromValue(v);
    }
    case ColumnKind::DateTime: {
        MYSQL_TIME t;
        std::memcpy(&t, c.buffer.data(), sizeof t);
        // A zero date such as 0000-00-00 gives an invalid QDate rather than a null column, so a
        // caller that may meet one has to test isValid().
        const QDate date(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day));
        if (c.type.id() == QMetaType::QDate)
            return date;
        // Microseconds are cut to milliseconds, not rounded: 250999 becomes 250.
        const QTime time(static_cast<int>(t.hour), static_cast<int>(t.minute), static_cast<int>(t.second),
                         static_cast<int>(t.second_part / 1000));
        // Built as local time from the digits the server sent, with no change of time zone.
        return QDateTime(date, time);
    }
    case ColumnKind::Text:
        break;
    }
    const unsigned long length = std::min<unsigned long>(c.length, c.buffer.size());
    if (c.type.id() == QMetaType::QByteArray)
        return QByteArray(c.buffer.data(), static_cast<qsizetype>(length));
    const QString text = QString::fromUtf8(c.buffer.data(), static_cast<qsizetype>(length));
    if (c.type.id() == QMetaType::Double) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        // A text that does not parse as a number gives an invalid variant instead of a false 0.
        return ok ? QVariant(number) : QVariant();
    }
    return text;
}

} // namespace

quint64 ExecutedStatements() { return g_executed.load(); }

// Empties the store for this connection. Statements held by live queries are left alone here and
// are checked against the new generation when they are released.
void ForgetPreparedStatements(const QSqlDatabase& db)
{
    if (db.driver())
        KeptStatements::instance().forget(db.driver());
}

quint64 ServerSessionId(const QSqlDatabase& db)
{
    // The number belongs to the server session, so a link opened again has another one. 0 means
    // that no MySQL link is open.
    MYSQL* const link = linkOf(db.driver());
    return link ? static_cast<quint64>(mysql_thread_id(link)) : 0;
}

void SelectDatabase(const QSqlDatabase& db, const QString& name)
{
    MYSQL* const link = linkOf(db.driver());
    if (!link)
        throw DatabaseError(DatabaseErrorMessage(QSqlError(QStringLiteral("The connection is not open"), QString(),
                                                           QSqlError::ConnectionError)),
                            QString());
    KeptStatements::instance().forget(db.driver());
    if (mysql_select_db(link, name.toUtf8().constData()) != 0) {
        const QSqlError error(QStringLiteral("Unable to select the database"), QString::fromUtf8(mysql_error(link)),
                              QSqlError::ConnectionError, QString::number(mysql_errno(link)));
        if (IsConnectionLost(error.nativeErrorCode()))
            TMainDataModule::NoteConnectionLost(db.driver());
        throw DatabaseError(DatabaseErrorMessage(error), error.nativeErrorCode());
    }
}

int PreparedStatementsKept(const QSqlDatabase& db)
{
    return db.driver() ? KeptStatements::instance().count(db.driver()) : 0;
}

int PreparedStatementsKeptAtMost() { return static_cast<int>(kKeptPerConnection); }

SqlQuery::SqlQuery(const QSqlDatabase& db)
    : m_driver(db.driver())
{
}

SqlQuery::SqlQuery(const QSqlDatabase& db, const QString& sql)
    : SqlQuery(db)
{
    // prepare() raises DatabaseError on a closed connection. The delegated constructor has
    // finished by then, so the destructor still runs and finds no statement to release.
    prepare(sql);
}

SqlQuery::SqlQuery(SqlQuery&& other) noexcept
    : m_sql(std::move(other.m_sql))
    , m_placeholders(std::move(other.m_placeholders))
    , m_values(std::move(other.m_values))
    , m_bound(std::move(other.m_bound))
    , m_nextPositional(other.m_nextPositional)
    , m_driver(other.m_driver)
    , m_statement(std::move(other.m_statement))
    , m_failed(other.m_failed)
    , m_keep(other.m_keep)
    , m_generation(other.m_generation)
    , m_columns(std::move(other.m_columns))
    , m_at(other.m_at)
    , m_rows(other.m_rows)
    , m_affected(other.m_affected)
    , m_insertId(std::move(other.m_insertId))
{
}

SqlQuery::~SqlQuery() { release(); }

void SqlQuery::release()
{
    std::unique_ptr<Statement> statement = std::move(m_statement);
    if (!statement || !m_driver)
        return;
    if (statement->stmt)
        mysql_stmt_free_result(statement->stmt);
    if (changesStructure(m_sql)) {
        KeptStatements::instance().forget(m_driver);
        return;
    }
    // Only a statement prepared on the server (a statement is kept here only once a run
    // went through), whose last run succeeded, on the connection's current link, goes back.
    if (!m_failed && m_keep && m_sql.size() <= kLongestKeptText
        && statement->belongsTo(linkOf(m_driver))) {
        KeptStatements::instance().give(m_driver, {m_sql, m_placeholders, std::move(statement)}, m_generation);
    }
}

SqlQuery& SqlQuery::prepare(const QString& sql)
{
    release();
    m_sql = sql;
    m_failed = false;
    m_keep = true;
    m_columns = QSqlRecord();
    m_at = -1;
    m_rows = -1;
    m_affected = -1;
    m_insertId = QVariant();
    m_placeholders.reset();
    m_values.clear();
    m_bound.clear();
    if (!m_driver || !m_driver->isOpen()) {
        m_failed = true;
        fail(QSqlError(QStringLiteral("Unable to prepare statement"), QStringLiteral("The connection is not open"),
                       QSqlError::ConnectionError));
    }
    if (std::optional<KeptStatement> kept = KeptStatements::instance().take(m_driver, sql, m_generation)) {
        m_statement = std::move(kept->statement);
        m_placeholders = std::move(kept->placeholders);
    }
    if (!m_placeholders)
        m_placeholders = parsePlaceholders(sql);
    m_values = QVariantList(m_placeholders->names.size());
    m_bound = QList<bool>(m_placeholders->names.size(), false);
    m_nextPositional = 0;
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& placeholder, const QVariant& value)
{
    if (!m_placeholders)
        return *this;
    const QStringList& names = m_placeholders->names;
    // A name used several times gets the value at each of its places, so the loop does not stop at
    // the first match. A name the text lacks is ignored without an error. The placeholder is
    // passed with its colon.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == placeholder) {
            m_values[i] = value;
            m_bound[i] = true;
        }
    }
    return *this;
}

SqlQuery& SqlQuery::addBind(const QVariant& value)
{
    if (!m_placeholders)
        return *this;
    const QStringList& names = m_placeholders->names;
    // Named places are stepped over: with the names ":id", "", "" the first value goes to index 1
    // and the second to index 2.
    while (m_nextPositional < names.size() && !names.at(m_nextPositional).isEmpty())
        ++m_nextPositional;
    if (m_nextPositional < names.size()) {
        m_values[m_nextPositional] = value;
        m_bound[m_nextPositional] = true;
        ++m_nextPositional;
    } else {
        // More values than the statement has places: it fails when run, as the server
        // would refuse it.
        m_values.append(value);
        m_bound.append(true);
    }
    return *this;
}

SqlQuery& SqlQuery::exec()
{
    ++g_executed;
    if (m_statement && m_statement->stmt)
        mysql_stmt_free_result(m_statement->stmt);
    m_failed = true; // until it succeeds
    m_columns = QSqlRecord();
    m_at = -1;
    m_rows = -1;
    m_affected = -1;
    m_insertId = QVariant();
    if (!m_placeholders)
        fail(QSqlError(QStringLiteral("No statement to run"), QString(), QSqlError::StatementError));

    MYSQL* const link = linkOf(m_driver);
    if (!link)
        fail(QSqlError(QStringLiteral("The connection is not open"), QString(), QSqlError::ConnectionError));

    // A place left without a value, or a value too many, is refused as the server refuses a
    // statement without its data: nothing of an earlier use stands in for it.
    const QStringList& names = m_placeholders->names;
    if (m_values.size() != names.size() || m_bound.contains(false))
        fail(QSqlError(QStringLiteral("Unable to bind value"),
                       QStringLiteral("The statement's values do not match its %1 place(s)").arg(names.size()),
                       QSqlError::StatementError, QStringLiteral("2031")));
    ParameterBuffers parameters(m_values);
    // Positional values bound after this run start again at the first place.
    m_nextPositional = 0;

    // A kept statement of a link closed since (the connection opened again) is dropped:
    // it is prepared again on the link as it is.
    if (m_statement && !m_statement->belongsTo(link))
        m_statement.reset();
    const auto runFresh = [&] {
        m_generation = KeptStatements::instance().generation(m_driver);
        m_statement = std::make_unique<Statement>(link);
        MYSQL_STMT* stmt = m_statement->stmt;
        if (!stmt)
            fail(QSqlError(QStringLiteral("Unable to prepare statement"), QString::fromUtf8(mysql_error(link)),
                           QSqlError::StatementError, QString::number(mysql_errno(link))));
        // Prepared and run in one exchange with the server: the values are bound before
        // the text is known to the client library, as many as the text has places.
        unsigned int count = static_cast<unsigned int>(names.size());
        mysql_stmt_attr_set(stmt, STMT_ATTR_PREBIND_PARAMS, &count);
        if (count > 0 && mysql_stmt_bind_param(stmt, parameters.binds()))
            fail(statementError(stmt, "Unable to bind value"));
        return mariadb_stmt_execute_direct(stmt, m_placeholders->text.constData(),
                                           static_cast<size_t>(m_placeholders->text.size()));
    };
    int rc = 0;
    if (m_statement) {
        if (!names.isEmpty() && mysql_stmt_bind_param(m_statement->stmt, parameters.binds()))
            fail(statementError(m_statement->stmt, "Unable to bind value"));
        rc = mysql_stmt_execute(m_statement->stmt);
        // The columns of a kept statement's result changed since it was prepared (another
        // session altered its table): a statement that only reads is prepared afresh and
        // runs again, as a new one would have.
        if (rc != 0 && mysql_stmt_errno(m_statement->stmt) == CR_NEW_STMT_METADATA && onlyReads(m_sql)) {
            m_statement.reset();
            rc = runFresh();
        }
    } else {
        rc = runFresh();
    }
    // The server holds as many prepared statements as its max_prepared_stmt_count lets it,
    // for all its clients: the statements this connection keeps are given back to it, and
    // the statement is prepared again (and not kept, so that it does not hold a place).
    if (rc != 0 && mysql_stmt_errno(m_statement->stmt) == ER_MAX_PREPARED_STMT_COUNT_REACHED) {
        m_statement.reset();
        KeptStatements::instance().forget(m_driver);
        rc = runFresh();
        m_keep = false;
    }
    if (rc != 0) {
        const QSqlError error = statementError(m_statement->stmt, "Unable to execute statement");
        m_statement.reset();
        fail(error);
    }
    readResult();
    m_failed = false;
    if (changesStructure(m_sql))
        KeptStatements::instance().forget(m_driver);
    return *this;
}

void SqlQuery::readResult()
{
    Statement& s = *m_statement;
    MYSQL_STMT* stmt = s.stmt;
    const unsigned int fields = mysql_stmt_field_count(stmt);
    // No columns means no result set, as after an INSERT or UPDATE. m_rows then stays at -1, which
    // makes next() return false and size() give -1.
    if (fields == 0) {
        m_affected = static_cast<int>(mysql_stmt_affected_rows(stmt));
        // The library gives 0 when no id was generated, and m_insertId then stays invalid.
        if (const my_ulonglong id = mysql_stmt_insert_id(stmt))
            m_insertId = QVariant(static_cast<qulonglong>(id));
        return;
    }
    // The rows are read whole into the client library's memory (the link is free for the
    // next statement at once), with the longest value of each column to size its buffer.
    my_bool longest = 1;
    // Has to be set before the rows are stored, as the lengths are gathered during that step.
    // Without it max_length would not fit the values and texts would be cut.
    mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &longest);
    if (mysql_stmt_store_result(stmt)) {
        const QSqlError error = statementError(stmt, "Unable to store result");
        m_statement.reset();
        fail(error);
    }
    // Asked for after the rows are stored, when max_length is filled in. The caller owns this
    // object, so it is freed once the columns are described.
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (!meta) {
        const QSqlError error = statementError(stmt, "Unable to read the result's columns");
        m_statement.reset();
        fail(error);
    }
    // Both vectors get their full size before the loop, which stores the addresses of their
    // elements. They are rebuilt at every run, since the longest values differ from one result to
    // the next.
    s.columns.assign(fields, Column());
    s.resultBinds.assign(fields, MYSQL_BIND());
    for (unsigned int i = 0; i < fields; ++i) {
        const MYSQL_FIELD* field = mysql_fetch_field_direct(meta, i);
        Column& c = s.columns[i];
        MYSQL_BIND& b = s.resultBinds[i];
        std::memset(&b, 0, sizeof b);
        c.type = columnType(field->type, field->flags);
        if (field->type == MYSQL_TYPE_BIT) {
            // Tested before the integers because columnType() gives BIT an integer type too, while
            // its raw bytes need their own decoding.
            c.kind = ColumnKind::Bits;
            b.buffer_type = MYSQL_TYPE_BIT;
            c.buffer.assign(8, 0);
        } else if (isIntegerType(c.type.id())) {
            c.kind = ColumnKind::Integer;
            // The library widens smaller integers to 8 bytes, so columnValue() has a single size
            // to read.
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = (field->flags & UNSIGNED_FLAG) ? 1 : 0;
            c.buffer.assign(8, 0);
        } else if (field->type == MYSQL_TYPE_DATE || field->type == MYSQL_TYPE_DATETIME
                   || field->type == MYSQL_TYPE_TIMESTAMP) {
            c.kind = ColumnKind::DateTime;
            b.buffer_type = field->type;
            c.buffer.assign(sizeof(MYSQL_TIME), 0);
        } else {
            c.kind = ColumnKind::Text;
            b.buffer_type = MYSQL_TYPE_STRING;
            // The extra byte keeps the buffer from being empty when a column holds only empty or
            // NULL values.
            c.buffer.assign(static_cast<std::size_t>(field->max_length) + 1, 0);
        }
        // These addresses stay good when the query is moved or the statement is kept, because the
        // Statement itself remains at its place on the heap.
        b.buffer = c.buffer.data();
        b.buffer_length = static_cast<unsigned long>(c.buffer.size());
        b.length = &c.length;
        b.is_null = &c.isNull;
        b.error = &c.error;
        QSqlField column(QString::fromUtf8(field->name), c.type, QString::fromUtf8(field->table));
        column.setRequired(IS_NOT_NULL(field->flags));
        column.setLength(static_cast<int>(field->length));
        column.setPrecision(static_cast<int>(field->decimals));
        column.setAutoValue(field->flags & AUTO_INCREMENT_FLAG);
        m_columns.append(column);
    }
    mysql_free_result(meta);
    if (mysql_stmt_bind_result(stmt, s.resultBinds.data())) {
        const QSqlError error = statementError(stmt, "Unable to bind the result");
        m_statement.reset();
        fail(error);
    }
    m_rows = static_cast<int>(mysql_stmt_num_rows(stmt));
    m_affected = static_cast<int>(mysql_stmt_affected_rows(stmt));
}

bool SqlQuery::next()
{
    // m_at is -1 before the first row, 0 to m_rows - 1 on a row and m_rows past the end. With 3
    // rows, the fourth call finds no data and sets 3, and later calls return here without a fetch.
    if (!m_statement || m_rows < 0 || m_at >= m_rows)
        return false;
    const int rc = mysql_stmt_fetch(m_statement->stmt);
    // A truncated value still counts as a row, since columnValue() reads no further than the
    // buffer. Any other code ends the walk, so a failed fetch looks like the end of the rows.
    if (rc != 0 && rc != MYSQL_DATA_TRUNCATED) {
        m_at = m_rows;
        return false;
    }
    ++m_at;
    return true;
}

void SqlQuery::rewind()
{
    if (!m_statement || m_rows < 0)
        return;
    // Possible because the whole result is in memory: nothing is run again, and next() has to be
    // called to reach the first row.
    mysql_stmt_data_seek(m_statement->stmt, 0);
    m_at = -1;
}

QVariant SqlQuery::value(int index) const
{
    // Reading before next(), past the last row or outside the columns gives an invalid variant and
    // a warning, not an exception.
    if (!m_statement || m_at < 0 || m_at >= m_rows || index < 0
        || index >= static_cast<int>(m_statement->columns.size())) {
        qWarning("SqlQuery::value: no value at column %d of the current row", index);
        return QVariant();
    }
    return columnValue(m_statement->columns[static_cast<std::size_t>(index)]);
}

QVariant SqlQuery::value(const QString& column) const
{
    // The name is the one the result carries, so an alias has to be used where the statement gives
    // one. When two columns share a name the first is found; the index reaches the other.
    const int index = m_columns.indexOf(column);
    if (index < 0) {
        qWarning("SqlQuery::value: unknown column %s", qPrintable(column));
        return QVariant();
    }
    return value(index);
}

QSqlRecord SqlQuery::record() const
{
    // Off a row, the copy still has the names and types of the columns, with null values.
    QSqlRecord row = m_columns;
    if (m_statement && m_at >= 0 && m_at < m_rows) {
        for (int i = 0; i < row.count(); ++i)
            row.setValue(i, columnValue(m_statement->columns[static_cast<std::size_t>(i)]));
    }
    return row;
}

// -1 when there is no result set or no successful run, 0 for a result without rows.
int SqlQuery::size() const { return m_rows; }

QString DatabaseErrorMessage(const QSqlError& error)
{
    QString message = error.databaseText();
    if (message.isEmpty())
        message = error.driverText();
    if (message.isEmpty())
        message = error.text();
    if (IsConnectionLost(error.nativeErrorCode()))
        return Tr::tr("La connexion au serveur de base de données a été perdue ; l'opération en cours n'a "
                      "pas été enregistrée. Veuillez la recommencer.\r\n(")
            + message + QLatin1Char(')');
    // Any other failure: what failed and what to do, in French, then the server's own text
    // on its own line for whoever will look into it.
    return DatabaseErrorSentence(error.nativeErrorCode()) + QStringLiteral("\r\n") + message;
}

QString DatabaseErrorSentence(const QString& nativeCode)
{
    static const QStringList unreachable{QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2005")};
    static const QStringList refusedLogin{QStringLiteral("1045"), QStringLiteral("1698")};
    static const QStringList notAllowed{QStringLiteral("1044"), QStringLiteral("1142"), QStringLiteral("1143"),
                                        QStringLiteral("1227")};
    static const QStringList busy{QStringLiteral("1205"), QStringLiteral("1213")};
    static const QStringList linked{QStringLiteral("1451"), QStringLiteral("1452")};
    if (unreachable.contains(nativeCode))
        return Tr::tr("Le serveur de base de données n'a pas pu être joint. Vérifiez qu'il est démarré et que "
                      "le réseau fonctionne, puis recommencez.");
    if (refusedLogin.contains(nativeCode))
        return Tr::tr("Le serveur de base de données a refusé le compte de connexion. Vérifiez les paramètres "
                      "de connexion (utilisateur et mot de passe).");
    if (notAllowed.contains(nativeCode))
        return Tr::tr("Le compte de connexion n'a pas le droit de faire cette opération dans la base de "
                      "données ; rien n'a été modifié. Adressez-vous à l'administrateur.");
    if (busy.contains(nativeCode))
        return Tr::tr("La base de données est occupée par un autre poste ; l'opération n'a pas été faite. "
                      "Attendez un instant puis recommencez.");
    // Every place the server keeps for prepared statements (max_prepared_stmt_count, for all
    // its clients) is taken by other clients: the statement is not run, never run with its
    // values written into its text.
    if (nativeCode == QStringLiteral("1461"))
        return Tr::tr("Le serveur de base de données a atteint le nombre d'instructions préparées qu'il "
                      "accepte pour tous les postes (max_prepared_stmt_count) ; l'opération n'a pas été "
                      "faite. Recommencez dans un instant ; si cela se répète, demandez à l'administrateur "
                      "du serveur d'augmenter cette limite.");
    if (nativeCode == QStringLiteral("2026"))
        return Tr::tr("La connexion chiffrée au serveur de base de données a échoué : le certificat du "
                      "serveur n'a pas pu être vérifié. Vérifiez le fichier de l'autorité de certification "
                      "(ssl_ca) et le nom du serveur dans les paramètres de connexion.");
    if (nativeCode == QStringLiteral("1062"))
        return Tr::tr("Cet enregistrement existe déjà dans la base de données ; rien n'a été modifié.");
    if (linked.contains(nativeCode))
        return Tr::tr("Cet enregistrement est lié à d'autres données ; l'opération n'a pas été faite.");
    if (nativeCode == QStringLiteral("1406"))
        return Tr::tr("Une valeur est trop longue pour la base de données ; rien n'a été modifié. "
                      "Raccourcissez-la puis recommencez.");
    return Tr::tr("La base de données a refusé l'opération demandée. Recommencez ; si le problème persiste, "
                  "transmettez le message ci-dessous à l'administrateur.");
}

void SqlQuery::fail(const QSqlError& error) const
{
    // Noted before the throw, so the main data module already knows of the loss when a handler
    // runs.
    if (IsConnectionLost(error.nativeErrorCode()))
        TMainDataModule::NoteConnectionLost(m_driver);
    throw DatabaseError(DatabaseErrorMessage(error), error.nativeErrorCode());
}

int ExecSql(const QSqlDatabase& db, const QString& sql,
            std::initializer_list<std::pair<QString, QVariant>> binds)
{
    // The query ends with this function and gives its statement back, so calling again with the
    // same text reuses it. A name missing from binds leaves its place empty and exec() raises
    // DatabaseError.
    SqlQuery query(db, sql);
    for (const auto& [name, value] : binds)
        query.bind(name, value);
    query.exec();
    return query.numRowsAffected();
}

QString QuoteIdentifier(const QString& name)
{
    QString escaped = name;
    // Doubling is how a backtick is written inside a quoted name: a`b becomes `a``b`. The argument
    // is one name, so "base.table" would be quoted as a single identifier containing a dot.
    escaped.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + escaped + QLatin1Char('`');
}

} // namespace parlo
