/*
 * Gives benchmark programs a database to work on and a way to make a nearby server look distant.
 * The setup helpers take the server's coordinates from the environment at every call, so changing
 * PARLO_DB_PORT redirects the next connection, for instance through a relay. The relay runs its
 * sockets in a thread of its own: each accepted client gets an upstream socket and two pipes, one
 * per direction, which queue chunks until they are due. The client's pipe also parses the commands
 * to count them and to decide on cuts. Counters are atomics because callers read them from another
 * thread, while the other relay state is set up through blocking calls into the relay's thread.
 */
#include "benchsupport.h"

#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/sqlquery.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <atomic>
#include <deque>
#include <memory>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <stdexcept>

namespace parlo::bench {

QString env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    // A variable set to an empty text counts as unset, so the fallback applies in both cases.
    return value.isEmpty() ? fallback : value;
}

void runClient(const QString& database, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The password goes through the environment, which keeps it off the client's command line.
    e.insert(QStringLiteral("MYSQL_PWD"), env("PARLO_DB_PASSWORD"));
    process.setProcessEnvironment(e);
    // The client accepts --no-defaults only as its first option; it keeps the machine's option
    // files from changing the run. TCP is forced because the name localhost would otherwise select
    // a Unix socket and ignore the port.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                     QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("-h"),
                     env("PARLO_DB_HOST", QStringLiteral("127.0.0.1")), QStringLiteral("-P"), env("PARLO_DB_PORT"),
                     QStringLiteral("-u"), env("PARLO_DB_USER")};
    // Without a database the client starts with none selected, which createDatabases needs since
    // the databases may not exist yet.
    if (!database.isEmpty())
        args << QStringLiteral("-D") << database;
    process.start(QStringLiteral("mariadb"), args);
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start the mariadb client");
    process.write(input);
    // The end of input is what makes the client finish; without it the wait below would never
    // return.
    process.closeWriteChannel();
    // No time limit: filling a large database may take far longer than the default 30 seconds of
    // waitForFinished.
    process.waitForFinished(-1);
    // A crash and a non-zero exit code both fail the call, with the client's own error output as
    // the message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(process.readAllStandardError().toStdString());
}

QByteArray fileText(const QString& relative)
{
    // The environment variable takes precedence over the compiled-in macro of the same name, so a
    // built program can read another source tree.
    QFile file(env("PARLO_SOURCE_DIR", QStringLiteral(PARLO_SOURCE_DIR)) + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + relative.toStdString());
    return file.readAll();
}

void createDatabases(const QString& central, const QString& yearCode)
{
    const QString year = YearDatabaseName(yearCode);
    // Dropping first lets a run start afresh after one that stopped before its cleanup. Both names
    // go into a single arg() call, which replaces the markers in one pass.
    runClient(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET utf8mb4;"
                                        "DROP DATABASE IF EXISTS `%2`; CREATE DATABASE `%2` CHARACTER SET utf8mb4;")
                             .arg(central, year)
                             .toUtf8());
    runClient(central, fileText(QStringLiteral("db/central.sql")));
    runClient(year, fileText(QStringLiteral("db/year.sql")));
    runClient(year, fileText(QStringLiteral("db/year_seed.sql")));
}

