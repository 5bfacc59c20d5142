#pragma once
// A school installation on the private server for one test: a central database with
// its school years, their year databases, and a settings directory (config_kolvar.ini
// plus its passphrase file) that PARLO_SYSTEM_DIR points at.

#include "data/maindatamodule.h"

#include <QString>
#include <QTemporaryDir>

namespace parlo::test {

inline const QString kTestPassphrase = QStringLiteral("T3st-Phr4s");

class Installation {
public:
    // tag makes the database names unique within the suite.
    explicit Installation(const QString& tag);
    ~Installation();

    // A year code unique to this installation, e.g. "app_login_2024/2025".
    QString yearCode(const QString& label) const;
    // Adds an annee_scolaire row and, unless withDatabase is false, its year database.
    QString addYear(const QString& label, bool active, bool withDatabase = true, bool seeded = true);

    // Writes the settings file with the server's real coordinates (each may be overridden)
    // and the passphrase file, and points PARLO_SYSTEM_DIR at them.
    struct Settings {
        QString name;
        QString server;
        QString port;
        QString user;
        QString password;
    };
    Settings realSettings() const;
    void writeSettings(const Settings& settings);
    void writeSettings() { writeSettings(realSettings()); }
    QString settingsDir() const { return m_dir.path(); }

    // Connects a data module to the central database and to a year database.
    void connect(TMainDataModule& dm, const QString& yearCode) const;

    QString central;

private:
    QString m_prefix;
    QStringList m_databases;
    QTemporaryDir m_dir;
};

} // namespace parlo::test
