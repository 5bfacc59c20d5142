#include "data/sqlquery.h"

#include "data/maindatamodule.h"
#include "data/statementcounter.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <atomic>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace parlo {

bool IsConnectionLost(const QString& nativeCode)
{
    static const QStringList lost{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                  QStringLiteral("1927")};
    return lost.contains(nativeCode);
}

namespace {
std::atomic<quint64> g_executed{0};

// Statements kept prepared per connection, most recently given back first. Bounded, so
// that the server's prepared statements (max_prepared_stmt_count counts those of every
// client) stay few; a text of a statement made for one batch of rows (hundreds of values)
// is not kept at all.
constexpr std::size_t kKeptPerConnection = 96;
constexpr qsizetype kLongestKeptText = 8192;

struct KeptStatement {
    QString sql;
    QSqlQuery query;
    qsizetype values = 0; // the values it ran with: as many as it has placeholders
};

// Reaches the bound values of a query's result, to clear those of an earlier use.
struct ResultAccess : QSqlResult {
    static void clearBindings(const QSqlResult* result)
    {
        (result->*(&ResultAccess::boundValues))().clear();
        (const_cast<QSqlResult*>(result)->*(&ResultAccess::resetBindCount))();
    }
};

class KeptStatements {
public:
    static KeptStatements& instance()
    {
        // Never destroyed: connections removed before the end have dropped theirs, and a
        // statement must not outlive the database driver's plug-in at exit.
        static KeptStatements* kept = new KeptStatements;
        return *kept;
    }

