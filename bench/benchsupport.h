#pragma once
// What every benchmark program shares: the private server's coordinates (PARLO_DB_*),
// databases made from the installation's schema, the connection, the server's counters.

#include "data/maindatamodule.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace parlo::bench {

QString env(const char* name, const QString& fallback = QString());
// Runs SQL text through the mariadb client (schema files hold several statements).
void runClient(const QString& database, const QByteArray& input);
// A file of the source tree (db/year.sql…).
QByteArray fileText(const QString& relative);
// Creates (anew) a central database and a year database from db/*.sql.
void createDatabases(const QString& central, const QString& yearCode);
void dropDatabases(const QString& central, const QString& yearCode);
// Points the data module's two connections at them.
void connect(TMainDataModule& dm, const QString& central, const QString& yearCode);
// The server's Questions counter of a session.
qlonglong questions(const QSqlDatabase& db);
double best(const std::vector<double>& values);

} // namespace parlo::bench

namespace parlo::bench {

// A TCP relay on loopback that holds every chunk for a fixed delay in each direction
// before passing it on, so that a loopback server costs what a distant one would per
// round trip. It also reads the client's MySQL command packets to count what the
// program asks of the server: statements (text queries and prepared executions) and
// round trips (every command that waits for an answer).
class DelayRelay {
public:
    DelayRelay(quint16 targetPort, int delayMs);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    quint16 port() const;
    qlonglong statements() const;
    qlonglong roundTrips() const;

    struct Impl;

private:
    Impl* m_impl;
};

} // namespace parlo::bench
