#pragma once
// Plain values shared by the gateway simulator: its settings, the faults a test can arm,
// the requests it receives and logs, and the answers it gives.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <chrono>
#include <optional>

namespace gatewaysim {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// How an accepted message moves on from "C" towards its final state.
enum class Progression {
    OnStatusRequest, // every status request of a bulk moves its messages one step
    Timed,           // one step each time `progressAfter` has elapsed
    Manual           // only GatewaySimulator::advanceDeliveries() / POST /_sim/advance
};

// One WhatsApp template as the gateway lists it.
struct TemplateInfo {
    QString name;
    int paramCount = 0;
    QString status;
    QString body;
    QString languageCode;
};

// The WhatsApp templates of a freshly opened sub-account: the school occasions, approved,
// plus one template still waiting for approval.
QList<TemplateInfo> defaultTemplates();

struct SimOptions {
    QString smsUser = QStringLiteral("demo");
    QString smsPassword = QStringLiteral("demo");
    QString whatsappToken = QStringLiteral("demo-token");
    QString endAccountRef = QStringLiteral("DEMO-ECOLE");
    qint64 smsBalance = 1000;      // SMS units of the bulk-SMS account
    qint64 whatsappBalance = 1000; // messages left on the WhatsApp sub-account
    double errorShare = 0.0;       // share (0..1) of accepted messages that end in error
    quint32 seed = 1;              // seed of the draws deciding which messages fail
    Progression progression = Progression::OnStatusRequest;
    std::chrono::milliseconds progressAfter{1000}; // step length in Timed mode
    QStringList failingRecipients; // numbers whose messages always end in error
    bool whatsappOwnBulkIds = false; // the WhatsApp gateway answers with bulk ids of its own
    QList<TemplateInfo> templates = defaultTemplates();
};

enum class FaultKind {
    Status,    // answer with an error status (500 by default) and a JSON "error" member
    NonJson,   // answer 200 with a body that is not JSON
    Truncated, // handle the request, then close the connection half-way through the body
    Delay,     // handle the request, answer only after `delayMs`
    Drop,      // close the connection without handling the request or answering
    // The request is handled (a bulk posted is received) and then:
    Replace,   // ...answered with `status` (0 = 200) and `body` instead of the real answer
    Reset,     // ...the connection is reset instead of answering
    Trickle    // ...the answer is written 16 bytes at a time, one piece every `delayMs`
};

QString faultKindName(FaultKind kind);

struct Fault {
    FaultKind kind = FaultKind::Status;
    int count = 1;          // number of gateway requests it applies to; -1 = until cleared
    int status = 0;         // Status: code answered (0 = 500); NonJson: code answered (0 = 200)
    QString error;          // Status: text of the "error" member (empty = a default text)
    QByteArray body;        // Status / NonJson / Replace: this raw body instead of the default one
    int delayMs = 0;        // Delay: time before the answer is written; Trickle: between pieces
    QString pathPrefix;     // applies only to paths starting with this text (empty = any)
    QString method;         // applies only to this method, e.g. "POST" (empty = any)
};

struct SimRequest {
    QString method;      // upper case: "GET", "POST", ...
    QByteArray target;   // request target exactly as sent, e.g. "//api/account/login"
    QString path;        // decoded path of the target with repeated "/" collapsed
    QUrlQuery query;
    HeaderList headers;
    QByteArray body;
    bool closeConnection = false; // the client asked for the connection to close after the answer

    // Value of a header, name compared without regard to case (empty when absent).
    QByteArray header(const QByteArray& name) const;
};

struct SimAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("application/json; charset=utf-8");

    static SimAnswer json(int status, const QJsonValue& value);
    // A failure with a JSON object holding the member "error".
    static SimAnswer error(int status, const QString& text);
};

struct LoggedRequest {
    QDateTime time;
    QString method;
    QString target;   // as sent
    QString path;     // as the gateway reads it
    QString query;
    HeaderList headers;
    QByteArray body;
    int status = 0;   // status answered (0 when the connection was dropped)
    QString fault;    // name of the fault applied, empty when none

    QByteArray header(const QByteArray& name) const;
};

// Reason phrase of an HTTP status code.
QByteArray reasonPhrase(int status);

QJsonObject toJson(const TemplateInfo& info);
QJsonObject toJson(const Fault& fault);
QJsonObject toJson(const LoggedRequest& entry);
// Options as the control endpoint shows them (balances excluded: they are live values).
QJsonObject toJson(const SimOptions& options);

// Parses a request body that must be one JSON object; nullopt and `error` set otherwise.
std::optional<QJsonObject> parseObjectBody(const QByteArray& body, QString* error);
// A recipient number the operators accept: 8 to 15 digits, optionally after a "+".
bool isPhoneNumber(const QString& number);
// Date-time texts of the two gateways: UTC "yyyy-MM-ddTHH:mm:ss.zzz" for the SMS states,
// local "yyyy-MM-dd HH:mm:ss" for the WhatsApp states.
QString smsDateText(const QDateTime& time);
QString whatsappDateText(const QDateTime& time);

// Reads a fault from its JSON form; nullopt and `error` set when a member is wrong.
std::optional<Fault> faultFromJson(const QJsonObject& object, QString* error);
// Applies the members present in `object` to `options`; false and `error` set when one is
// wrong (then `options` is left unchanged).
bool applyOptionsJson(SimOptions& options, const QJsonObject& object, QString* error);

} // namespace gatewaysim
