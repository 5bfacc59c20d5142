// parlo-settings: writes and reads the protected values of the connection settings file.
//
//   parlo-settings encrypt VALUE --passphrase-file FILE
//   parlo-settings decrypt TEXT --passphrase-file FILE
//   parlo-settings write DIR --name N --server S --port P --user U
//                            (--password W | --password-file FILE) [--passphrase-file FILE]
//   parlo-settings upgrade-db DATABASE --server S --port P --user U
//                            (--password W | --password-file FILE)
//
// `upgrade-db` brings a school year's database to the schema of this version (db/upgrade,
// each file once, recorded in its table schema_upgrade); the account must be allowed to
// alter the tables (an administrator, not the school's account). It prints what it applied
// and names the rows an older database held twice for a key now unique, which it keeps.
//
// `write` creates or updates DIR/config_kolvar.ini, section "database"; its passphrase
// file defaults to the one beside the settings file. --password-file reads the password
// from the first line of FILE ("-" for standard input) so that it never appears in the
// list of processes. The settings file is readable and writable by its owner only, and a
// passphrase file that others can read is reported on standard error. Results go to standard output in
// UTF-8, errors to standard error with exit code 1.

#include "data/cipher.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/schemaupgrade.h"
#include "data/sqlquery.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <cstdio>

namespace {

using parlo::ParloError;

const char* const usageText =
    "Utilisation :\n"
    "  parlo-settings encrypt VALEUR --passphrase-file FICHIER\n"
    "  parlo-settings decrypt TEXTE --passphrase-file FICHIER\n"
    "  parlo-settings write DOSSIER --name N --server S --port P --user U"
    " (--password W | --password-file FICHIER) [--passphrase-file FICHIER]\n"
    "  parlo-settings upgrade-db BASE --server S --port P --user U (--password W | --password-file FICHIER)\n"
    "  (--password-file - lit le mot de passe sur l'entrée standard)\n";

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
CommandLine parse(const QStringList& args, const QStringList& knownOptions)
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
            throw ParloError(QStringLiteral("Valeur manquante pour l'option --%1").arg(name));
        }
        if (!knownOptions.contains(name))
            throw ParloError(QStringLiteral("Option inconnue pour la commande %1 : --%2").arg(line.command, name));
        line.options.insert(name, value);
    }
    if (positional.isEmpty())
        throw ParloError(QStringLiteral("Argument manquant pour la commande %1").arg(line.command));
    if (positional.size() > 1)
        throw ParloError(QStringLiteral("Argument en trop : %1").arg(positional[1]));
    line.argument = positional.first();
    return line;
}

QString requiredOption(const CommandLine& line, const QString& name)
{
    if (!line.options.contains(name))
        throw ParloError(QStringLiteral("Option manquante : --%1").arg(name));
    return line.options.value(name);
}

// The first line of a file ("-": standard input), without its line ending.
QString readPasswordFile(const QString& path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw ParloError(QStringLiteral("Impossible de lire le fichier du mot de passe : %1").arg(path));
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
        writeTo(stderr, QStringLiteral("Attention : le fichier de la phrase de protection %1 est lisible par d'autres "
                                       "utilisateurs que son propriétaire (chmod 600 %1).\n")
                            .arg(passphraseFile));
}

