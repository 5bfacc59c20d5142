#pragma once
// Encrypted links to the database server: the certificate authority that signed the
// server's certificate, whether the certificate must also name the server, and an
// optional client certificate. Read from the connection settings file at start-up and
// applied to every connection the process opens.

#include <QString>

class QSqlDatabase;

namespace parlo {

struct DatabaseTls {
    QString ca;              // PEM file of the authority; empty: no encryption
    QString cert;            // PEM client certificate (optional, with key)
    QString key;             // PEM private key of the client certificate
    bool verifyName = true;  // the server's certificate must carry the server's name

    bool enabled() const { return !ca.isEmpty(); }
};

// The settings every connection of the process uses from now on (the start-up sequence
// sets them once, from the settings file).
void SetDatabaseTls(const DatabaseTls& tls);
const DatabaseTls& CurrentDatabaseTls();

// Refuses settings that cannot work (a client certificate without its key, a file that
// cannot be read) with a French message naming the setting to correct.
void CheckDatabaseTls(const DatabaseTls& tls);

// Adds the encryption settings to a closed connection whose host name is set (nothing
// when disabled). The client library itself then encrypts the link, checks the server's
// certificate against the authority and, when the name is to be verified, against the
// host name, during the handshake of the very link that carries the login and the data,
// each time the connection is opened (again): a server without encryption or with another
// certificate is refused before the password's proof or any statement is sent.
void ApplyDatabaseTls(QSqlDatabase& db, const DatabaseTls& tls);

// After a connection opened with encryption settings: raises DatabaseError (2026) with a
// French message when its link is not encrypted after all.
void CheckEncryptedLink(const QSqlDatabase& db, const DatabaseTls& tls);

// True for a server reached without leaving the machine: empty (the local socket),
// "localhost", 127.0.0.0/8 or ::1.
bool IsLoopbackServer(const QString& server);
// The French warning to give when the link to a server across the network is not
// encrypted (no ssl_ca); empty otherwise.
QString PlainLinkWarning(const QString& server, const DatabaseTls& tls);

} // namespace parlo
