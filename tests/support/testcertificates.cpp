/*
 * Creates short-lived test certificates by running the openssl command in a temporary folder.
 * make() first creates two self-signed authorities, then three certificates signed by the first
 * one. Each step runs only if the previous one succeeded, and the path getters in the class name
 * the resulting files.
 */
#include "testcertificates.h"

#include <QFile>
#include <QProcess>
#include <cstdio>

namespace parlo::test {

bool TestCertificates::openssl(const QStringList& args)
{
    QProcess p;
    // openssl reports errors on stderr; merging the channels lets readAll return them for the
    // message below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "openssl %s: %s\n", qPrintable(args.join(QLatin1Char(' '))), p.readAll().constData());
        return false;
    }
    return true;
}

bool TestCertificates::authority(const char* name, const char* subject)
{
    const QString base = path(name);
    // With -x509 the request signs itself, giving a key and a certificate in one command. -nodes
    // leaves the key without a passphrase, so nothing prompts for one.
    return openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
                    base + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QLatin1String(subject)});
}

// Requires ca.pem and ca.key, so authority("ca") has to run first. For "server" it leaves
// server.ext, server.key, server.csr and server.pem.
bool TestCertificates::signedBy(const char* name, const char* subject, const char* altNames)
{
    const QString base = path(name);
    QFile ext(base + QStringLiteral(".ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    // Host names are checked against subjectAltName, and x509 -req takes the extensions from this
    // file, so the names go here and not only in the subject.
    ext.write(QByteArrayLiteral("basicConstraints=CA:FALSE\nsubjectAltName=") + altNames + "\n");
    ext.close();
    // The first command makes the key and the request, the second has the authority sign it;
    // -CAcreateserial makes the serial number file if there is none.
    return openssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
                    base + QStringLiteral(".csr"), QStringLiteral("-subj"), QLatin1String(subject)})
        && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), base + QStringLiteral(".csr"),
                    QStringLiteral("-CA"), ca(), QStringLiteral("-CAkey"), path("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), base + QStringLiteral(".pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    base + QStringLiteral(".ext")});
}

bool TestCertificates::make()
{
    // "wrong-name" has the same signer as "server", so a refusal can be put down to the name
    // alone; "other-ca" signs none of them, so trusting only it breaks the chain.
    return m_dir.isValid() && authority("ca", "/CN=Parlo test authority") && authority("other-ca", "/CN=Another authority")
        && signedBy("server", "/CN=127.0.0.1", "IP:127.0.0.1,DNS:localhost")
        && signedBy("wrong-name", "/CN=db.autre.example", "DNS:db.autre.example")
        && signedBy("client", "/CN=parlo_ecole", "DNS:poste-secretariat");
}

} // namespace parlo::test
