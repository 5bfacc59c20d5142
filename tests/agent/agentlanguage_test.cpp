// parlo-agent speaks the language of --lang, else the system's.

#include "support/testenv.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

// Runs the agent program once per case, with arguments that make it stop on a usage fault, and
// checks the exit code and the language of the message on standard error. The locale given to the
// process decides the language unless --lang names a known one, which then wins over it.
TEST(AgentProgram, LanguageOfLangOrOfTheSystem)
{
    struct Case {
        QStringList args;
        const char* locale; // LC_ALL and LANG of the agent's process
        const char* expected; // in its standard error
    };
    // The last case mixes both sources: "xx" is itself the fault, and its message is expected in
    // French even under en_US.UTF-8.
    const Case cases[] = {
        {{}, "fr_FR.UTF-8", "Indiquez soit --once, soit --every MINUTES."},
        {{}, "en_US.UTF-8", "Give either --once or --every MINUTES."},
        {{"--lang", "en"}, "fr_FR.UTF-8", "Give either --once or --every MINUTES."},
        {{"--lang=fr"}, "en_US.UTF-8", "Indiquez soit --once, soit --every MINUTES."},
        {{"--every", "0", "--lang", "en"}, "fr_FR.UTF-8", "--every expects a number of minutes above 0."},
        {{"--once", "--lang", "xx"}, "en_US.UTF-8", "--lang attend fr ou en."},
    };
    for (const Case& c : cases) {
        QProcess agent;
        agent.setProcessEnvironment(parlo::test::environmentInLocale(c.locale));
        agent.start(QStringLiteral(PARLO_AGENT_PROGRAM), c.args);
        ASSERT_TRUE(agent.waitForFinished(30000));
        const QString err = QString::fromUtf8(agent.readAllStandardError());
        const QString label = c.args.join(u' ') + QStringLiteral(" / ") + QLatin1String(c.locale);
        // A usage fault: nothing started.
        EXPECT_EQ(agent.exitCode(), 2) << label.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.expected))) << label.toStdString() << "\n" << err.toStdString();
    }
}
