// parlo-settings speaks the language of --lang, else the system's.

#include "support/testenv.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

TEST(ParloSettingsTool, LanguageOfLangOrOfTheSystem)
{
    struct Case {
        QStringList args;
        const char* locale; // LC_ALL and LANG of the tool's process
        int exitCode;
        const char* expected; // a line of its standard error
    };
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
        ASSERT_TRUE(tool.waitForFinished(30000));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        const QString label = c.args.join(u' ') + QStringLiteral(" / ") + QLatin1String(c.locale);
        EXPECT_EQ(tool.exitCode(), c.exitCode) << label.toStdString();
        EXPECT_TRUE(err.split(u'\n').contains(QString::fromUtf8(c.expected)))
            << label.toStdString() << "\n" << err.toStdString();
    }
}
