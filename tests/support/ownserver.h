#pragma once
// A MariaDB server of a test's own on loopback (its data directory in a temporary folder),
// for tests that kill it or start it with options of their own, leaving the suite's server
// alone; root is reached through its socket.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace parlo::test {

// The path of a MariaDB program (server, installer, client); empty when not installed.
QString MariaDbBinary(const QString& name);

class OwnServer {
public:
    static inline const QString kPassword = QStringLiteral("Kill-Pass-2024");

    bool install();
    // Starts the server (on the same port as before when restarted), with extra options.
    bool start(const QStringList& extraOptions = {});
    // SIGKILL: no shutdown, no flush; InnoDB recovers on the next start.
    void kill();
    // Runs SQL as root through the socket; false when the client failed.
    bool client(const QString& database, const QString& sql);
    bool clientFile(const QString& database, const QString& path);
    ~OwnServer();

    QTemporaryDir dir;
    int port = 0;
    std::unique_ptr<QProcess> server;

private:
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString socket() const { return dir.filePath(QStringLiteral("s.sock")); }
    // A temporary directory of this server alone.
    QString privateTmp();
};

} // namespace parlo::test
