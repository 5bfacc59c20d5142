#include "net/UnitHttpRequestUtils.h"

#include "data/UnitParametres.h"
#include "data/errors.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace parlo {

namespace {
const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");

// What failed and what to do, in French, for a request that got no usable answer; the
// network layer's own text follows it on its own line.
QString transportSentence(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Le serveur d'envoi n'a pas répondu dans le délai prévu. Vérifiez la connexion Internet "
                              "puis recommencez.");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Le serveur d'envoi a refusé la connexion. Vérifiez son adresse dans les paramètres, "
                              "ou recommencez plus tard.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Le serveur d'envoi est introuvable. Vérifiez la connexion Internet et l'adresse du "
                              "serveur dans les paramètres.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("La connexion sécurisée avec le serveur d'envoi a échoué. Vérifiez la date et l'heure "
                              "de l'ordinateur et l'adresse du serveur, puis recommencez.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
        return QStringLiteral("La connexion avec le serveur d'envoi a été interrompue avant la fin de sa réponse. "
                              "Vérifiez la connexion Internet puis recommencez.");
    default:
        return QStringLiteral("Le serveur d'envoi n'a pas pu être joint. Vérifiez la connexion Internet puis "
                              "recommencez.");
    }
}

TransportError transportFailure(QNetworkReply::NetworkError error, const QString& technical)
{
    TransportError::Reach reach = TransportError::Reach::Interrupted;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
        reach = TransportError::Reach::NotSent;
        break;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        reach = TransportError::Reach::TimedOut;
        break;
    default:
        break;
    }
    return TransportError(transportSentence(error) + QStringLiteral("\r\n") + technical, reach);
}
} // namespace

TKolvarClient::TKolvarClient(const QString& UserName, const QString& Password, int timeoutSeconds)
    : TKolvarClient(QByteArrayLiteral("Basic ") + (UserName + QLatin1Char(':') + Password).toUtf8().toBase64(),
                    timeoutSeconds)
{
    FUserName = UserName;
    FPassword = Password;
}

TKolvarClient::TKolvarClient(QByteArray authorization, int timeoutSeconds)
    : FHttpClient(std::make_unique<QNetworkAccessManager>())
    , m_authorization(std::move(authorization))
    , m_timeoutSeconds(timeoutSeconds > 0 ? timeoutSeconds : DefaultTimeoutSeconds)
{
    FHttpClient->setTransferTimeout(m_timeoutSeconds * 1000);
}

std::unique_ptr<TKolvarClient> TKolvarClient::CreateWithToken(const QString& Token, int timeoutSeconds)
{
    return std::unique_ptr<TKolvarClient>(new TKolvarClient(QByteArrayLiteral("Token ") + Token.toUtf8(), timeoutSeconds));
}

TKolvarClient::~TKolvarClient() = default;

