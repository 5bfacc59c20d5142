/*
 * Turns the encrypted values of the settings file into a ConnectionSettings, installs its
 * encryption part for the process, and reads the rows of annee_scolaire. The settings have to be
 * read and their TLS part installed before a connection is opened for the year queries. The
 * queries that return rows share readRows, so they select the same two columns, code and active.
 */
#include "data/connectionsettings.h"

#include "data/cipher.h"
#include "data/sqlquery.h"

#include <QSettings>

namespace parlo {

ConnectionSettings ReadConnectionSettings(const QString& filePath, const QString& passphrase)
{
    QSettings ini(filePath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("database"));
    // Each value goes through the decryption, file paths and the check flag included, so a value
    // typed into the file in plain text comes out garbled.
    auto read = [&](const char* key) {
        return DecryptValue(ini.value(QLatin1String(key)).toString(), passphrase);
    };
    ConnectionSettings s;
    s.name = read("name");
    s.server = read("server");
    s.port = read("port");
    s.user = read("user");
    s.password = read("password");
    s.tls.ca = read("ssl_ca");
    s.tls.cert = read("ssl_cert");
    s.tls.key = read("ssl_key");
    // Only an exact 0 after trimming disables the check, so a missing or garbled value leaves it
    // on.
    s.tls.verifyName = read("ssl_verify_server_cert").trimmed() != QLatin1String("0");
    return s;
}

QString UseConnectionSettingsTls(const ConnectionSettings& settings)
{
    // The check comes first because it raises: refused settings leave the previous ones in force.
    CheckDatabaseTls(settings.tls);
    SetDatabaseTls(settings.tls);
    return PlainLinkWarning(settings.server, settings.tls);
}

int CountSchoolYears(const QSqlDatabase& central)
{
    SqlQuery q(central, QStringLiteral("SELECT COUNT(*) AS annees FROM annee_scolaire"));
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

int CountActiveSchoolYears(const QSqlDatabase& central)
{
    SqlQuery q(central, QStringLiteral("SELECT COUNT(*) AS actives FROM annee_scolaire WHERE active = '1' "));
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

namespace {
QList<SchoolYearRow> readRows(SqlQuery& q)
{
    // The query must already be executed; active is true only for the text "1".
    QList<SchoolYearRow> rows;
    while (q.next())
        rows.append({q.text(QStringLiteral("code")), q.text(QStringLiteral("active")) == QLatin1String("1")});
    return rows;
}
} // namespace

SchoolYearRow ActiveSchoolYear(const QSqlDatabase& central)
{
    SqlQuery q(central, QStringLiteral("SELECT code, active FROM annee_scolaire WHERE active = '1'"));
    q.exec();
    const QList<SchoolYearRow> rows = readRows(q);
    // Without an active year the caller gets a default row: empty code, active false.
    return rows.isEmpty() ? SchoolYearRow{} : rows.first();
}

QList<SchoolYearRow> ListSchoolYears(const QSqlDatabase& central)
{
    SqlQuery q(central, QStringLiteral("SELECT code, active FROM annee_scolaire ORDER BY active DESC"));
    q.exec();
    return readRows(q);
}

QList<SchoolYearRow> ListSchoolYears(const QSqlDatabase& link, const QString& centralDatabase)
{
    // A database name cannot be a bound parameter, so it is quoted into the statement's text.
    SqlQuery q(link, QStringLiteral("SELECT code, active FROM ") + QuoteIdentifier(centralDatabase)
                         + QStringLiteral(".annee_scolaire ORDER BY active DESC"));
    q.exec();
    return readRows(q);
}

QList<SchoolYearRow> FindSchoolYear(const QSqlDatabase& central, const QString& code)
{
    SqlQuery q(central, QStringLiteral("SELECT code, active FROM annee_scolaire WHERE code = :code"));
    q.bind(QStringLiteral(":code"), code);
    q.exec();
    return readRows(q);
}

} // namespace parlo