void dropDatabases(const QString& central, const QString& yearCode)
{
    runClient(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`; DROP DATABASE IF EXISTS `%2`;")
                             .arg(central, YearDatabaseName(yearCode))
                             .toUtf8());
}

void connect(TMainDataModule& dm, const QString& central, const QString& yearCode)
{
    const ConnectionParameters server{env("PARLO_DB_HOST", QStringLiteral("127.0.0.1")), QString(),
                                      env("PARLO_DB_USER"), env("PARLO_DB_PORT"), env("PARLO_DB_PASSWORD")};
    // Both connections share the host, port and account; only the database name differs between
    // the two copies.
    ConnectionParameters c = server;
    c.database = central;
    ConnectionParameters y = server;
    y.database = YearDatabaseName(yearCode);
    dm.ConfigureTabulaConnection(c);
    dm.ConfigureYearConnection(y);
}

void writeSettingsFile(const QString& directory, const QString& central, const QString& port,
                       const QString& passphrase)
{
    const QString path = QDir(directory).filePath(QStringLiteral("config_kolvar.ini"));
    // QSettings merges into an existing file, so keys left by an earlier run would survive without
    // this removal.
    QFile::remove(path);
    {
        // The inner block matters: QSettings writes its pending values when destroyed, so the file
        // is complete before the passphrase file is made.
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("database"));
        ini.setValue(QStringLiteral("name"), EncryptValue(central, passphrase));
        ini.setValue(QStringLiteral("server"), EncryptValue(env("PARLO_DB_HOST", QStringLiteral("127.0.0.1")), passphrase));
        // The port is the caller's and not PARLO_DB_PORT, so that the settings can lead to a
        // relay.
        ini.setValue(QStringLiteral("port"), EncryptValue(port, passphrase));
        ini.setValue(QStringLiteral("user"), EncryptValue(env("PARLO_DB_USER"), passphrase));
        ini.setValue(QStringLiteral("password"), EncryptValue(env("PARLO_DB_PASSWORD"), passphrase));
        ini.endGroup();
    }
    QFile file(PassphraseFilePath(path));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the passphrase file");
    file.write(passphrase.toUtf8() + "\n");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void setParam(const QString& yearCode, const QString& name, const QString& value)
{
    TParametre::Update(yearCode, name, value, QImage(), QStringLiteral("CH"), name);
}

void setSmsSendingParams(const QString& yearCode)
{
    setParam(yearCode, QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo"));
    setParam(yearCode, QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo"));
    setParam(yearCode, QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE"));
    setParam(yearCode, QStringLiteral("PARLO_TRUNC_LONG_SMS"), QStringLiteral("0"));
    setParam(yearCode, QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("30"));
    setParam(yearCode, QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
    setParam(yearCode, QStringLiteral("PARLO_MAX_MESSAGES_PER_BULK"), QStringLiteral("100"));
}

qlonglong questions(const QSqlDatabase& db)
{
    // The server counts this statement too, so a caller comparing two readings must subtract the
    // cost of reading. The result has the name in column 0 and the value in column 1.
    SqlQuery q(db, QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    q.exec();
    return q.next() ? q.value(1).toLongLong() : 0;
}

// The smallest value, as for the fastest run. The vector must not be empty: there would be no
// element to dereference.
double best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

} // namespace parlo::bench

namespace parlo::bench {

namespace {

// The random cuts of a relay's links, drawn in the relay's thread.
struct CutPlan {
    int every = 0; // 0: no cut
    int left = 0;
    qlonglong countdown = 0;
    std::atomic<qlonglong> done{0};
    QRandomGenerator random;

    // bounded(n) gives 0 to n - 1, so with every = 30 the countdown falls between 1 and 59, 30 on
    // average. every must be at least 1 for the bound to be positive.
    void draw() { countdown = 1 + random.bounded(2 * every - 1); }
    // Called for each statement: 0 for none, 1 to cut before it passes, 2 after.
    int next()
    {
        // The order of the tests matters: the countdown moves only while cutting is on and cuts
        // remain.
        if (every <= 0 || left <= 0 || --countdown > 0)
            return 0;
        --left;
        ++done;
        draw();
        return random.bounded(2) == 0 ? 1 : 2;
    }
};

// One direction of a relayed connection: chunks wait for their due time, in order.
class DelayedPipe : public QObject {
public:
    // Null counters mark the server-to-client direction, which only sets the answered flag. That
    // flag is shared with the opposite pipe; the parent owns this one.
    DelayedPipe(QTcpSocket* from, QTcpSocket* to, int delayMs, std::atomic<qlonglong>* statements,
                std::atomic<qlonglong>* roundTrips, std::shared_ptr<std::atomic<bool>> answered, QObject* parent,
                CutPlan* cuts = nullptr)
        : QObject(parent), m_from(from), m_to(to), m_delay(delayMs), m_statements(statements), m_roundTrips(roundTrips)
        , m_answered(std::move(answered)), m_cuts(cuts)
    {
        m_clock.start();
        m_timer.setSingleShot(true);
        // A coarse timer may be off by about 5 %, which would distort the delay being simulated.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &DelayedPipe::flush);
        connect(from, &QTcpSocket::readyRead, this, &DelayedPipe::take);
    }

private:
    void take()
    {
        const QByteArray data = m_from->readAll();
        if (data.isEmpty())
            return;
        // Counting comes before queuing because it may set m_cut, which decides what happens to
        // this very chunk.
        if (m_statements)
            count(data);
        else
            *m_answered = true; // the server spoke: the client's next command is a new round trip
        if (m_cut != 0) {
            // The link is cut: the program's side at once, the server's once what it was
            // sent (this statement too, for a cut after it) has reached it.
            if (m_cut == 2 && m_to->state() == QAbstractSocket::ConnectedState) {
                // Chunks still waiting go first, ahead of their due time, so the server receives
                // the bytes in order and the statement whole.
                for (const auto& chunk : m_queue)
                    m_to->write(chunk.second);
                m_to->write(data);
                // Pushed out now: aborting the client below schedules its deletion, and the
                // upstream socket, its child, goes with it.
                m_to->flush();
            }
            m_queue.clear();
            m_timer.stop();
            // No further chunk may be taken from a link already cut.
            disconnect(m_from, nullptr, this, nullptr);
            m_from->abort();
            if (m_to->state() != QAbstractSocket::UnconnectedState)
                m_to->disconnectFromHost();
            return;
        }
        // The delay is the same for every chunk, so due times never decrease and the front of the
        // queue is the next one due.
        m_queue.push_back({m_clock.elapsed() + m_delay, data});
        // A running timer already waits for an earlier chunk. With a delay of 50, chunks taken at
        // 0 and 10 are due at 50 and 60: flush writes the first at 50, then restarts the timer for
        // 10.
        if (!m_timer.isActive())
            m_timer.start(m_delay);
    }

    void flush()
    {
        const qint64 now = m_clock.elapsed();
        while (!m_queue.empty() && m_queue.front().first <= now) {
            // A chunk for a closed peer is dropped, yet still leaves the queue so that the loop
            // advances.
            if (m_to->state() != QAbstractSocket::UnconnectedState)
                m_to->write(m_queue.front().second);
            m_queue.pop_front();
        }
        if (!m_queue.empty())
            m_timer.start(int(std::max<qint64>(0, m_queue.front().first - now)));
    }

    // Client packets: 3-byte length, sequence number, then the command byte when the
    // sequence number is 0 (the handshake answer has a higher one).
    void count(const QByteArray& data)
    {
        // TCP chunks do not follow packet limits: a packet may span several chunks or share one,
        // so the incomplete end stays here until the next call.
        m_pending += data;
        while (m_pending.size() >= 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(m_pending.constData());
            // The length is little-endian and leaves out the 4 header bytes: 2C 01 00 gives 44 +
            // 256 = 300, so 304 bytes are needed before the packet is read.
            const int length = b[0] | (b[1] << 8) | (b[2] << 16);
            if (m_pending.size() < 4 + length)
                break;
            if (b[3] == 0 && length > 0) {
                const unsigned char command = b[4];
                // COM_QUERY and COM_STMT_EXECUTE. A prepare is not a statement here, though it can
                // start a round trip below.
                if (command == 0x03 || command == 0x17) {
                    ++*m_statements;
                    // The first cut drawn stands: later statements in the same chunk do not
                    // advance the countdown.
                    if (m_cuts && m_cut == 0)
                        m_cut = m_cuts->next();
                }
                // Closing a statement or the session waits for nothing; commands sent
                // together before any answer (a statement prepared and run at once) wait
                // for their answers together: one round trip.
                if (command != 0x19 && command != 0x01 && m_answered->exchange(false))
                    ++*m_roundTrips;
            }
            m_pending.remove(0, 4 + length);
        }
    }

    QTcpSocket* m_from;
    QTcpSocket* m_to;
    int m_delay;
    std::atomic<qlonglong>* m_statements;
    std::atomic<qlonglong>* m_roundTrips;
    std::shared_ptr<std::atomic<bool>> m_answered;
    CutPlan* m_cuts;
    int m_cut = 0; // the cut this chunk brings (see CutPlan::next)
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<std::pair<qint64, QByteArray>> m_queue;
    QByteArray m_pending;
};

} // namespace

// Built and deleted by the caller's thread; the server, sockets and pipes belong to the relay's
// thread and hold pointers into it, so it must outlive them.
struct DelayRelay::Impl {
    QThread thread;
    QObject* anchor = nullptr; // lives in the relay's thread, to run code there
    QTcpServer* server = nullptr;
    quint16 target = 0;
    // Milliseconds added in one direction; a round trip costs twice this.
    int delay = 0;
    quint16 port = 0;
    std::atomic<qlonglong> statements{0};
    std::atomic<qlonglong> roundTrips{0};
    CutPlan cuts;

    void accept()
    {
        // One newConnection signal may stand for several waiting clients, so the loop empties the
        // list.
        while (QTcpSocket* client = server->nextPendingConnection()) {
            // The client owns its upstream socket and both pipes: deleting it frees the whole
            // link.
            auto* upstream = new QTcpSocket(client);
            // Chunks go on at once, as the client and the server write theirs: left to
            // Nagle's rule, the rest of a long packet would wait for the server's delayed
            // acknowledgement of its first part, a stall no real link between them has.
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // Set on connection, because before connectToHost the upstream has no socket for the
            // option to act on.
            QObject::connect(upstream, &QTcpSocket::connected, upstream,
                             [upstream] { upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
            // Starts true so that the first command counts even if no answer came before it.
            auto answered = std::make_shared<std::atomic<bool>>(true);
            new DelayedPipe(client, upstream, delay, &statements, &roundTrips, answered, client, &cuts);
            new DelayedPipe(upstream, client, delay, nullptr, nullptr, answered, client);
            // Whichever side closes, the other follows; the link is always freed from here,
            // through the client's own disconnection.
            QObject::connect(client, &QTcpSocket::disconnected, client, [client, upstream] {
                upstream->disconnectFromHost();
                client->deleteLater();
            });
            QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            upstream->connectToHost(QHostAddress::LocalHost, target);
        }
    }
};

DelayRelay::DelayRelay(quint16 targetPort, int delayMs) : m_impl(new Impl)
{
    m_impl->target = targetPort;
    m_impl->delay = delayMs;
    m_impl->anchor = new QObject;
    m_impl->anchor->moveToThread(&m_impl->thread);
    // The anchor lives in the relay's thread, so its deletion is left to the end of that thread.
    QObject::connect(&m_impl->thread, &QThread::finished, m_impl->anchor, &QObject::deleteLater);
    m_impl->thread.start();
    Impl* impl = m_impl;
    // Creating the server inside the call gives it the relay's thread. The call blocks until the
    // lambda has run, so port is settled on return and needs no atomic.
    QMetaObject::invokeMethod(
        impl->anchor,
        [impl] {
            impl->server = new QTcpServer;
            QObject::connect(impl->server, &QTcpServer::newConnection, impl->server, [impl] { impl->accept(); });
            // Port 0 asks the system for any free port; Impl::port stays 0 when listening fails.
            if (impl->server->listen(QHostAddress::LocalHost, 0))
                impl->port = impl->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (m_impl->port == 0) {
        delete this->m_impl->server; // never listened: nothing runs on it
        // A constructor that throws never gets its destructor run, so the thread and the Impl are
        // released here.
        m_impl->thread.quit();
        m_impl->thread.wait();
        delete m_impl;
        throw std::runtime_error("the delay relay cannot listen");
    }
}

DelayRelay::~DelayRelay()
{
    Impl* impl = m_impl;
    // The server must go in its own thread and while that thread's event loop still runs; its
    // accepted clients are its children and go with it.
    QMetaObject::invokeMethod(impl->anchor, [impl] { delete impl->server; }, Qt::BlockingQueuedConnection);
    impl->thread.quit();
    impl->thread.wait();
    // Only after wait(), when no pipe can touch the counters any more.
    delete impl;
}

void DelayRelay::cutAtRandom(int every, int maxCuts, quint32 seed)
{
    Impl* impl = m_impl;
    // The plan's plain fields are used by the pipes in the relay's thread, so they are changed
    // there too, never in the middle of a statement.
    QMetaObject::invokeMethod(
        impl->anchor,
        [impl, every, maxCuts, seed] {
            impl->cuts.every = std::max(every, 1);
            impl->cuts.left = maxCuts;
            // Seeding comes before the first draw, so that the same seed gives the same series of
            // draws.
            impl->cuts.random.seed(seed);
            impl->cuts.draw();
        },
        Qt::BlockingQueuedConnection);
}

qlonglong DelayRelay::cuts() const { return m_impl->cuts.done; }

quint16 DelayRelay::port() const { return m_impl->port; }
qlonglong DelayRelay::statements() const { return m_impl->statements; }
qlonglong DelayRelay::roundTrips() const { return m_impl->roundTrips; }

int FloorRoundTrips(const QString& action)
{
    // login: both connections opened at once, then the school years and the account (with
    // the rights, the parameters and the journal) with the main window's figures; a send:
    // a claim that reads what it claims, the answers stored, the release; a poll: the
    // claim of the bulks due with their SMS, the states stored.
    static const std::map<QString, int> floors{
        {QStringLiteral("login"), 2},         {QStringLiteral("smslist"), 1},    {QStringLiteral("walist"), 1},
        {QStringLiteral("stats"), 1},         {QStringLiteral("generate_1200"), 3},
        {QStringLiteral("send_12"), 4},       {QStringLiteral("poll_12"), 2},    {QStringLiteral("cycle_1200"), 10},
        {QStringLiteral("wa_send_12"), 4},    {QStringLiteral("wa_poll_12"), 2},
    };
    // -1 lets the caller tell an unknown action from a floor.
    const auto found = floors.find(action);
    return found == floors.end() ? -1 : found->second;
}

void RunBesideLoopback(int rttMs, const QString& serverPort, const std::vector<const char*>& actions,
                       const std::function<std::map<QString, RttFigure>(const QString& port, const DelayRelay* relay,
                                                                        int pass)>& run)
{
    std::map<QString, RttFigure> distant;
    {
        // Half the round trip goes to each direction: 100 gives 50 each way. The relay ends with
        // this block, so run must have closed its connections by the time it returns.
        DelayRelay relay(serverPort.toUShort(), rttMs / 2);
        distant = run(QString::number(relay.port()), &relay, 1);
    }
    const std::map<QString, RttFigure> local = run(serverPort, nullptr, 2);
    // run may have pointed the variable at the relay, which is gone by now; later calls to
    // runClient or connect read it again.
    qputenv("PARLO_DB_PORT", serverPort.toUtf8());
    for (const char* action : actions) {
        // Each pass must return a figure for every listed action: at() throws on a missing one.
        const RttFigure& d = distant.at(QString::fromLatin1(action));
        const int floor = FloorRoundTrips(QString::fromLatin1(action));
        // Counts come from the relayed pass alone; the loopback pass gives only its seconds, for
        // comparison.
        std::printf("rtt=%d action=%s s=%.3f statements=%lld round_trips=%lld loopback_s=%.3f%s\n", rttMs, action,
                    d.seconds, d.statements, d.roundTrips, local.at(QString::fromLatin1(action)).seconds,
                    floor < 0 ? "" : qPrintable(QStringLiteral(" floor_round_trips=%1").arg(floor)));
    }
}

} // namespace parlo::bench
