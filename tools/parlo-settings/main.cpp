// parlo-settings: writes and reads the protected values of the connection settings file.
//
//   parlo-settings encrypt --value-file FILE --passphrase-file FILE
//   parlo-settings decrypt TEXT --passphrase-file FILE
//   parlo-settings write DIR --name N --server S --port P --user U --password-file FILE
//                            [--ssl-ca FILE [--ssl-cert FILE --ssl-key FILE]
//                             [--ssl-verify-server-cert 1|0]] [--passphrase-file FILE]
//   parlo-settings upgrade-db DATABASE --server S --port P --user U --password-file FILE
//                            [--ssl-ca FILE [--ssl-cert FILE --ssl-key FILE]
//                             [--ssl-verify-server-cert 1|0]]
//
// Every command takes --lang fr|en, the language of the tool's texts (by default the
// system's).
//
// `upgrade-db` brings a school year's database to the schema of this version (db/upgrade,
// each file once, recorded in its table schema_upgrade); the account must be allowed to
// alter the tables (an administrator, not the school's account). It prints what it applied
// (also when a later file fails) and names the rows an older database held twice for a key
// now unique, which it keeps, each once over all the runs. A second upgrade of the same
// database started meanwhile waits for the first, a minute at most. Its --ssl-* options
// encrypt its link as those of `write` encrypt the program's; a plain link to a server
// across the network is reported on standard error.
//
// No secret is taken on the command line, where the list of processes shows it to every
// user of the machine: the value to protect and the password are read from the first line
// of a file ("-" for standard input); the old forms that took them are refused with a
// message saying how. `write` creates or updates DIR/config_kolvar.ini, section
// "database"; its passphrase file defaults to the one beside the settings file. The
// --ssl-* options encrypt the link to the database server (the authority's certificate,
// whether the server's name is checked, "1" by default, and an optional client
// certificate); without --ssl-ca the link is not encrypted. The settings file is readable
// and writable by its owner only, and a passphrase file that others can read is reported
// on standard error. Results go to standard output in UTF-8, errors to standard error
// with exit code 1.

#include "data/cipher.h"
#include "data/databasetls.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/schemaupgrade.h"
#include "data/sqlquery.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <cstdio>

