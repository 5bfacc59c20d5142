/*
 * Installs, starts and kills a MariaDB server whose files all sit in one temporary directory.
 * install() must fill the data directory before start() launches the server on it. start() then
 * polls through client() until a query succeeds, and after kill() it can be called again on the
 * same data and port. Failures come back as false rather than as exceptions.
 */
#include "ownserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <cstdio>

namespace parlo::test {

QString MariaDbBinary(const QString& name)
{
    // The usual system directories come first, as the sbin ones are often absent from a user's
    // PATH; PATH is the fallback.
    const QString found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                                QStringLiteral("/usr/local/sbin"),
                                                                QStringLiteral("/usr/local/bin")});
    return found.isEmpty() ? QStandardPaths::findExecutable(name) : found;
}

QString OwnServer::privateTmp()
{
    const QString path = dir.filePath(QStringLiteral("tmp"));
    // Succeeds when the directory already exists, so the installation and each start can all call
    // this.
    QDir().mkpath(path);
    return path;
}

bool OwnServer::install()
{
    QProcess p;
    // Merged so that the output printed on failure includes what the tool wrote to its error
    // stream.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(MariaDbBinary(QStringLiteral("mariadb-install-db")),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data(), QStringLiteral("--user=")
                 + qEnvironmentVariable("USER", QStringLiteral("root")),
             QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
             // Its own temporary files, never in the /tmp that other servers share.
             QStringLiteral("--tmpdir=") + privateTmp()});
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    std::fprintf(stderr, "mariadb-install-db: %s\n", p.readAll().constData());
    return false;
}

bool OwnServer::start(const QStringList& extraOptions)
{
    // Listening without a port number makes the system pick a free one. The probe closes at the
    // end of this block, which frees the port for the server, and the number is kept for restarts.
    if (port == 0) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    server = std::make_unique<QProcess>();
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The extra options go last, so one that repeats an option above overrides it.
    server->start(MariaDbBinary(QStringLiteral("mariadbd")),
                  QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data(),
                              QStringLiteral("--user=") + qEnvironmentVariable("USER", QStringLiteral("root")),
                              QStringLiteral("--port=%1").arg(port), QStringLiteral("--bind-address=127.0.0.1"),
                              QStringLiteral("--socket=") + socket(), QStringLiteral("--pid-file=") + dir.filePath("pid"),
                              QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--skip-name-resolve"),
                              QStringLiteral("--innodb-buffer-pool-size=64M"), QStringLiteral("--max-allowed-packet=64M"),
                              QStringLiteral("--log-error=") + dir.filePath("server.log"),
                              QStringLiteral("--tmpdir=") + privateTmp()}
                      + extraOptions);
    if (!server->waitForStarted())
        return false;
    // A started process does not yet accept queries, so this tries one about every 100 ms for up
    // to 60 seconds, and gives up early if the server has exited.
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(100)) {
        if (server->state() != QProcess::Running)
            return false;
        if (client(QString(), QStringLiteral("SELECT 1")))
            return true;
    }
    return false;
}

// Needs an earlier start(), as it uses the process without a null check. Waiting for the exit lets
// a restart find the data files and the port released.
void OwnServer::kill()
{
    server->kill();
    server->waitForFinished(30000);
}

bool OwnServer::client(const QString& database, const QString& sql)
{
    QProcess p;
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket(), QStringLiteral("-uroot")};
    if (!database.isEmpty())
        args << database;
    p.start(MariaDbBinary(QStringLiteral("mariadb")), args);
    // The SQL goes through standard input, and closing that channel gives the client the end of
    // file on which it exits; without it the wait would last the full two minutes.
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool OwnServer::clientFile(const QString& database, const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives false without starting the client.
    return f.open(QIODevice::ReadOnly) && client(database, QString::fromUtf8(f.readAll()));
}

OwnServer::~OwnServer()
{
    // Runs before the members are destroyed, so the server has stopped when the temporary
    // directory is removed.
    if (server && server->state() == QProcess::Running)
        kill();
}

} // namespace parlo::test
