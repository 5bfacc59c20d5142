#pragma once
// Certificates made with the openssl command for one test: an authority, a server
// certificate it signed for 127.0.0.1, one it signed for another name, and a second
// authority that signed nothing of the server's.

#include <QString>
#include <QTemporaryDir>

namespace parlo::test {

class TestCertificates {
public:
    // Makes every file; false (with the tool's output on stderr) when openssl failed.
    bool make();

    QString ca() const { return path("ca.pem"); }
    QString otherCa() const { return path("other-ca.pem"); }
    QString serverCert() const { return path("server.pem"); }
    QString serverKey() const { return path("server.key"); }
    QString wrongNameCert() const { return path("wrong-name.pem"); }
    QString wrongNameKey() const { return path("wrong-name.key"); }
    QString clientCert() const { return path("client.pem"); }
    QString clientKey() const { return path("client.key"); }

private:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    bool openssl(const QStringList& args);
    bool authority(const char* name, const char* subject);
    bool signedBy(const char* name, const char* subject, const char* altNames);
    QTemporaryDir m_dir;
};

} // namespace parlo::test
