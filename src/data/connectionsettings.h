#pragma once
// The connection settings file (config_kolvar.ini, section "database") and the
// central database's list of school years.

#include "data/databasetls.h"
#include "data/maindatamodule.h"

#include <QString>
#include <QStringList>

namespace parlo {

struct ConnectionSettings {
    QString name;     // central database
    QString server;
    QString port;
    QString user;
    QString password;
    // Encryption of the link: keys ssl_ca, ssl_cert, ssl_key, ssl_verify_server_cert
    // ("0" turns the name check off; any other value or none keeps it).
    DatabaseTls tls;
};

// Reads and decrypts the values of section "database"; a missing key reads as the empty
// text.
ConnectionSettings ReadConnectionSettings(const QString& filePath, const QString& passphrase);

// Checks the encryption settings read (CheckDatabaseTls raises a French message for
// settings that cannot work) and makes them those of every connection the process opens
// from now on; returns the warning to give when the link to a server across the network
// stays plain (PlainLinkWarning), empty otherwise. Every program that reads the settings
// file calls it before its first connection.
QString UseConnectionSettingsTls(const ConnectionSettings& settings);

struct SchoolYearRow {
    QString code;
    bool active = false;
};

// Queries of annee_scolaire on the central connection.
int CountSchoolYears(const QSqlDatabase& central);
int CountActiveSchoolYears(const QSqlDatabase& central);
// The active year's row (the first one when there are several).
SchoolYearRow ActiveSchoolYear(const QSqlDatabase& central);
// Every year, the active one first, the others in the server's order.
QList<SchoolYearRow> ListSchoolYears(const QSqlDatabase& central);
// The same read through another connection to the server, the central database named.
QList<SchoolYearRow> ListSchoolYears(const QSqlDatabase& link, const QString& centralDatabase);
// The rows whose code equals the given text.
QList<SchoolYearRow> FindSchoolYear(const QSqlDatabase& central, const QString& code);

} // namespace parlo