    // The number of times the driver's statements were dropped: a statement prepared
    // before a drop (its connection closed or opened again since) is not given back.
    quint64 generation(const QSqlDriver* driver)
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_byDriver.find(driver);
        return it == m_byDriver.end() ? 0 : it->second.generation;
    }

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
        std::list<KeptStatement> evicted;
        QSqlQuery late;
        {
            const std::lock_guard lock(m_mutex);
            auto it = m_byDriver.find(driver);
            if (it == m_byDriver.end()) {
                it = m_byDriver.emplace(driver, Connection()).first;
                // A driver goes with its connection: its statements go with it.
                QObject::connect(driver, &QObject::destroyed, [driver] { instance().remove(driver); });
            }
            Connection& connection = it->second;
            if (connection.generation != generation) {
                late = std::move(statement.query);
            } else {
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
            dropped.swap(it->second.statements);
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

// Statements that change the database's structure: the statements kept for the
// connection may describe columns that changed, so they are all dropped after one.
bool changesStructure(const QString& sql)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(ALTER|CREATE|DROP|RENAME|TRUNCATE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

} // namespace

quint64 ExecutedStatements() { return g_executed.load(); }

void ForgetPreparedStatements(const QSqlDatabase& db)
{
    if (db.driver())
        KeptStatements::instance().forget(db.driver());
}

int PreparedStatementsKept(const QSqlDatabase& db)
{
    return db.driver() ? KeptStatements::instance().count(db.driver()) : 0;
}

SqlQuery::SqlQuery(const QSqlDatabase& db)
    : m_query(db)
    , m_driver(db.driver())
{
    m_query.setForwardOnly(true);
}

SqlQuery::SqlQuery(const QSqlDatabase& db, const QString& sql)
    : SqlQuery(db)
{
    prepare(sql);
}

SqlQuery::SqlQuery(SqlQuery&& other) noexcept
    : m_query(std::move(other.m_query))
    , m_sql(std::move(other.m_sql))
    , m_driver(other.m_driver)
    , m_prepared(std::exchange(other.m_prepared, false))
    , m_reused(other.m_reused)
    , m_failed(other.m_failed)
    , m_generation(other.m_generation)
    , m_values(other.m_values)
{
}

SqlQuery::~SqlQuery() { release(false); }

void SqlQuery::release(bool renew)
{
    if (!m_prepared || !m_driver)
        return;
    m_prepared = false;
    // Only a statement that ran, whose last run succeeded, still prepared for its own text
    // (not turned into another through raw()), goes back; its pending rows are freed.
    const bool sound = !m_failed && !m_query.lastError().isValid() && m_query.lastQuery() == m_sql;
    if (changesStructure(m_sql)) {
        KeptStatements::instance().forget(m_driver);
    } else if (sound && m_values >= 0 && m_sql.size() <= kLongestKeptText && m_driver->isOpen()) {
        m_query.finish();
        KeptStatements::instance().give(m_driver, {m_sql, std::move(m_query), m_values}, m_generation);
    }
    if (renew && m_driver) {
        m_query = QSqlQuery(m_driver->createResult());
        m_query.setForwardOnly(true);
    }
}

SqlQuery& SqlQuery::prepare(const QString& sql)
{
    release(true);
    m_sql = sql;
    m_failed = false;
    m_reused = false;
    m_values = -1;
    if (m_driver && m_driver->isOpen()) {
        if (std::optional<KeptStatement> kept = KeptStatements::instance().take(m_driver, sql, m_generation)) {
            m_query = std::move(kept->query);
            m_values = kept->values;
            // As if prepared now: no value of the earlier use, rows read forward.
            ResultAccess::clearBindings(m_query.result());
            m_query.setForwardOnly(true);
            m_query.setNumericalPrecisionPolicy(m_driver->numericalPrecisionPolicy());
            m_prepared = true;
            m_reused = true;
            return *this;
        }
    }
    if (m_driver)
        m_generation = KeptStatements::instance().generation(m_driver);
    if (!m_query.prepare(sql)) {
        m_failed = true;
        fail(m_query.lastError());
    }
    m_prepared = true;
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& placeholder, const QVariant& value)
{
    m_query.bindValue(placeholder, value);
    return *this;
}

bool SqlQuery::prepareAfresh(QSqlError& failure)
{
    const QVariantList values = m_query.boundValues();
    QSqlQuery fresh(m_driver->createResult());
    fresh.setForwardOnly(true);
    if (!fresh.prepare(m_sql)) {
        failure = fresh.lastError();
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        fresh.bindValue(static_cast<int>(i), values.at(i));
    m_query = std::move(fresh);
    m_reused = false;
    return true;
}

SqlQuery& SqlQuery::exec()
{
    ++g_executed;
    // A kept statement given fewer or more values than it has placeholders is prepared
    // afresh, so that it fails as a new one would: the client library would otherwise run
    // it with the values of its earlier use.
    QSqlError failure;
    if (m_reused && m_query.boundValues().size() != m_values && !prepareAfresh(failure)) {
        m_failed = true;
        fail(failure);
    }
    if (m_query.exec()) {
        m_values = m_query.boundValues().size();
        return *this;
    }
    const QSqlError error = m_query.lastError();
    m_failed = true;
    if (m_reused && m_driver
        && (IsConnectionLost(error.nativeErrorCode()) || error.nativeErrorCode() == QLatin1String("2056"))) {
        // A kept statement may belong to a link closed since then (the connection was
        // opened again without its statements being dropped): the client library refuses
        // it without a word to the server. It is prepared afresh on the connection as it is
        // and run once more with the same values. When the link itself is lost, nothing
        // more can run on it (the client never reconnects on its own): the preparation
        // fails and the first failure is reported.
        if (prepareAfresh(failure)) {
            KeptStatements::instance().forget(m_driver);
            m_generation = KeptStatements::instance().generation(m_driver);
            if (m_query.exec()) {
                m_failed = false;
                m_values = m_query.boundValues().size();
                return *this;
            }
            fail(m_query.lastError());
        }
    }
    fail(error);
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

void SqlQuery::fail(const QSqlError& error) const
{
    if (IsConnectionLost(error.nativeErrorCode()))
        TMainDataModule::NoteConnectionLost(m_driver);
    throw DatabaseError(DatabaseErrorMessage(error), error.nativeErrorCode());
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
