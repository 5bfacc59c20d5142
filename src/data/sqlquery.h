#pragma once
// A prepared statement that raises DatabaseError instead of returning false, so every
// query routine reads as a straight line and nothing fails silently.

#include "data/errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace parlo {

class SqlQuery {
public:
    explicit SqlQuery(const QSqlDatabase& db);
    SqlQuery(const QSqlDatabase& db, const QString& sql);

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
    [[noreturn]] void fail() const;
    QSqlQuery m_query;
    QString m_sql;
};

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
