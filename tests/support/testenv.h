#pragma once
// Test harness: where the private MariaDB server is, databases of a suite's own, and
// the recording dialog and sound layers.

#include "platform/dialogs.h"
#include "platform/system.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <ostream>

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "[\"" << list.join(QStringLiteral("\", \"")).toStdString() << "\"]";
}

namespace parlo::test {

struct DbServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

// Coordinates of the private server given by scripts/test (PARLO_TEST_DB_* variables),
// with the account the program uses: a school's account, with only the privileges
// README documents.
const DbServer& server();
// The same server with the privileged account that prepares the databases
// (PARLO_TEST_DB_ADMIN_*; the program's account when not set).
const DbServer& adminServer();
// The project's source directory (db/ scripts live there).
QString sourceDir();
// The suite's name (PARLO_TEST_SUITE), used to give each suite databases of its own.
QString suiteName();

// Runs SQL text or a file through the mariadb client as the admin account, in the given
// database (may be empty).
void runSql(const QString& database, const QString& sql);
void runSqlFile(const QString& database, const QString& path);
// Drops and creates a database.
void recreateDatabase(const QString& name);
// A central database with the installation's DDL (annee_scolaire), empty.
void createCentralDatabase(const QString& name);
// A year database with the installation's DDL and, when seeded, its seed rows
// (parameter catalogue, message types, field masks), the sending hours left empty: the
// tests run at any hour.
void createYearDatabase(const QString& name, bool seeded = true);
// A year database exactly as the installation makes it (DDL and seed rows).
void createInstalledYearDatabase(const QString& name);
// Drops a database if it exists.
void dropDatabase(const QString& name);

// This process's environment with its language set to Locale ("fr_FR.UTF-8") alone: the
// variables that would take precedence over it are removed.
QProcessEnvironment environmentInLocale(const char* Locale);

// Records every dialog and answers questions from a queue (Yes when the queue is empty).
class RecordingDialogs final : public platform::DialogService {
public:
    struct Entry {
        platform::DialogKind kind;
        QString text;
        // For a question: the button Enter would press (Yes/Ok or No/Cancel).
        platform::DialogButton defaultButton = platform::DialogButton::Ok;
    };
    QList<Entry> shown;
    std::deque<platform::DialogButton> answers;
    // Runs while an information dialog is open, as something the user or another
    // workstation does before pressing OK (nothing when empty).
    std::function<void(const QString&)> whileInformationShown;

    void information(const QString& text) override
    {
        shown.append({platform::DialogKind::Information, text});
        if (whileInformationShown)
            whileInformationShown(text);
    }
    void warning(const QString& text) override { shown.append({platform::DialogKind::Warning, text}); }
    void error(const QString& text) override { shown.append({platform::DialogKind::Error, text}); }
    platform::DialogButton question(const QString& text, platform::QuestionButtons buttons,
                                    platform::QuestionDefault defaultButton) override;

    QStringList texts() const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }
};

// Installs a RecordingDialogs for the lifetime of the object.
class ScopedDialogs {
public:
    ScopedDialogs();
    ~ScopedDialogs();
    RecordingDialogs& operator*() { return *m_recorder; }
    RecordingDialogs* operator->() { return m_recorder; }

private:
    RecordingDialogs* m_recorder;
    std::unique_ptr<platform::DialogService> m_previous;
};

class RecordingSounds final : public platform::SoundPlayer {
public:
    QStringList played;
    void play(const QString& absoluteFilePath) override { played.append(absoluteFilePath); }
};

} // namespace parlo::test
