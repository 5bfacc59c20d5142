#include "sms/SmsGateway.h"

#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "net/UnitHttpRequestUtils.h"
#include "platform/dialogs.h"
#include "sms/SMS.h"
#include "sms/UnitSMSUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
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

QJsonArray parseArray(const QString& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (!doc.isArray())
        throw ParloError(QStringLiteral("Réponse inattendue du serveur : un tableau JSON était attendu (%1).")
                             .arg(error.error == QJsonParseError::NoError ? QStringLiteral("autre valeur JSON")
                                                                          : error.errorString()));
    return doc.array();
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

} // namespace

namespace smsgateway {

QString JsonString(const QString& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // "[\"…\"]" without its brackets.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace smsgateway

QDateTime TSMSUtil::JSONDateToDatetime(const QString& JSONDate)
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
    return QDateTime(date, time).addSecs(60 * 60);
}

void TSMSUtil::parseResponse(const QJsonArray& JsonResponseData, bool updatestatus)
{
    TMainDataModule& dm = TMainDataModule::current();
    try {
        TransactionGuard transaction(dm);
        const QSqlDatabase db = dm.YearSQLConnection();
        if (updatestatus && !JsonResponseData.isEmpty()) {
            // The states are applied in array order; a later element for the same SMS
            // overrides an earlier one, column by column as successive updates would.
            struct State {
                QDateTime doneAt;
                std::optional<int> smsCount;
                QString statusName;
                QString statusDescription;
            };
            QMap<QString, State> states;
            QStringList order;
            for (const QJsonValue& value : JsonResponseData) {
                const QJsonObject o = value.toObject();
                const QString id = member(o, "sms_id");
                const QString status = member(o, "sms_status");
                const QString description = member(o, "sms_errormessage");
                const QDateTime doneAt = JSONDateToDatetime(member(o, "sms_statusdate"));
                bool isInt = false;
                const int count = member(o, "sms_smscount").toInt(&isInt);
                if (!states.contains(id))
                    order.append(id);
                State& s = states[id];
                s.doneAt = doneAt;
                s.statusName = status;
                s.statusDescription = description;
                if (isInt)
                    s.smsCount = count;
            }
            // One statement for the whole answer: the states go into a session table,
            // then one joined update.
            ExecSql(db, QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS parlo_sms_state ("
                                       "message_id VARCHAR(100) NOT NULL PRIMARY KEY, done_at DATETIME(3) NULL, "
                                       "sms_count INT NULL, has_count TINYINT NOT NULL, status_name VARCHAR(20) NULL, "
                                       "status_description TEXT NULL) DEFAULT CHARSET=utf8mb4"));
            ExecSql(db, QStringLiteral("DELETE FROM parlo_sms_state"));
            constexpr int kRowsPerStatement = 5000;
            for (int start = 0; start < order.size(); start += kRowsPerStatement) {
                const int end = std::min<int>(order.size(), start + kRowsPerStatement);
                QString sql = QStringLiteral("INSERT INTO parlo_sms_state (message_id, done_at, sms_count, has_count, "
                                             "status_name, status_description) VALUES ");
                for (int i = start; i < end; ++i)
                    sql += (i > start ? QStringLiteral(",") : QString()) + QStringLiteral("(?,?,?,?,?,?)");
                SqlQuery insert(db, sql);
                QSqlQuery& raw = insert.raw();
                for (int i = start; i < end; ++i) {
                    const State& s = states[order[i]];
                    raw.addBindValue(order[i]);
                    raw.addBindValue(s.doneAt);
                    raw.addBindValue(s.smsCount ? QVariant(*s.smsCount) : QVariant(QMetaType(QMetaType::Int)));
                    raw.addBindValue(s.smsCount ? 1 : 0);
                    raw.addBindValue(s.statusName);
                    raw.addBindValue(s.statusDescription);
                }
                insert.exec();
            }
            ExecSql(db, QStringLiteral("UPDATE sms s JOIN parlo_sms_state t ON s.message_id = t.message_id "
                                       "SET s.done_at = t.done_at, "
                                       "s.sms_count = IF(t.has_count = 1, t.sms_count, s.sms_count), "
                                       "s.status_name = t.status_name, s.status_description = t.status_description"));
            ExecSql(db, QStringLiteral("DELETE FROM parlo_sms_state"));
        }
        if (JsonResponseData.size() >= 2) {
            const QString bulk = member(JsonResponseData.at(0).toObject(), "bulk_code");
            ExecSql(db, QStringLiteral("UPDATE messages SET sent = '1' WHERE id IN "
                                       "(SELECT DISTINCT msg_id FROM sms WHERE bulk_id = :bulk_id)"),
                    {{QStringLiteral(":bulk_id"), bulk}});
        }
        transaction.commit();
    } catch (const ParloError& e) {
        throw ParloError(QStringLiteral("Une erreur est survennue \r\n") + e.message());
    }
}

bool TSMSUtil::CanBeSent(SessionState& session, const QString& BulkId, const QString& ServicePath, bool updateBulk)
{
    TKolvarClientResponse response;
    try {
        auto client = newClient(session);
        response = client->Get(session.APIBaseUrl + ServicePath + QStringLiteral("/bulk/") + BulkId);
    } catch (const ParloError&) {
        // No answer (network failure, time-out): the gateway may know the bulk, so it is
        // not sent this run; the next run asks again.
        return false;
    }
    if (response.Success) {
        try {
            TSMSUtil::parseResponse(parseArray(response.ResponseData), updateBulk);
        } catch (const ParloError&) {
        }
        return false;
    }
    // Only an answer saying the bulk is unknown (or the request refused as such) makes it
    // eligible; any other failure could hide a bulk already received, and posting it again
    // would send its SMS twice.
    const int status = response.HTTPResponse.StatusCode;
    return status == 404 || status == 400;
}

std::optional<QStringList> TSMS::BuildJsonBulkMessages(SessionState& session, const QString& Annee)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(QStringLiteral("Vous devez passer l'annéée scolaire."));
    const QString statusPath = param(Annee, "PARLO_SMS_API_LOG_PATH", QStringLiteral("api/bulksms/status"));
    if (statusPath.isEmpty())
        return std::nullopt;
    const bool cut = param(Annee, "PARLO_TRUNC_LONG_SMS", QStringLiteral("0")) == QLatin1String("1");

