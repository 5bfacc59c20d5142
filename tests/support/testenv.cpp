/*
 * Gives tests their database server's coordinates, ways to build databases on it, and a recorder
 * that stands in for the dialogs. The coordinates come from environment variables read once per
 * process. Each database helper ends in runClient(), which has two forms chosen at compile time:
 * the client library on Windows, the command-line client elsewhere. Both use the admin account and
 * throw with the server's message on failure, so a helper that returns has done its work.
 * ScopedDialogs swaps the recorder in and puts the previous dialog service back.
 */
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <mysql.h>
#endif

namespace parlo::test {

const DbServer& server()
{
    // Built on the first call and kept. If the lambda throws, the value stays unset and the next
    // call tries again.
    static const DbServer s = [] {
        DbServer d;
        d.host = qEnvironmentVariable("PARLO_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
        d.port = qEnvironmentVariableIntValue("PARLO_TEST_DB_PORT");
        d.user = qEnvironmentVariable("PARLO_TEST_DB_USER");
        d.password = qEnvironmentVariable("PARLO_TEST_DB_PASSWORD");
        // The port reads as 0 both when the variable is missing and when it is not a number, so
        // this test covers both.
        if (d.port == 0 || d.user.isEmpty())
            throw std::runtime_error("PARLO_TEST_DB_PORT and PARLO_TEST_DB_USER are not set: run the tests with scripts/test");
        return d;
    }();
    return s;
}

const DbServer& adminServer()
{
    static const DbServer s = [] {
        // Starts from the ordinary account, so host and port are the same. The admin password is
        // read only when an admin user is given; a password set alone has no effect.
        DbServer d = server();
        const QString user = qEnvironmentVariable("PARLO_TEST_DB_ADMIN_USER");
        if (!user.isEmpty()) {
            d.user = user;
            d.password = qEnvironmentVariable("PARLO_TEST_DB_ADMIN_PASSWORD");
        }
        return d;
    }();
    return s;
}

QProcessEnvironment environmentInLocale(const char* Locale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LANGUAGE outranks even LC_ALL when gettext picks the message language, so setting the locale
    // alone would not be enough.
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(Locale));
    env.insert(QStringLiteral("LANG"), QLatin1String(Locale));
    return env;
}

QString sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("PARLO_SOURCE_DIR");
    // The macro holds the path fixed at build time; the variable of the same name, read at run
    // time, lets the tests run against a source tree that has moved.
    return fromEnv.isEmpty() ? QStringLiteral(PARLO_SOURCE_DIR) : fromEnv;
}

QString suiteName()
{
    const QString name = qEnvironmentVariable("PARLO_TEST_SUITE");
    return name.isEmpty() ? QStringLiteral("adhoc") : name;
}

namespace {

#ifdef Q_OS_WIN
// The client program's "DELIMITER" lines taken out of a file for the server, which reads a
// routine's body whole: each statement ends with ";" again.
QByteArray withoutDelimiters(const QByteArray& input)
{
    QByteArray out;
    // The delimiter in force changes as the lines go by. After DELIMITER $$, a line END$$ comes
    // out as END; while lines ending in a plain semicolon are copied unchanged, until DELIMITER ;
    // restores the default.
    QByteArray delimiter = ";";
    for (const QByteArray& line : input.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toUpper().startsWith("DELIMITER ")) {
            // The keyword and its space take 10 characters; what follows is the new delimiter, and
            // the line itself is left out.
            delimiter = trimmed.mid(10).trimmed();
            continue;
        }
        if (delimiter != ";" && trimmed.endsWith(delimiter))
            out += trimmed.left(trimmed.size() - delimiter.size()) + ";\n";
        else
            out += line + '\n';
    }
    return out;
}

// A Windows build of the tests (run under Wine on the Linux server) has no client program
// to start: the statements go through the client library, as one multi-statement request.
void runClient(const QString& database, const QByteArray& given, const QString& what)
{
    const QByteArray input = withoutDelimiters(given);
    const DbServer& s = adminServer();
    MYSQL* link = mysql_init(nullptr);
    if (!link)
        throw std::runtime_error("mysql_init failed");
    // Closes the connection on each way out, including the throws below, whose message is built
    // while the connection is still open.
    const std::unique_ptr<MYSQL, void (*)(MYSQL*)> closer(link, mysql_close);
    mysql_options(link, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), password = s.password.toUtf8();
    const QByteArray db = database.toUtf8();
    auto failure = [&] {
        return std::runtime_error(QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(mysql_error(link))).toStdString());
    };
    if (!mysql_real_connect(link, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : db.constData(), static_cast<unsigned>(s.port), nullptr,
                            CLIENT_MULTI_STATEMENTS))
        throw failure();
    if (mysql_real_query(link, input.constData(), static_cast<unsigned long>(input.size())) != 0)
        throw failure();
    // The first call reports errors of the first statement only; those of later ones appear while
    // the results are walked through. Each result must be taken before the next can be asked for.
    for (;;) {
        if (MYSQL_RES* result = mysql_store_result(link))
            mysql_free_result(result);
        else if (mysql_field_count(link) != 0)
            throw failure();
        // Zero means another result follows, a negative value that there are no more, a positive
        // one that a statement failed.
        const int next = mysql_next_result(link);
        if (next > 0)
            throw failure();
        if (next < 0)
            break;
    }
}
#else
QString clientProgram()
{
    // Tries the current name first, then the older one that some installations still use.
    for (const QString& name : {QStringLiteral("mariadb"), QStringLiteral("mysql")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    throw std::runtime_error("the mariadb client is not installed");
}

void runClient(const QString& database, const QByteArray& input, const QString& what)
{
    const DbServer& s = adminServer();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed in the environment so that the password does not show in the process's command line.
    env.insert(QStringLiteral("MYSQL_PWD"), s.password);
    process.setProcessEnvironment(env);
    // The client accepts --no-defaults only as its first option; it keeps the user's own
    // configuration files out. TCP is forced because the host name localhost would otherwise
    // select the local socket and ignore the port.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                     QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("-h"), s.host, QStringLiteral("-P"), QString::number(s.port),
                     QStringLiteral("-u"), s.user};
    if (!database.isEmpty())
        args << QStringLiteral("-D") << database;
    process.start(clientProgram(), args);
    if (!process.waitForStarted())
        throw std::runtime_error("cannot start the mariadb client");
    process.write(input);
    process.closeWriteChannel();
    // Waits without a limit, as a large script may take long. The closed input above is what lets
    // the client finish.
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString err = QString::fromUtf8(process.readAllStandardError());
        throw std::runtime_error(QStringLiteral("%1 failed: %2").arg(what, err).toStdString());
    }
}
#endif

