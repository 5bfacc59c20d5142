#include "data/maindatamodule.h"

#include "data/databasetls.h"
#include "data/errors.h"
#include "data/sqlquery.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSet>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TMainDataModule)
};
} // namespace
namespace {

TMainDataModule* g_current = nullptr;

QString uniqueConnectionName(const QString& role)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("parlo_%1_%2").arg(role).arg(++counter);
}

QString errorMessage(const QSqlError& error) { return DatabaseErrorMessage(error); }

// The sessions whose isolation level is READ COMMITTED, by connection (driver) and the
// server's own number of the session, so that a link opened again (by the data module or
// behind its back) is never taken for the one that was set. A session variable lasts as
// long as the session: it is set once per session.
std::mutex g_sessionsMutex;
QSet<QPair<const QSqlDriver*, quint64>>& readCommittedSessions()
{
    static QSet<QPair<const QSqlDriver*, quint64>> sessions;
    return sessions;
}

void forgetSession(const QSqlDatabase& db)
{
    if (!db.driver())
        return;
    const std::lock_guard lock(g_sessionsMutex);
    readCommittedSessions().removeIf([&](const QPair<const QSqlDriver*, quint64>& s) { return s.first == db.driver(); });
}

// Opens a closed connection with the encryption settings of the process (added to its
// options by the caller); raises the server's refusal in French, or a link left plain
// while encryption is set, with the connection left closed.
void openChecked(QSqlDatabase& db)
{
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db.close();
        throw DatabaseError(ConnectionOpenErrorMessage(error), error.nativeErrorCode());
    }
    try {
        CheckEncryptedLink(db, CurrentDatabaseTls());
    } catch (const DatabaseError&) {
        db.close();
        throw;
    }
}

// Raises the error of a connection-level call (transaction, commit), marking the
// connection for reopening when the link was lost.
[[noreturn]] void raise(const QSqlDatabase& db, const QSqlError& error)
{
    if (IsConnectionLost(error.nativeErrorCode()))
        TMainDataModule::NoteConnectionLost(db.driver());
    throw DatabaseError(errorMessage(error), error.nativeErrorCode());
}

// Opens a lost connection again; raises the server's refusal in French.
void reopen(QSqlDatabase& db)
{
    forgetSession(db);
    db.close();
    ForgetPreparedStatements(db);
    // The encryption options stay on the connection: the client library checks the
    // server's certificate (and name) again on the new link.
    openChecked(db);
}

// A connection closed and given its parameters, ready to open.
QSqlDatabase prepared(const QString& connectionName, const ConnectionParameters& parameters)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    forgetSession(db);
    db.close();
    ForgetPreparedStatements(db);
    ApplyConnectionParameters(db, parameters);
    ApplyDatabaseTls(db, CurrentDatabaseTls());
    return db;
}

void configure(const QString& connectionName, const ConnectionParameters& parameters)
{
    QSqlDatabase db = prepared(connectionName, parameters);
    openChecked(db);
}

// Whether an open connection was opened with these server, account and port.
bool sameServer(const QSqlDatabase& db, const ConnectionParameters& parameters)
{
    bool ok = false;
    const int port = parameters.port.trimmed().toInt(&ok);
    return db.hostName() == parameters.server && db.userName() == parameters.user
        && db.password() == parameters.password && db.port() == (ok ? port : -1);
}

std::atomic<int> g_linkTimeout{kDefaultDatabaseLinkTimeout};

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
    // A lost connection (server restarted, idle time-out, killed) is never re-established
    // by the client library on its own: the transaction of the link would vanish without a
    // word and the next statements would run outside it. The loss is reported and the
    // data module opens the connection again on the next action.
    //
    // A server that stops answering (stopped, cut off by a network that drops the packets)
    // ends the statement waiting for it after the link's time-out, as a lost link, rather
    // than freezing the program for as long as the server is silent.
    const int timeout = DatabaseLinkTimeout();
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=0;MYSQL_OPT_CONNECT_TIMEOUT=15;"
                                        "MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                             .arg(timeout));
}

