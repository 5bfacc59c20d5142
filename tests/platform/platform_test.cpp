// The operating-system routines of src/platform, as the system they run on gives them: on
// Windows (the cross build, run under Wine) the system directory, the computer name and the
// rights on the settings folder come from the Windows API.

#include "platform/system.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace parlo;

TEST(PlatformRoutines, SystemDirectoryAndComputerName)
{
    const QByteArray previous = qgetenv("PARLO_SYSTEM_DIR");
    const auto restore = qScopeGuard([&] { qputenv("PARLO_SYSTEM_DIR", previous); });

    qunsetenv("PARLO_SYSTEM_DIR");
    const QString system = platform::systemDirectory();
#ifdef Q_OS_WIN
    // Where Windows keeps its own libraries: kernel32.dll is there.
    EXPECT_EQ(QFileInfo(system).fileName().toLower(), QStringLiteral("system32")) << system.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(system).filePath(QStringLiteral("kernel32.dll"))).isFile()) << system.toStdString();
    // The name Windows gives its programs in their environment.
    EXPECT_EQ(platform::computerName(), qEnvironmentVariable("COMPUTERNAME"));
#else
    EXPECT_EQ(system, QStringLiteral("/etc"));
#endif
    EXPECT_FALSE(platform::computerName().isEmpty());

    qputenv("PARLO_SYSTEM_DIR", "");
    EXPECT_EQ(platform::systemDirectory(), system) << "an empty variable names no directory";
    qputenv("PARLO_SYSTEM_DIR", "C:/parlo-test/reglages");
    EXPECT_EQ(platform::systemDirectory(), QStringLiteral("C:/parlo-test/reglages"));
}

TEST(PlatformRoutines, AWriteIsRefusedForLackOfRightsOnlyWhenItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("config_kolvar.ini"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[database]\n");
    }
    const struct {
        QString path;
        bool refused;
    } allowed[] = {
        {existing, false},
        {dir.filePath(QStringLiteral("nouveau.ini")), false},
        {dir.filePath(QStringLiteral("absent/config_kolvar.ini")), false}, // another cause: no such folder
    };
    for (const auto& c : allowed)
        EXPECT_EQ(platform::writeRefusedForLackOfRights(c.path), c.refused) << c.path.toStdString();
    // The check leaves nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("config_kolvar.ini")});

#ifdef Q_OS_WIN
    // Under Wine every account is the Linux user, who may write the system directory: a
    // refusal is seen on Windows only, and on Linux below.
#else
    if (::geteuid() == 0)
        return; // root may write everywhere: the tool's test below runs it as another account
    const QString closed = dir.filePath(QStringLiteral("ferme"));
    ASSERT_TRUE(QDir().mkpath(closed));
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto reopen = qScopeGuard([&] { QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    EXPECT_TRUE(platform::writeRefusedForLackOfRights(closed + QStringLiteral("/config_kolvar.ini")));
#endif
}

#if !defined(Q_OS_WIN) && defined(PARLO_SETTINGS_TOOL)
// An ordinary account writing the settings into a folder only administrators may write
// (the system directory) is told why it failed and what to do, in French.
TEST(ParloSettingsTool, AnAccountWithoutRightsOnTheFolderIsToldToRunItAsAdministrator)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The settings folder: the administrator's, readable by all; the passphrase file
    // readable by the account that runs the tool.
    const QString folder = dir.filePath(QStringLiteral("systeme"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto everyoneReads = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                               | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                               | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyoneReads));
    const QString passphrase = folder + QStringLiteral("/config_kolvar.passphrase");
    {
        QFile f(passphrase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Kx7#pQ2!mZ\n");
    }
    QFile::setPermissions(passphrase, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, everyoneReads | QFileDevice::WriteOwner); });

    QString program = QStringLiteral(PARLO_SETTINGS_TOOL);
    QStringList args{QStringLiteral("write"), folder, QStringLiteral("--name"), QStringLiteral("kolvar"),
                     QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                     QStringLiteral("3306"), QStringLiteral("--user"), QStringLiteral("parlo"),
                     QStringLiteral("--password-file"), QStringLiteral("-"), QStringLiteral("--lang"),
                     QStringLiteral("fr")};
    if (::geteuid() == 0) {
        // root is refused nothing: the tool runs as the unprivileged "nobody".
        args.prepend(program);
        args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                           QStringLiteral("--clear-groups")} + args;
        program = QStringLiteral("setpriv");
    } else {
        ASSERT_TRUE(QFile::setPermissions(folder, everyoneReads & ~QFileDevice::Permissions(QFileDevice::WriteOwner)));
    }
    QProcess tool;
    tool.start(program, args);
    tool.write("Mot-de-passe\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000)) << program.toStdString();
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
    // (After the warning that others may read the passphrase file, which this account must.)
    EXPECT_TRUE(err.contains(QStringLiteral("\nImpossible d'écrire le fichier %1/config_kolvar.ini : ce compte n'a pas "
                                              "le droit d'écrire dans le dossier %1, réservé aux administrateurs")
                                   .arg(folder)))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Exécutez cette commande une fois en tant qu'administrateur")))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/config_kolvar.ini")));

    // Refused for another cause (a file stands where a folder is asked for): the plain message.
    QFile blocker(dir.filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList mine = ::geteuid() == 0 ? args.mid(4) : args;
    mine[1] = blocker.fileName() + QStringLiteral("/sous-dossier");
    mine << QStringLiteral("--passphrase-file") << passphrase;
    QProcess elsewhere;
    elsewhere.start(QStringLiteral(PARLO_SETTINGS_TOOL), mine);
    elsewhere.write("Mot-de-passe\n");
    elsewhere.closeWriteChannel();
    ASSERT_TRUE(elsewhere.waitForFinished(30000));
    const QString otherErr = QString::fromUtf8(elsewhere.readAllStandardError());
    EXPECT_EQ(elsewhere.exitCode(), 1);
    EXPECT_TRUE(otherErr.contains(QStringLiteral("\nImpossible de créer le dossier ") + mine[1] + QLatin1Char('\n'))) << otherErr.toStdString();
}
#endif