    QStringList candidates;
    {
        SqlQuery q(yearDb(), QStringLiteral("SELECT DISTINCT s.bulk_id FROM sms s JOIN messages m ON m.id = s.msg_id "
                                            "WHERE m.sent = '0'"));
        q.exec();
        while (q.next())
            candidates.append(q.text(QStringLiteral("bulk_id")));
    }

    QStringList documents;
    for (const QString& bulk : std::as_const(candidates)) {
        if (!TSMSUtil::CanBeSent(session, bulk, statusPath, true))
            continue;
        // Each SMS row of the bulk gives its own entry once, even when several rows share
        // one message text.
        SqlQuery q(yearDb(), QStringLiteral("SELECT s.`to`, s.message_id, s.`from`, m.content FROM sms s "
                                            "JOIN messages m ON m.id = s.msg_id WHERE s.bulk_id = :bulk_id "
                                            "ORDER BY s.id"));
        q.bind(QStringLiteral(":bulk_id"), bulk).exec();
        QStringList entries;
        QString sender;
        while (q.next()) {
            sender = q.text(QStringLiteral("from"));
            const QString to = q.text(QStringLiteral("to"));
            if (!acceptedRecipient(to))
                continue;
            entries.append(entry(to, q.text(QStringLiteral("message_id")), q.text(QStringLiteral("content")), cut));
        }
        if (entries.isEmpty())
            continue;
        QString document;
        if (sender.isEmpty())
            document = QStringLiteral("{\"bulkCode\":") + smsgateway::JsonString(bulk) + QStringLiteral(",\"messages\":[");
        else
            document = QStringLiteral("{\"senderID\":") + smsgateway::JsonString(sender) + QStringLiteral(", \"bulkCode\":")
                + smsgateway::JsonString(bulk) + QStringLiteral(",\"messages\":[");
        document += entries.join(QLatin1Char(',')) + QStringLiteral("]}");
        documents.append(document);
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

void AuthenticateSMSGateway(SessionState& session)
{
    if (!loadCredentials(session)) {
        ui().error(QStringLiteral("Une erreur est survenue.\r\nParamètres de connexion à l'API d'envoie des SMS non définis"));
        return;
    }
    session.APIBaseUrl = param(session.Annee, "PARLO_SMS_API_BASE_URL");
    if (session.APIBaseUrl.isEmpty()) {
        ui().information(QStringLiteral("Envoie des SMS terminé.\r\nVous devez indiquer l'adresse du serveur de NORVEX Technologies."));
        return;
    }
    auto client = newClient(session);
    const QString body = QStringLiteral("{\"username\":") + smsgateway::JsonString(session.APIUserName)
        + QStringLiteral(", \"password\":") + smsgateway::JsonString(session.APIPassWord) + QStringLiteral(" }");
    const TKolvarClientResponse r = client->Post(session.APIBaseUrl + QStringLiteral("/api/account/login"), body.toUtf8());
    const QJsonDocument doc = QJsonDocument::fromJson(r.ResponseData.toUtf8());
    if (r.Success && doc.isObject()) {
        session.UserToken = doc.object().value(QStringLiteral("token")).toString();
    } else if (!doc.isObject()) {
        message(QStringLiteral("Une erreur est survenue ---> HTTP Status = ") + statusText(r));
    } else {
        message(QStringLiteral("Erreur de communication avec le serveur, les détails ci-dessous : \r\n")
                + doc.object().value(QStringLiteral("error")).toVariant().toString());
    }
}

void SendCreatedSMS(SessionState& session, int& Count)
{
    Count = 0;
    const std::optional<QStringList> documents = TSMS::BuildJsonBulkMessages(session, session.Annee);
    if (!documents) {
        ui().information(QStringLiteral("Une erreur est survenue.\r\nVeuillez vérifier les paramètres d'envoie des SMS"));
        return;
    }
    if (documents->isEmpty()) {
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
    try {
        for (const QString& document : *documents) {
            auto client = newClient(session);
            const TKolvarClientResponse r = client->Post(session.APIBaseUrl + sendPath, document.toUtf8());
            if (r.Success) {
                TSMSUtil::parseResponse(parseArray(r.ResponseData), true);
                ++transmitted;
            } else if (const auto error = errorMember(r)) {
                message(QStringLiteral("Erreur durant la tranmission de votre message : \r\n") + *error);
            } else {
                message(QStringLiteral("HTTP Status = ") + statusText(r));
            }
        }
    } catch (const ParloError& e) {
        ui().error(QStringLiteral("TCheckStatusThread.Send -- Une erreur est survenue.\r\n") + e.message());
        Count = 0;
        return;
    }
    ui().information(QStringLiteral("Envoi des SMS terminé.\r\nNombre de blocs transmis : ") + QString::number(transmitted));
    // The number of bulks the gateway accepted, not the number of documents built.
    Count = transmitted;
}

void UpdateMessagesStatus(SessionState& session, int& Count)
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
    try {
        for (const QString& bulk : bulks) {
            auto client = newClient(session);
            const TKolvarClientResponse r =
                client->Get(session.APIBaseUrl + statusPath + QStringLiteral("/bulk/") + bulk);
            if (r.Success)
                TSMSUtil::parseResponse(parseArray(r.ResponseData), true);
            else if (const auto error = errorMember(r))
                message(QStringLiteral("Erreur durant la tranmission de votre message : \r\n") + *error);
            else
                message(QStringLiteral("HTTP Status = ") + statusText(r));
        }
    } catch (const ParloError& e) {
        ui().error(QStringLiteral("TCheckStatusThread.UpdateMessagesStatus -- Une erreur est survenue.\r\n") + e.message());
    }
    session.LastCheckLogTime = QDateTime::currentDateTime();
    ui().information(QStringLiteral("Mise à jour du statut des SMS terminée."));
    Count = bulks.size();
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
            if (!doc.isObject() || !doc.object().contains(QStringLiteral("balance")))
                throw ParloError(QStringLiteral("Réponse inattendue du serveur : le solde est absent."));
            message(QStringLiteral("Votre solde indicatif est de ")
                    + doc.object().value(QStringLiteral("balance")).toVariant().toString() + QStringLiteral(" SMS"));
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