namespace {

using parlo::ParloError;

const char* const usageText = QT_TRANSLATE_NOOP("parlo-settings",
    "Utilisation :\n"
    "  parlo-settings encrypt --value-file FICHIER --passphrase-file FICHIER\n"
    "  parlo-settings decrypt TEXTE --passphrase-file FICHIER\n"
    "  parlo-settings write DOSSIER --name N --server S --port P --user U --password-file FICHIER\n"
    "                 [--ssl-ca FICHIER [--ssl-cert FICHIER --ssl-key FICHIER] [--ssl-verify-server-cert 1|0]]\n"
    "                 [--passphrase-file FICHIER]\n"
    "  parlo-settings upgrade-db BASE --server S --port P --user U --password-file FICHIER\n"
    "                 [--ssl-ca FICHIER [--ssl-cert FICHIER --ssl-key FICHIER] [--ssl-verify-server-cert 1|0]]\n"
    "  (--value-file - et --password-file - lisent la valeur sur l'entrée standard)\n");

// The old forms that put a secret on the command line, where every user of the machine
// can read it in the list of processes.
const char* const secretOnCommandLine = QT_TRANSLATE_NOOP("parlo-settings",
    "%1 ne se passe plus sur la ligne de commande : la liste des processus la montre à tous les utilisateurs de "
    "la machine.\nÉcrivez-la sur la première ligne d'un fichier réservé à son propriétaire et passez %2 FICHIER, "
    "ou passez %2 - et tapez-la sur l'entrée standard.");

// A text of this tool in the language it runs in.
QString tr(const char* text) { return QCoreApplication::translate("parlo-settings", text); }

// The settings go into the system directory, which only an administrator may write.
const char* const administratorsOnly = QT_TRANSLATE_NOOP("parlo-settings",
    "Impossible d'écrire le fichier %1 : ce compte n'a pas le droit d'écrire dans le dossier %2, réservé aux "
    "administrateurs de l'ordinateur.\nExécutez cette commande une fois en tant qu'administrateur : sous Windows, "
    "dans une invite de commandes ouverte par « Exécuter en tant qu'administrateur » ; ailleurs, avec sudo.");

// The error of a write of path that failed: the way out when it was refused for lack of
// rights, else `otherwise`.
ParloError writeFailure(const QString& path, const QString& otherwise)
{
    if (parlo::platform::writeRefusedForLackOfRights(path))
        return ParloError(tr(administratorsOnly)
                              .arg(QDir::toNativeSeparators(path),
                                   QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    return ParloError(otherwise);
}

void writeTo(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

struct CommandLine {
    QString command;
    QString argument;               // the one positional argument
    QMap<QString, QString> options; // name without the leading "--" -> value
};

// Reads `command ARGUMENT --option value ...` (also `--option=value`; "--" ends the options).
CommandLine parse(const QStringList& args, const QStringList& knownOptions, bool positionalRequired = true)
{
    CommandLine line;
    line.command = args.value(1);
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            positional.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg.mid(2);
        QString value;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            throw ParloError(tr(QT_TRANSLATE_NOOP("parlo-settings", "Valeur manquante pour l'option --%1")).arg(name));
        }
        if (name == QLatin1String("password"))
            throw ParloError(tr(secretOnCommandLine)
                                 .arg(tr(QT_TRANSLATE_NOOP("parlo-settings", "Le mot de passe")),
                                      QStringLiteral("--password-file")));
        if (!knownOptions.contains(name))
            throw ParloError(tr(QT_TRANSLATE_NOOP("parlo-settings", "Option inconnue pour la commande %1 : --%2")).arg(line.command, name));
        line.options.insert(name, value);
    }
    if (positional.isEmpty() && positionalRequired)
        throw ParloError(tr(QT_TRANSLATE_NOOP("parlo-settings", "Argument manquant pour la commande %1")).arg(line.command));
    if (!positional.isEmpty() && !positionalRequired)
        throw ParloError(tr(secretOnCommandLine)
                             .arg(tr(QT_TRANSLATE_NOOP("parlo-settings", "La valeur à protéger")),
                                  QStringLiteral("--value-file")));
    if (positional.size() > 1)
        throw ParloError(tr(QT_TRANSLATE_NOOP("parlo-settings", "Argument en trop : %1")).arg(positional[1]));
    line.argument = positional.value(0);
    return line;
}

QString requiredOption(const CommandLine& line, const QString& name)
{
    if (!line.options.contains(name))
        throw ParloError(tr(QT_TRANSLATE_NOOP("parlo-settings", "Option manquante : --%1")).arg(name));
    return line.options.value(name);
}

// The first line of a file ("-": standard input), without its line ending.
QString readSecretFile(const QString& path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw ParloError(QCoreApplication::translate("parlo-settings", "Impossible de lire le fichier : %1").arg(path));
    QString content = QString::fromUtf8(file.readAll());
    const qsizetype lineEnd = content.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0)
        content.truncate(lineEnd);
    if (content.endsWith(QLatin1Char('\r')))
        content.chop(1);
    return content;
}

void warnIfReadableByOthers(const QString& passphraseFile)
{
    if (parlo::platform::readableByOthers(passphraseFile))
        writeTo(stderr, QCoreApplication::translate("parlo-settings", "Attention : le fichier de la phrase de protection %1 est lisible par d'autres "
                                       "utilisateurs que son propriétaire (chmod 600 %1).\n")
                            .arg(passphraseFile));
}

// The encryption options --ssl-ca, --ssl-cert, --ssl-key and --ssl-verify-server-cert,
// checked as the program checks the settings file.
parlo::DatabaseTls tlsOptions(const CommandLine& line)
{
    // The certificate files are named by absolute paths: the program does not start in
    // the directory the tool was run from.
    auto absolute = [&](const QString& option) {
        const QString path = line.options.value(option);
        return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    };
    parlo::DatabaseTls tls;
    tls.ca = absolute(QStringLiteral("ssl-ca"));
    tls.cert = absolute(QStringLiteral("ssl-cert"));
    tls.key = absolute(QStringLiteral("ssl-key"));
    const QString verify = line.options.value(QStringLiteral("ssl-verify-server-cert"), QStringLiteral("1"));
    if (verify != QLatin1String("1") && verify != QLatin1String("0"))
        throw ParloError(QCoreApplication::translate("parlo-settings", "Valeur incorrecte pour --ssl-verify-server-cert : %1 (1 ou 0)").arg(verify));
    if (!tls.enabled() && line.options.contains(QStringLiteral("ssl-verify-server-cert")))
        throw ParloError(QCoreApplication::translate("parlo-settings", "L'option --ssl-verify-server-cert demande --ssl-ca."));
    tls.verifyName = verify == QLatin1String("1");
    parlo::CheckDatabaseTls(tls);
    return tls;
}

QStringList tlsOptionNames()
{
    return {QStringLiteral("ssl-ca"), QStringLiteral("ssl-cert"), QStringLiteral("ssl-key"),
            QStringLiteral("ssl-verify-server-cert")};
}

int writeSettings(const CommandLine& line)
{
    static const QStringList keys = {QStringLiteral("name"),   QStringLiteral("server"),   QStringLiteral("port"),
                                     QStringLiteral("user"),   QStringLiteral("password"), QStringLiteral("ssl_ca"),
                                     QStringLiteral("ssl_cert"), QStringLiteral("ssl_key"),
                                     QStringLiteral("ssl_verify_server_cert")};
    QMap<QString, QString> plain;
    for (const QString& key : {QStringLiteral("name"), QStringLiteral("server"), QStringLiteral("port"),
                               QStringLiteral("user")})
        plain.insert(key, requiredOption(line, key));
    plain.insert(QStringLiteral("password"), readSecretFile(requiredOption(line, QStringLiteral("password-file"))));

    const parlo::DatabaseTls tls = tlsOptions(line);
    const QString verify = line.options.value(QStringLiteral("ssl-verify-server-cert"), QStringLiteral("1"));
    plain.insert(QStringLiteral("ssl_ca"), tls.ca);
    plain.insert(QStringLiteral("ssl_cert"), tls.cert);
    plain.insert(QStringLiteral("ssl_key"), tls.key);
    plain.insert(QStringLiteral("ssl_verify_server_cert"), tls.enabled() ? verify : QString());

    const QDir dir(line.argument);
    const QString path = dir.absoluteFilePath(QStringLiteral("config_kolvar.ini"));
    const QString passphraseFile =
        line.options.value(QStringLiteral("passphrase-file"), parlo::PassphraseFilePath(path));
    const QString passphrase = parlo::ReadPassphraseFile(passphraseFile);
    warnIfReadableByOthers(passphraseFile);
    if (!dir.mkpath(QStringLiteral(".")))
        throw writeFailure(dir.absolutePath(), QCoreApplication::translate("parlo-settings", "Impossible de créer le dossier %1").arg(line.argument));

    QMap<QString, QString> stored;
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("database"));
        for (const QString& key : keys) {
            stored.insert(key, parlo::EncryptValue(plain.value(key), passphrase));
            settings.setValue(key, stored.value(key));
        }
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw writeFailure(path, QCoreApplication::translate("parlo-settings", "Impossible d'écrire le fichier %1").arg(path));
    }
    // Also a file written before with wider rights.
    if (!parlo::platform::restrictToOwner(path))
        throw ParloError(QCoreApplication::translate("parlo-settings", "Impossible de restreindre les droits du fichier %1").arg(path));

    // Read the file back as the program will, to be sure every value survives the INI syntax.
    QSettings check(path, QSettings::IniFormat);
    for (const QString& key : keys) {
        const QString readBack = check.value(QStringLiteral("database/") + key).toString();
        if (readBack != stored.value(key) || parlo::DecryptValue(readBack, passphrase) != plain.value(key))
            throw ParloError(QCoreApplication::translate("parlo-settings", "La valeur de la clé %1 relue dans %2 ne correspond pas à la valeur écrite")
                                 .arg(key, path));
    }
    return 0;
}

