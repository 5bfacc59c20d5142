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

// Adds the encryption options to a closed connection's options (nothing when disabled).
void ApplyDatabaseTls(QSqlDatabase& db, const DatabaseTls& tls);

// Before a connection is opened: when the name is to be verified, makes the server's
// TLS handshake on its own and checks its certificate against the authority and the host
// name the program connects to; raises DatabaseError with a French message otherwise.
// The client library checks the certificate against the authority on every connection.
void VerifyDatabaseServerName(const QString& host, int port, const DatabaseTls& tls);

} // namespace parlo
