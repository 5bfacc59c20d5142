// parlo-agent: sends the waiting SMS and WhatsApp bulks of the active school year and
// follows their states, without window, for a school that wants its messages to leave
// without someone choosing "Envoyer les SMS créés".
//
//   parlo-agent --once [--interval MINUTES]   one pass, then exits
//   parlo-agent --every MINUTES               a pass every MINUTES until SIGTERM
//   --settings FILE                           another connection settings file than the
//                                             program's (its passphrase file beside it)
//   --db-timeout SECONDS                      how long a silent database server is waited
//                                             for before its link is taken for lost (120)
//   --settings-origin FILE                    the settings file the one read is a copy of
//                                             (the service reads a private copy): the
//                                             rights of its passphrase file are checked
//   --lang fr|en                              the language of its texts (by default the
//                                             system's)
//
// The settings file's encryption keys (ssl_ca, ssl_cert, ssl_key, ssl_verify_server_cert)
// apply to every connection, as in the program; a link to a server across the network
// left without encryption is reported in the log at start.
//
// Each pass ends with one line on standard output:
//   sent_bulks=N updated=N failed=N unknown=N
// The log goes to standard error, one line per event with its syslog priority, as the
// system journal reads it. The exit status is 0 when the (last) pass met no failure, 1
// when it did, 2 when the agent could not start (settings, database).

#include "agent/Agent.h"
#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/connectionsettings.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "platform/process.h"
#include "platform/stopsignal.h"
#include "platform/system.h"
#include "platform/translation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace parlo;

