// The agent's link to the database server: the settings file's encryption applied to its
// connections (a server of the test's own, with certificates made by openssl at test
// time and an account that requires encryption, behind a relay that keeps what crosses
// it), and a plain link to a server across the network reported in its log.

#include "data/cipher.h"
#include "support/linkrelay.h"
#include "support/ownserver.h"
#include "support/testcertificates.h"
#include "support/testenv.h"

#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

const QString kPassphrase = QStringLiteral("Agent-Tls-Phrase");

// A settings file (with its passphrase file) holding the given plain values.
QString writeSettings(const QTemporaryDir& dir, const QMap<QString, QString>& values)
{
    const QString path = dir.filePath(QStringLiteral("config_kolvar.ini"));
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("database"));
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ini.setValue(it.key(), EncryptValue(it.value(), kPassphrase));
        ini.endGroup();
    }
    QFile passphrase(PassphraseFilePath(path));
    passphrase.open(QIODevice::WriteOnly | QIODevice::Truncate);
    passphrase.write(kPassphrase.toUtf8() + "\n");
    passphrase.close();
    passphrase.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

class AgentLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::MariaDbBinary(QStringLiteral("mariadbd")).isEmpty())
            GTEST_SKIP() << "MariaDB server binaries not found";
        ASSERT_TRUE(certificates.make());
        ASSERT_TRUE(own.install());
        ASSERT_TRUE(own.start({QStringLiteral("--ssl-ca=") + certificates.ca(),
                               QStringLiteral("--ssl-cert=") + certificates.serverCert(),
                               QStringLiteral("--ssl-key=") + certificates.serverKey()}));
        const QString source = QStringLiteral(PARLO_SOURCE_DIR);
        ASSERT_TRUE(own.client(QString(), QStringLiteral("CREATE DATABASE kolvar; CREATE DATABASE bd_2024_2025;")));
        ASSERT_TRUE(own.clientFile(QStringLiteral("kolvar"), source + QStringLiteral("/db/central.sql")));
        ASSERT_TRUE(own.clientFile(QStringLiteral("bd_2024_2025"), source + QStringLiteral("/db/year.sql")));
        ASSERT_TRUE(own.clientFile(QStringLiteral("bd_2024_2025"), source + QStringLiteral("/db/year_seed.sql")));
        ASSERT_TRUE(own.client(QStringLiteral("kolvar"),
                               QStringLiteral("INSERT INTO annee_scolaire (code, active, date_debut, nom_etablissement) "
                                              "VALUES ('2024/2025', '1', '2024/09/01', 'Etablissement de test');"
                                              "CREATE USER 'parlo_ecole'@'127.0.0.1' IDENTIFIED BY '%1' REQUIRE SSL;"
                                              "GRANT ALL ON kolvar.* TO 'parlo_ecole'@'127.0.0.1';"
                                              "GRANT ALL ON bd_2024_2025.* TO 'parlo_ecole'@'127.0.0.1';")
                                   .arg(test::OwnServer::kPassword)));
    }

    QMap<QString, QString> settings(const QString& server, int port) const
    {
        return {{QStringLiteral("name"), QStringLiteral("kolvar")},
                {QStringLiteral("server"), server},
                {QStringLiteral("port"), QString::number(port)},
                {QStringLiteral("user"), QStringLiteral("parlo_ecole")},
                {QStringLiteral("password"), test::OwnServer::kPassword}};
    }

    test::TestCertificates certificates;
    test::OwnServer own;
    QTemporaryDir dir;
};

// With ssl_ca in the settings file every connection of the agent is encrypted and checked:
// an account that requires encryption is accepted and no statement crosses the relay in
// clear.
TEST_F(AgentLink, TheSettingsEncryptionAppliesToTheAgentsConnections)
{
    test::LinkRelay relay(static_cast<quint16>(own.port));
    QMap<QString, QString> values = settings(QStringLiteral("127.0.0.1"), relay.port());
    values.insert(QStringLiteral("ssl_ca"), certificates.ca());
    values.insert(QStringLiteral("ssl_verify_server_cert"), QStringLiteral("1"));
    const QString path = writeSettings(dir, values);

    QProcess p;
    p.start(QStringLiteral(PARLO_AGENT_PROGRAM), {QStringLiteral("--once"), QStringLiteral("--settings"), path});
    ASSERT_TRUE(p.waitForFinished(120'000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(out.trimmed(), QStringLiteral("sent_bulks=0 updated=0 failed=0 unknown=0")) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("n'est pas chiffrée"))) << err.toStdString();
    const QByteArray sent = relay.fromClients();
    EXPECT_GE(relay.connections(), 2); // the central database and the year's
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_FALSE(sent.contains("annee_scolaire"));
    EXPECT_FALSE(sent.contains("parametres"));
    EXPECT_FALSE(sent.contains("parlo_ecole"));
}

// A settings file without ssl_ca for a server across the network: the agent says in its
// log, before it connects, that the link is not encrypted.
TEST_F(AgentLink, APlainLinkToADistantServerIsReported)
{
    // An address of the documentation range: nothing answers there, the warning comes
    // first, and the agent is stopped once it is out.
    const QString path = writeSettings(dir, settings(QStringLiteral("192.0.2.10"), 3306));
    QProcess p;
    p.setReadChannel(QProcess::StandardError);
    p.start(QStringLiteral(PARLO_AGENT_PROGRAM), {QStringLiteral("--once"), QStringLiteral("--settings"), path});
    ASSERT_TRUE(p.waitForStarted());
    QString err;
    while (!err.contains(QStringLiteral("n'est pas chiffrée")) && p.waitForReadyRead(60'000))
        err += QString::fromUtf8(p.readAllStandardError());
    p.kill();
    p.waitForFinished();
    EXPECT_TRUE(err.contains(QStringLiteral("Attention : la connexion au serveur de base de données 192.0.2.10 n'est "
                                            "pas chiffrée")))
        << err.toStdString();
}

} // namespace
