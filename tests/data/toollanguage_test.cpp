// parlo-settings speaks the language of --lang, else the system's.

#include "support/testenv.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>

// Starts the settings tool as a child process under a chosen locale and looks for one exact line
// in its standard error. The first test varies the language choice: --lang wins over the locale in
// either spelling, and without it an English locale gives English while fr_FR and C give French.
// The second test provokes refusals of one command and runs each twice, without and with --lang
// en. Every case expects exit code 1 and starts a fresh process, so no case depends on another.
TEST(ParloSettingsTool, LanguageOfLangOrOfTheSystem)
{
    struct Case {
        QStringList args;
        const char* locale; // LC_ALL and LANG of the tool's process
        int exitCode;
        const char* expected; // a line of its standard error
    };
    // The last two rows show that a missing or unknown language does not fall back on the locale:
    // "de" under en_US is refused in French, although en_US with no option at all speaks English.
    const Case cases[] = {
        {{"--lang", "en"}, "fr_FR.UTF-8", 1, "Missing command."},
        {{"--lang=en"}, "fr_FR.UTF-8", 1, "Usage:"},
        {{"--lang", "fr"}, "en_US.UTF-8", 1, "Commande manquante."},
        {{}, "en_US.UTF-8", 1, "Missing command."},
        {{}, "en_GB.UTF-8", 1, "  (--value-file - and --password-file - read the value from standard input)"},
        {{}, "fr_FR.UTF-8", 1, "Commande manquante."},
        {{}, "C", 1, "Commande manquante."},
        // --lang is the tool's own wherever it stands: the command's options are read as before.
        {{"upgrade-db", "base", "--lang", "en", "--server", "s"}, "fr_FR.UTF-8", 1, "Missing option: --password-file"},
        {{"upgrade-db", "base", "--server", "s"}, "fr_FR.UTF-8", 1, "Option manquante : --password-file"},
        {{"--lang", "de"}, "en_US.UTF-8", 1, "--lang attend fr ou en."},
        {{"--lang"}, "fr_FR.UTF-8", 1, "--lang attend fr ou en."},
    };
    for (const Case& c : cases) {
        QProcess tool;
        tool.setProcessEnvironment(parlo::test::environmentInLocale(c.locale));
        tool.start(QStringLiteral(PARLO_SETTINGS_TOOL), c.args);
        // False if the tool could not start or still runs after 30 seconds; the test stops there,
        // since the exit code and output would mean nothing.
        ASSERT_TRUE(tool.waitForFinished(30000));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        const QString label = c.args.join(u' ') + QStringLiteral(" / ") + QLatin1String(c.locale);
        EXPECT_EQ(tool.exitCode(), c.exitCode) << label.toStdString();
        // The list holds whole lines, so the expected text must fill one alone: "Missing command."
        // followed by other words on its line would not match, but other lines may surround it.
        EXPECT_TRUE(err.split(u'\n').contains(QString::fromUtf8(c.expected)))
            << label.toStdString() << "\n" << err.toStdString();
    }
}

// The refusals of the commands, the domain's among them (the settings checks), in the
// language of --lang; French without it.
TEST(ParloSettingsTool, TheCommandsRefusalsSpeakTheLanguageOfLang)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString password = dir.filePath(QStringLiteral("password"));
    {
        // The block destroys the QFile, which flushes and closes it, before the tool has to read
        // the password.
        QFile file(password);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret\n");
    }
    // Never created, so the cases that pass it meet a file that cannot be read, whatever rights
    // the test's account has.
    const QString missing = dir.filePath(QStringLiteral("absent"));
    // Complete except for --password-file; each case adds that option and one thing to refuse.
    const QStringList upgrade{QStringLiteral("upgrade-db"), QStringLiteral("base"), QStringLiteral("--server"),
                              QStringLiteral("s"),          QStringLiteral("--port"), QStringLiteral("1"),
                              QStringLiteral("--user"),     QStringLiteral("u")};
    struct Case {
        QStringList args;
        QString french;
        QString english;
    };
    const Case cases[] = {
        {upgrade + QStringList{QStringLiteral("--password-file"), missing},
         QStringLiteral("Impossible de lire le fichier : ") + missing, QStringLiteral("Cannot read the file: ") + missing},
        {upgrade + QStringList{QStringLiteral("--password-file"), password, QStringLiteral("--ssl-verify-server-cert"),
                               QStringLiteral("1")},
         QStringLiteral("L'option --ssl-verify-server-cert demande --ssl-ca."),
         QStringLiteral("The option --ssl-verify-server-cert needs --ssl-ca.")},
        {upgrade + QStringList{QStringLiteral("--password-file"), password, QStringLiteral("--ssl-verify-server-cert"),
                               QStringLiteral("2")},
         QStringLiteral("Valeur incorrecte pour --ssl-verify-server-cert : 2 (1 ou 0)"),
         QStringLiteral("Incorrect value for --ssl-verify-server-cert: 2 (1 or 0)")},
        {upgrade + QStringList{QStringLiteral("--password-file"), password, QStringLiteral("--ssl-ca"), missing},
         QStringLiteral("Paramètres de connexion : le fichier ssl_ca est illisible : ") + missing,
         QStringLiteral("Connection settings: the ssl_ca file cannot be read: ") + missing},
    };
    for (const Case& c : cases) {
        // Both runs keep the French locale, so only the appended --lang en can account for the
        // English line.
        for (const bool english : {false, true}) {
            QProcess tool;
            tool.setProcessEnvironment(parlo::test::environmentInLocale("fr_FR.UTF-8"));
            tool.start(QStringLiteral(PARLO_SETTINGS_TOOL),
                       english ? c.args + QStringList{QStringLiteral("--lang"), QStringLiteral("en")} : c.args);
            ASSERT_TRUE(tool.waitForFinished(30000));
            const QString err = QString::fromUtf8(tool.readAllStandardError());
            EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
            EXPECT_TRUE(err.split(u'\n').contains(english ? c.english : c.french)) << err.toStdString();
        }
    }
}