namespace {

class SilentSounds final : public platform::SoundPlayer {
public:
    void play(const QString&) override {}
};

// A text of the agent in the language it runs in.
QString tr(const char* text) { return QCoreApplication::translate("parlo-agent", text); }

int usage(const QString& text)
{
    AgentLog(AgentLogLevel::Error, text);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The agent decrypts the connection password and the gateways' credentials.
    platform::disableCoreDumps();
    platform::useBinaryStandardStreams();
    platform::keepDatabaseClientPluginsLoaded();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlo-agent"));
    platform::installStopSignalHandlers();
    // --lang fr|en, else the system's language.
    QStringList arguments = QCoreApplication::arguments();
    const std::optional<platform::Language> language = platform::TakeLanguageOption(arguments);
    if (language == platform::Language::English)
        platform::InstallLanguage(*language);
    if (!language)
        return usage(tr(QT_TRANSLATE_NOOP("parlo-agent", "--lang attend fr ou en.")));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        tr(QT_TRANSLATE_NOOP("parlo-agent", "Envoie les SMS et messages WhatsApp en attente de l'année active et suit leur état.")));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("once"), tr(QT_TRANSLATE_NOOP("parlo-agent", "Un seul passage, puis fin."))},
        {QStringLiteral("every"), tr(QT_TRANSLATE_NOOP("parlo-agent", "Un passage toutes les MINUTES minutes, jusqu'à l'arrêt (SIGTERM).")),
         QStringLiteral("MINUTES")},
        {QStringLiteral("interval"),
         tr(QT_TRANSLATE_NOOP("parlo-agent", "Avec --once : minutes entre deux lancements (minuterie), annoncées aux postes.")),
         QStringLiteral("MINUTES")},
        {QStringLiteral("settings"), tr(QT_TRANSLATE_NOOP("parlo-agent", "Fichier des paramètres de connexion (par défaut celui du programme).")),
         QStringLiteral("FILE")},
        {QStringLiteral("db-timeout"),
         QCoreApplication::translate("parlo-agent", "Secondes d'attente d'un serveur de base de données muet avant de "
                                                    "tenir la connexion pour perdue (120 par défaut)."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("settings-origin"),
         tr(QT_TRANSLATE_NOOP("parlo-agent", "Fichier des paramètres dont celui lu est une copie : les droits de "
                                             "son fichier de phrase de protection sont vérifiés.")),
         QStringLiteral("FILE")},
    });
    parser.addOption({QStringLiteral("lang"), tr(QT_TRANSLATE_NOOP("parlo-agent", "Langue des textes : fr ou en (par défaut celle du système).")), QStringLiteral("fr|en")});
    parser.process(arguments);

    const bool once = parser.isSet(QStringLiteral("once"));
    const bool every = parser.isSet(QStringLiteral("every"));
    if (once == every)
        return usage(tr(QT_TRANSLATE_NOOP("parlo-agent", "Indiquez soit --once, soit --every MINUTES.")));
    AgentState state;
    bool ok = true;
    if (every) {
        state.intervalMinutes = parser.value(QStringLiteral("every")).toInt(&ok);
        if (!ok || state.intervalMinutes < 1)
            return usage(tr(QT_TRANSLATE_NOOP("parlo-agent", "--every attend un nombre de minutes supérieur à 0.")));
    } else if (parser.isSet(QStringLiteral("interval"))) {
        state.intervalMinutes = parser.value(QStringLiteral("interval")).toInt(&ok);
        if (!ok || state.intervalMinutes < 1)
            return usage(tr(QT_TRANSLATE_NOOP("parlo-agent", "--interval attend un nombre de minutes supérieur à 0.")));
    }

    if (parser.isSet(QStringLiteral("db-timeout"))) {
        const int seconds = parser.value(QStringLiteral("db-timeout")).toInt(&ok);
        if (!ok || seconds < 1)
            return usage(QCoreApplication::translate("parlo-agent",
                                                     "--db-timeout attend un nombre de secondes supérieur à 0."));
        SetDatabaseLinkTimeout(seconds);
    }

    InstallAgentDialogs();
    platform::setSoundPlayer(std::make_unique<SilentSounds>());

    const QString settingsPath =
        parser.isSet(QStringLiteral("settings")) ? parser.value(QStringLiteral("settings")) : GetConfigFilePath();
    if (!QFileInfo::exists(settingsPath))
        return usage(tr(QT_TRANSLATE_NOOP("parlo-agent", "Fichier des paramètres de connexion introuvable : ")) + settingsPath);
    TMainDataModule dm;
    try {
        const QString passphrase = ReadPassphraseFile(PassphraseFilePath(settingsPath));
        // The passphrase opens every protected value: a file others can read gives them away
        // (the file read, and the one it was copied from).
        QStringList checked{PassphraseFilePath(settingsPath)};
        if (parser.isSet(QStringLiteral("settings-origin")))
            checked.append(PassphraseFilePath(parser.value(QStringLiteral("settings-origin"))));
        for (const QString& file : std::as_const(checked))
            if (const QString exposed = PassphraseFileExposureWarning(file); !exposed.isEmpty())
                AgentLog(AgentLogLevel::Warning, QString(exposed).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        const ConnectionSettings settings = ReadConnectionSettings(settingsPath, passphrase);
        const QString plainLink = UseConnectionSettingsTls(settings);
        if (!plainLink.isEmpty())
            AgentLog(AgentLogLevel::Warning, plainLink);
        TParametre::SetPassphrase(passphrase);
        SessionState& s = state.session;
        s.BaseDeDonneesSM = settings.name;
        s.Serveur = settings.server;
        s.Port = settings.port;
        s.Utilisateur = settings.user;
        s.MotDePasse = settings.password;
        dm.ConfigureTabulaConnection({settings.server, settings.name, settings.user, settings.port, settings.password});
    } catch (const ParloError& e) {
        return usage(tr(QT_TRANSLATE_NOOP("parlo-agent", "Impossible de se connecter au serveur de base de données : ")) + e.message());
    }
    AgentLog(AgentLogLevel::Info,
             every ? QCoreApplication::translate("parlo-agent", "démarrage : un passage toutes les %1 minute(s)")
                         .arg(state.intervalMinutes)
                   : QCoreApplication::translate("parlo-agent", "démarrage : un passage"));

    QTextStream out(stdout);
    int status = 0;
    do {
        const AgentPassResult result = RunAgentPass(state, platform::stopRequested);
        out << result.line() << Qt::endl;
        status = result.failed > 0 ? 1 : 0;
    } while (every && !platform::waitUnlessStopped(state.intervalMinutes * 60 * 1000));
    if (platform::stopRequested())
        AgentLog(AgentLogLevel::Info, QCoreApplication::translate("parlo-agent", "arrêt demandé : fin après le travail en cours"));
    return status;
}
