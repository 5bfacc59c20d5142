// Protected values: checked against vectors computed independently with the openssl
// command-line tool, edge cases of the Base64 text, the passphrase file and the
// parlo-settings tool.

#include "data/cipher.h"
#include "data/errors.h"
#include "support/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Checks the encryption functions and the settings tool against results computed outside the code
// under test. A chain of openssl processes rebuilds the protected text from the passphrase and the
// plain value, and that text serves as the expected result for both directions. The passphrase
// file tests write small files into a temporary directory and read them back. The tool tests start
// the built program as a child process, feed its standard input, then compare its exit code, its
// output and the settings file it leaves. An openssl command must be found on the search path for
// the vector comparisons.
const QString passphraseA = QStringLiteral("Kx7#pQ2!mZ");
const QString passphraseB = QStringLiteral("abcdefghij");

// Runs one openssl command with the input on its standard input and returns the raw bytes of its
// output. Checks use EXPECT because ASSERT needs a function returning void, so after a failure the
// caller still receives whatever was read.
QByteArray runOpenssl(const QStringList& args, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), args);
    EXPECT_TRUE(process.waitForStarted()) << "openssl introuvable";
    process.write(input);
    // openssl reads until end of input; without this close it would keep waiting and the 30-second
    // limit below would expire.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Two bytes per UTF-16 code unit, low byte first and no byte order mark: "A" becomes 41 00, and a
