// The program itself on a private X server, driven through X input as a user would: it
// logs in (the opening sound plays, with or without a sound device), then Fichier ›
// Quitter › Oui ends it cleanly, without a crash and without staying behind its closed
// windows.

#include "data/maindatamodule.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>

using namespace parlo;

namespace {

// A program that the test ends whatever happens (kill, then reap).
struct Child {
    QProcess process;
    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

class ProgramOnX {
public:
    bool start(const QString& xvfb, const QString& xdotool)
    {
        m_xdotool = xdotool;
        // Xvfb picks a free display and writes its number on the given descriptor.
        m_server.process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")});
        if (!m_server.process.waitForStarted())
            return false;
        QByteArray out;
        const QDeadlineTimer patience(30000);
        while (!out.contains('\n') && !patience.hasExpired() && m_server.process.state() == QProcess::Running) {
            m_server.process.waitForReadyRead(500);
            out += m_server.process.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            return false;
        m_display = QStringLiteral(":%1").arg(number);
        return true;
    }

    QString display() const { return m_display; }

    // xdotool's answer (its standard output), empty when it failed.
    QString xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        tool.setProcessEnvironment(env);
        tool.start(m_xdotool, arguments);
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
            return QString();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The program's visible windows whose title matches the regular expression Name.
    QStringList windows(const QString& name = QString()) const
    {
        QStringList found;
        const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--class"), QStringLiteral("^parlo$")})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids)
            if (name.isEmpty()
                || QRegularExpression(name).match(xdotool({QStringLiteral("getwindowname"), id})).hasMatch())
                found << id;
        return found;
    }

    // A window's size, as the X server has it.
    QSize size(const QString& window) const
    {
        QSize result;
        for (const QString& line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                                       .split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                result.setWidth(line.mid(6).toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                result.setHeight(line.mid(7).toInt());
        }
        return result;
    }

    // The visible windows and their titles, for a failure's message.
    std::string describe() const
    {
        QStringList lines;
        for (const QString& id : windows())
            lines << id + QStringLiteral(" \"") + xdotool({QStringLiteral("getwindowname"), id}) + QLatin1Char('"');
        return lines.join(QStringLiteral(", ")).toStdString();
    }

    // Waits until Found gives a window; empty when none came.
    QString waitFor(const std::function<QString()>& found, const QProcess& program, int milliseconds = 60000) const
    {
        const QDeadlineTimer patience(milliseconds);
        while (!patience.hasExpired() && program.state() == QProcess::Running) {
            const QString id = found();
            if (!id.isEmpty())
                return id;
            QThread::msleep(100);
        }
        return QString();
    }

    // Gives Window the keyboard (there is no window manager) and sends the keys.
    void keys(const QString& window, const QStringList& keys) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
    }
    void type(const QString& window, const QString& text) const
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
    }

private:
    Child m_server;
    QString m_xdotool;
    QString m_display;
};

TEST(QuitProgram, FichierQuitterOuiEndsTheProgramCleanly)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup installs them)";

    test::Installation inst(QStringLiteral("quit"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO utilisateur (login, pass, etat, nom, is_enseignant) VALUES "
                                "('admin', sha1('Secret1'), '1', 'Administrateur', '0')"));
    inst.writeSettings();
    // The program finds its sounds under son/ of its current directory.
    QTemporaryDir work;
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("son")));
    for (const char* sound : {"ouverture.wav", "echec.wav", "succes.wav"})
        ASSERT_TRUE(QFile::copy(test::sourceDir() + QStringLiteral("/resources/son/") + QLatin1String(sound),
                                work.filePath(QStringLiteral("son/")) + QLatin1String(sound)));

    ProgramOnX x;
    ASSERT_TRUE(x.start(xvfb, xdotool)) << "Xvfb did not start";
    // The way out went wrong one time in a few (a crash, or a process left spinning):
    // the road is taken several times.
    for (int run = 1; run <= 8; ++run) {
        SCOPED_TRACE(run);
        Child parlo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("PARLO_SYSTEM_DIR"), inst.settingsDir());
        parlo.process.setProcessEnvironment(env);
        parlo.process.setWorkingDirectory(work.path());
        parlo.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        parlo.process.start(QStringLiteral(PARLO_PROGRAM), QStringList());
        ASSERT_TRUE(parlo.process.waitForStarted());

        // The main window's title, once logged in, is the program's name, " - " and the
        // school's name (none here).
        // The login form is known by its fixed size (the main window shows a moment first).
        const QString login = x.waitFor(
            [&] {
                for (const QString& id : x.windows())
                    if (x.size(id) == QSize(350, 270))
                        return id;
                return QString();
            },
            parlo.process);
        ASSERT_FALSE(login.isEmpty()) << "no login form: " << x.describe();
        // Any other window than those named: a message box.
        const auto boxBesides = [&](const QStringList& known) {
            for (const QString& id : x.windows())
                if (!known.contains(id))
                    return id;
            return QString();
        };
        // Keys that reach a window before the program gives it the keyboard are lost: a
        // login refused for a lost key (its message box answered) is typed again. The
        // refusal leaves the keyboard in the emptied password field; the user name, one
        // field back, is selected whole when reached by the keyboard.
        QString main;
        for (int attempt = 1; attempt <= 3 && main.isEmpty(); ++attempt) {
            if (attempt > 1)
                x.keys(login, {QStringLiteral("shift+Tab")});
            x.type(login, QStringLiteral("admin"));
            x.keys(login, {QStringLiteral("Tab")});
            x.type(login, QStringLiteral("Secret1"));
            x.keys(login, {QStringLiteral("Return")});
            QString refusal;
            x.waitFor(
                [&] {
                    main = x.windows(QStringLiteral("^parlo -")).value(0);
                    refusal = main.isEmpty() ? boxBesides({login}) : QString();
                    return main.isEmpty() ? refusal : main;
                },
                parlo.process);
            if (!refusal.isEmpty()) {
                x.keys(refusal, {QStringLiteral("Return")});
                x.waitFor([&] { return x.windows().contains(refusal) ? QString() : login; }, parlo.process);
            }
        }
        ASSERT_FALSE(main.isEmpty()) << "no main window after the login: " << x.describe();

        QString box;
        for (int attempt = 1; attempt <= 3 && box.isEmpty(); ++attempt) {
            x.keys(main, {QStringLiteral("Escape"), QStringLiteral("alt+f"), QStringLiteral("q")});
            box = x.waitFor([&] { return boxBesides({main, login}); }, parlo.process, 15000);
        }
        ASSERT_FALSE(box.isEmpty()) << "no question before quitting: " << x.describe();
        x.keys(box, {QStringLiteral("Return")}); // "Oui", the default button

        const bool ended = parlo.process.waitForFinished(60000);
        ASSERT_TRUE(ended) << "the program stays behind its closed windows";
        ASSERT_EQ(parlo.process.exitStatus(), QProcess::NormalExit) << "the program crashed on its way out";
        ASSERT_EQ(parlo.process.exitCode(), 0);
    }
}

} // namespace