void SetDatabaseLinkTimeout(int Seconds) { g_linkTimeout = Seconds > 0 ? Seconds : kDefaultDatabaseLinkTimeout; }
int DatabaseLinkTimeout() { return g_linkTimeout; }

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
            forgetSession(db);
            db.close();
            ForgetPreparedStatements(db);
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (g_current == this)
        g_current = m_previous;
}

TMainDataModule& TMainDataModule::current()
{
    if (!g_current)
        throw ParloError(Tr::tr("Le module de données n'est pas initialisé."));
    return *g_current;
}

bool TMainDataModule::hasCurrent() { return g_current != nullptr; }

QSqlDatabase TMainDataModule::YearSQLConnection() const
{
    QSqlDatabase db = QSqlDatabase::database(m_yearName, false);
    if (m_yearLost && !m_inTransaction) {
        reopen(db);
        m_yearLost = false;
    }
    return db;
}

QSqlDatabase TMainDataModule::TabulaSQLConnection() const
{
    QSqlDatabase db = QSqlDatabase::database(m_tabulaName, false);
    if (m_tabulaLost) {
        reopen(db);
        m_tabulaLost = false;
    }
    return db;
}

void TMainDataModule::NoteConnectionLost(const QSqlDriver* driver)
{
    if (!driver || !g_current)
        return;
    // Both connections go to the same server: a link found lost on one (server restarted,
    // network cut) is most likely lost on the other too, which is then opened again on its
    // next use rather than failing once more. Closing a live connection loses nothing: its
    // transaction, if any, is rolled back by the server.
    {
        const std::lock_guard lock(g_sessionsMutex);
        readCommittedSessions().removeIf([&](const QPair<const QSqlDriver*, quint64>& s) { return s.first == driver; });
    }
    if (QSqlDatabase::database(g_current->m_yearName, false).driver() == driver
        || QSqlDatabase::database(g_current->m_tabulaName, false).driver() == driver) {
        g_current->m_yearLost = true;
        g_current->m_tabulaLost = true;
    }
}

void TMainDataModule::ConfigureYearConnection(const ConnectionParameters& parameters)
{
    if (m_inTransaction)
        RollbackTransaction();
    QSqlDatabase db = QSqlDatabase::database(m_yearName, false);
    if (db.isOpen() && !m_yearLost && db.databaseName().isEmpty() && !parameters.database.isEmpty()
        && sameServer(db, parameters)) {
        try {
            SelectDatabase(db, parameters.database);
            db.setDatabaseName(parameters.database);
            return;
        } catch (const DatabaseError&) {
            // Opened anew below, which says why it fails (no such database...).
        }
    }
    configure(m_yearName, parameters);
    m_yearLost = false;
}

void TMainDataModule::ConfigureConnections(const ConnectionParameters& tabula, const ConnectionParameters& yearServer,
                                           const std::function<void(const QSqlDatabase& year)>& WhileCentralOpens)
{
    if (m_inTransaction)
        RollbackTransaction();
    QSqlDatabase central = prepared(m_tabulaName, tabula);
    ConnectionParameters withoutDatabase = yearServer;
    withoutDatabase.database.clear();
    QSqlDatabase year = prepared(m_yearName, withoutDatabase);
    m_tabulaLost = false;
    m_yearLost = false;
    // Each opening waits for the server's answers on its own link: the central one on a
    // thread of its own meanwhile. Nothing else uses that connection until it is joined.
    bool centralOpened = false;
    std::thread opening([&central, &centralOpened] { centralOpened = central.open(); });
    std::exception_ptr raised;
    try {
        bool yearOpened = year.open();
        if (yearOpened) {
            try {
                CheckEncryptedLink(year, CurrentDatabaseTls());
            } catch (const DatabaseError&) {
                yearOpened = false;
            }
        }
        if (!yearOpened)
            year.close();
        else if (WhileCentralOpens)
            WhileCentralOpens(year);
    } catch (...) {
        raised = std::current_exception();
    }
    opening.join();
    if (!centralOpened) {
        const QSqlError error = central.lastError();
        central.close();
        throw DatabaseError(ConnectionOpenErrorMessage(error), error.nativeErrorCode());
    }
    try {
        CheckEncryptedLink(central, CurrentDatabaseTls());
    } catch (const DatabaseError&) {
        central.close();
        throw;
    }
    if (raised)
        std::rethrow_exception(raised);
}