int upgradeDatabase(const CommandLine& line)
{
    const QString server = requiredOption(line, QStringLiteral("server"));
    const QString password = readSecretFile(requiredOption(line, QStringLiteral("password-file")));
    const parlo::DatabaseTls tls = tlsOptions(line);
    const QString plainLink = parlo::PlainLinkWarning(server, tls);
    if (!plainLink.isEmpty())
        writeTo(stderr, plainLink + QLatin1Char('\n'));
    const QString name = QStringLiteral("parlo_settings_upgrade");
    int status = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        parlo::ApplyConnectionParameters(db, {server, line.argument, requiredOption(line, QStringLiteral("user")),
                                              requiredOption(line, QStringLiteral("port")), password});
        parlo::ApplyDatabaseTls(db, tls);
        if (!db.open())
            throw ParloError(QCoreApplication::translate("parlo-settings", "Connexion impossible à la base %1 :\n").arg(line.argument)
                             + parlo::ConnectionOpenErrorMessage(db.lastError()));
        try {
            parlo::CheckEncryptedLink(db, tls);
        } catch (const ParloError& e) {
            db.close();
            throw ParloError(QCoreApplication::translate("parlo-settings", "Connexion impossible à la base %1 :\n").arg(line.argument) + e.message());
        }
        try {
            const parlo::TSchemaUpgradeReport report = parlo::UpgradeYearDatabase(db);
            writeTo(stdout, parlo::SchemaUpgradeReportText(report));
        } catch (const parlo::SchemaUpgradeError& e) {
            // What went through before the failure is told all the same.
            writeTo(stdout, parlo::SchemaUpgradeReportText(e.done(), true));
            writeTo(stderr, e.message() + QLatin1Char('\n'));
            status = 1;
        } catch (const ParloError& e) {
            writeTo(stderr, e.message() + QLatin1Char('\n'));
            status = 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return status;
}

int run(const QStringList& args)
{
    const QString command = args.value(1);
    if (command == QLatin1String("encrypt") || command == QLatin1String("decrypt")) {
        const bool encrypt = command == QLatin1String("encrypt");
        const CommandLine line =
            encrypt ? parse(args, {QStringLiteral("passphrase-file"), QStringLiteral("value-file")}, false)
                    : parse(args, {QStringLiteral("passphrase-file")});
        const QString passphrase = parlo::ReadPassphraseFile(requiredOption(line, QStringLiteral("passphrase-file")));
        const QString result =
            encrypt ? parlo::EncryptValue(readSecretFile(requiredOption(line, QStringLiteral("value-file"))), passphrase)
                    : parlo::DecryptValue(line.argument, passphrase);
        writeTo(stdout, result + QLatin1Char('\n'));
        return 0;
    }
    if (command == QLatin1String("write")) {
        return writeSettings(parse(args, QStringList{QStringLiteral("name"), QStringLiteral("server"),
                                                     QStringLiteral("port"), QStringLiteral("user"),
                                                     QStringLiteral("password-file"), QStringLiteral("passphrase-file")}
                                             + tlsOptionNames()));
    }
    if (command == QLatin1String("upgrade-db")) {
        return upgradeDatabase(parse(args, QStringList{QStringLiteral("server"), QStringLiteral("port"),
                                                       QStringLiteral("user"), QStringLiteral("password-file")}
                                               + tlsOptionNames()));
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        writeTo(stdout, tr(usageText));
        return 0;
    }
    if (command.isEmpty())
        throw ParloError(tr(QT_TRANSLATE_NOOP("parlo-settings", "Commande manquante.\n")) + tr(usageText));
    throw ParloError(tr(QT_TRANSLATE_NOOP("parlo-settings", "Commande inconnue : %1\n")).arg(command) + tr(usageText));
}

} // namespace

int main(int argc, char** argv)
{
    // "decrypt" writes a value for a script to read.
    parlo::platform::useBinaryStandardStreams();
    parlo::platform::keepDatabaseClientPluginsLoaded();
    QCoreApplication app(argc, argv);
    // The settings file holds the protected connection values: it is never created
    // readable by others, not even for the moment before its rights are set.
    parlo::platform::restrictNewFilesToOwner();
    // --lang fr|en, else the system's language.
    QStringList args = QCoreApplication::arguments();
    const std::optional<parlo::platform::Language> language = parlo::platform::TakeLanguageOption(args);
    if (language == parlo::platform::Language::English)
        parlo::platform::InstallLanguage(*language);
    if (!language) {
        writeTo(stderr, tr(QT_TRANSLATE_NOOP("parlo-settings", "--lang attend fr ou en.\n")));
        return 1;
    }
    try {
        return run(args);
    } catch (const ParloError& error) {
        QString message = error.message();
        if (!message.endsWith(QLatin1Char('\n')))
            message.append(QLatin1Char('\n'));
        writeTo(stderr, message);
        return 1;
    }
}
