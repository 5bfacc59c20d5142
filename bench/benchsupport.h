#pragma once
// What every benchmark program shares: the private server's coordinates (PARLO_DB_*),
// databases made from the installation's schema, the connection, the server's counters.

#include "data/maindatamodule.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <map>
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
// Writes the program's settings file (config_kolvar.ini) into a directory, pointing at the
// central database on the port given, with its passphrase file beside it (readable by its
// owner only), as the settings tool writes them.
void writeSettingsFile(const QString& directory, const QString& central, const QString& port,
                       const QString& passphrase);
// Points the data module's two connections at them.
void connect(TMainDataModule& dm, const QString& central, const QString& yearCode);
// Stores a parameter of the year (through the connected data module).
void setParam(const QString& yearCode, const QString& name, const QString& value);
// The SMS gateway's account and the sending parameters the round-trip benches share
// (demo account, sender, no cut of long texts, no delay between polls, 100 SMS a bulk);
// the gateway's address is the caller's.
void setSmsSendingParams(const QString& yearCode);
// The server's Questions counter of a session.
qlonglong questions(const QSqlDatabase& db);
double best(const std::vector<double>& values);

} // namespace parlo::bench

namespace parlo::bench {

// A TCP relay on loopback that holds every chunk for a fixed delay in each direction
// before passing it on, so that a loopback server costs what a distant one would per
// round trip. It also reads the client's MySQL command packets to count what the
// program asks of the server: statements (text queries and prepared executions) and
// round trips (commands that wait for an answer; commands sent together before any answer
// count once).
class DelayRelay {
public:
    DelayRelay(quint16 targetPort, int delayMs);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    quint16 port() const;
    qlonglong statements() const;
    qlonglong roundTrips() const;

    // From now on, cuts the link that carries a statement every `every` statements on
    // average (the next one drawn between 1 and 2 * every - 1 statements after the previous
    // cut, from a fixed seed), at most maxCuts times in all: one cut in two drops the
    // statement before it reaches the server, the other passes it on and closes the
    // program's side at once, so that the server runs a statement whose answer never comes.
    void cutAtRandom(int every, int maxCuts, quint32 seed = 1);
    // The links cut so far.
    qlonglong cuts() const;

    struct Impl;

private:
    Impl* m_impl;
};

// Seconds of one action, with the statements and round trips the relay counted meanwhile
// (zero on loopback, where there is no relay).
struct RttFigure {
    double seconds = 0;
    qlonglong statements = 0;
    qlonglong roundTrips = 0;
};

// The relay's counters around one action.
class RttMeter {
public:
    explicit RttMeter(const DelayRelay* relay) : m_relay(relay) {}
    template <typename F>
    RttFigure measure(F&& action)
    {
        const qlonglong s0 = m_relay ? m_relay->statements() : 0;
        const qlonglong r0 = m_relay ? m_relay->roundTrips() : 0;
        QElapsedTimer timer;
        timer.start();
        action();
        RttFigure f;
        f.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        f.statements = m_relay ? m_relay->statements() - s0 : 0;
        f.roundTrips = m_relay ? m_relay->roundTrips() - r0 : 0;
        return f;
    }

private:
    const DelayRelay* m_relay;
};

// The round trips an action cannot do without, counted as the relay counts them (the
// connections' handshakes aside): the exchanges that each wait for the answer of an
// earlier one. -1 for an action without a known floor.
int FloorRoundTrips(const QString& action);

// Runs the actions once through a relay adding rttMs of round trip to the server on
// serverPort, then once on loopback, and prints one line per action:
// "rtt=… action=… s=… statements=… round_trips=… loopback_s=… floor_round_trips=…" (the
// last one for an action with a known floor). run(port, relay, pass) gives each action's
// figure; pass is 1 through the relay, 2 on loopback.
void RunBesideLoopback(int rttMs, const QString& serverPort, const std::vector<const char*>& actions,
                       const std::function<std::map<QString, RttFigure>(const QString& port, const DelayRelay* relay,
                                                                        int pass)>& run);

} // namespace parlo::bench

