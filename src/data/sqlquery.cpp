#include "data/sqlquery.h"

#include <QSqlError>

namespace parlo {

SqlQuery::SqlQuery(const QSqlDatabase& db)
    : m_query(db)
{
    m_query.setForwardOnly(true);
}

SqlQuery::SqlQuery(const QSqlDatabase& db, const QString& sql)
    : SqlQuery(db)
{
    prepare(sql);
}

SqlQuery& SqlQuery::prepare(const QString& sql)
{
    m_sql = sql;
    if (!m_query.prepare(sql))
        fail();
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& placeholder, const QVariant& value)
{
    m_query.bindValue(placeholder, value);
    return *this;
}

SqlQuery& SqlQuery::exec()
{
    if (!m_query.exec())
        fail();
    return *this;
}

QString DatabaseErrorMessage(const QSqlError& error)
{
    QString message = error.databaseText();
    if (message.isEmpty())
        message = error.driverText();
    if (message.isEmpty())
        message = error.text();
    // The client library's codes for a link lost with the server (gone away, lost during
    // a statement, killed): the open transaction, if any, is lost with it.
    static const QStringList lost{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                  QStringLiteral("1927")};
    if (lost.contains(error.nativeErrorCode()))
        return QStringLiteral("La connexion au serveur de base de données a été perdue ; l'opération en cours n'a "
                              "pas été enregistrée. Veuillez la recommencer.\r\n(")
            + message + QLatin1Char(')');
    return message;
}

void SqlQuery::fail() const
{
    throw DatabaseError(DatabaseErrorMessage(m_query.lastError()), m_query.lastError().nativeErrorCode());
}

int ExecSql(const QSqlDatabase& db, const QString& sql,
            std::initializer_list<std::pair<QString, QVariant>> binds)
{
    SqlQuery query(db, sql);
    for (const auto& [name, value] : binds)
        query.bind(name, value);
    query.exec();
    return query.numRowsAffected();
}

QString QuoteIdentifier(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + escaped + QLatin1Char('`');
}

} // namespace parlo