QNetworkRequest TKolvarClient::makeRequest(const QString& url) const
{
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", kJson);
    request.setRawHeader("Content-Type", kJson);
    request.setRawHeader("Authorization", m_authorization);
    request.setTransferTimeout(m_timeoutSeconds * 1000);
    // TLS certificates are verified (the default); no redirect is followed silently.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

TKolvarClientResponse TKolvarClient::waitFor(QNetworkReply* reply)
{
    std::unique_ptr<QNetworkReply> guard(reply);
    // The deadline covers the whole request: a gateway sending a byte now and then does
    // not push it back. The answer is read as it comes and abandoned past the size cap.
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray body;
    auto take = [&] {
        if (tooLarge)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        body += reply->read(MaxAnswerBytes + 1 - body.size());
        if (body.size() > MaxAnswerBytes || (announced.isValid() && announced.toLongLong() > MaxAnswerBytes)) {
            tooLarge = true;
            body.clear();
            reply->abort();
        }
    };
    if (!reply->isFinished()) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
            timedOut = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, take);
        QObject::connect(reply, &QIODevice::readyRead, &loop, take);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        deadline.start(m_timeoutSeconds * 1000);
        // Blocking for the caller: the user cannot start another command meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    take();
    // An answer abandoned for its size came from the gateway: what it did with the request
    // is not known.
    if (tooLarge)
        throw TransportError(QStringLiteral("La réponse du serveur d'envoi dépasse la taille admise (%1 Mo) ; elle a été "
                                            "abandonnée. Vérifiez l'adresse du serveur dans les paramètres.")
                                     .arg(MaxAnswerBytes / (1024 * 1024))
                                 + QStringLiteral("\r\n")
                                 + reply->url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                             TransportError::Reach::Interrupted);
    if (timedOut)
        throw transportFailure(QNetworkReply::TimeoutError,
                               QStringLiteral("Délai d'attente dépassé (%1 s) : %2").arg(m_timeoutSeconds).arg(reply->errorString()));
    TKolvarClientResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No HTTP answer at all: connection refused, name resolution, TLS, time-out.
        QString message = reply->errorString();
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            message = QStringLiteral("Délai d'attente dépassé (%1 s) : %2").arg(m_timeoutSeconds).arg(reply->errorString());
        throw transportFailure(reply->error(), message);
    }
    // An answer cut short (connection closed before the announced length) is a transport
    // failure too, not a partial body.
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::OperationCanceledError
        || error == QNetworkReply::TimeoutError || error == QNetworkReply::UnknownNetworkError
        || error == QNetworkReply::ProtocolFailure)
        throw transportFailure(error, reply->errorString());
    // The same when the connection closed behind a partial body without the network layer
    // noticing it (seen on a busy machine): fewer bytes than the announced length.
    // An answer without content (204, 304) has no body, whatever length it announces.
    const int statusCode = status.toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (statusCode != 204 && statusCode != 304 && announced.isValid() && reply->rawHeader("Content-Encoding").isEmpty()
        && body.size() < announced.toLongLong())
        throw transportFailure(QNetworkReply::RemoteHostClosedError,
                                          QStringLiteral("Réponse incomplète du serveur : %1 octet(s) reçu(s) sur %2 "
                                                         "annoncé(s).")
                                              .arg(body.size())
                                              .arg(announced.toLongLong()));
    response.HTTPResponse.StatusCode = status.toInt();
    response.HTTPResponse.ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.HTTPResponse.Headers = reply->rawHeaderPairs();
    response.ResponseData = QString::fromUtf8(body);
    response.Success = response.HTTPResponse.StatusCode >= 200 && response.HTTPResponse.StatusCode <= 299;
    return response;
}

TKolvarClientResponse TKolvarClient::Post(const QString& urlpath, const QByteArray& params)
{
    CheckGatewayUrl(urlpath);
    return waitFor(FHttpClient->post(makeRequest(urlpath), params));
}

TKolvarClientResponse TKolvarClient::Get(const QString& urlpath)
{
    CheckGatewayUrl(urlpath);
    return waitFor(FHttpClient->get(makeRequest(urlpath)));
}

void CheckGatewayUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    const QString host = parsed.host();
    if (!parsed.isValid() || host.isEmpty() || !parsed.userInfo().isEmpty())
        throw ParloError(QStringLiteral("L'adresse du serveur d'envoi est incorrecte : « %1 ». Corrigez-la dans les "
                                        "paramètres ; rien n'a été envoyé.")
                             .arg(parsed.toDisplayString(QUrl::RemoveUserInfo)));
    if (scheme == QLatin1String("https"))
        return;
    // The simulator and a relay on this computer answer in plain http; nothing crosses
    // the network.
    const QHostAddress address(host);
    const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || (!address.isNull() && address.isLoopback());
    if (scheme == QLatin1String("http") && loopback)
        return;
    throw ParloError(QStringLiteral("L'adresse du serveur d'envoi doit commencer par https:// (connexion chiffrée) : "
                                    "« %1 ». Les identifiants ne sont envoyés qu'à une adresse chiffrée ; corrigez "
                                    "l'adresse dans les paramètres. Rien n'a été envoyé.")
                         .arg(parsed.toDisplayString(QUrl::RemoveUserInfo)));
}

int HttpTimeoutSeconds(const QString& annee)
{
    bool ok = false;
    const int seconds = TParametre::GetParamValueText(annee, QStringLiteral("PARLO_HTTP_TIMEOUT"),
                                                      QString::number(TKolvarClient::DefaultTimeoutSeconds))
                            .trimmed()
                            .toInt(&ok);
    return ok && seconds > 0 ? seconds : TKolvarClient::DefaultTimeoutSeconds;
}

} // namespace parlo
