// Encrypted links to the database server: a server of the test's own with a certificate
// made by openssl at test time; the settings written by parlo-settings reach the
// connection; a certificate from another authority or for another name is refused with a
// French message; an account that requires encryption refuses a plain link.

#include "data/cipher.h"
#include "data/connectionsettings.h"
#include "data/databasetls.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "support/ownserver.h"
#include "support/testcertificates.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Starts a private database server with freshly made certificates, opens the year connection under
// different encryption settings, and compares the session's cipher or the error text with what is
// expected. SetUp makes the certificates, installs and starts the server, then creates the
// account, in that order because each step uses the one before. From there connect() carries each
// attempt: it sets the process-wide settings through ScopedTls, configures a fresh data module and
// turns success or failure into one string. Between attempts the tests swap the server's
// certificate with startWith or change the account with own.client.
const QString kRefused = QStringLiteral(
    "La connexion chiffrée au serveur de base de données a échoué : le certificat du serveur n'a pas pu être vérifié. "
    "Vérifiez le fichier de l'autorité de certification (ssl_ca) et le nom du serveur dans les paramètres de "
    "connexion.\r\n");

// The process's encryption settings for the length of a test.
struct ScopedTls {
    explicit ScopedTls(const DatabaseTls& tls) { SetDatabaseTls(tls); }
    // Goes back to default settings, not to those in force before, so two of these must not be
    // nested: the end of the inner one would leave the outer one without its settings.
    ~ScopedTls() { SetDatabaseTls({}); }
};

// GoogleTest builds a new fixture object for each test, so certificates, server and account are
// made anew and a change to the account in one test does not reach another.
class DatabaseTlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body is not run, so a machine without the
        // server binaries reports a skip and not a failure.
        if (test::MariaDbBinary(QStringLiteral("mariadbd")).isEmpty())
            GTEST_SKIP() << "MariaDB server binaries not found";
        ASSERT_TRUE(certificates.make());
        ASSERT_TRUE(own.install());
        startWith(certificates.serverCert(), certificates.serverKey());
        ASSERT_TRUE(own.client(QString(), QStringLiteral("CREATE DATABASE tls_ecole;"
                                                         "CREATE USER 'parlo_tls'@'127.0.0.1' IDENTIFIED BY '%1';"
                                                         "GRANT SELECT ON tls_ecole.* TO 'parlo_tls'@'127.0.0.1';")
                                              .arg(test::OwnServer::kPassword)));
    }

    // An ASSERT that fails here leaves only this function; the caller goes on with its next line.
    void startWith(const QString& cert, const QString& key)
    {
        // The running server has to stop before another can start with a new certificate. The
        // database and account made in SetUp are still needed after the restart, since tests
        // connect to them again without recreating them.
        if (own.server)
            own.kill();
        ASSERT_TRUE(own.start({QStringLiteral("--ssl-ca=") + certificates.ca(), QStringLiteral("--ssl-cert=") + cert,
                               QStringLiteral("--ssl-key=") + key}));
    }

    ConnectionParameters parameters() const
    {
        // The port is read from the server at each call, so the parameters follow the server that
        // is running now.
        return {QStringLiteral("127.0.0.1"), QStringLiteral("tls_ecole"), QStringLiteral("parlo_tls"),
                QString::number(own.port), test::OwnServer::kPassword};
    }

    // The cipher of the year connection once configured with tls, or the error's message.
    QString connect(const DatabaseTls& tls)
    {
        // Declared before the data module, so the settings are in place when the connection opens
        // and are reset only after the module is destroyed.
        const ScopedTls scoped(tls);
        TMainDataModule dm;
        try {
            dm.ConfigureYearConnection(parameters());
            // Ssl_cipher is empty for an unencrypted session. A result of "cipher:" alone
            // therefore means a plain link, and "cipher:" followed by a name means an encrypted
            // one.
            SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"));
            q.exec();
            return q.next() ? QStringLiteral("cipher:") + q.value(1).toString() : QStringLiteral("no status");
        } catch (const ParloError& e) {
            return e.message();
        }
    }

    test::TestCertificates certificates;
    test::OwnServer own;
};

