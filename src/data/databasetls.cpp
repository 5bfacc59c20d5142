/*
 * Holds the process-wide TLS settings, checks them, turns them into driver options and tests the
 * database server's certificate on a separate socket. CheckDatabaseTls looks at the files alone,
 * ApplyDatabaseTls must run before the connection opens, and VerifyDatabaseServerName speaks just
 * enough of the MySQL protocol to reach the TLS handshake, then drops the link. That probe works
 * against a single deadline shared by its steps and reports failures as DatabaseError, worded
 * through failed.
 */
#include "data/databasetls.h"

#include "data/errors.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringList>

namespace parlo {

namespace {

DatabaseTls& current()
{
    // Built on first use, so a caller that comes before SetDatabaseTls gets the defaults: empty
    // paths, hence no encryption.
    static DatabaseTls tls;
    return tls;
}

// The same delay as the client library's connection time-out.
constexpr int kHandshakeMilliseconds = 15000;

QString failed(const QString& why)
{
    return QStringLiteral("La connexion chiffrée au serveur de base de données a échoué : le certificat du serveur "
                          "n'a pas pu être vérifié. Vérifiez le fichier de l'autorité de certification (ssl_ca) et le "
                          "nom du serveur dans les paramètres de connexion.\r\n")
        + why;
}

// Reads exactly count bytes before the deadline.
QByteArray readExactly(QSslSocket& socket, qint64 count, const QDeadlineTimer& deadline)
{
    // One wait may bring only part of the data, so the loop goes on until enough bytes are
    // buffered. A count of zero returns at once with an empty array.
    while (socket.bytesAvailable() < count) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            throw DatabaseError(failed(QStringLiteral("Pas de réponse du serveur : ") + socket.errorString()), QStringLiteral("2026"));
    }
    return socket.read(count);
}

} // namespace

void SetDatabaseTls(const DatabaseTls& tls) { current() = tls; }
const DatabaseTls& CurrentDatabaseTls() { return current(); }

void CheckDatabaseTls(const DatabaseTls& tls)
{
    const bool anyClientPart = !tls.cert.isEmpty() || !tls.key.isEmpty();
    // Without ssl_ca the link is not encrypted at all, and the client certificate would go unused,
    // so this combination is refused first.
    if (anyClientPart && !tls.enabled())
        throw ParloError(QStringLiteral("Paramètres de connexion : un certificat client (ssl_cert, ssl_key) demande aussi "
                                        "le fichier de l'autorité de certification du serveur (ssl_ca)."));
    // The two tests differ exactly when one path is given and the other is not.
    if (tls.cert.isEmpty() != tls.key.isEmpty())
        throw ParloError(QStringLiteral("Paramètres de connexion : le certificat client (ssl_cert) et sa clé (ssl_key) "
                                        "vont ensemble ; indiquez les deux ou aucun."));
    // The entries refer to the strings of tls without copying them, and pair each path with the
    // setting name shown in the message.
    const struct {
        const char* setting;
        const QString& path;
    } files[] = {{"ssl_ca", tls.ca}, {"ssl_cert", tls.cert}, {"ssl_key", tls.key}};
    for (const auto& f : files) {
        if (f.path.isEmpty())
            continue;
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly))
            throw ParloError(QStringLiteral("Paramètres de connexion : le fichier %1 est illisible : %2")
                                 .arg(QLatin1String(f.setting), QDir::toNativeSeparators(f.path)));
    }
    // Comes after the loop so that an unreadable file gets its own message; here the file opens
    // but yields no PEM certificate.
    if (tls.enabled() && QSslCertificate::fromPath(tls.ca, QSsl::Pem).isEmpty())
        throw ParloError(QStringLiteral("Paramètres de connexion : le fichier ssl_ca ne contient aucun certificat : ")
                         + QDir::toNativeSeparators(tls.ca));
}