void TMainDataModule::ConfigureTabulaConnection(const ConnectionParameters& parameters)
{
    configure(m_tabulaName, parameters);
    m_tabulaLost = false;
}

QString TMainDataModule::YearDatabase() const { return QSqlDatabase::database(m_yearName, false).databaseName(); }

void TMainDataModule::StartTransaction()
{
    if (m_inTransaction)
        RollbackTransaction();
    QSqlDatabase db = YearSQLConnection();
    // Once per session: over a distant server every statement counts.
    const QPair<const QSqlDriver*, quint64> session(db.driver(), ServerSessionId(db));
    bool set = false;
    {
        const std::lock_guard lock(g_sessionsMutex);
        set = session.second != 0 && readCommittedSessions().contains(session);
    }
    if (!set) {
        ExecSql(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        const std::lock_guard lock(g_sessionsMutex);
        readCommittedSessions().insert(session);
    }
    if (!db.transaction()) {
        forgetSession(db);
        raise(db, db.lastError());
    }
    m_inTransaction = true;
}

void TMainDataModule::CommitTransaction()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_yearName, false);
    m_inTransaction = false;
    if (m_yearLost)
        throw DatabaseError(DatabaseErrorMessage(QSqlError(QString(), QStringLiteral("Lost connection"),
                                                           QSqlError::ConnectionError, QStringLiteral("2013"))),
                            QStringLiteral("2013"));
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        if (!IsConnectionLost(error.nativeErrorCode())) {
            db.rollback();
            raise(db, error);
        }
        // The order to commit may have reached the server, which then stored the whole
        // transaction, and only its answer was lost: nothing says which.
        NoteConnectionLost(db.driver());
        throw DatabaseError(CommitOutcomeUnknownMessage(error), error.nativeErrorCode());
    }
}

void TMainDataModule::RollbackTransaction()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A transaction lost with its link was rolled back by the server.
    if (m_yearLost)
        return;
    QSqlDatabase::database(m_yearName, false).rollback();
}

QString ConnectionOpenErrorMessage(const QSqlError& error)
{
    // An encryption failure while a link opens is the server's certificate (or the lack of
    // encryption) refused, not a link lost in the middle of a session.
    if (error.nativeErrorCode() == QLatin1String("2026")) {
        QString message = error.databaseText();
        if (message.isEmpty())
            message = error.driverText();
        return DatabaseErrorSentence(error.nativeErrorCode()) + QStringLiteral("\r\n") + message;
    }
    return DatabaseErrorMessage(error);
}

QString CommitOutcomeUnknownMessage(const QSqlError& error)
{
    QString message = error.databaseText();
    if (message.isEmpty())
        message = error.driverText();
    return QCoreApplication::translate("TMainDataModule",
                                       "La connexion au serveur de base de données a été perdue au moment de valider "
                                       "l'opération en cours : le serveur l'a peut-être enregistrée avant la coupure. "
                                       "Consultez les listes (messages, SMS, contacts...) pour voir si elle y figure "
                                       "avant de la recommencer.")
        + QStringLiteral("\r\n(") + message + QLatin1Char(')');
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
        ApplyDatabaseTls(db, CurrentDatabaseTls());
        try {
            openChecked(db);
            ok = true;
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

} // namespace parlo
