#include "whatsappgateway.h"

#include <QJsonObject>
#include <QSet>

namespace gatewaysim {

// handle cuts this many characters off the path without comparing them, so its caller must pass
// only paths that begin with this prefix.
const QString WhatsAppGateway::PathPrefix = QStringLiteral("/api/bulksms/whatsapp/");

namespace {

SimAnswer methodNotAllowed(const SimRequest& request)
{
    return SimAnswer::error(405, QStringLiteral("Méthode %1 non autorisée pour %2").arg(request.method, request.path));
}

// An absent member and one of another type get the same text, because callers test both with
// isString().
QString missingMember(const QString& name, const QString& where = QString())
{
    const QString text = QStringLiteral("Le membre \"%1\" est manquant ou n'est pas un texte").arg(name);
    return where.isEmpty() ? text : text + QStringLiteral(" (") + where + QStringLiteral(")");
}

} // namespace

// Options and planner are kept by reference and must outlive this object. The balance is a copy
// that sending lowers, so the options keep the starting value for reset().
WhatsAppGateway::WhatsAppGateway(const SimOptions& options, DeliveryPlanner& planner)
    : m_options(options), m_planner(planner), m_balance(options.whatsappBalance)
{
}

void WhatsAppGateway::reset()
{
    m_balance = m_options.whatsappBalance;
    m_nextBulkNumber = 1;
    // The hashes hold positions in m_bulks, so all three must be emptied together; a leftover
    // entry would point past the end or at another bulk.
    m_bulks.clear();
    m_byGatewayId.clear();
    m_byClientId.clear();
}

// The order of the checks decides the answer when several things are wrong: unknown route 404,
// wrong method 405, bad token 401, and only then the account or the body.
SimAnswer WhatsAppGateway::handle(const SimRequest& request, const QDateTime& now)
{
    const QString route = request.path.mid(PathPrefix.size());
    const QString statusPrefix = QStringLiteral("status/bulk/");
    const bool isSend = route == QLatin1String("send");
    // The size test makes "status/bulk/" without an id an unknown route instead of a search for an
    // empty id.
    const bool isStatus = route.startsWith(statusPrefix) && route.size() > statusPrefix.size();
    const bool isBalance = route == QLatin1String("balance");
    const bool isTemplates = route == QLatin1String("templates");
    if (!isSend && !isStatus && !isBalance && !isTemplates)
        return SimAnswer::error(404, QStringLiteral("Ressource introuvable : %1").arg(request.path));
    if (request.method != (isSend ? QLatin1String("POST") : QLatin1String("GET")))
        return methodNotAllowed(request);
    if (!authorised(request))
        return SimAnswer::error(401, QStringLiteral("Jeton d'authentification invalide"));

    // send and status leave before checkAccount: send takes endAccountRef from its JSON body, and
    // status does not ask for it. Only balance and templates need it in the query.
    if (isSend)
        return send(request, now);
    if (isStatus)
        return status(route.mid(statusPrefix.size()), now);
    if (const auto refusal = checkAccount(request))
        return *refusal;
    if (isBalance)
        return SimAnswer::json(200, QJsonObject{{QStringLiteral("balance"), m_balance}});
    // Templates of every status are listed, including those that refusalFor would reject as not
    // approved.
    QJsonArray templates;
    for (const TemplateInfo& info : m_options.templates)
        templates.append(toJson(info));
    return SimAnswer::json(200, templates);
}

bool WhatsAppGateway::authorised(const SimRequest& request) const
{
    // The scheme is matched without regard to case and the token exactly: "TOKEN abc" gives "abc".
    // A header holding just the scheme loses its space to trimmed() and fails the six-character
    // comparison.
    const QByteArray header = request.header("Authorization").trimmed();
    if (!header.left(6).toLower().startsWith("token "))
        return false;
    // With no token configured every request is refused, even one that sends an empty token.
    return !m_options.whatsappToken.isEmpty() && QString::fromUtf8(header.mid(6).trimmed()) == m_options.whatsappToken;
}

std::optional<SimAnswer> WhatsAppGateway::checkAccount(const SimRequest& request) const
{
    const QString key = QStringLiteral("endAccountRef");
    if (!request.query.hasQueryItem(key) || request.query.queryItemValue(key).isEmpty())
        return SimAnswer::error(400, QStringLiteral("Le paramètre endAccountRef est obligatoire"));
    // Full decoding lets a percent-encoded reference match the plain text in the options.
    const QString reference = request.query.queryItemValue(key, QUrl::FullyDecoded);
    if (reference != m_options.endAccountRef)
        return SimAnswer::error(403, QStringLiteral("Référence de sous-compte inconnue : %1").arg(reference));
    return std::nullopt;
}

// Returns the first reason found, or an empty string when the message can leave. The result
// depends on the current balance, so send must call it for one message at a time, after debiting
// the previous ones.
QString WhatsAppGateway::refusalFor(const Message& message) const
{
    if (!isPhoneNumber(message.to))
        return QStringLiteral("Numéro de destinataire invalide : %1").arg(message.to);
    const auto found = std::find_if(m_options.templates.begin(), m_options.templates.end(),
                                    [&](const TemplateInfo& info) { return info.name == message.templateName; });
    if (found == m_options.templates.end())
        return QStringLiteral("Modèle inconnu : %1").arg(message.templateName);
    if (found->status != QLatin1String("APPROVED"))
        return QStringLiteral("Modèle non approuvé : %1 (%2)").arg(found->name, found->status);
    if (found->paramCount != message.params.size())
        return QStringLiteral("Nombre de paramètres incorrect pour %1 : %2 attendu(s), %3 reçu(s)")
            .arg(found->name)
            .arg(found->paramCount)
            .arg(message.params.size());
    // With a balance of 1 and two valid messages, the first is accepted and brings it to 0, and
    // the second is refused here. A negative value given to setBalance is refused too.
    if (m_balance < 1)
        return QStringLiteral("Solde insuffisant");
    return {};
}

SimAnswer WhatsAppGateway::send(const SimRequest& request, const QDateTime& now)
{
    QString error;
    const auto body = parseObjectBody(request.body, &error);
    if (!body)
        return SimAnswer::error(400, error);

    const QJsonValue bulkId = body->value(QStringLiteral("bulkID"));
    if (!bulkId.isString() || bulkId.toString().isEmpty())
        return SimAnswer::error(400, missingMember(QStringLiteral("bulkID")));
    const QJsonValue reference = body->value(QStringLiteral("endAccountRef"));
    if (!reference.isString())
        return SimAnswer::error(400, missingMember(QStringLiteral("endAccountRef")));
    const QJsonValue messages = body->value(QStringLiteral("messages"));
    if (!messages.isArray() || messages.toArray().isEmpty())
        return SimAnswer::error(400, QStringLiteral("Le membre \"messages\" doit être un tableau non vide"));

    Bulk bulk;
    bulk.clientBulkId = bulkId.toString();
    bulk.receivedAt = now;
    QSet<QString> externalIds;
    const QJsonArray entries = messages.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        const QString where = QStringLiteral("message %1").arg(i + 1);
        if (!entries.at(i).isObject())
            return SimAnswer::error(400, QStringLiteral("Le %1 n'est pas un objet JSON").arg(where));
        for (const QString& key : {QStringLiteral("to"), QStringLiteral("externalmsg_id"), QStringLiteral("templateName")}) {
            if (!entry.value(key).isString())
                return SimAnswer::error(400, missingMember(key, where));
        }
        Message message;
        message.to = entry.value(QStringLiteral("to")).toString();
        message.externalId = entry.value(QStringLiteral("externalmsg_id")).toString();
        message.templateName = entry.value(QStringLiteral("templateName")).toString();
        const QJsonValue params = entry.value(QStringLiteral("templateParams"));
        bool textsOnly = params.isArray();
        for (const QJsonValue& param : params.toArray()) {
            textsOnly = textsOnly && param.isString();
            message.params.append(param.toString());
        }
        if (!textsOnly)
            return SimAnswer::error(400, QStringLiteral("Le membre \"templateParams\" doit être un tableau de textes (%1)").arg(where));
        if (message.externalId.isEmpty() || externalIds.contains(message.externalId))
            return SimAnswer::error(400, QStringLiteral("Identifiant \"externalmsg_id\" vide ou en double : \"%1\"").arg(message.externalId));
        externalIds.insert(message.externalId);
        bulk.messages.append(message);
    }
    if (reference.toString() != m_options.endAccountRef)
        return SimAnswer::error(403, QStringLiteral("Référence de sous-compte inconnue : %1").arg(reference.toString()));
    if (const auto held = m_byClientId.constFind(bulk.clientBulkId); held != m_byClientId.constEnd())
        return SimAnswer::json(409, QJsonObject{{QStringLiteral("error"),
                                                 QStringLiteral("Le lot %1 a déjà été reçu").arg(bulk.clientBulkId)},
                                                {QStringLiteral("bulkId"), m_bulks.at(*held).gatewayBulkId}});