int writeSettings(const CommandLine& line)
{
    static const QStringList keys = {QStringLiteral("name"), QStringLiteral("server"), QStringLiteral("port"),
                                     QStringLiteral("user"), QStringLiteral("password")};
    if (line.options.contains(QStringLiteral("password")) && line.options.contains(QStringLiteral("password-file")))
        throw ParloError(QStringLiteral("Options incompatibles : --password et --password-file"));
    QMap<QString, QString> plain;
    for (const QString& key : keys) {
        if (key == QLatin1String("password") && line.options.contains(QStringLiteral("password-file")))
            plain.insert(key, readPasswordFile(line.options.value(QStringLiteral("password-file"))));
        else
            plain.insert(key, requiredOption(line, key));
    }

    const QDir dir(line.argument);
    const QString path = dir.absoluteFilePath(QStringLiteral("config_kolvar.ini"));
    const QString passphraseFile =
        line.options.value(QStringLiteral("passphrase-file"), parlo::PassphraseFilePath(path));
    const QString passphrase = parlo::ReadPassphraseFile(passphraseFile);
    warnIfReadableByOthers(passphraseFile);
    if (!dir.mkpath(QStringLiteral(".")))
        throw ParloError(QStringLiteral("Impossible de créer le dossier %1").arg(line.argument));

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
            throw ParloError(QStringLiteral("Impossible d'écrire le fichier %1").arg(path));
    }
    // Also a file written before with wider rights.
    if (!parlo::platform::restrictToOwner(path))
        throw ParloError(QStringLiteral("Impossible de restreindre les droits du fichier %1").arg(path));

    // Read the file back as the program will, to be sure every value survives the INI syntax.
    QSettings check(path, QSettings::IniFormat);
    for (const QString& key : keys) {
        const QString readBack = check.value(QStringLiteral("database/") + key).toString();
        if (readBack != stored.value(key) || parlo::DecryptValue(readBack, passphrase) != plain.value(key))
            throw ParloError(QStringLiteral("La valeur de la clé %1 relue dans %2 ne correspond pas à la valeur écrite")
                                 .arg(key, path));
    }
    return 0;
}

int upgradeDatabase(const CommandLine& line)
{
    if (line.options.contains(QStringLiteral("password")) && line.options.contains(QStringLiteral("password-file")))
        throw ParloError(QStringLiteral("Options incompatibles : --password et --password-file"));
    const QString password = line.options.contains(QStringLiteral("password-file"))
        ? readPasswordFile(line.options.value(QStringLiteral("password-file")))
        : requiredOption(line, QStringLiteral("password"));
    const QString name = QStringLiteral("parlo_settings_upgrade");
    int status = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        parlo::ApplyConnectionParameters(db, {requiredOption(line, QStringLiteral("server")), line.argument,
                                              requiredOption(line, QStringLiteral("user")),
                                              requiredOption(line, QStringLiteral("port")), password});
        if (!db.open())
            throw ParloError(QStringLiteral("Connexion impossible à la base %1 :\n").arg(line.argument)
                             + parlo::DatabaseErrorMessage(db.lastError()));
        try {
            const parlo::TSchemaUpgradeReport report = parlo::UpgradeYearDatabase(db);
            writeTo(stdout, parlo::SchemaUpgradeReportText(report));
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
        const CommandLine line = parse(args, {QStringLiteral("passphrase-file")});
        const QString passphrase = parlo::ReadPassphraseFile(requiredOption(line, QStringLiteral("passphrase-file")));
        const QString result = command == QLatin1String("encrypt") ? parlo::EncryptValue(line.argument, passphrase)
                                                                   : parlo::DecryptValue(line.argument, passphrase);
        writeTo(stdout, result + QLatin1Char('\n'));
        return 0;
    }
    if (command == QLatin1String("write")) {
        return writeSettings(parse(args, {QStringLiteral("name"), QStringLiteral("server"), QStringLiteral("port"),
                                          QStringLiteral("user"), QStringLiteral("password"),
                                          QStringLiteral("password-file"), QStringLiteral("passphrase-file")}));
    }
    if (command == QLatin1String("upgrade-db")) {
        return upgradeDatabase(parse(args, {QStringLiteral("server"), QStringLiteral("port"), QStringLiteral("user"),
                                            QStringLiteral("password"), QStringLiteral("password-file")}));
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        writeTo(stdout, QString::fromUtf8(usageText));
        return 0;
    }
    if (command.isEmpty())
        throw ParloError(QStringLiteral("Commande manquante.\n") + QString::fromUtf8(usageText));
    throw ParloError(QStringLiteral("Commande inconnue : %1\n").arg(command) + QString::fromUtf8(usageText));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The settings file holds the protected connection values: it is never created
    // readable by others, not even for the moment before its rights are set.
    parlo::platform::restrictNewFilesToOwner();
    try {
        return run(QCoreApplication::arguments());
    } catch (const ParloError& error) {
        QString message = error.message();
        if (!message.endsWith(QLatin1Char('\n')))
            message.append(QLatin1Char('\n'));
        writeTo(stderr, message);
        return 1;
    }
}
