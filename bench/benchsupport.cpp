#include "benchsupport.h"

#include "data/sqlquery.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <stdexcept>

namespace parlo::bench {

QString env(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

void runClient(const QString& database, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("MYSQL_PWD"), env("PARLO_DB_PASSWORD"));
    process.setProcessEnvironment(e);
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                     QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("-h"),
                     env("PARLO_DB_HOST", QStringLiteral("127.0.0.1")), QStringLiteral("-P"), env("PARLO_DB_PORT"),
                     QStringLiteral("-u"), env("PARLO_DB_USER")};
    if (!database.isEmpty())
        args << QStringLiteral("-D") << database;
    process.start(QStringLiteral("mariadb"), args);
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start the mariadb client");
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(process.readAllStandardError().toStdString());
}

QByteArray fileText(const QString& relative)
{
    QFile file(env("PARLO_SOURCE_DIR", QStringLiteral(PARLO_SOURCE_DIR)) + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + relative.toStdString());
    return file.readAll();
}

void createDatabases(const QString& central, const QString& yearCode)
{
    const QString year = YearDatabaseName(yearCode);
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
    ConnectionParameters c = server;
    c.database = central;
    ConnectionParameters y = server;
    y.database = YearDatabaseName(yearCode);
    dm.ConfigureTabulaConnection(c);
    dm.ConfigureYearConnection(y);
}

qlonglong questions(const QSqlDatabase& db)
{
    SqlQuery q(db, QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
    q.exec();
    return q.next() ? q.value(1).toLongLong() : 0;
}

double best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

} // namespace parlo::bench
