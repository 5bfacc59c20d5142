#include "net/UnitHttpRequestUtils.h"

#include "data/UnitParametres.h"
#include "data/errors.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(HttpRequest)
};
} // namespace

namespace {
const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");

// What failed and what to do, for a request that got no usable answer (its French source,
// to translate); the network layer's own text follows it on its own line.
const char* transportSentence(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QT_TRANSLATE_NOOP("HttpRequest", "Le serveur d'envoi n'a pas répondu dans le délai prévu. Vérifiez la connexion Internet "
                              "puis recommencez.");
    case QNetworkReply::ConnectionRefusedError:
        return QT_TRANSLATE_NOOP("HttpRequest", "Le serveur d'envoi a refusé la connexion. Vérifiez son adresse dans les paramètres, "
                              "ou recommencez plus tard.");
    case QNetworkReply::HostNotFoundError:
        return QT_TRANSLATE_NOOP("HttpRequest", "Le serveur d'envoi est introuvable. Vérifiez la connexion Internet et l'adresse du "
                              "serveur dans les paramètres.");
    case QNetworkReply::SslHandshakeFailedError:
        return QT_TRANSLATE_NOOP("HttpRequest", "La connexion sécurisée avec le serveur d'envoi a échoué. Vérifiez la date et l'heure "
                              "de l'ordinateur et l'adresse du serveur, puis recommencez.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ContentReSendError:
        return QT_TRANSLATE_NOOP("HttpRequest", "La connexion avec le serveur d'envoi a été interrompue avant la fin de sa réponse. "
                              "Vérifiez la connexion Internet puis recommencez.");
    default:
        return QT_TRANSLATE_NOOP("HttpRequest", "Le serveur d'envoi n'a pas pu être joint. Vérifiez la connexion Internet puis "
                              "recommencez.");
    }
}

// The body of a post, handed to the network layer as a device it can read once only.
// Qt's HTTP layer sends a request again by itself when the connection closes after the
// request left and before any byte of an answer came (a kept-alive connection the server
// had just closed looks the same to it); to do so it must rewind the body. A post whose
// body has started to leave may have reached the gateway and been acted on, so the rewind
// is refused: the layer gives up with ContentReSendError instead of posting a second copy,
// and the caller learns that the post may have arrived. Before any byte of the body was
// taken, nothing the gateway could act on has left, and the request may go again.
class OnceReadBody final : public QIODevice {
public:
    explicit OnceReadBody(QByteArray body)
        : m_body(std::move(body))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_body.size(); }
    bool reset() override { return !m_taken && !m_body.isEmpty() && QIODevice::reset(); }
    bool seek(qint64 pos) override { return (pos == this->pos() || !m_taken) && QIODevice::seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::max<qint64>(0, std::min(maxSize, m_body.size() - pos()));
        if (n > 0) {
            std::memcpy(data, m_body.constData() + pos(), static_cast<size_t>(n));
            m_taken = true;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray m_body;
    bool m_taken = false;
};

const char* const kTimedOut = QT_TRANSLATE_NOOP("HttpRequest", "Délai d'attente dépassé (%1 s) : %2");
const char* const kClosedBeforeAnswer = QT_TRANSLATE_NOOP(
    "HttpRequest", "Connexion fermée par le serveur d'envoi avant sa réponse ; la requête n'a pas été envoyée une "
                   "seconde fois.");
const char* const kIncomplete =
    QT_TRANSLATE_NOOP("HttpRequest", "Réponse incomplète du serveur : %1 octet(s) reçu(s) sur %2 annoncé(s).");
const char* const kTooLarge = QT_TRANSLATE_NOOP(
    "HttpRequest", "La réponse du serveur d'envoi dépasse la taille admise (%1 Mo) ; elle a été abandonnée. Vérifiez "
                   "l'adresse du serveur dans les paramètres.");

// Technical: the failure's own text, shown; French: the same in French, stored with the
// rows of a post (the shown text when it is not ours).
TransportError transportFailure(QNetworkReply::NetworkError error, const QString& technical,
                                const QString& french = QString())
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
    return TransportError(Tr::tr(transportSentence(error)) + QStringLiteral("\r\n") + technical, reach,
                          QString::fromUtf8(transportSentence(error)) + QStringLiteral("\r\n")
                              + (french.isNull() ? technical : french));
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
    , m_timeoutSeconds(timeoutSeconds > 0 ? std::min(timeoutSeconds, MaxTimeoutSeconds) : DefaultTimeoutSeconds)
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
        throw TransportError(Tr::tr(kTooLarge).arg(MaxAnswerBytes / (1024 * 1024)) + QStringLiteral("\r\n")
                                 + reply->url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery),
                             TransportError::Reach::Interrupted,
                             QString::fromUtf8(kTooLarge).arg(MaxAnswerBytes / (1024 * 1024)) + QStringLiteral("\r\n")
                                 + reply->url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    if (timedOut)
        throw transportFailure(QNetworkReply::TimeoutError,
                               Tr::tr(kTimedOut).arg(QString::number(m_timeoutSeconds), reply->errorString()),
                               QString::fromUtf8(kTimedOut).arg(QString::number(m_timeoutSeconds), reply->errorString()));
    TKolvarClientResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No HTTP answer at all: connection refused, name resolution, TLS, time-out, or a
        // post the network layer did not send again after the connection closed.
        QString message = reply->errorString();
        QString french;
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
            message = Tr::tr(kTimedOut).arg(QString::number(m_timeoutSeconds), reply->errorString());
            french = QString::fromUtf8(kTimedOut).arg(QString::number(m_timeoutSeconds), reply->errorString());
        }
        if (reply->error() == QNetworkReply::ContentReSendError) {
            message = Tr::tr(kClosedBeforeAnswer);
            french = QString::fromUtf8(kClosedBeforeAnswer);
        }
        throw transportFailure(reply->error(), message, french);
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
        throw transportFailure(
            QNetworkReply::RemoteHostClosedError,
            Tr::tr(kIncomplete).arg(QString::number(body.size()), QString::number(announced.toLongLong())),
            QString::fromUtf8(kIncomplete).arg(QString::number(body.size()), QString::number(announced.toLongLong())));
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
    // A post leaves on a connection of its own: on a kept-alive one, which the gateway may
    // close at any moment, it could leave in full and meet the close, and its outcome would
    // be unknown for no reason. HTTP/1.1 only, whose behaviour on a closed connection is the
    // one described above.
    FHttpClient->clearConnectionCache();
    QNetworkRequest request = makeRequest(urlpath);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The body device belongs to the reply, which the wait releases.
    auto* body = new OnceReadBody(params);
    QNetworkReply* reply = FHttpClient->post(request, body);
    body->setParent(reply);
    return waitFor(reply);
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
        throw ParloError(Tr::tr("L'adresse du serveur d'envoi est incorrecte : « %1 ». Corrigez-la dans les "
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
    throw ParloError(Tr::tr("L'adresse du serveur d'envoi doit commencer par https:// (connexion chiffrée) : "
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
    if (!ok || seconds <= 0)
        return TKolvarClient::DefaultTimeoutSeconds;
    // A value stored by an older version, or written in the table by hand.
    return std::min(seconds, TKolvarClient::MaxTimeoutSeconds);
}

std::optional<QString> HttpTimeoutRefusal(const QString& text)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    if (ok && seconds >= 1 && seconds <= TKolvarClient::MaxTimeoutSeconds)
        return std::nullopt;
    return Tr::tr("Valeur saisie incorrecte\r\nLe délai d'attente des passerelles doit être compris entre 1 et "
                  "%1 secondes : au-delà, un autre poste pourrait reprendre et envoyer une seconde fois un lot "
                  "dont l'envoi attend encore sa réponse.")
        .arg(TKolvarClient::MaxTimeoutSeconds);
}

} // namespace parlo
