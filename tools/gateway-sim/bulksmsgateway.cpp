/*
 * Plays the SMS side of a gateway in memory: it takes bulks of messages, bills them against a
 * balance and reports the delivery state of each. Requests enter through handle, which picks the
 * route, checks the credentials and passes on to login, send or status. An accepted bulk goes into
 * m_bulks, with its position under its code in m_bulkIndex, and the two must change together. The
 * planner decides how each delivery moves on, and the caller passes in the current time, so no
 * clock is read here.
 */
#include "bulksmsgateway.h"

#include <QJsonObject>
#include <QSet>
#include <QUuid>

namespace gatewaysim {

namespace {

const QString LoginPath = QStringLiteral("/api/account/login");
const QString SendPath = QStringLiteral("/api/bulksms/send");
// The closing slash matters: whatever follows it is taken whole as the bulk code, so
// "/api/bulksms/status/bulk/B7" asks for "B7".
const QString StatusPrefix = QStringLiteral("/api/bulksms/status/bulk/");
const QString BalancePath = QStringLiteral("/api/bulksms/balance");

SimAnswer methodNotAllowed(const SimRequest& request)
{
    return SimAnswer::error(405, QStringLiteral("Méthode %1 non autorisée pour %2").arg(request.method, request.path));
}

// Serves both an absent member and one of the wrong type. The place is added in brackets when
// given, as in "(message 2)" for the second entry of a bulk.
QString missingMember(const QString& name, const QString& where = QString())
{
    const QString text = QStringLiteral("Le membre \"%1\" est manquant ou n'est pas un texte").arg(name);
    return where.isEmpty() ? text : text + QStringLiteral(" (") + where + QStringLiteral(")");
}

} // namespace

BulkSmsGateway::BulkSmsGateway(const SimOptions& options, DeliveryPlanner& planner)
    : m_options(options), m_planner(planner), m_balance(options.smsBalance)
{
}

void BulkSmsGateway::reset()
{
    // The balance returns to its configured start. List and index are emptied together, since a
    // leftover code would be refused as a duplicate and a status request for it would index an
    // empty list.
    m_balance = m_options.smsBalance;
    m_bulks.clear();
    m_bulkIndex.clear();
}

int BulkSmsGateway::unitsOf(const QString& text)
{
    // Rounds up to blocks of 160 UTF-16 units, with a minimum of one: an empty text costs 1, 160
    // characters cost 1 and 161 cost 2.
    return std::max<int>(1, static_cast<int>((text.size() + 159) / 160));
}

SimAnswer BulkSmsGateway::handle(const SimRequest& request, const QDateTime& now)
{
    const bool get = request.method == QLatin1String("GET");
    const bool post = request.method == QLatin1String("POST");
    // Login is answered before the credential check because it carries its credentials in the
    // body, not in the Authorization header.
    if (request.path == LoginPath)
        return post ? login(request) : methodNotAllowed(request);

    // A status path with no code after the prefix is unknown. The order of the checks fixes which
    // error wins: 404 for the path, then 405 for the method, then 401 for the credentials.
    const bool known = request.path == SendPath || request.path == BalancePath
        || (request.path.startsWith(StatusPrefix) && request.path.size() > StatusPrefix.size());
    if (!known)
        return SimAnswer::error(404, QStringLiteral("Ressource introuvable : %1").arg(request.path));
    if ((request.path == SendPath && !post) || (request.path != SendPath && !get))
        return methodNotAllowed(request);
    if (!authorised(request))
        return SimAnswer::error(401, QStringLiteral("Authentification refusée : identifiants invalides"));

    if (request.path == SendPath)
        return send(request, now);
    if (request.path == BalancePath)
        return SimAnswer::json(200, QJsonObject{{QStringLiteral("balance"), m_balance}});
    return status(request.path.mid(StatusPrefix.size()), now);
}

bool BulkSmsGateway::authorised(const SimRequest& request) const
{
    const QByteArray header = request.header("Authorization").trimmed();
    if (!header.left(6).toLower().startsWith("basic "))
        return false;
    // Strict decoding: a character outside the Base64 alphabet fails the check instead of being
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(header.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    const QString credentials = QString::fromUtf8(*decoded);
    // Only the first colon separates the two parts, so a password may contain colons: "u:a:b"
    // gives user "u" and password "a:b".
    const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
    return colon >= 0 && credentials.left(colon) == m_options.smsUser && credentials.mid(colon + 1) == m_options.smsPassword;
}

SimAnswer BulkSmsGateway::login(const SimRequest& request)
{
    QString error;
    const auto body = parseObjectBody(request.body, &error);
    if (!body)
        return SimAnswer::error(400, error);
    for (const QString& key : {QStringLiteral("username"), QStringLiteral("password")}) {
        if (!body->value(key).isString())
            return SimAnswer::error(400, missingMember(key));
    }
    if (body->value(QStringLiteral("username")).toString() != m_options.smsUser
        || body->value(QStringLiteral("password")).toString() != m_options.smsPassword)
        return SimAnswer::error(401, QStringLiteral("Nom d'utilisateur ou mot de passe incorrect"));
    // A fresh random value of 32 hexadecimal digits at each login. It is not kept here, and the
    // other routes check Basic credentials instead.
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    return SimAnswer::json(200, QJsonObject{{QStringLiteral("token"), token}});
}

SimAnswer BulkSmsGateway::send(const SimRequest& request, const QDateTime& now)
{
    QString error;
    const auto body = parseObjectBody(request.body, &error);
    if (!body)
        return SimAnswer::error(400, error);

    const QJsonValue code = body->value(QStringLiteral("bulkCode"));
    if (!code.isString() || code.toString().isEmpty())
        return SimAnswer::error(400, missingMember(QStringLiteral("bulkCode")));
    const QJsonValue sender = body->value(QStringLiteral("senderID"));
    // The sender may be left out, which stores an empty one, but a JSON null or a number is
    // refused.
    if (!sender.isUndefined() && !sender.isString())
        return SimAnswer::error(400, missingMember(QStringLiteral("senderID")));
    const QJsonValue messages = body->value(QStringLiteral("messages"));
    if (!messages.isArray() || messages.toArray().isEmpty())
        return SimAnswer::error(400, QStringLiteral("Le membre \"messages\" doit être un tableau non vide"));

    // The bulk is built locally and the members stay untouched until every entry has passed, so a
    // 400 on the last message leaves no partial bulk and no charge.
    Bulk bulk;
    bulk.code = code.toString();
    bulk.sender = sender.toString();
    bulk.receivedAt = now;
    QSet<QString> textIds;
    const QJsonArray entries = messages.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const QString where = QStringLiteral("message %1").arg(i + 1);
        // toObject gives an empty object for any other JSON type, so this check must precede the
        // member checks to report the real cause.
        if (!entries.at(i).isObject())
            return SimAnswer::error(400, QStringLiteral("Le %1 n'est pas un objet JSON").arg(where));
        for (const QString& key : {QStringLiteral("to"), QStringLiteral("textID"), QStringLiteral("text")}) {
            if (!entry.value(key).isString())
                return SimAnswer::error(400, missingMember(key, where));
        }
        Sms sms;
        sms.to = entry.value(QStringLiteral("to")).toString();
        sms.textId = entry.value(QStringLiteral("textID")).toString();
        sms.text = entry.value(QStringLiteral("text")).toString();
        // Ids need to be unique only within their bulk; the same id in another bulk is accepted.
        if (sms.textId.isEmpty() || textIds.contains(sms.textId))
            return SimAnswer::error(400, QStringLiteral("Identifiant \"textID\" vide ou en double : \"%1\"").arg(sms.textId));
        textIds.insert(sms.textId);
        bulk.messages.append(sms);
    }
    // Checked after validation, so a malformed repeat gets 400 rather than 409. A repeat is
    // refused before billing: the stored bulk and the balance stay as they were.
    if (m_bulkIndex.contains(bulk.code))
        return SimAnswer::error(409, QStringLiteral("Le bloc %1 a déjà été reçu").arg(bulk.code));

    // Each message is judged alone and in order, and the bulk is answered 200 even if some are
    // refused. With a balance of 2 and messages of 1, 2 and 1 units, the first and third are
    // accepted and the second is refused, leaving 0.
    for (Sms& sms : bulk.messages) {
        const int units = unitsOf(sms.text);
        if (!isPhoneNumber(sms.to)) {
            sms.delivery = DeliveryPlanner::refuse(QStringLiteral("Numéro de destinataire invalide : %1").arg(sms.to), now);
        } else if (units > m_balance) {
            sms.delivery = DeliveryPlanner::refuse(QStringLiteral("Solde insuffisant"), now);
        } else {
            m_balance -= units;
            sms.units = units;
            sms.delivery = m_planner.accept(sms.to, Channel::Sms, now);
        }
    }
    // The size before the append is the position the bulk is about to take. Positions stay valid
    // because bulks are only appended, or all cleared at once.
    m_bulkIndex.insert(bulk.code, m_bulks.size());
    m_bulks.append(bulk);
    return SimAnswer::json(200, statesOf(bulk));
}

SimAnswer BulkSmsGateway::status(const QString& bulkCode, const QDateTime& now)
{
    const auto found = m_bulkIndex.constFind(bulkCode);
    if (found == m_bulkIndex.constEnd())
        return SimAnswer::error(404, QStringLiteral("Bloc inconnu : %1").arg(bulkCode));
    Bulk& bulk = m_bulks[*found];
    // The planner hears of the poll for each message before the states are read, so the answer
    // includes any change the poll causes.
    for (Sms& sms : bulk.messages)
        m_planner.onStatusRequest(sms.delivery, now);
    return SimAnswer::json(200, statesOf(bulk));
}

QJsonArray BulkSmsGateway::statesOf(const Bulk& bulk) const
{
    QJsonArray states;
    for (const Sms& sms : bulk.messages) {
        states.append(QJsonObject{
            {QStringLiteral("sms_id"), sms.textId},
            {QStringLiteral("sms_status"), sms.delivery.state()},
            {QStringLiteral("sms_errormessage"), sms.delivery.error()},
            {QStringLiteral("sms_statusdate"), smsDateText(sms.delivery.changedAt)},
            // A message refused on receipt is not billed: its count is null.
            {QStringLiteral("sms_smscount"), sms.units > 0 ? QJsonValue(sms.units) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("bulk_code"), bulk.code},
        });
    }
    return states;
}

void BulkSmsGateway::advanceAll(int steps, const QDateTime& now)
{
    // Iterates by reference so that the steps granted reach the stored deliveries, whichever bulk
    // they belong to.
    for (Bulk& bulk : m_bulks) {
        for (Sms& sms : bulk.messages)
            m_planner.grantSteps(sms.delivery, steps, now);
    }
}

QJsonArray BulkSmsGateway::stateJson(const QDateTime& now)
{
    QJsonArray bulks;
    for (Bulk& bulk : m_bulks) {
        QJsonArray messages;
        for (Sms& sms : bulk.messages) {
            // Brings the delivery up to the given time before its state is read, which is why this
            // report cannot be const.
            m_planner.refresh(sms.delivery, now);
            messages.append(QJsonObject{{QStringLiteral("to"), sms.to},
                                        {QStringLiteral("textID"), sms.textId},
                                        {QStringLiteral("text"), sms.text},
                                        {QStringLiteral("units"), sms.units},
                                        {QStringLiteral("status"), sms.delivery.state()},
                                        {QStringLiteral("error"), sms.delivery.error()},
                                        {QStringLiteral("statusDate"), smsDateText(sms.delivery.changedAt)}});
        }
        bulks.append(QJsonObject{{QStringLiteral("bulkCode"), bulk.code},
                                 {QStringLiteral("senderID"), bulk.sender},
                                 {QStringLiteral("receivedAt"), bulk.receivedAt.toString(Qt::ISODateWithMs)},
                                 {QStringLiteral("messages"), messages}});
    }
    return bulks;
}

} // namespace gatewaysim
