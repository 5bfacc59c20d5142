// Encrypted links to the database server: a server of the test's own with a certificate
// made by openssl at test time; the settings written by parlo-settings reach the
// connection; a certificate from another authority or for another name, or a server that
// does not encrypt, is refused with a French message, on the very link that carries the
// data, also when it is opened again; an account that requires encryption refuses a plain
// link; parlo-settings upgrade-db encrypts its own link.

#include "data/cipher.h"
#include "data/connectionsettings.h"
#include "data/databasetls.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "support/linkrelay.h"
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

    ConnectionParameters parameters(int port = 0) const
    {
        return {QStringLiteral("127.0.0.1"), QStringLiteral("tls_ecole"), QStringLiteral("parlo_tls"),
                QString::number(port ? port : own.port), test::OwnServer::kPassword};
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

// A server that does not encrypt is refused whenever the settings name an authority, the
// name checked or not: a relay that strips the encryption gets nothing further.
TEST_F(DatabaseTlsTest, AServerWithoutEncryptionIsRefused)
{
    own.kill();
    ASSERT_TRUE(own.start());
    for (const bool verifyName : {true, false}) {
        const QString outcome = connect({certificates.ca(), {}, {}, verifyName});
        EXPECT_TRUE(outcome.startsWith(kRefused)) << verifyName << ": " << outcome.toStdString();
    }
    EXPECT_EQ(connect({}), QStringLiteral("cipher:"));
}

// A relay lets the first connection reach the real server and sends every later one to
// another server holding a certificate of the same authority for another name. The
// server's name is checked on the link that carries the login and the data, when the
// connection is first opened and when it is opened again after its link was lost.
TEST_F(DatabaseTlsTest, TheNameIsCheckedOnTheLinkThatCarriesTheData)
{
    test::OwnServer impostor;
    ASSERT_TRUE(impostor.install());
    ASSERT_TRUE(impostor.start({QStringLiteral("--ssl-ca=") + certificates.ca(),
                                QStringLiteral("--ssl-cert=") + certificates.wrongNameCert(),
                                QStringLiteral("--ssl-key=") + certificates.wrongNameKey()}));
    ASSERT_TRUE(impostor.client(QString(), QStringLiteral("CREATE DATABASE tls_ecole;"
                                                          "CREATE USER 'parlo_tls'@'127.0.0.1' IDENTIFIED BY '%1';"
                                                          "GRANT SELECT ON tls_ecole.* TO 'parlo_tls'@'127.0.0.1';")
                                                .arg(test::OwnServer::kPassword)));
    test::LinkRelay relay([&](int n) { return static_cast<quint16>(n == 1 ? own.port : impostor.port); });

    const ScopedTls scoped({certificates.ca(), {}, {}, true});
    TMainDataModule dm;
    QString port;
    try {
        dm.ConfigureYearConnection(parameters(relay.port()));
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT @@port"));
        q.exec();
        port = q.next() ? q.value(0).toString() : QString();
    } catch (const ParloError& e) {
        port = e.message();
    }
    EXPECT_EQ(port, QString::number(own.port)) << port.toStdString();

    relay.cutAll();
    QString lost;
    try {
        SqlQuery(dm.YearSQLConnection(), QStringLiteral("SELECT 1")).exec();
    } catch (const ParloError& e) {
        lost = e.message();
    }
    EXPECT_TRUE(lost.startsWith(QStringLiteral("La connexion au serveur de base de données a été perdue")))
        << lost.toStdString();
    QString reopened;
    try {
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT @@port"));
        q.exec();
        reopened = q.next() ? q.value(0).toString() : QString();
    } catch (const ParloError& e) {
        reopened = e.message();
    }
    EXPECT_TRUE(reopened.startsWith(kRefused)) << reopened.toStdString();
    EXPECT_EQ(relay.connections(), 2);
}

// upgrade-db runs with an administrator's account: it takes the encryption options of
// `write` and encrypts its link, so that an account made to require encryption is
// accepted and nothing of its statements crosses the network in clear.
TEST_F(DatabaseTlsTest, UpgradeDbEncryptsItsLink)
{
    ASSERT_TRUE(own.client(QString(), QStringLiteral("CREATE DATABASE tls_annee;"
                                                     "CREATE USER 'parlo_admin'@'127.0.0.1' IDENTIFIED BY '%1' "
                                                     "REQUIRE SSL;"
                                                     "GRANT ALL ON tls_annee.* TO 'parlo_admin'@'127.0.0.1';")
                                           .arg(test::OwnServer::kPassword)));
    ASSERT_TRUE(own.clientFile(QStringLiteral("tls_annee"), QStringLiteral(PARLO_SOURCE_DIR "/db/year.sql")));
    test::LinkRelay relay(static_cast<quint16>(own.port));
    struct Run {
        int exitCode;
        QString out;
        QString err;
    };
    auto upgrade = [&](const QStringList& extra) {
        QProcess tool;
        tool.start(QStringLiteral(PARLO_SETTINGS_TOOL),
                   QStringList{QStringLiteral("upgrade-db"), QStringLiteral("tls_annee"), QStringLiteral("--server"),
                               QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(relay.port()),
                               QStringLiteral("--user"), QStringLiteral("parlo_admin"), QStringLiteral("--password-file"),
                               QStringLiteral("-")}
                       + extra);
        tool.write(test::OwnServer::kPassword.toUtf8() + "\n");
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(120000));
        return Run{tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                   QString::fromUtf8(tool.readAllStandardError())};
    };

    const Run plain = upgrade({});
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_TRUE(plain.err.contains(QStringLiteral("a refusé le compte de connexion"))) << plain.err.toStdString();

    const Run refused = upgrade({QStringLiteral("--ssl-verify-server-cert"), QStringLiteral("0")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("L'option --ssl-verify-server-cert demande --ssl-ca.")))
        << refused.err.toStdString();

    const QByteArray before = relay.fromClients();
    const Run encrypted = upgrade({QStringLiteral("--ssl-ca"), certificates.ca()});
    EXPECT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
    EXPECT_FALSE(encrypted.err.contains(QStringLiteral("Attention"))) << encrypted.err.toStdString();
    const QByteArray sent = relay.fromClients().mid(before.size());
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_FALSE(sent.contains("schema_upgrade"));
    EXPECT_FALSE(sent.contains("parlo_admin"));
    EXPECT_EQ(relay.connections(), 2); // the option refused before any connection

    // Without --ssl-ca, a server across the network is reported before the tool connects
    // (an address of the documentation range, where nothing answers: the tool is stopped
    // once the warning is out).
    QProcess distant;
    distant.setReadChannel(QProcess::StandardError);
    distant.start(QStringLiteral(PARLO_SETTINGS_TOOL),
                  {QStringLiteral("upgrade-db"), QStringLiteral("tls_annee"), QStringLiteral("--server"),
                   QStringLiteral("192.0.2.10"), QStringLiteral("--port"), QStringLiteral("3306"), QStringLiteral("--user"),
                   QStringLiteral("parlo_admin"), QStringLiteral("--password-file"), QStringLiteral("-")});
    distant.write(test::OwnServer::kPassword.toUtf8() + "\n");
    distant.closeWriteChannel();
    QString warned;
    while (!warned.contains(QStringLiteral("n'est pas chiffrée")) && distant.waitForReadyRead(60000))
        warned += QString::fromUtf8(distant.readAllStandardError());
    distant.kill();
    distant.waitForFinished();
    EXPECT_TRUE(warned.startsWith(QStringLiteral("Attention : la connexion au serveur de base de données 192.0.2.10 "
                                                 "n'est pas chiffrée")))
        << warned.toStdString();
}

// The warning for a plain link is given for a server across the network only.
TEST(PlainLinkWarning, IsGivenForADistantServerWithoutAuthority)
{
    const struct {
        const char* server;
        bool withAuthority;
        bool warned;
    } cases[] = {
        {"", false, false},
        {"localhost", false, false},
        {"127.0.0.1", false, false},
        {"127.0.1.1", false, false},
        {"::1", false, false},
        {"192.168.1.10", false, true},
        {"db.groupe.example", false, true},
        {"db.groupe.example", true, false},
    };
    for (const auto& c : cases) {
        DatabaseTls tls;
        if (c.withAuthority)
            tls.ca = QStringLiteral("/etc/parlo/ca.pem");
        const QString warning = PlainLinkWarning(QLatin1String(c.server), tls);
        EXPECT_EQ(!warning.isEmpty(), c.warned) << c.server;
        if (c.warned) {
            EXPECT_TRUE(warning.startsWith(QStringLiteral("Attention : la connexion au serveur de base de données %1 "
                                                          "n'est pas chiffrée")
                                               .arg(QLatin1String(c.server))))
                << warning.toStdString();
        }
    }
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