TEST_F(DatabaseTlsTest, TheServerIsCheckedAgainstTheAuthorityAndItsName)
{
    // The values stand for authority file, client certificate, client key and name check, in that
    // order. Empty braces leave out the client's pair.
    const DatabaseTls verified{certificates.ca(), {}, {}, true};
    const DatabaseTls chainOnly{certificates.ca(), {}, {}, false};
    const DatabaseTls otherAuthority{certificates.otherCa(), {}, {}, true};
    const DatabaseTls otherAuthorityChainOnly{certificates.otherCa(), {}, {}, false};
    const DatabaseTls withClient{certificates.ca(), certificates.clientCert(), certificates.clientKey(), true};
    // All rows run against the certificate given in SetUp. The last two differ only in the name
    // check, which shows that turning it off does not also turn off the check of the authority.
    const struct {
        const char* label;
        DatabaseTls tls;
        bool connects;
    } rightName[] = {
        {"verified", verified, true},
        {"authority only", chainOnly, true},
        {"client certificate", withClient, true},
        {"other authority", otherAuthority, false},
        {"other authority, name not checked", otherAuthorityChainOnly, false},
    };
    for (const auto& c : rightName) {
        const QString outcome = connect(c.tls);
        if (c.connects) {
            // "cipher:" has 7 characters, so a size above 8 needs a cipher name of at least 2 and
            // rules out a plain link that merely connected.
            EXPECT_TRUE(outcome.startsWith(QStringLiteral("cipher:")) && outcome.size() > 8)
                << c.label << ": " << outcome.toStdString();
        } else {
            // Only the start is compared, because more text may follow the sentence; kRefused ends
            // with a line break, so its whole line must match.
            EXPECT_TRUE(outcome.startsWith(kRefused)) << c.label << ": " << outcome.toStdString();
        }
    }
    // The plain link still works while the account does not require encryption.
    EXPECT_EQ(connect({}), QStringLiteral("cipher:"));

    // A certificate the same authority signed for another server: refused when the name
    // is checked, accepted when the settings turn the check off.
    startWith(certificates.wrongNameCert(), certificates.wrongNameKey());
    // The streamed part is evaluated only when the expectation fails, so the second connect() is a
    // new attempt made just to show its outcome.
    EXPECT_TRUE(connect(verified).startsWith(kRefused)) << connect(verified).toStdString();
    {
        // TestConnection has no parameter for encryption and relies on the process's settings,
        // which connect() has already reset by now. It reports the refusal as false instead of
        // throwing.
        const ScopedTls scoped(verified);
        EXPECT_FALSE(TestConnection(QStringLiteral("tls_ecole"), QStringLiteral("parlo_tls"),
                                    test::OwnServer::kPassword, QString::number(own.port), QStringLiteral("127.0.0.1")));
    }
    EXPECT_TRUE(connect(chainOnly).startsWith(QStringLiteral("cipher:")));
}

TEST_F(DatabaseTlsTest, AnAccountThatRequiresEncryptionRefusesAPlainLink)
{
    // The requirement applies when a session is opened, and connect() opens a new one each time,
    // so no restart is needed.
    ASSERT_TRUE(own.client(QString(), QStringLiteral("ALTER USER 'parlo_tls'@'127.0.0.1' REQUIRE SSL;")));
    const QString plain = connect({});
    // This is another sentence than kRefused: here the server turns the account away, whereas
    // there the client rejects the certificate.
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Le serveur de base de données a refusé le compte de connexion.")))
        << plain.toStdString();
    // Account and password are the same as in the attempt above, so the missing encryption alone
    // explains that refusal.
    EXPECT_TRUE(connect({certificates.ca(), {}, {}, true}).startsWith(QStringLiteral("cipher:")));
}

// parlo-settings writes the encryption settings; the start-up reading gives them back as
// the connection uses them.
TEST_F(DatabaseTlsTest, SettingsWrittenByTheToolReachTheConnection)
{
    QTemporaryDir dir;
    const QString passphrase = QStringLiteral("Tls-Phrase");
    // The tool's command line carries only the directory, not the passphrase, so this file must
    // exist before the tool starts. Closing it flushes the phrase to disk.
    QFile pass(dir.filePath(QStringLiteral("config_kolvar.passphrase")));
    ASSERT_TRUE(pass.open(QIODevice::WriteOnly));
    pass.write(passphrase.toUtf8() + "\n");
    pass.close();
    QProcess tool;
    // The "-" after --password-file makes the tool take the password from its standard input,
    // which keeps it out of the process's argument list.
    tool.start(QStringLiteral(PARLO_SETTINGS_TOOL),
               {QStringLiteral("write"), dir.path(), QStringLiteral("--name"), QStringLiteral("tls_ecole"),
                QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                QString::number(own.port), QStringLiteral("--user"), QStringLiteral("parlo_tls"),
                QStringLiteral("--password-file"), QStringLiteral("-"), QStringLiteral("--ssl-ca"), certificates.ca(),
                QStringLiteral("--ssl-cert"), certificates.clientCert(), QStringLiteral("--ssl-key"),
                certificates.clientKey()});
    tool.write(test::OwnServer::kPassword.toUtf8() + "\n");
    // Ends the tool's input once the pending bytes are written, so a read up to end of file does
    // not wait for more.
    tool.closeWriteChannel();
    // No event loop runs here; this wait also pushes the buffered password to the tool, and gives
    // up after 30 seconds.
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const ConnectionSettings read =
        ReadConnectionSettings(dir.filePath(QStringLiteral("config_kolvar.ini")), passphrase);
    EXPECT_EQ(read.tls.ca, certificates.ca());
    EXPECT_EQ(read.tls.cert, certificates.clientCert());
    EXPECT_EQ(read.tls.key, certificates.clientKey());
    // No option about the name was passed to the tool, so this checks that the name check is on
    // unless it is turned off.
    EXPECT_TRUE(read.tls.verifyName);
    EXPECT_TRUE(connect(read.tls).startsWith(QStringLiteral("cipher:")));
}

} // namespace