void ApplyDatabaseTls(QSqlDatabase& db, const DatabaseTls& tls)
{
    if (!tls.enabled())
        return;
    // With an authority the client library requires encryption and checks the server's
    // certificate against it; a server without encryption is refused.
    QStringList options;
    // setConnectOptions replaces the whole option string, so options already present are carried
    // over in front of the new ones.
    if (!db.connectOptions().isEmpty())
        options.append(db.connectOptions());
    options.append(QStringLiteral("SSL_CA=") + tls.ca);
    // Only cert is tested: CheckDatabaseTls has the key given along with it.
    if (!tls.cert.isEmpty()) {
        options.append(QStringLiteral("SSL_CERT=") + tls.cert);
        options.append(QStringLiteral("SSL_KEY=") + tls.key);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

void VerifyDatabaseServerName(const QString& host, int port, const DatabaseTls& tls)
{
    if (!tls.enabled() || !tls.verifyName)
        return;
    // Connecting, reading, writing and the handshake all draw on this one allowance, so a slow
    // server cannot use up a full delay at each step.
    const QDeadlineTimer deadline(kHandshakeMilliseconds);
    QSslSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port > 0 ? port : 3306));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        throw DatabaseError(failed(QStringLiteral("Le serveur n'a pas pu être joint : ") + socket.errorString()),
                            QStringLiteral("2003"));

    // The server speaks first: one packet (3-byte length, sequence number, payload).
    const QByteArray header = readExactly(socket, 4, deadline);
    // The length is little-endian: bytes 4A 00 00 give 74. The casts to quint8 keep bytes from
    // 0x80 up from turning negative.
    const qint64 length = static_cast<quint8>(header[0]) | (static_cast<quint8>(header[1]) << 8)
        | (static_cast<quint8>(header[2]) << 16);
    const QByteArray greeting = readExactly(socket, length, deadline);
    // A first byte of 0xFF marks an error packet; the two bytes after it hold the error code, so
    // the text starts at offset 3.
    if (greeting.isEmpty() || static_cast<quint8>(greeting[0]) == 0xFF)
        throw DatabaseError(failed(QStringLiteral("Le serveur a refusé la connexion : ")
                                   + QString::fromUtf8(greeting.mid(greeting.startsWith('\xFF') ? 3 : 0))),
                            QStringLiteral("2026"));
    // Protocol version, server version (ends with a zero byte), connection id, first part
    // of the scramble, filler, then the lower half of the server's capabilities.
    const qsizetype versionEnd = greeting.indexOf('\0', 1);
    // The search starts at 1 to step over the protocol version byte. With a six-character server
    // version the zero byte is at 7 and the capabilities at 21, so the packet needs at least 23
    // bytes.
    const qsizetype capabilities = versionEnd + 1 + 4 + 8 + 1;
    if (versionEnd < 0 || greeting.size() < capabilities + 2)
        throw DatabaseError(failed(QStringLiteral("Réponse du serveur illisible.")), QStringLiteral("2026"));
    constexpr quint32 kClientSsl = 0x0800;
    const quint32 serverFlags = static_cast<quint8>(greeting[capabilities])
        | (static_cast<quint8>(greeting[capabilities + 1]) << 8);
    if (!(serverFlags & kClientSsl))
        throw DatabaseError(failed(QStringLiteral("Le serveur n'accepte pas les connexions chiffrées.")),
                            QStringLiteral("2026"));

    // The client's request to switch to TLS: capabilities, largest packet, character set
    // and 23 reserved bytes; the handshake follows on the same connection.
    constexpr quint32 kFlags = 0x0001 /* long password */ | 0x0200 /* protocol 4.1 */ | kClientSsl
        | 0x8000 /* secure connection */;
    QByteArray request(4 + 32, '\0');
    // The payload is 32 bytes long, and the sequence number 1 follows the server's greeting, which
    // was packet 0.
    request[0] = 32;
    request[3] = 1;
    // Lowest byte first: kFlags is 0x8A01, sent as 01 8A 00 00.
    for (int i = 0; i < 4; ++i)
        request[4 + i] = static_cast<char>((kFlags >> (8 * i)) & 0xFF);
    request[8 + 3] = 1;     // 16 MiB
    request[12] = 45;       // utf8mb4
    socket.write(request);
    // This packet has to leave in clear before encryption starts, and it carries no user name or
    // password.
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        throw DatabaseError(failed(socket.errorString()), QStringLiteral("2026"));

    // Works on a copy, so other sockets keep the default configuration. Setting the list replaces
    // the system's authorities: only certificates from ssl_ca can vouch for the server.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(tls.ca, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    socket.setSslConfiguration(configuration);
    socket.setPeerVerifyName(host);
    socket.startClientEncryption();
    // The wait fails on an untrusted chain as well as on a name mismatch; the lower bound of 1
    // keeps the time-out positive when the deadline has just run out.
    if (!socket.waitForEncrypted(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
        QStringList reasons;
        for (const QSslError& e : socket.sslHandshakeErrors())
            reasons.append(e.errorString());
        // A handshake broken for another reason, such as a time-out, leaves no certificate errors,
        // so the socket's own text is used.
        if (reasons.isEmpty())
            reasons.append(socket.errorString());
        throw DatabaseError(failed(reasons.join(QStringLiteral("\r\n"))), QStringLiteral("2026"));
    }
    // Nothing more is said on this link: the real connection follows.
    socket.abort();
}

} // namespace parlo