// Makes any name usable as an SQL identifier: a backtick inside it is doubled, so it does not end
// the quoted name.
QString quotedName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

} // namespace

void runSql(const QString& database, const QString& sql)
{
    runClient(database, sql.toUtf8(), QStringLiteral("SQL"));
}

void runSqlFile(const QString& database, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    // The path serves as the label, so an error names the script that failed.
    runClient(database, file.readAll(), path);
}

void recreateDatabase(const QString& name)
{
    // Connects without a database, since the named one may not exist yet. Both places marked %1
    // receive the same quoted name.
    runSql(QString(), QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET utf8mb4;")
                          .arg(quotedName(name)));
}

void dropDatabase(const QString& name)
{
    runSql(QString(), QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(quotedName(name)));
}

void createCentralDatabase(const QString& name)
{
    // Starting from an empty database lets the script create its tables whatever an earlier run
    // left behind.
    recreateDatabase(name);
    runSqlFile(name, sourceDir() + QStringLiteral("/db/central.sql"));
}

void createInstalledYearDatabase(const QString& name)
{
    recreateDatabase(name);
    // The schema goes first, as the seed rows need its tables.
    runSqlFile(name, sourceDir() + QStringLiteral("/db/year.sql"));
    runSqlFile(name, sourceDir() + QStringLiteral("/db/year_seed.sql"));
}

void createYearDatabase(const QString& name, bool seeded)
{
    // Without seed rows the parameter updated below would not be there, so this case ends after
    // the schema.
    if (!seeded) {
        recreateDatabase(name);
        runSqlFile(name, sourceDir() + QStringLiteral("/db/year.sql"));
        return;
    }
    createInstalledYearDatabase(name);
    // The tests' schools send at any hour of the day the tests run; those about the
    // sending hours set them.
    runSql(name, QStringLiteral("UPDATE parametres SET valeur_text = '' WHERE nom = 'PARLO_SEND_WINDOW';"));
}

// Records the question with the button Enter would press, then returns the oldest queued answer.
// The two are independent: the recorded button does not influence the answer, and the answer is
// not checked against the buttons offered.
platform::DialogButton RecordingDialogs::question(const QString& text, platform::QuestionButtons buttons,
                                                  platform::QuestionDefault defaultButton)
{
    using platform::DialogButton;
    using platform::QuestionButtons;
    const bool ok = buttons == QuestionButtons::OkCancel || buttons == QuestionButtons::OkNo;
    DialogButton enter = ok ? DialogButton::Ok : DialogButton::Yes;
    // A negative default means Cancel where the set has one, otherwise No: OkCancel and
    // YesNoCancel record Cancel, OkNo records No.
    if (defaultButton == platform::QuestionDefault::Negative)
        enter = buttons == QuestionButtons::OkCancel || buttons == QuestionButtons::YesNoCancel ? DialogButton::Cancel
                                                                                                : DialogButton::No;
    shown.append({platform::DialogKind::Question, text, enter});
    if (answers.empty())
        return platform::DialogButton::Yes;
    const platform::DialogButton answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList RecordingDialogs::texts() const
{
    QStringList list;
    for (const Entry& e : shown)
        list.append(e.text);
    return list;
}

// The raw pointer is taken before the move, because setDialogs() receives ownership while the
// tests still need to reach the recorder.
ScopedDialogs::ScopedDialogs()
{
    auto recorder = std::make_unique<RecordingDialogs>();
    m_recorder = recorder.get();
    m_previous = platform::setDialogs(std::move(recorder));
}

// Restores the service that was active at construction, so nested objects must be destroyed in
// reverse order, as local variables are. References to the recorder should not be kept beyond this
// point.
ScopedDialogs::~ScopedDialogs() { platform::setDialogs(std::move(m_previous)); }

} // namespace parlo::test
