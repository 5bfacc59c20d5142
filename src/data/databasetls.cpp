/*
 * Holds the process-wide encryption settings for database links, validates them, writes them into
 * a connection and verifies the link that results. The expected order is CheckDatabaseTls, then
 * SetDatabaseTls, then for each connection ApplyDatabaseTls while it is closed, the opening
 * itself, and CheckEncryptedLink. A non-empty authority file is the single switch: without it the
 * connection steps do nothing, and PlainLinkWarning supplies a text for servers that are not
 * local.
 */
#include "data/databasetls.h"

#include "data/errors.h"

#include <mysql.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSslCertificate>
#include <QStringList>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // The context name matches the one in the direct translate calls below, so the texts share one
    // translation context.
    Q_DECLARE_TR_FUNCTIONS(DatabaseTls)
};
} // namespace

namespace {

// Built on first use, so it does not depend on the initialisation order of other globals. Until
// SetDatabaseTls runs it holds the defaults, which means no encryption. Access is not
// synchronised: set it before other threads read it.
DatabaseTls& current()
{
    static DatabaseTls tls;
    return tls;
}

// A value of the client library's connection text, in braces (a closing brace doubled),
// so that no character of it is read as a separator or as another setting.
QString braced(const QString& value)
{
    QString escaped = value;
    // For example, a}b becomes {a}}b}.
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

} // namespace

void SetDatabaseTls(const DatabaseTls& tls) { current() = tls; }
// The reference is to the shared object itself, so a later SetDatabaseTls shows through it.
const DatabaseTls& CurrentDatabaseTls() { return current(); }

void CheckDatabaseTls(const DatabaseTls& tls)
{
    // ApplyDatabaseTls returns early without an authority file, so a client certificate given
    // alone would be ignored silently; it is refused here instead.
    const bool anyClientPart = !tls.cert.isEmpty() || !tls.key.isEmpty();
    if (anyClientPart && !tls.enabled())
        throw ParloError(Tr::tr("Paramètres de connexion : un certificat client (ssl_cert, ssl_key) demande aussi "
                                "le fichier de l'autorité de certification du serveur (ssl_ca)."));
    if (tls.cert.isEmpty() != tls.key.isEmpty())
        throw ParloError(Tr::tr("Paramètres de connexion : le certificat client (ssl_cert) et sa clé (ssl_key) "
                                "vont ensemble ; indiquez les deux ou aucun."));
    const struct {
        const char* setting;
        const QString& path;
    } files[] = {{"ssl_ca", tls.ca}, {"ssl_cert", tls.cert}, {"ssl_key", tls.key}};
    for (const auto& f : files) {
        if (f.path.isEmpty())
            continue;
        // Opening the file tests the rights of this very process; the destructor closes it at the
        // end of the turn.
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly))
            throw ParloError(Tr::tr("Paramètres de connexion : le fichier %1 est illisible : %2")
                                 .arg(QLatin1String(f.setting), QDir::toNativeSeparators(f.path)));
    }
    // Runs after the loop so that an unreadable file gets its own message. Only the authority file
    // has its content parsed; the client certificate and key are just opened.
    if (tls.enabled() && QSslCertificate::fromPath(tls.ca, QSsl::Pem).isEmpty())
        throw ParloError(Tr::tr("Paramètres de connexion : le fichier ssl_ca ne contient aucun certificat : ")
                         + QDir::toNativeSeparators(tls.ca));
}

void ApplyDatabaseTls(QSqlDatabase& db, const DatabaseTls& tls)
{
    if (!tls.enabled())
        return;
    QStringList options;
    // setConnectOptions replaces the whole text, so options set earlier are carried over.
    if (!db.connectOptions().isEmpty())
        options.append(db.connectOptions());
    options.append(QStringLiteral("SSL_CA=") + tls.ca);
    if (!tls.cert.isEmpty()) {
        // CheckDatabaseTls guarantees that certificate and key come together, so testing the
        // certificate covers both.
        options.append(QStringLiteral("SSL_CERT=") + tls.cert);
        options.append(QStringLiteral("SSL_KEY=") + tls.key);
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    // Qt's driver has no option for the check of the server's name: the host is handed to
    // the client library as its connection text ("host=...;ssl-verify-server-cert=1"),
    // which it reads in the call that opens the link. With the check, the library also
    // refuses a server that does not encrypt.
    const QString server = db.hostName();
    // Server db1 with the name check gives host={db1};ssl-verify-server-cert=1; an empty server
    // leaves the host part out. From here on hostName() returns this text and not the server, so
    // the plain host name must be set again before another call.
    db.setHostName((server.isEmpty() ? QString() : QStringLiteral("host=") + braced(server) + QLatin1Char(';'))
                   + QStringLiteral("ssl-verify-server-cert=") + (tls.verifyName ? QLatin1Char('1') : QLatin1Char('0')));
}

void CheckEncryptedLink(const QSqlDatabase& db, const DatabaseTls& tls)
{
    if (!tls.enabled())
        return;
    const QSqlDriver* driver = db.driver();
    const QVariant handle = driver && driver->isOpen() ? driver->handle() : QVariant();
    MYSQL* link = nullptr;
    // The cast is valid only for a MySQL handle, hence the test of the type name, which may appear
    // in either spelling. A closed connection or another driver leaves link null and ends in the
    // error below.
    if (handle.isValid()
        && (qstrcmp(handle.typeName(), "MYSQL*") == 0 || qstrcmp(handle.typeName(), "st_mysql*") == 0))
        link = *static_cast<MYSQL* const*>(handle.constData());
    // The client library returns null here when the link is not encrypted.
    if (link && mysql_get_ssl_cipher(link))
        return;
    throw DatabaseError(QCoreApplication::translate(
                            "DatabaseTls",
                            "La connexion chiffrée au serveur de base de données a échoué : le certificat du serveur "
                            "n'a pas pu être vérifié. Vérifiez le fichier de l'autorité de certification (ssl_ca) et "
                            "le nom du serveur dans les paramètres de connexion.\r\nLe serveur n'a pas chiffré la "
                            "connexion."),
                        QStringLiteral("2026"));
}

bool IsLoopbackServer(const QString& server)
{
    const QString name = server.trimmed();
    if (name.isEmpty() || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses numeric addresses and looks up no names, so a host name other than
    // localhost counts as remote even if it resolves to this machine.
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

QString PlainLinkWarning(const QString& server, const DatabaseTls& tls)
{
    if (tls.enabled() || IsLoopbackServer(server))
        return QString();
    return QCoreApplication::translate("DatabaseTls",
                                       "Attention : la connexion au serveur de base de données %1 n'est pas chiffrée "
                                       "(aucun fichier d'autorité de certification ssl_ca dans les paramètres de "
                                       "connexion) : les requêtes, les données et les mots de passe des utilisateurs "
                                       "traversent le réseau en clair.")
        .arg(server.trimmed());
}

} // namespace parlo
