#pragma once
// A statement with bound values that raises DatabaseError instead of returning false, so
// every query routine reads as a straight line and nothing fails silently.
//
// Statements run through the server's binary protocol on the connection's own link, each
// in one round trip with the server: a statement met for the first time on a connection
// is prepared and run in one exchange, and it is then kept prepared for the connection, so
// that a later SqlQuery of the same text runs it again at once. A kept statement is never
// shared (one in use is not offered), comes back without bound values or pending rows, and
// is dropped with its connection (closed, opened again, lost). A connection keeps a few
// (the least recently used go first). A kept statement that only reads, whose result's
// columns another session changed (a table altered), is prepared afresh and run again.
// When the server holds as many prepared statements as it allows (for all its clients),
// the connection's kept statements are given back to it; when that is not enough, the
// statement runs without being prepared, its values written into its text as literals
// escaped by the client library, and its rows come back alike.
//
// Values are named (":name", bound with bind) or positional ("?", bound in order with
// addBind). Rows come back as Qt's MySQL driver gives them: the same value types, dates and
// times as they are stored, decimals as doubles.

#include "data/errors.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlDriver;

namespace parlo {

class SqlQuery {
public:
    explicit SqlQuery(const QSqlDatabase& db);
    SqlQuery(const QSqlDatabase& db, const QString& sql);
    // Gives the statement back to its connection's kept statements when it ran without
    // error (or did not run).
    ~SqlQuery();
    SqlQuery(SqlQuery&& other) noexcept;
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;
    SqlQuery& operator=(SqlQuery&&) = delete;

    SqlQuery& prepare(const QString& sql);
    // Binds every occurrence of a named value (":name").
    SqlQuery& bind(const QString& placeholder, const QVariant& value);
    // Binds the next positional value ("?").
    SqlQuery& addBind(const QVariant& value);
    SqlQuery& exec();

    // Moves to the next row of the result; false after the last one.
    bool next();
    // Goes back before the first row.
    void rewind();
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    QString text(const QString& column) const { return value(column).toString(); }
    // The result's columns, with the values of the current row when on a row.
    QSqlRecord record() const;
    // The number of rows of the result; -1 for a statement without rows.
    int size() const;
    int numRowsAffected() const { return m_affected; }
    QVariant lastInsertId() const { return m_insertId; }

    struct Statement;
    struct Placeholders;

private:
    [[noreturn]] void fail(const QSqlError& error) const;
    // Gives the prepared statement back to the connection's kept statements (or drops it).
    void release();
    void readResult();

    QString m_sql;
    std::shared_ptr<const Placeholders> m_placeholders;
    QVariantList m_values; // one per placeholder, in the text's order
    QList<bool> m_bound;
    int m_nextPositional = 0;
    // Guarded: a statement may outlive its connection (a list's model destroyed after the
    // connection was removed).
    QPointer<QSqlDriver> m_driver;
    std::unique_ptr<Statement> m_statement;
    bool m_failed = false;
    bool m_keep = true; // false: dropped after use (prepared when the server was at its limit)
    quint64 m_generation = 0; // of the connection's kept statements when taken or made
    QSqlRecord m_columns;
    int m_at = -1; // the current row; -1 before the first
    int m_rows = -1;
    int m_affected = -1;
    QVariant m_insertId;
};

// Drops the statements kept prepared for a connection; called before the connection is
// closed or opened again. A kept statement of a link closed behind this call's back is
// also found out at its next use, and prepared afresh.
void ForgetPreparedStatements(const QSqlDatabase& db);
// The server's number of the session on the connection's current link (0 when it is not
// open): another link, even to the same server, has another number. Read without asking
// the server.
quint64 ServerSessionId(const QSqlDatabase& db);
// Makes a database the default one of an open connection (one exchange with the server)
// and drops the statements kept for the connection; raises DatabaseError when the server
// refuses it or the link is lost.
void SelectDatabase(const QSqlDatabase& db, const QString& name);
// How many statements are kept prepared for a connection, and at most.
int PreparedStatementsKept(const QSqlDatabase& db);
int PreparedStatementsKeptAtMost();

// Runs a statement without results (values bound from the pairs) and returns the
// number of affected rows.
int ExecSql(const QSqlDatabase& db, const QString& sql,
            std::initializer_list<std::pair<QString, QVariant>> binds = {});

// The message of a database error: a French sentence saying what failed and what to do,
// then the server's text on its own line (in brackets when the link with the server was
// lost).
QString DatabaseErrorMessage(const QSqlError& error);
// The French sentence for a server or client error code ("1062", "2003"...); a general
// one for the codes without their own.
QString DatabaseErrorSentence(const QString& nativeCode);

// True for the client library's codes of a link lost with the server (gone away, lost
// during a statement, killed): the open transaction, if any, is lost with it.
bool IsConnectionLost(const QString& nativeCode);

// A database identifier (database or table name) quoted for MySQL.
QString QuoteIdentifier(const QString& name);

} // namespace parlo