    bulk.gatewayBulkId = m_options.whatsappOwnBulkIds
        ? QStringLiteral("WA-GW-%1").arg(m_nextBulkNumber++, 8, 10, QLatin1Char('0'))
        : bulk.clientBulkId;
    for (Message& message : bulk.messages) {
        const QString refusal = refusalFor(message);
        if (refusal.isEmpty()) {
            m_balance -= 1;
            message.delivery = m_planner.accept(message.to, Channel::WhatsApp, now);
        } else {
            message.delivery = DeliveryPlanner::refuse(refusal, now);
        }
    }
    m_byClientId.insert(bulk.clientBulkId, m_bulks.size());
    m_byGatewayId.insert(bulk.gatewayBulkId, m_bulks.size());
    m_bulks.append(bulk);

    QJsonArray answer;
    for (const Message& message : bulk.messages) {
        answer.append(QJsonObject{{QStringLiteral("bulkId"), bulk.gatewayBulkId},
                                  {QStringLiteral("msg_status"), message.delivery.state()},
                                  {QStringLiteral("errormessage"), message.delivery.error()},
                                  {QStringLiteral("externalmsg_id"), message.externalId}});
    }
    return SimAnswer::json(200, answer);
}

// Finds the bulk by gateway id only; when the gateway makes its own ids, the client's bulkID gives
// 404 here.
SimAnswer WhatsAppGateway::status(const QString& bulkId, const QDateTime& now)
{
    const auto found = m_byGatewayId.constFind(bulkId);
    if (found == m_byGatewayId.constEnd())
        return SimAnswer::error(404, QStringLiteral("Lot inconnu : %1").arg(bulkId));
    Bulk& bulk = m_bulks[*found];
    QJsonArray answer;
    for (Message& message : bulk.messages) {
        // The planner is told of the request before the state is read, so a change it makes shows
        // in this same answer. The loop needs a reference to keep that change in the stored bulk.
        m_planner.onStatusRequest(message.delivery, now);
        answer.append(QJsonObject{{QStringLiteral("externalmsg_id"), message.externalId},
                                  {QStringLiteral("msg_status"), message.delivery.state()},
                                  {QStringLiteral("errormessage"), message.delivery.error()},
                                  {QStringLiteral("statusdate"), whatsappDateText(message.delivery.changedAt)}});
    }
    return SimAnswer::json(200, answer);
}

