#include "data/maindatamodule.h"

#include "data/databasetls.h"
#include "data/errors.h"
#include "data/sqlquery.h"
#include "platform/system.h"

#include <QDir>
#include <QSqlError>
#include <QThread>
#include <atomic>

namespace parlo {
namespace {

TMainDataModule* g_current = nullptr;

QString uniqueConnectionName(const QString& role)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("parlo_%1_%2").arg(role).arg(++counter);
}

QString errorMessage(const QSqlError& error) { return DatabaseErrorMessage(error); }

// The encryption settings of the process added to a closed connection, and the server's
// name checked against its certificate before the connection opens.
void openEncrypted(QSqlDatabase& db)
{
    const DatabaseTls& tls = CurrentDatabaseTls();
    ApplyDatabaseTls(db, tls);
    VerifyDatabaseServerName(db.hostName(), db.port(), tls);
}

void configure(const QString& connectionName, const ConnectionParameters& parameters)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    db.close();
    ApplyConnectionParameters(db, parameters);
    openEncrypted(db);
    if (!db.open()) {
        const QString message = errorMessage(db.lastError());
        db.close();
        throw DatabaseError(message);
    }
}

} // namespace

void ApplyConnectionParameters(QSqlDatabase& db, const ConnectionParameters& parameters)
{
    db.setHostName(parameters.server);
    db.setDatabaseName(parameters.database);
    db.setUserName(parameters.user);
    bool ok = false;
    const int port = parameters.port.trimmed().toInt(&ok);
    db.setPort(ok ? port : -1);
    db.setPassword(parameters.password);
    // A lost connection (server restarted, idle time-out) is re-established by the
    // client library on the next statement; the connection's character set carries
    // French texts and characters beyond the basic plane.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=1;MYSQL_OPT_CONNECT_TIMEOUT=15"));
}

TMainDataModule::TMainDataModule()
    : m_yearName(uniqueConnectionName(QStringLiteral("year")))
    , m_tabulaName(uniqueConnectionName(QStringLiteral("tabula")))
    , m_previous(g_current)
{
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_yearName);
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_tabulaName);
    g_current = this;
}

TMainDataModule::~TMainDataModule()
{
    if (m_inTransaction)
        RollbackTransaction();
    for (const QString& name : {m_yearName, m_tabulaName}) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (g_current == this)
        g_current = m_previous;
}

TMainDataModule& TMainDataModule::current()
{
    if (!g_current)
        throw ParloError(QStringLiteral("Le module de données n'est pas initialisé."));
    return *g_current;
}

bool TMainDataModule::hasCurrent() { return g_current != nullptr; }

QSqlDatabase TMainDataModule::YearSQLConnection() const { return QSqlDatabase::database(m_yearName, false); }
QSqlDatabase TMainDataModule::TabulaSQLConnection() const { return QSqlDatabase::database(m_tabulaName, false); }

void TMainDataModule::ConfigureYearConnection(const ConnectionParameters& parameters)
{
    if (m_inTransaction)
        RollbackTransaction();
    configure(m_yearName, parameters);
}

void TMainDataModule::ConfigureTabulaConnection(const ConnectionParameters& parameters)
{
    configure(m_tabulaName, parameters);
}

QString TMainDataModule::YearDatabase() const { return YearSQLConnection().databaseName(); }

void TMainDataModule::StartTransaction()
{
    if (m_inTransaction)
        RollbackTransaction();
    QSqlDatabase db = YearSQLConnection();
    ExecSql(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    if (!db.transaction())
        throw DatabaseError(errorMessage(db.lastError()));
    m_inTransaction = true;
}

void TMainDataModule::CommitTransaction()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = YearSQLConnection();
    m_inTransaction = false;
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        throw DatabaseError(errorMessage(error), error.nativeErrorCode());
    }
}

void TMainDataModule::RollbackTransaction()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    YearSQLConnection().rollback();
}

QString YearDatabaseName(const QString& annee)
{
    QString code = annee;
    code.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("bd_") + code;
}

QString YearTable(const QString& annee, const QString& table)
{
    return QuoteIdentifier(YearDatabaseName(annee)) + QLatin1Char('.') + QuoteIdentifier(table);
}

QString GetSystemDir() { return platform::systemDirectory(); }

QString GetConfigFilePath()
{
    return QDir(GetSystemDir()).filePath(QStringLiteral("config_kolvar.ini"));
}

bool TestConnection(const QString& database, const QString& user, const QString& password,
                    const QString& port, const QString& host)
{
    const QString name = uniqueConnectionName(QStringLiteral("test"));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        ApplyConnectionParameters(db, ConnectionParameters{host, database, user, port, password});
        try {
            openEncrypted(db);
            ok = db.open();
        } catch (const ParloError&) {
            ok = false;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

TransactionGuard::TransactionGuard(TMainDataModule& dm)
    : m_dm(dm)
{
    m_dm.StartTransaction();
}

TransactionGuard::~TransactionGuard()
{
    if (!m_done)
        m_dm.RollbackTransaction();
}

void TransactionGuard::commit()
{
    m_dm.CommitTransaction();
    m_done = true;
}

void RetryOnDeadlock(const std::function<void()>& Body, int Attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Body();
            return;
        } catch (const DatabaseError& e) {
            if (e.nativeCode() != QLatin1String("1213") || attempt >= Attempts)
                throw;
            if (TMainDataModule::hasCurrent())
                TMainDataModule::current().RollbackTransaction();
            // A short pause, longer each time, lets the other transaction finish.
            QThread::msleep(static_cast<unsigned long>(20 * attempt));
        }
    }
}

} // namespace parlo
