#include "data/sqlquery.h"

#include "data/maindatamodule.h"
#include "data/statementcounter.h"

#include <QSqlError>
#include <atomic>

namespace parlo {

bool IsConnectionLost(const QString& nativeCode)
{
    static const QStringList lost{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                  QStringLiteral("1927")};
    return lost.contains(nativeCode);
}

namespace {
std::atomic<quint64> g_executed{0};
}

quint64 ExecutedStatements() { return g_executed.load(); }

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
    ++g_executed;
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
    if (IsConnectionLost(error.nativeErrorCode()))
        return QStringLiteral("La connexion au serveur de base de données a été perdue ; l'opération en cours n'a "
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
        return QStringLiteral("Le serveur de base de données n'a pas pu être joint. Vérifiez qu'il est démarré et que "
                              "le réseau fonctionne, puis recommencez.");
    if (refusedLogin.contains(nativeCode))
        return QStringLiteral("Le serveur de base de données a refusé le compte de connexion. Vérifiez les paramètres "
                              "de connexion (utilisateur et mot de passe).");
    if (notAllowed.contains(nativeCode))
        return QStringLiteral("Le compte de connexion n'a pas le droit de faire cette opération dans la base de "
                              "données ; rien n'a été modifié. Adressez-vous à l'administrateur.");
    if (busy.contains(nativeCode))
        return QStringLiteral("La base de données est occupée par un autre poste ; l'opération n'a pas été faite. "
                              "Attendez un instant puis recommencez.");
    if (nativeCode == QStringLiteral("2026"))
        return QStringLiteral("La connexion chiffrée au serveur de base de données a échoué : le certificat du "
                              "serveur n'a pas pu être vérifié. Vérifiez le fichier de l'autorité de certification "
                              "(ssl_ca) et le nom du serveur dans les paramètres de connexion.");
    if (nativeCode == QStringLiteral("1062"))
        return QStringLiteral("Cet enregistrement existe déjà dans la base de données ; rien n'a été modifié.");
    if (linked.contains(nativeCode))
        return QStringLiteral("Cet enregistrement est lié à d'autres données ; l'opération n'a pas été faite.");
    if (nativeCode == QStringLiteral("1406"))
        return QStringLiteral("Une valeur est trop longue pour la base de données ; rien n'a été modifié. "
                              "Raccourcissez-la puis recommencez.");
    return QStringLiteral("La base de données a refusé l'opération demandée. Recommencez ; si le problème persiste, "
                          "transmettez le message ci-dessous à l'administrateur.");
}

void SqlQuery::fail() const
{
    if (IsConnectionLost(m_query.lastError().nativeErrorCode()))
        TMainDataModule::NoteConnectionLost(m_query.driver());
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
