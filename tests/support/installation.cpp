/*
 * Builds a throwaway installation: a central database, optional year databases and an encrypted
 * settings file. The constructor creates the central database, addYear registers years in it, and
 * writeSettings or connect then directs the code under test there. Created databases are recorded
 * in m_databases, which the destructor goes through to drop them.
 */
#include "installation.h"

#include "data/cipher.h"
#include "platform/system.h"
#include "testenv.h"

#include <QFile>
#include <QSettings>

namespace parlo::test {

Installation::Installation(const QString& tag)
    : m_prefix(suiteName() + QLatin1Char('_') + tag)
{
    central = QStringLiteral("t_") + m_prefix + QStringLiteral("_kolvar");
    createCentralDatabase(central);
    m_databases.append(central);
}

Installation::~Installation()
{
    // An exception leaving a destructor would terminate the test program, so a failed drop is
    // swallowed.
    try {
        for (const QString& db : m_databases)
            dropDatabase(db);
    } catch (...) {
    }
    qunsetenv("PARLO_SYSTEM_DIR");
}

// The "/2025" ending is fixed, so two years of one installation need different labels.
QString Installation::yearCode(const QString& label) const { return m_prefix + QLatin1Char('_') + label + QStringLiteral("/2025"); }

QString Installation::addYear(const QString& label, bool active, bool withDatabase, bool seeded)
{
    const QString code = yearCode(label);
    runSql(central, QStringLiteral("INSERT INTO annee_scolaire (code, active, date_debut, nom_etablissement) "
                                   "VALUES ('%1', '%2', '2024/09/01', 'Etablissement de test');")
                        .arg(code, active ? QStringLiteral("1") : QStringLiteral("0")));
    // The row is inserted either way; without a database, the year is listed but has nothing
    // behind it.
    if (withDatabase) {
        // connect derives the name from the code with the same function, so it finds the database
        // created here.
        const QString db = YearDatabaseName(code);
        createYearDatabase(db, seeded);
        m_databases.append(db);
    }
    return code;
}

Installation::Settings Installation::realSettings() const
{
    const DbServer& s = server();
    return {central, s.host, QString::number(s.port), s.user, s.password};
}

void Installation::writeSettings(const Settings& settings)
{
    const QString path = m_dir.filePath(QStringLiteral("config_kolvar.ini"));
    {
        // Values are encrypted with the same passphrase that is written to the second file below;
        // the two must stay equal for the settings to be readable.
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("database"));
        ini.setValue(QStringLiteral("name"), EncryptValue(settings.name, kTestPassphrase));
        ini.setValue(QStringLiteral("server"), EncryptValue(settings.server, kTestPassphrase));
        ini.setValue(QStringLiteral("port"), EncryptValue(settings.port, kTestPassphrase));
        ini.setValue(QStringLiteral("user"), EncryptValue(settings.user, kTestPassphrase));
        ini.setValue(QStringLiteral("password"), EncryptValue(settings.password, kTestPassphrase));
        ini.endGroup();
        ini.sync();
    }
    QFile passphrase(PassphraseFilePath(path));
    passphrase.open(QIODevice::WriteOnly | QIODevice::Truncate);
    passphrase.write(kTestPassphrase.toUtf8() + "\n");
    passphrase.close();
    // As an installation keeps them: for their owner only.
    platform::restrictToOwner(path);
    platform::restrictToOwner(passphrase.fileName());
    // Set last, once both files are in place.
    qputenv("PARLO_SYSTEM_DIR", m_dir.path().toLocal8Bit());
}

void Installation::connect(TMainDataModule& dm, const QString& yearCode) const
{
    const Settings s = realSettings();
    // The order here is server, database, user, port, password, unlike Settings, which starts with
    // the database name.
    dm.ConfigureTabulaConnection({s.server, central, s.user, s.port, s.password});
    dm.ConfigureYearConnection({s.server, YearDatabaseName(yearCode), s.user, s.port, s.password});
}

} // namespace parlo::test
