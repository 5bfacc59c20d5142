#pragma once
// The HTTP JSON client of the provider's gateways: JSON headers and the authorisation
// header fixed at construction, blocking requests, each answer turned into a plain result.

#include "data/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;
class QNetworkReply;

namespace parlo {

// A request that got no usable answer. Whether the request may have reached the gateway
// matters to the caller: a post that may have arrived must not be posted again blindly.
class TransportError : public ParloError {
public:
    enum class Reach {
        NotSent,     // the connection was never made (refused, unknown host, TLS failure)
        TimedOut,    // no answer within the time-out, the request having been sent
        Interrupted, // connection reset or closed, or an answer cut short
    };
    TransportError(QString message, Reach reach, QString french = QString())
        : ParloError(std::move(message)), m_reach(reach)
    {
        setFrenchMessage(std::move(french));
    }
    Reach reach() const noexcept { return m_reach; }
    bool mayHaveArrived() const noexcept { return m_reach != Reach::NotSent; }

private:
    Reach m_reach;
};

// The answer object: status code and headers.
struct THttpResponse {
    int StatusCode = 0;
    QString ReasonPhrase;
    QList<std::pair<QByteArray, QByteArray>> Headers;
};

struct TKolvarClientResponse {
    bool Success = false;       // status 200..299
    QString ResponseData;       // the body read as UTF-8, whatever the status
    THttpResponse HTTPResponse;
};

class TKolvarClient {
public:
    // Deadline of a whole request (connection, sending, answer) when none is given: a
    // gateway that never answers, or answers a byte at a time, must not freeze the program.
    static constexpr int DefaultTimeoutSeconds = 60;
    // Longest deadline of a request, whatever is asked: a post must end well within the
    // time a claim on its bulk is kept without renewal, or a second workstation could take
    // the bulk over and post it while the first still waits for its answer.
    static constexpr int MaxTimeoutSeconds = 300;
    // Largest answer read; a longer one is abandoned with an error.
    static constexpr qint64 MaxAnswerBytes = 4 * 1024 * 1024;

    // Basic authorisation. A deadline above MaxTimeoutSeconds counts as MaxTimeoutSeconds.
    TKolvarClient(const QString& UserName, const QString& Password, int timeoutSeconds = DefaultTimeoutSeconds);
    // Token authorisation.
    static std::unique_ptr<TKolvarClient> CreateWithToken(const QString& Token,
                                                          int timeoutSeconds = DefaultTimeoutSeconds);
    ~TKolvarClient();
    TKolvarClient(const TKolvarClient&) = delete;
    TKolvarClient& operator=(const TKolvarClient&) = delete;

    // POST of a UTF-8 JSON body to an absolute URL. Transport failures (no route, name
    // resolution, TLS, deadline passed, answer too long) raise ParloError with the
    // network layer's message. The URL must pass CheckGatewayUrl: nothing, credentials
    // included, leaves for another address; a redirection is answered as it came. A post
    // is sent once: when its connection ends after it left and before any answer, it is
    // not sent again, and a TransportError (Reach::Interrupted) says it may have arrived.
    TKolvarClientResponse Post(const QString& urlpath, const QByteArray& params);
    // GET of an absolute URL.
    TKolvarClientResponse Get(const QString& urlpath);

    QString FUserName;
    QString FPassword;
    // The Authorization header sent with every request.
    QByteArray AuthorizationHeader() const { return m_authorization; }
    int TimeoutSeconds() const { return m_timeoutSeconds; }

private:
    TKolvarClient(QByteArray authorization, int timeoutSeconds);
    QNetworkRequest makeRequest(const QString& url) const;
    TKolvarClientResponse waitFor(QNetworkReply* reply);

    std::unique_ptr<QNetworkAccessManager> FHttpClient;
    QByteArray m_authorization;
    int m_timeoutSeconds;
};

// Refuses (ParloError, in French) a gateway address the credentials must not go to:
// anything but https, except plain http to this computer (127.0.0.0/8, ::1, localhost).
void CheckGatewayUrl(const QString& url);

// The transfer time-out configured for a school year (parameter PARLO_HTTP_TIMEOUT,
// seconds; DefaultTimeoutSeconds when missing or not a positive number, and
// MaxTimeoutSeconds when above it).
int HttpTimeoutSeconds(const QString& annee);
// The refusal of a deadline typed for PARLO_HTTP_TIMEOUT (whole seconds, from 1 to
// MaxTimeoutSeconds); none when it may be saved.
std::optional<QString> HttpTimeoutRefusal(const QString& text);

} // namespace parlo
