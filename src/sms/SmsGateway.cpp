#include "sms/SmsGateway.h"

#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sendclaim.h"
#include "data/transaction.h"
#include "data/sqlquery.h"
#include "net/UnitHttpRequestUtils.h"
#include "platform/dialogs.h"
#include "sms/BatchInsert.h"
#include "sms/SMS.h"
#include "sms/UnitSMSUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QHash>
#include <QSet>

namespace parlo {

namespace {

platform::DialogService& ui() { return platform::dialogs(); }

QString param(const QString& annee, const char* name, const QString& fallback = QString())
{
    return TParametre::GetParamValueText(annee, QLatin1String(name), fallback);
}

// A plain message box: the dialog layer's information box.
void message(const QString& text) { ui().information(text); }

std::unique_ptr<TKolvarClient> newClient(const SessionState& session)
{
    return std::make_unique<TKolvarClient>(session.APIUserName, session.APIPassWord, HttpTimeoutSeconds(session.Annee));
}

QString statusText(const TKolvarClientResponse& r) { return QString::number(r.HTTPResponse.StatusCode); }

// The answer's "error" member when the body is a JSON object.
std::optional<QString> errorMember(const TKolvarClientResponse& r)
{
    const QJsonDocument doc = QJsonDocument::fromJson(r.ResponseData.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return doc.object().value(QStringLiteral("error")).toVariant().toString();
}

// Text member of a state element; a missing member is a failure.
QString member(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        throw ParloError(QStringLiteral("Membre \"%1\" absent de la réponse.").arg(QLatin1String(name)));
    if (v.isNull())
        return QString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

QString entry(const QString& to, const QString& messageId, const QString& content, bool limit)
{
    QString text = TSMSUtil::NormalizeMessageContent(content);
    if (limit)
        text = text.left(160);
    return QStringLiteral("{\"to\":") + smsgateway::JsonString(to) + QStringLiteral(", \"textID\":")
        + smsgateway::JsonString(messageId) + QStringLiteral(", \"text\":") + smsgateway::JsonString(text)
        + QStringLiteral("}");
}

// The fixed recipient rule of the gateway: 9 characters beginning with "6".
bool acceptedRecipient(const QString& to) { return to.length() == 9 && to.startsWith(QLatin1Char('6')); }

QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

// Stores one state answer about one bulk, inside the caller's transaction; returns the
// number of elements left out because they speak of another bulk.
int applyAnswer(const QString& BulkId, const QJsonArray& JsonResponseData, bool updatestatus);

std::function<void()>& stateUpdateHook()
{
    static std::function<void()> hook;
    return hook;
}

// What to put on sms.msg_id in a join with messages.id: empty when the two columns share
// their collation, else the messages column's (the school may have changed one table).
// Runs `head` + " IN (?, …)" over `ids` in chunks (one statement per chunk instead of one
// per row), every value bound: first `leading` (the placeholders of `head`), then the ids.
void ExecForIds(const QSqlDatabase& db, const QString& head, const QVariantList& leading, const QStringList& ids)
{
    constexpr qsizetype kChunk = 500;
    for (qsizetype start = 0; start < ids.size(); start += kChunk) {
        const qsizetype n = std::min(kChunk, ids.size() - start);
        QStringList marks;
        marks.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            marks.append(QStringLiteral("?"));
        SqlQuery q(db, head + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        QSqlQuery& raw = q.raw();
        for (const QVariant& v : leading)
            raw.addBindValue(v);
        for (qsizetype i = start; i < start + n; ++i)
            raw.addBindValue(ids.at(i));
        q.exec();
    }
}

QString messagesCollation()
{
    return sms::CollateToMatch(yearDb(), QString(), QStringLiteral("messages"), QStringLiteral("id"),
                               QStringLiteral("sms"), QStringLiteral("msg_id"));
}


} // namespace

namespace smsgateway {

QJsonArray ParseAnswerArray(const QString& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (!doc.isArray())
        throw ParloError(QStringLiteral("Réponse inattendue du serveur : un tableau JSON était attendu (%1).")
                             .arg(error.error == QJsonParseError::NoError ? QStringLiteral("autre valeur JSON")
                                                                          : error.errorString()));
    return doc.array();
}

QString ReadBalanceAnswer(const QString& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("balance")))
        throw ParloError(QStringLiteral("Réponse inattendue du serveur : le solde est absent."));
    return doc.object().value(QStringLiteral("balance")).toVariant().toString();
}

StatusAnswer ReadStatusAnswer(const QJsonArray& JsonResponseData, bool updatestatus)
{
    StatusAnswer answer;
    if (updatestatus && !JsonResponseData.isEmpty()) {
        // The states are applied in array order; a later element for the same SMS
        // overrides an earlier one, column by column as successive updates would.
        QHash<QString, qsizetype> index;
        for (const QJsonValue& value : JsonResponseData) {
            const QJsonObject o = value.toObject();
            const QString id = member(o, "sms_id");
            const QString status = member(o, "sms_status");
            const QString description = member(o, "sms_errormessage");
            const QDateTime doneAt = TSMSUtil::JSONDateToDatetime(member(o, "sms_statusdate"));
            // A missing or non-integer count leaves the stored count as it is.
            std::optional<int> count;
            if (o.contains(QLatin1String("sms_smscount"))) {
                bool isInt = false;
                const int value = member(o, "sms_smscount").toInt(&isInt);
                if (isInt)
                    count = value;
            }
            auto at = index.constFind(id);
            if (at == index.constEnd()) {
                at = index.insert(id, answer.states.size());
                answer.states.append(SmsState{id, {}, std::nullopt, {}, {}});
            }
            SmsState& s = answer.states[*at];
            s.doneAt = doneAt;
            s.statusName = status;
            s.statusDescription = description;
            if (count)
                s.smsCount = count;
        }
    }
    for (const QJsonValue& value : JsonResponseData) {
        const QJsonObject o = value.toObject();
        if (!answer.bulks.isEmpty() && !o.contains(QLatin1String("bulk_code")))
            continue;
        const QString bulk = member(o, "bulk_code");
        if (!answer.bulks.contains(bulk))
            answer.bulks.append(bulk);
    }
    return answer;
}

QString JsonString(const QString& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // "[\"…\"]" without its brackets.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace smsgateway

QDateTime TSMSUtil::JSONDateToDatetime(const QString& JSONDate, const QTimeZone& Zone)
{
    auto part = [&](int from, int length) {
        bool ok = false;
        const int value = JSONDate.mid(from - 1, length).toInt(&ok);
        if (!ok || JSONDate.size() < from - 1 + length)
            throw ParloError(QStringLiteral("'%1' n'est pas une date correcte").arg(JSONDate));
        return value;
    };
    const QDate date(part(1, 4), part(6, 2), part(9, 2));
    const QTime time(part(12, 2), part(15, 2), part(18, 2), part(21, 3));
    if (!date.isValid() || !time.isValid())
        throw ParloError(QStringLiteral("'%1' n'est pas une date correcte").arg(JSONDate));
    // The gateway speaks UTC; the school's rows hold the local time of the computer, like
    // every other date-time it stores (60 minutes ahead in a school at UTC+1).
    const QDateTime local = QDateTime(date, time, QTimeZone::utc()).toTimeZone(Zone.isValid() ? Zone : QTimeZone::utc());
    return QDateTime(local.date(), local.time());
}

void TSMSUtil::SetParseResponseHookForTests(std::function<void()> Hook) { stateUpdateHook() = std::move(Hook); }

int TSMSUtil::parseResponse(const QString& BulkId, const QJsonArray& JsonResponseData, bool updatestatus)
{
    TMainDataModule& dm = TMainDataModule::current();
    int ignored = 0;
    try {
        // Another workstation may be storing the same bulk's states, or a cluster may
        // refuse the commit: the whole answer is stored again.
        RunTransaction(dm, [&] { ignored = applyAnswer(BulkId, JsonResponseData, updatestatus); });
    } catch (const ParloError& e) {
        throw ParloError(QStringLiteral("Une erreur est survennue \r\n") + e.message());
    }
    return ignored;
}

int TSMSUtil::parseResponse(const QJsonArray& JsonResponseData, bool updatestatus)
{
    const QString bulk = JsonResponseData.isEmpty()
        ? QString()
        : JsonResponseData.first().toObject().value(QLatin1String("bulk_code")).toVariant().toString();
    return parseResponse(bulk, JsonResponseData, updatestatus);
}

namespace {

int applyAnswer(const QString& BulkId, const QJsonArray& JsonResponseData, bool updatestatus)
{
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    // Only the asked bulk is touched: an element naming another bulk is left out and
    // counted, whatever it says.
    QJsonArray own;
    int ignored = 0;
    for (const QJsonValue& value : JsonResponseData) {
        const QJsonValue code = value.toObject().value(QLatin1String("bulk_code"));
        if (!code.isUndefined() && !code.isNull() && code.toVariant().toString() != BulkId)
            ++ignored;
        else
            own.append(value);
    }
    // The whole answer is read before anything is written: an unreadable element leaves
    // every row as it was.
    const smsgateway::StatusAnswer answer = smsgateway::ReadStatusAnswer(JsonResponseData, updatestatus);
    const smsgateway::StatusAnswer mine = smsgateway::ReadStatusAnswer(own, updatestatus);
    QSet<QString> ofBulk;
    {
        SqlQuery q(db, QStringLiteral("SELECT message_id FROM sms WHERE bulk_id = :bulk_id"));
        q.bind(QStringLiteral(":bulk_id"), BulkId).exec();
        while (q.next())
            ofBulk.insert(q.text(QStringLiteral("message_id")));
    }
    QList<smsgateway::SmsState> states;
    QSet<QString> answered;
    for (const smsgateway::SmsState& s : mine.states) {
        if (!ofBulk.contains(s.messageId)) {
            ++ignored;
            continue;
        }
        states.append(s);
        answered.insert(s.messageId);
    }
    Q_UNUSED(answer);
    if (!states.isEmpty()) {
        // One statement per chunk of the answer: the states are sent as a table of values
        // joined with the bulk's stored rows in the column's own collation (no temporary
        // table, so no CREATE TEMPORARY TABLES privilege is needed).
        const QString collate = sms::CollateAs(db, QString(), QStringLiteral("sms"), QStringLiteral("message_id"));
        const QStringList columns{QStringLiteral("message_id"), QStringLiteral("done_at"), QStringLiteral("sms_count"),
                                  QStringLiteral("has_count"), QStringLiteral("status_name"),
                                  QStringLiteral("status_description")};
        const qsizetype perStatement = sms::ValuesTableRows(columns.size() + 1, sms::StatementLimits());
        for (qsizetype start = 0; start < states.size(); start += perStatement) {
            const qsizetype end = std::min<qsizetype>(states.size(), start + perStatement);
            SqlQuery update(db, QStringLiteral("UPDATE sms s JOIN (") + sms::ValuesTable(columns, end - start)
                                    + QStringLiteral(") t ON s.message_id = t.message_id") + collate
                                    + QStringLiteral(" SET s.done_at = t.done_at, "
                                                     "s.sms_count = IF(t.has_count = 1, t.sms_count, s.sms_count), "
                                                     "s.status_name = t.status_name, "
                                                     "s.status_description = t.status_description "
                                                     "WHERE s.bulk_id = ?"));
            QSqlQuery& raw = update.raw();
            for (qsizetype i = start; i < end; ++i) {
                const smsgateway::SmsState& s = states[i];
                raw.addBindValue(s.messageId);
                raw.addBindValue(s.doneAt);
                raw.addBindValue(s.smsCount ? QVariant(*s.smsCount) : QVariant(QMetaType(QMetaType::Int)));
                raw.addBindValue(s.smsCount ? 1 : 0);
                raw.addBindValue(s.statusName);
                raw.addBindValue(s.statusDescription);
            }
            raw.addBindValue(BulkId);
            update.exec();
        }
    }
    if (stateUpdateHook())
        stateUpdateHook()();
    // The bulk is acknowledged when the answer speaks of it (one element is enough).
    if (own.isEmpty() || BulkId.isEmpty())
        return ignored;
    if (updatestatus) {
        // An SMS of the bulk that the gateway does not report on was not taken by it: it
        // is an error, never left waiting.
        QStringList missing;
        SqlQuery w(db, QStringLiteral("SELECT message_id FROM sms WHERE bulk_id = :bulk_id AND status_name = :w"));
        w.bind(QStringLiteral(":bulk_id"), BulkId).bind(QStringLiteral(":w"), TSMS::WaitingStatusName()).exec();
        while (w.next()) {
            const QString id = w.text(QStringLiteral("message_id"));
            if (!answered.contains(id))
                missing.append(id);
        }
        ExecForIds(db,
                   QStringLiteral("UPDATE sms SET status_name = 'E', status_description = ? "
                                  "WHERE bulk_id = ? AND status_name = ? AND message_id"),
                   {smsgateway::kNotReported, BulkId, TSMS::WaitingStatusName()}, missing);
    }
    // Driven by the bulk's sms rows, each message found by its key in its own collation.
    ExecSql(db, QStringLiteral("UPDATE messages m JOIN sms s ON m.id = s.msg_id") + messagesCollation()
                    + QStringLiteral(" SET m.sent = '1' WHERE s.bulk_id = :bulk_id"),
            {{QStringLiteral(":bulk_id"), BulkId}});
    return ignored;
}

} // namespace

bool TSMSUtil::CanBeSent(SessionState& session, const QString& BulkId, const QString& ServicePath, bool updateBulk,
                         QString* Failure)
{
    TKolvarClientResponse response;
    try {
        auto client = newClient(session);
        response = client->Get(session.APIBaseUrl + ServicePath + QStringLiteral("/bulk/") + BulkId);
    } catch (const ParloError& e) {
        // No answer (network failure, time-out): the gateway may know the bulk, so it is
        // not sent this run; the next run asks again.
        if (Failure)
            *Failure = e.message();
        return false;
    }
    if (response.Success) {
        try {
            TSMSUtil::parseResponse(BulkId, smsgateway::ParseAnswerArray(response.ResponseData), updateBulk);
        } catch (const DatabaseError& e) {
            // A lost link ends the send: its claims are lost with it.
            if (IsConnectionLost(e.nativeCode()))
                throw;
            if (Failure)
                *Failure = e.message();
        } catch (const ParloError& e) {
            if (Failure)
                *Failure = e.message();
        }
        return false;
    }
    // Only an answer saying the bulk is unknown (or the request refused as such) makes it
    // eligible; any other failure could hide a bulk already received, and posting it again
    // would send its SMS twice.
    const int status = response.HTTPResponse.StatusCode;
    if (status == 404 || status == 400)
        return true;
    if (Failure) {
        const auto error = errorMember(response);
        *Failure = QStringLiteral("HTTP Status = ") + statusText(response)
            + (error && !error->isEmpty() ? QStringLiteral(" : ") + *error : QString());
    }
    return false;
}

std::optional<QStringList> TSMS::BuildJsonBulkMessages(SessionState& session, const QString& Annee,
                                                       smsgateway::BulkCheck* Check)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(QStringLiteral("Vous devez passer l'annéée scolaire."));
    const QString statusPath = param(Annee, "PARLO_SMS_API_LOG_PATH", QStringLiteral("api/bulksms/status"));
    if (statusPath.isEmpty())
        return std::nullopt;
    const bool cut = param(Annee, "PARLO_TRUNC_LONG_SMS", QStringLiteral("0")) == QLatin1String("1");
    const QString collateMessage = messagesCollation();

    QStringList candidates;
    {
        SqlQuery q(yearDb(), QStringLiteral("SELECT DISTINCT s.bulk_id FROM sms s JOIN messages m ON m.id = s.msg_id")
                                 + collateMessage
                                 + QStringLiteral(" WHERE m.sent = '0'"));
        q.exec();
        while (q.next())
            candidates.append(q.text(QStringLiteral("bulk_id")));
    }

    QStringList documents;
    QStringList documentBulks;
    auto claims = std::make_shared<SendClaims>(SendClaims::Channel::Sms);
    for (const QString& bulk : std::as_const(candidates)) {
        // A bulk another workstation is sending right now is its business: it is left to
        // it, so that no bulk is posted twice. The gateway is asked about a claimed bulk
        // first, so a claim taken over from a stopped workstation never posts again what
        // that workstation had posted.
        if (!claims->claim(bulk))
            continue;
        QString failure;
        if (!TSMSUtil::CanBeSent(session, bulk, statusPath, true, &failure)) {
            claims->release(bulk);
            if (!failure.isEmpty() && Check) {
                ++Check->waiting;
                if (Check->error.isEmpty())
                    Check->error = failure;
            }
            continue;
        }
        // Each SMS row of the bulk gives its own entry once, even when several rows share
        // one message text.
        SqlQuery q(yearDb(), QStringLiteral("SELECT s.`to`, s.message_id, s.`from`, m.content FROM sms s "
                                            "JOIN messages m ON m.id = s.msg_id")
                                 + collateMessage
                                 + QStringLiteral(" WHERE s.bulk_id = :bulk_id ORDER BY s.id"));
        q.bind(QStringLiteral(":bulk_id"), bulk).exec();
        QStringList entries;
        QString sender;
        QStringList refused;
        while (q.next()) {
            sender = q.text(QStringLiteral("from"));
            const QString to = q.text(QStringLiteral("to"));
            if (!acceptedRecipient(to)) {
                refused.append(q.text(QStringLiteral("message_id")));
                continue;
            }
            entries.append(entry(to, q.text(QStringLiteral("message_id")), q.text(QStringLiteral("content")), cut));
        }
        // An SMS the gateway does not take is stored as an error with the gateway's rule,
        // and its message no longer waits; the others of the bulk go out.
        if (!refused.isEmpty()) {
            RunTransaction(TMainDataModule::current(), [&] {
                ExecForIds(yearDb(),
                           QStringLiteral("UPDATE sms SET status_name = 'E', status_description = ?, done_at = NOW() "
                                          "WHERE bulk_id = ? AND message_id"),
                           {smsgateway::kRecipientRefused, bulk}, refused);
                ExecForIds(yearDb(),
                           QStringLiteral("UPDATE messages m JOIN sms s ON s.msg_id = m.id") + collateMessage
                               + QStringLiteral(" SET m.sent = '1' WHERE s.bulk_id = ? AND s.message_id"),
                           {bulk}, refused);
            });
        }
        if (entries.isEmpty()) {
            claims->release(bulk);
            continue;
        }
        QString document;
        if (sender.isEmpty())
            document = QStringLiteral("{\"bulkCode\":") + smsgateway::JsonString(bulk) + QStringLiteral(",\"messages\":[");
        else
            document = QStringLiteral("{\"senderID\":") + smsgateway::JsonString(sender) + QStringLiteral(", \"bulkCode\":")
                + smsgateway::JsonString(bulk) + QStringLiteral(",\"messages\":[");
        document += entries.join(QLatin1Char(',')) + QStringLiteral("]}");
        documents.append(document);
        documentBulks.append(bulk);
    }
    if (Check) {
        Check->claims = claims;
        Check->bulks = documentBulks;
    }
    return documents;
}

QString TMessage::FormatToJson(const QString& From, const QString& Annee, bool LimitSMSSize) const
{
    Q_UNUSED(From);
    if (Annee.trimmed().isEmpty())
        throw ParloError(QStringLiteral("Vous devez Indiquer l'annéée scolaire."));
    SqlQuery q(yearDb(), QStringLiteral("SELECT `to`, message_id FROM sms WHERE msg_id = :msg_id ORDER BY id"));
    q.bind(QStringLiteral(":msg_id"), GetId()).exec();
    QStringList entries;
    bool found = false;
    while (q.next()) {
        found = true;
        const QString to = q.text(QStringLiteral("to"));
        if (acceptedRecipient(to))
            entries.append(entry(to, q.text(QStringLiteral("message_id")), GetContent(), LimitSMSSize));
    }
    if (!found)
        throw ParloError(QStringLiteral("Aucun destinataire trouvé pour ce message. Vérifiez votre confiugration."));
    return entries.join(QLatin1Char(','));
}

QStringList TSMS::GetNotCompletedBulkId(const QString& Annee)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(QStringLiteral("Vous devez passer l'annéée scolaire."));
    SqlQuery q(yearDb(), QStringLiteral("SELECT DISTINCT bulk_id FROM sms WHERE status_name IN ('C', 'S') "
                                        "AND ABS(DATEDIFF(local_sent_at, NOW())) <= 15"));
    q.exec();
    QStringList bulks;
    while (q.next())
        bulks.append(q.text(QStringLiteral("bulk_id")));
    return bulks;
}

namespace {

// Reads the two protected credentials; false when either is empty.
bool loadCredentials(SessionState& session)
{
    const QString user = param(session.Annee, "PARLO_SMS_API_USER_NAME");
    session.APIUserName = user;
    if (user.isEmpty())
        return false;
    session.APIUserName = DecryptValue(user, TParametre::Passphrase());
    const QString password = param(session.Annee, "PARLO_SMS_API_PASSWORD");
    session.APIPassWord = password;
    if (password.isEmpty())
        return false;
    session.APIPassWord = DecryptValue(password, TParametre::Passphrase());
    return true;
}

} // namespace

bool AuthenticateSMSGateway(SessionState& session)
{
    if (!loadCredentials(session)) {
        ui().error(QStringLiteral("Une erreur est survenue.\r\nParamètres de connexion à l'API d'envoie des SMS non définis"));
        return false;
    }
    session.APIBaseUrl = param(session.Annee, "PARLO_SMS_API_BASE_URL");
    if (session.APIBaseUrl.isEmpty()) {
        ui().information(QStringLiteral("Envoie des SMS terminé.\r\nVous devez indiquer l'adresse du serveur de NORVEX Technologies."));
        return false;
    }
    auto client = newClient(session);
    const QString body = QStringLiteral("{\"username\":") + smsgateway::JsonString(session.APIUserName)
        + QStringLiteral(", \"password\":") + smsgateway::JsonString(session.APIPassWord) + QStringLiteral(" }");
    TKolvarClientResponse r;
    try {
        r = client->Post(session.APIBaseUrl + QStringLiteral("/api/account/login"), body.toUtf8());
    } catch (const ParloError& e) {
        ui().error(QStringLiteral("Une erreur est survenue.\r\n") + e.message());
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(r.ResponseData.toUtf8());
    if (r.Success && doc.isObject()) {
        session.UserToken = doc.object().value(QStringLiteral("token")).toString();
        return true;
    }
    // A refused or failed login stops the command: nothing is sent or polled.
    if (!doc.isObject())
        ui().error(QStringLiteral("Une erreur est survenue ---> HTTP Status = ") + statusText(r));
    else
        ui().error(QStringLiteral("Erreur de communication avec le serveur, les détails ci-dessous : \r\n")
                   + doc.object().value(QStringLiteral("error")).toVariant().toString());
    return false;
}

void SendCreatedSMS(SessionState& session, int& Count, const TaskProgress& Progress)
{
    Count = 0;
    ReportStep(Progress, {QStringLiteral("Recherche des blocs de messages à envoyer...")});
    smsgateway::BulkCheck check;
    const std::optional<QStringList> documents = TSMS::BuildJsonBulkMessages(session, session.Annee, &check);
    if (!documents) {
        ui().information(QStringLiteral("Une erreur est survenue.\r\nVeuillez vérifier les paramètres d'envoie des SMS"));
        return;
    }
    // Bulks whose state the gateway did not give are kept back (posting them again could
    // send their SMS twice): the user learns why and how many wait.
    if (check.waiting > 0)
        ui().error(QStringLiteral("Le serveur d'envoi n'a pas pu confirmer l'état de ") + QString::number(check.waiting)
                   + QStringLiteral(" bloc(s) de messages, qui restent en attente jusqu'au prochain envoi.\r\n")
                   + check.error);
    if (documents->isEmpty()) {
        if (check.waiting == 0)
            ui().information(QStringLiteral("Aucun SMS  à envoyer"));
        return;
    }
    ui().information(QStringLiteral("NOMBRE DE BLOCS DE MESSAGES TROUVES ET QUI SERONT ENVOYES : ")
                     + QString::number(documents->size()));
    if (param(session.Annee, "PARLO_SMS_SENDER_NAME").isEmpty()) {
        ui().error(QStringLiteral("Error.\r\nLe Sender Name n'est pas configuré."));
        Count = -1;
        return;
    }
    const QString sendPath =
        param(session.Annee, "PARLO_SMS_API_SEND_FULL_FEATURED_TEXTUAL_PATH", QStringLiteral("api/bulksms/send"));
    if (sendPath.isEmpty()) {
        ui().error(QStringLiteral("Error.\r\nVous devez indiquer le chemin de l'API."));
        Count = -1;
        return;
    }
    int transmitted = 0;
    int number = 0;
    int takenOver = 0;
    try {
        for (const QString& document : *documents) {
            const QString& bulk = check.bulks.at(number);
            ++number;
            ReportStep(Progress, {QStringLiteral("Envoi du bloc %1 sur %2...").arg(number).arg(documents->size()),
                                  number - 1, static_cast<int>(documents->size())});
            // The claim is checked (and renewed) just before the post: a bulk taken over by
            // another workstation meanwhile is its business now.
            if (!check.claims->renew(bulk)) {
                ++takenOver;
                continue;
            }
            auto client = newClient(session);
            const TKolvarClientResponse r = client->Post(session.APIBaseUrl + sendPath, document.toUtf8());
            if (r.Success) {
                check.ignored += TSMSUtil::parseResponse(bulk, smsgateway::ParseAnswerArray(r.ResponseData), true);
                ++transmitted;
            } else if (const auto error = errorMember(r)) {
                message(QStringLiteral("Erreur durant la tranmission de votre message : \r\n") + *error);
            } else {
                message(QStringLiteral("HTTP Status = ") + statusText(r));
            }
        }
    } catch (const ParloError& e) {
        ui().error(QStringLiteral("TCheckStatusThread.Send -- Une erreur est survenue.\r\n") + e.message());
        // The bulks that went out before the failure are reported all the same.
        Count = transmitted;
        return;
    }
    QString outcome = QStringLiteral("Envoi des SMS terminé.\r\nNombre de blocs transmis : ") + QString::number(transmitted);
    if (takenOver > 0)
        outcome += QStringLiteral("\r\n") + QString::number(takenOver)
            + QStringLiteral(" bloc(s) repris entre-temps par un autre poste, qui les envoie.");
    if (check.ignored > 0)
        outcome += QStringLiteral("\r\n") + QString::number(check.ignored)
            + QStringLiteral(" élément(s) de réponse ignoré(s) : ils concernaient un autre bloc que celui demandé.");
    ui().information(outcome);
    // The number of bulks the gateway accepted, not the number of documents built.
    Count = transmitted;
}

void UpdateMessagesStatus(SessionState& session, int& Count, const TaskProgress& Progress)
{
    const int delay = fmt::StrToInt(param(session.Annee, "PARLO_MIN_STATUS_CHECK_DELAY", QStringLiteral("120")));
    const QDateTime now = QDateTime::currentDateTime();
    if (session.LastCheckLogTime.isValid() && session.LastCheckLogTime.secsTo(now) < delay) {
        ui().information(QStringLiteral("Vous devez attendre au moins ") + QString::number(delay)
                         + QStringLiteral(" secondes entre deux mises à jour du statut des SMS."));
        return;
    }
    const QStringList bulks = TSMS::GetNotCompletedBulkId(session.Annee);
    if (bulks.isEmpty()) {
        ui().information(QStringLiteral("Les statuts des messages sont à jour\r\nAucune vérification à faire."));
        Count = 0;
        return;
    }
    const QString statusPath = param(session.Annee, "PARLO_SMS_API_LOG_PATH", QStringLiteral("/api/bulksms/status"));
    if (statusPath.isEmpty()) {
        ui().error(QStringLiteral("Une erreur est survenue.\r\nVous devez indiquer le chemin de l'API."));
        Count = -1;
        return;
    }
    // Each bulk is polled on its own: a bulk whose request or answer fails is reported and
    // the bulks after it are polled all the same.
    int ignored = 0;
    int updated = 0;
    QStringList failures;
    bool reached = false;
    int polled = 0;
    // One client for the whole poll: its connection to the gateway is kept alive from one
    // bulk to the next (state requests are GETs, which may be repeated without harm).
    const auto client = newClient(session);
    for (const QString& bulk : bulks) {
        ++polled;
        ReportStep(Progress, {QStringLiteral("Mise à jour du bloc %1 sur %2...").arg(polled).arg(bulks.size()),
                              polled - 1, static_cast<int>(bulks.size())});
        try {
            const TKolvarClientResponse r =
                client->Get(session.APIBaseUrl + statusPath + QStringLiteral("/bulk/") + bulk);
            reached = true;
            if (r.Success) {
                ignored += TSMSUtil::parseResponse(bulk, smsgateway::ParseAnswerArray(r.ResponseData), true);
                ++updated;
            } else if (const auto error = errorMember(r)) {
                failures.append(bulk + QStringLiteral(" : erreur du serveur d'envoi : ") + *error);
            } else {
                failures.append(bulk + QStringLiteral(" : HTTP Status = ") + statusText(r));
            }
        } catch (const ParloError& e) {
            failures.append(bulk + QStringLiteral(" : ") + e.message());
        }
    }
    // Only a poll that reached the gateway counts against the minimum delay: after an
    // outage the user may try again at once.
    if (reached)
        session.LastCheckLogTime = QDateTime::currentDateTime();
    QString outcome = QStringLiteral("Mise à jour du statut des SMS terminée : %1 bloc(s) mis à jour").arg(updated);
    if (!failures.isEmpty())
        outcome += QStringLiteral(", %1 bloc(s) en échec :\r\n").arg(failures.size()) + failures.join(QStringLiteral("\r\n"));
    else
        outcome += QLatin1Char('.');
    if (ignored > 0)
        outcome += QStringLiteral("\r\n") + QString::number(ignored)
            + QStringLiteral(" élément(s) de réponse ignoré(s) : ils concernaient un autre bloc que celui demandé.");
    if (failures.isEmpty())
        ui().information(outcome);
    else
        ui().error(outcome);
    Count = updated;
}

void ConsulterSoldeSMS(SessionState& session)
{
    if (!loadCredentials(session)) {
        ui().error(QStringLiteral("Une erreur est survenue.\r\nParamètres de connexion a l'API d'envoie des SMS on définis"));
        return;
    }
    session.APIBaseUrl = param(session.Annee, "PARLO_SMS_API_BASE_URL");
    if (session.APIBaseUrl.isEmpty()) {
        ui().information(QStringLiteral(
            "Vérification du solde des SMS terminé.\r\nVous devez indiquer l'adresse du serveur de NORVEX Technologies."));
        return;
    }
    try {
        auto client = newClient(session);
        const TKolvarClientResponse r = client->Get(session.APIBaseUrl + QStringLiteral("/api/bulksms/balance"));
        const QJsonDocument doc = QJsonDocument::fromJson(r.ResponseData.toUtf8());
        if (r.Success) {
            message(QStringLiteral("Votre solde indicatif est de ") + smsgateway::ReadBalanceAnswer(r.ResponseData)
                    + QStringLiteral(" SMS"));
        } else if (doc.isObject()) {
            message(QStringLiteral("Erreur de communication avec le serveur, les détails ci-dessous : \r\n")
                    + doc.object().value(QStringLiteral("error")).toVariant().toString());
        } else {
            message(QStringLiteral("HTTP Status = ") + statusText(r));
        }
    } catch (const ParloError& e) {
        ui().error(QStringLiteral("Une erreur est survenue.\r\n") + e.message());
    }
}

} // namespace parlo