// character outside the basic plane becomes four bytes.
QByteArray utf16Le(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

// key = SHA-1(UTF-16LE passphrase) + 4 zero bytes; IV = AES-192-ECB(zero block);
// CFB-8 over the UTF-16LE plain bytes; Base64.
QString opensslProtect(const QString& plain, const QString& passphrase)
{
    const QByteArray digest = runOpenssl({"dgst", "-sha1", "-binary"}, utf16Le(passphrase));
    EXPECT_EQ(digest.size(), 20);
    // The 20-byte digest gives 40 hexadecimal digits; eight zeros bring it to 48, that is the 24
    // bytes AES-192 requires.
    const QString keyHex = QString::fromLatin1(digest.toHex()) + "00000000";
    // Without -nopad openssl would append a whole padding block and return 32 bytes, which is too
    // long for an IV.
    const QByteArray iv = runOpenssl({"enc", "-aes-192-ecb", "-K", keyHex, "-nopad"}, QByteArray(16, '\0'));
    EXPECT_EQ(iv.size(), 16);
    // CFB-8 works byte by byte, so the output is exactly as long as the input and needs no
    // padding.
    const QByteArray data = runOpenssl(
        {"enc", "-aes-192-cfb8", "-K", keyHex, "-iv", QString::fromLatin1(iv.toHex())}, utf16Le(plain));
    // -A keeps the Base64 on a single line; by default openssl breaks long output into several
    // lines.
    return QString::fromLatin1(runOpenssl({"base64", "-A"}, data)).trimmed();
}

// Beyond plain ASCII, the values cover accents, characters missing from Latin-1 and a surrogate
// pair: the last one is four code units, hence eight bytes.
const QStringList sampleValues = {
    QStringLiteral("kolvar"),     QStringLiteral("127.0.0.1"), QStringLiteral("3306"),
    QStringLiteral("Noël à l'école"), QStringLiteral("€ŝ"),   QStringLiteral("x\U0001F600y"),
};

// Replaces any earlier content of the file, and the destructor closes it, so the bytes are on disk
// for the next reader. A failed ASSERT leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(Cipher, MatchesOpensslVectors)
{
    for (const QString& passphrase : {passphraseA, passphraseB}) {
        for (const QString& value : sampleValues) {
            const QString expected = opensslProtect(value, passphrase);
            EXPECT_EQ(EncryptValue(value, passphrase), expected) << value.toStdString();
            // Decrypts the text made by openssl, not the one from EncryptValue, so an error shared
            // by both directions cannot cancel itself out.
            EXPECT_EQ(DecryptValue(expected, passphrase), value) << value.toStdString();
        }
    }
    EXPECT_NE(EncryptValue("kolvar", passphraseA), EncryptValue("kolvar", passphraseB));
}

TEST(Cipher, LengthsAndPadding)
{
    // An empty value stays empty in both directions; the settings tool test relies on this for
    // ssl_cert and ssl_key.
    EXPECT_EQ(EncryptValue(QString(), passphraseA), QString());
    EXPECT_EQ(DecryptValue(QString(), passphraseA), QString());

    const QString one = EncryptValue("A", passphraseA); // 2 bytes
    EXPECT_EQ(one.size(), 4);
    EXPECT_TRUE(one.endsWith("=") && !one.endsWith("=="));
    const QString three = EncryptValue("abc", passphraseA); // 6 bytes
    EXPECT_EQ(three.size(), 8);
    EXPECT_FALSE(three.contains('='));
    EXPECT_EQ(EncryptValue("abc", passphraseA), three); // stateless: same text every time

    // Every padding shape ("=" in the fourth position, "==", none) reads back.
    for (const char* text : {"A", "ab", "abc", "abcd", "abcde", "É", "Noël", "€", "ŝ", "\U0001F600"}) {
        const QString value = QString::fromUtf8(text);
        const QString protectedText = EncryptValue(value, passphraseA);
        // Two bytes per code unit, rounded up to groups of three, four characters per group. "ab"
        // is 4 bytes: (4 + 2) / 3 = 2 groups, so 8 characters. size() counts code units, so the
        // emoji counts as two.
        EXPECT_EQ(protectedText.size(), 4 * ((2 * value.size() + 2) / 3));
        EXPECT_EQ(DecryptValue(protectedText, passphraseA), value) << value.toStdString();
    }
}

TEST(Cipher, DecodingOnlyCompleteGroups)
{
    // Eight characters, two complete groups. In CFB-8 a byte is decrypted from the encrypted bytes
    // up to and including it, so cutting the end leaves the beginning readable.
    const QString three = EncryptValue("abc", passphraseA);
    // Characters after the last complete group of four are ignored.
    EXPECT_EQ(DecryptValue(three + "Q", passphraseA), "abc");
    EXPECT_EQ(DecryptValue(three + "QUJ", passphraseA), "abc");
    // The first group alone is 3 bytes: one code unit, the odd byte is dropped.
    EXPECT_EQ(DecryptValue(three.left(4), passphraseA), "a");
    // Three characters make no complete group, so nothing is decoded and the result is empty, not
    // an error.
    EXPECT_EQ(DecryptValue(three.left(3), passphraseA), QString());
    // Foreign text or another passphrase gives meaningless text, never an error.
    EXPECT_NO_THROW(DecryptValue("!!!!\u00e9\u00e9*-_~", passphraseA));
    EXPECT_NE(DecryptValue(three, passphraseB), "abc");
}

TEST(Cipher, PassphraseFile)
{
    EXPECT_EQ(PassphraseFilePath("/etc/parlo/config_kolvar.ini"), "/etc/parlo/config_kolvar.passphrase");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("config_kolvar.passphrase");
    // Only the first line counts, and the carriage return must go with the line feed: one left
    // behind would change the digest and so the key.
    writeFile(path, "Kx7#pQ2!mZ\r\nsecond line\n");
    EXPECT_EQ(ReadPassphraseFile(path), passphraseA);
    writeFile(path, "abcdefghij");
    EXPECT_EQ(ReadPassphraseFile(path), passphraseB);

    // The create flag separates a missing file from an empty one. A file holding only a line feed
    // has an empty first line and is reported like a file of zero bytes.
    const struct {
        QByteArray content;
        bool create;
        QString message;
    } failures[] = {
        {{}, false, "Le fichier de la phrase de protection des paramètres de connexion est introuvable : "},
        {"\n", true, "Le fichier de la phrase de protection des paramètres de connexion est vide : "},
        {{}, true, "Le fichier de la phrase de protection des paramètres de connexion est vide : "},
    };
    for (const auto& failure : failures) {
        // Clears the file left by the previous step, otherwise the "introuvable" case would find
        // one.
        QFile::remove(path);
        if (failure.create)
            writeFile(path, failure.content);
        try {
            ReadPassphraseFile(path);
            // Reached only when the call above did not throw.
            ADD_FAILURE() << "no error for " << failure.message.toStdString();
        } catch (const ParloError& error) {
            EXPECT_EQ(error.message(), failure.message + path);
        }
    }
}

namespace {

struct ToolResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool to its end and returns its exit code unchecked, since some callers expect a
// refusal. PARLO_SETTINGS_TOOL must expand to a string literal for QStringLiteral to accept it.
ToolResult runTool(const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess process;
    process.start(QStringLiteral(PARLO_SETTINGS_TOOL), args);
    process.write(input);
    // Gives the tool an end of input even when nothing was written, so a read from "-" ends
    // without needing a line feed.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ParloSettingsTool, EncryptDecryptAndWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString passFile = dir.filePath("config_kolvar.passphrase");
    writeFile(passFile, passphraseA.toUtf8() + "\n");

    const QString value = QStringLiteral("Mot de passe é€");
    const QString expected = opensslProtect(value, passphraseA);
    // The line feed ends the input line and is not part of the value: the expected text is
    // computed without it.
    const ToolResult encrypted = runTool({"encrypt", "--value-file", "-", "--passphrase-file", passFile}, value.toUtf8() + "\n");
    EXPECT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
    EXPECT_EQ(encrypted.out, expected + "\n");
    // Uses the --option=value spelling, where the command above passes option and value as
    // separate arguments.
    const ToolResult decrypted = runTool({"decrypt", expected, "--passphrase-file=" + passFile});
    EXPECT_EQ(decrypted.out, value + "\n");

    // write: the passphrase file beside the settings file is the default.
    // The certificate files are stored with their absolute paths.
    test::TestCertificates certificates;
    ASSERT_TRUE(certificates.make());
    const QString ca = certificates.ca();
    // The password has outer spaces and characters that carry meaning in an INI file (; = and a
    // quote). All must come back unchanged.
    const QMap<QString, QString> plain = {{"name", "kolvar"},
                                          {"server", "db.école.local"},
                                          {"port", "3306"},
                                          {"user", "root"},
                                          {"password", " p;a=s\"s é "},
                                          {"ssl_ca", QFileInfo(ca).absoluteFilePath()},
                                          {"ssl_cert", ""},
                                          {"ssl_key", ""},
                                          {"ssl_verify_server_cert", "0"}};
    const QString target = dir.filePath("etc");
    QDir().mkpath(target);
    QFile::copy(passFile, target + "/config_kolvar.passphrase");
    // The certificate path is passed relative to the current directory, which the child process
    // inherits, while the table above expects the absolute path.
    QStringList args = {"write", target, "--password-file", "-", "--ssl-ca", QDir::current().relativeFilePath(ca),
                        "--ssl-verify-server-cert", "0"};
    for (const char* key : {"name", "server", "port", "user"})
        args << QStringLiteral("--") + key << plain.value(key);
    const ToolResult written = runTool(args, plain.value("password").toUtf8() + "\n");
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(written.out.isEmpty());

    QSettings ini(target + "/config_kolvar.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.childGroups(), QStringList {"database"});
    for (auto it = plain.begin(); it != plain.end(); ++it) {
        const QString stored = ini.value("database/" + it.key()).toString();
        // Encryption uses no random part, so the stored text can be compared directly with a fresh
        // encryption of the same value.
        EXPECT_EQ(stored, EncryptValue(it.value(), passphraseA)) << it.key().toStdString();
        EXPECT_EQ(DecryptValue(stored, passphraseA), it.value()) << it.key().toStdString();
    }
}

TEST(ParloSettingsTool, RefusesBadCommandLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString passFile = dir.filePath("pass.txt");
    writeFile(passFile, passphraseA.toUtf8());
    const QString missingPass = dir.filePath("absent.passphrase");

    // No passphrase file exists under "w", so the cases there that expect an ssl message also show
    // that these options are checked before the passphrase is read.
    const struct {
        QStringList args;
        QString error;
    } cases[] = {
        {{}, "Commande manquante."},
        {{"melange", "x"}, "Commande inconnue : melange"},
        {{"encrypt", "--value-file", "-"}, "Option manquante : --passphrase-file"},
        {{"encrypt", "--passphrase-file", passFile}, "Option manquante : --value-file"},
        {{"encrypt", "--value-file", "-", "--passphrase-file", missingPass},
         "Le fichier de la phrase de protection des paramètres de connexion est introuvable : " + missingPass},
        {{"write", dir.path(), "--name", "k", "--server", "s", "--port", "1", "--user", "u"},
         "Option manquante : --password-file"},
        {{"write", dir.filePath("w"), "--name", "k", "--server", "s", "--port", "1", "--user", "u", "--password-file",
          passFile},
         "Le fichier de la phrase de protection des paramètres de connexion est introuvable : "
             + dir.filePath("w/config_kolvar.passphrase")},
        // The old forms that showed a secret in the list of processes say how to pass it now.
        {{"encrypt", "S3cret", "--passphrase-file", passFile},
         "La valeur à protéger ne se passe plus sur la ligne de commande : la liste des processus la montre à tous "
         "les utilisateurs de la machine.\nÉcrivez-la sur la première ligne d'un fichier réservé à son propriétaire "
         "et passez --value-file FICHIER, ou passez --value-file - et tapez-la sur l'entrée standard."},
        {{"write", dir.filePath("w"), "--name", "k", "--server", "s", "--port", "1", "--user", "u", "--password", "p"},
         "Le mot de passe ne se passe plus sur la ligne de commande"},
        {{"write", dir.filePath("w"), "--password=p"}, "Le mot de passe ne se passe plus sur la ligne de commande"},
        // Encryption settings that cannot work.
        {{"write", dir.filePath("w"), "--name", "k", "--server", "s", "--port", "1", "--user", "u", "--password-file",
          passFile, "--ssl-cert", passFile},
         "Paramètres de connexion : un certificat client (ssl_cert, ssl_key) demande aussi le fichier de l'autorité"},
        {{"write", dir.filePath("w"), "--name", "k", "--server", "s", "--port", "1", "--user", "u", "--password-file",
          passFile, "--ssl-ca", passFile},
         "Paramètres de connexion : le fichier ssl_ca ne contient aucun certificat : "},
        {{"write", dir.filePath("w"), "--name", "k", "--server", "s", "--port", "1", "--user", "u", "--password-file",
          passFile, "--ssl-ca", missingPass},
         "Paramètres de connexion : le fichier ssl_ca est illisible : "},
        {{"write", dir.filePath("w"), "--name", "k", "--server", "s", "--port", "1", "--user", "u", "--password-file",
          passFile, "--ssl-verify-server-cert", "oui"},
         "Valeur incorrecte pour --ssl-verify-server-cert : oui (1 ou 0)"},
        {{"decrypt", "x", "--passphrase-file", passFile, "--verbose", "1"},
         "Option inconnue pour la commande decrypt : --verbose"},
    };
    for (const auto& c : cases) {
        const ToolResult result = runTool(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.args.join(' ').toStdString();
        // Compares only the beginning, because some messages go on with a path or further
        // explanation that the table leaves out.
        EXPECT_TRUE(result.err.startsWith(c.error)) << result.err.toStdString();
    }
    // A refused write must leave no settings file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("w/config_kolvar.ini")));
}

// The settings file is for its owner only, the password comes from a file or standard
// input (never the process list), and a passphrase file others can read is reported.
TEST(ParloSettingsTool, KeepsTheSecretsToTheOwner)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "no group or other rights";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString passFile = dir.filePath("config_kolvar.passphrase");
    writeFile(passFile, passphraseA.toUtf8() + "\n");
    // Needed for the runs below that expect an empty error output: a passphrase file readable by
    // others triggers a warning.
    QFile::setPermissions(passFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The file name stays config_kolvar although the commands below pass --name k.
    const QString ini = dir.filePath("config_kolvar.ini");
    // An existing settings file readable by everyone is narrowed too.
    writeFile(ini, "[database]\n");
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ReadOther);
    const QString pwFile = dir.filePath("pw.txt");
    // The password is the first line without its CR LF; its quote, semicolon and equals sign
    // belong to it.
    writeFile(pwFile, "S3cret é;=\"x\r\nsecond line ignored\n");

    const struct {
        const char* label;
        QStringList passwordArgs;
        QByteArray input;
        QString expected;
    } cases[] = {
        {"file", {"--password-file", pwFile}, {}, QStringLiteral("S3cret é;=\"x")},
        {"stdin", {"--password-file", "-"}, "Depuis l'entrée\n", QStringLiteral("Depuis l'entrée")},
        {"stdin without line end", {"--password-file=-"}, "sans fin", QStringLiteral("sans fin")},
    };
    // The first run meets the file opened to group and others above; the later ones rewrite a file
    // already narrowed.
    for (const auto& c : cases) {
        const ToolResult r = runTool(QStringList{"write", dir.path(), "--name", "k", "--server", "s", "--port", "1",
                                                 "--user", "u"}
                                         + c.passwordArgs,
                                     c.input);
        ASSERT_EQ(r.exitCode, 0) << c.label << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << c.label << ": " << r.err.toStdString();
        // Qt also reports the rights of the current user (ReadUser, WriteUser), which repeat the
        // owner's here. They are masked out so that exactly read and write for the owner must
        // remain.
        EXPECT_EQ(QFileInfo(ini).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << c.label;
        QSettings read(ini, QSettings::IniFormat);
        EXPECT_EQ(DecryptValue(read.value("database/password").toString(), passphraseA), c.expected) << c.label;
    }

    // A file written in a new directory is born private.
    const QString fresh = dir.filePath("neuf");
    // No settings file exists here, so this run tests the rights given at creation and not the
    // narrowing of an old file.
    QDir().mkpath(fresh);
    QFile::copy(passFile, fresh + "/config_kolvar.passphrase");
    QFile::setPermissions(fresh + "/config_kolvar.passphrase", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(runTool({"write", fresh, "--name", "k", "--server", "s", "--port", "1", "--user", "u", "--password-file",
                       pwFile})
                  .exitCode,
              0);
    EXPECT_FALSE(QFileInfo(fresh + "/config_kolvar.ini").permissions().testAnyFlags(
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));

    // A passphrase file others can read is reported (without its content) and the file
    // is still written.
    QFile::setPermissions(passFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const ToolResult open = runTool({"write", dir.path(), "--name", "k", "--server", "s", "--port", "1", "--user", "u",
                                     "--password-file", pwFile});
    EXPECT_EQ(open.exitCode, 0);
    EXPECT_TRUE(open.err.startsWith("Attention : le fichier de la phrase de protection " + passFile))
        << open.err.toStdString();
    // The warning may name the passphrase file, but neither its content nor the password may
    // appear in the error output.
    EXPECT_FALSE(open.err.contains(passphraseA));
    EXPECT_FALSE(open.err.contains("S3cret"));
}
