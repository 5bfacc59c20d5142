#pragma once
// A prepared statement that raises DatabaseError instead of returning false, so every
// query routine reads as a straight line and nothing fails silently.
//
// Statements are kept prepared per connection once used: a later SqlQuery of the same
// text on the same connection takes the kept statement instead of preparing it again,
// which spares one round trip with the server per statement. A kept statement is never
// shared (one in use is not offered), comes back without bound values or pending rows,
// and is dropped with its connection (closed, opened again, lost).

#include "data/errors.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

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
    SqlQuery& bind(const QString& placeholder, const QVariant& value);
    SqlQuery& exec();

    bool next() { return m_query.next(); }
    QVariant value(const QString& column) const { return m_query.value(column); }
    QVariant value(int index) const { return m_query.value(index); }
    QString text(const QString& column) const { return m_query.value(column).toString(); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }
    QSqlQuery& raw() { return m_query; }

private:
    [[noreturn]] void fail(const QSqlError& error) const;
    // Gives the prepared statement back to the connection's kept statements (or drops it)
    // and, when `renew`, leaves a new unprepared query in its place.
    void release(bool renew);
    // Replaces the statement by the same text prepared now, with the values bound so far.
    bool prepareAfresh(QSqlError& failure);

    QSqlQuery m_query;
    QString m_sql;
    // Guarded: a statement may outlive its connection (a list's model destroyed after the
    // connection was removed).
    QPointer<QSqlDriver> m_driver;
    bool m_prepared = false; // m_query holds m_sql prepared
    bool m_reused = false;   // ...taken from the kept statements
    bool m_failed = false;
    quint64 m_generation = 0; // of the connection's kept statements when prepared
    qsizetype m_values = -1;  // values of its last successful run; -1: none yet
};

// Drops the statements kept prepared for a connection; called before the connection is
// closed or opened again. A kept statement of a link closed behind this call's back is
// also found out at its next use, and prepared afresh.
void ForgetPreparedStatements(const QSqlDatabase& db);
// How many statements are kept prepared for a connection.
int PreparedStatementsKept(const QSqlDatabase& db);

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