// Hands the steps to every stored message, refused ones included; what a delivery does with them
// is left to the planner.
void WhatsAppGateway::advanceAll(int steps, const QDateTime& now)
{
    for (Bulk& bulk : m_bulks) {
        for (Message& message : bulk.messages)
            m_planner.grantSteps(message.delivery, steps, now);
    }
}

QJsonArray WhatsAppGateway::stateJson(const QDateTime& now)
{
    QJsonArray bulks;
    for (Bulk& bulk : m_bulks) {
        QJsonArray messages;
        for (Message& message : bulk.messages) {
            // Refreshing first brings the delivery up to the given time before it is shown. It
            // acts on the stored delivery, which is why this method is not const.
            m_planner.refresh(message.delivery, now);
            messages.append(QJsonObject{{QStringLiteral("to"), message.to},
                                        {QStringLiteral("externalmsg_id"), message.externalId},
                                        {QStringLiteral("templateName"), message.templateName},
                                        {QStringLiteral("templateParams"), QJsonArray::fromStringList(message.params)},
                                        {QStringLiteral("status"), message.delivery.state()},
                                        {QStringLiteral("error"), message.delivery.error()},
                                        {QStringLiteral("statusDate"), whatsappDateText(message.delivery.changedAt)}});
        }
        // The two id keys differ only in the case of the last letter: "bulkID" is the client's,
        // "bulkId" the gateway's.
        bulks.append(QJsonObject{{QStringLiteral("bulkID"), bulk.clientBulkId},
                                 {QStringLiteral("bulkId"), bulk.gatewayBulkId},
                                 {QStringLiteral("receivedAt"), bulk.receivedAt.toString(Qt::ISODateWithMs)},
                                 {QStringLiteral("messages"), messages}});
    }
    return bulks;
}

} // namespace gatewaysim
