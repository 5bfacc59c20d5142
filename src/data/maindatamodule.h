#pragma once
// The data module: the two database connections of the process (the selected school
// year's database and the central database) and the one transaction of the year
// connection.

#include <QSqlDatabase>
#include <QString>
#include <functional>

class QSqlDriver;
class QSqlError;

namespace parlo {

// Connection parameters as read from the settings file.
struct ConnectionParameters {
    QString server;
    QString database;
    QString user;
    QString port;
    QString password;
};

class TMainDataModule {
public:
    TMainDataModule();
    ~TMainDataModule();
    TMainDataModule(const TMainDataModule&) = delete;
    TMainDataModule& operator=(const TMainDataModule&) = delete;

    // The data module in use by the process (the last one created and still alive).
    static TMainDataModule& current();
    static bool hasCurrent();

    // The connections. A connection whose link with the server was lost (error 2006, 2013...)
    // is never re-established behind the caller's back: the statement that met the loss
    // failed with its French message, and the connection is opened again here, by the next
    // action, once no transaction of it is pending (a transaction lost with the link must
    // first be rolled back by its owner, so that its later statements keep failing).
    // Opening again raises DatabaseError when the server still cannot be reached.
    QSqlDatabase YearSQLConnection() const;
    QSqlDatabase TabulaSQLConnection() const;
    // True between a lost link of the year connection and its reopening.
    bool YearConnectionLost() const { return m_yearLost; }
    // Called by the query layer when a statement failed because the link with the server
    // was lost: the connection it ran on is marked for reopening.
    static void NoteConnectionLost(const QSqlDriver* driver);

    // Points a connection at a database and connects; raises DatabaseError with the
    // server's message when the connection fails (the connection is then left closed).
    // A year connection opened without a database (by ConfigureConnections) on the same
    // server and account only selects the database, in one exchange with the server.
    void ConfigureYearConnection(const ConnectionParameters& parameters);
    void ConfigureTabulaConnection(const ConnectionParameters& parameters);
    // Opens the central connection and, at the same time, the year connection without a
    // database (the central database names the year): over a distant link both cost the
    // time of one. Once the year connection is open, and while the central one is still
    // opening, WhileCentralOpens (when given) runs with it, for a read that needs no
    // database of its own; what it raises is raised once both openings ended. Raises the
    // central connection's failure as ConfigureTabulaConnection does; a year connection
    // that could not be opened is left closed (WhileCentralOpens then does not run), and
    // opened (or its failure raised) by ConfigureYearConnection.
    void ConfigureConnections(const ConnectionParameters& tabula, const ConnectionParameters& yearServer,
                              const std::function<void(const QSqlDatabase& year)>& WhileCentralOpens = {});
    // Name of the database the year connection points at.
    QString YearDatabase() const;

    // Begins a read-committed transaction on the year connection, rolling back one left open.
    void StartTransaction();
    void CommitTransaction();
    // Rolls back the open transaction; does nothing when none is open.
    void RollbackTransaction();
    bool InTransaction() const { return m_inTransaction; }

    // Query objects are scoped to the routine that runs them, so there is nothing left
    // open to close; kept so callers read as the sequences they implement.
    void CloseAllDataSet() {}
    void CloseTabulaConnection() {}

private:
    QString m_yearName;
    QString m_tabulaName;
    bool m_inTransaction = false;
    mutable bool m_yearLost = false;
    mutable bool m_tabulaLost = false;
    TMainDataModule* m_previous = nullptr;
};

// Applies the five connection parameters to a (closed) connection, with the link's
// time-out.
void ApplyConnectionParameters(QSqlDatabase& db, const ConnectionParameters& parameters);

// Seconds a connection waits for the server to answer, or to take what it sends, before
// the link is taken for lost (the statement then fails with the lost-connection message).
// Far above the longest statement the program runs and above the server's lock wait
// (50 seconds unless changed), after which the server answers on its own. Applies to the
// connections configured after the call; 0 or less restores the default.
constexpr int kDefaultDatabaseLinkTimeout = 120;
void SetDatabaseLinkTimeout(int Seconds);
int DatabaseLinkTimeout();

// The message of a connection that could not be opened.
QString ConnectionOpenErrorMessage(const QSqlError& error);

// The message of a commit whose answer was lost with the link: the server may have
// stored the transaction before the link broke, or not.
QString CommitOutcomeUnknownMessage(const QSqlError& error);

// "bd_" followed by the year code with every "/" replaced by "_".
QString YearDatabaseName(const QString& annee);
// A table of a school year's database, qualified and quoted: `bd_2023_2024`.`parametres`.
QString YearTable(const QString& annee, const QString& table);

// The directory and the full path of the connection settings file.
QString GetSystemDir();
QString GetConfigFilePath();

// Opens and closes a temporary connection; false on any error (nothing is shown).
bool TestConnection(const QString& database, const QString& user, const QString& password,
                    const QString& port, const QString& host);

// RAII guard over the data module's transaction: rolls back unless committed.
class TransactionGuard {
public:
    explicit TransactionGuard(TMainDataModule& dm);
    ~TransactionGuard();
    void commit();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    TMainDataModule& m_dm;
    bool m_done = false;
};

// Runs a transaction (Body opens and commits it) again when the server rolled it back
// whole as the victim of a deadlock with another workstation's transaction, or when a
// Galera cluster refused its commit for the same reason (1213), or a lock wait timed out
// (1205): at most Attempts runs, then the failure is raised like any other. Only for
// bodies that give the same result when run again. Defined with RunTransaction
// (data/transaction.h), which also opens and commits the transaction.
void RetryOnDeadlock(const std::function<void()>& Body, int Attempts = 5);

} // namespace parlo
