#include "whatsapp/WhatsAppGateway.h"

#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sendclaim.h"
#include "data/sqlquery.h"
#include "net/UnitHttpRequestUtils.h"
#include "platform/dialogs.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QJsonDocument>
#include <QUrl>

namespace parlo {

namespace {

const QString kApiPath = QStringLiteral("/api/bulksms/whatsapp/");

QString param(const QString& annee, const char* name)
{
    return TParametre::GetParamValueText(annee.trimmed(), QLatin1String(name), QString());
}

std::unique_ptr<TKolvarClient> newClient(const QString& annee)
{
    return TKolvarClient::CreateWithToken(GetWhatsAppApiToken(annee), HttpTimeoutSeconds(annee.trimmed()));
}

// The answer's body as a JSON document (null when it is not JSON).
QJsonDocument parse(const TKolvarClientResponse& r) { return QJsonDocument::fromJson(r.ResponseData.toUtf8()); }

// "<prefix>" + the "error" text of a JSON object body, or "HTTP Status = " + the code.
QString refusal(const TKolvarClientResponse& r, const QString& prefix)
{
    const QJsonDocument doc = parse(r);
    if (doc.isObject())
        return prefix + GetJsonText(doc.object(), QStringLiteral("error"));
    return QStringLiteral("HTTP Status = ") + QString::number(r.HTTPResponse.StatusCode);
}

} // namespace

QString GetWhatsAppApiToken(const QString& Annee)
{
    const QString stored = param(Annee, "PARLO_WHATSAPP_API_TOKEN");
    return stored.isEmpty() ? QString() : DecryptValue(stored, TParametre::Passphrase());
}

QString GetWhatsAppApiBaseUrl(const QString& Annee) { return param(Annee, "PARLO_WHATSAPP_API_BASE_URL"); }
QString GetWhatsAppEndAccountRef(const QString& Annee) { return param(Annee, "PARLO_WHATSAPP_END_ACCOUNT_REF"); }

int GetWhatsAppMaxMessagesPerBulk(const QString& Annee)
{
    bool ok = false;
    const int value = TParametre::GetParamValueText(Annee.trimmed(), QStringLiteral("PARLO_WHATSAPP_MAX_MESSAGES_PER_BULK"),
                                                    QStringLiteral("1000"))
                          .trimmed()
                          .toInt(&ok);
    return ok && value >= 1 ? value : 1000;
}

namespace whatsapp {

QString GatewayUrl(const QString& Annee, const QString& path) { return GetWhatsAppApiBaseUrl(Annee) + kApiPath + path; }

QString UrlValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

void MenuSendPending(const QString& Annee, const TaskProgress& Progress)
{
    const int sent = SendPendingWhatsAppBulks(Annee, nullptr, Progress);
    if (sent >= 0)
        platform::dialogs().information(
            QStringLiteral("Envoi des messages WhatsApp termine. Nombre de lots transmis : ") + QString::number(sent));
}

void MenuBalance(const QString& Annee, const TaskProgress& Progress)
{
    const int balance = GetWhatsAppBalance(Annee, Progress);
    if (balance >= 0)
        platform::dialogs().information(QStringLiteral("Solde WhatsApp restant : ") + QString::number(balance)
                                        + QStringLiteral(" message(s)."));
    else
        platform::dialogs().error(QStringLiteral(
            "Impossible de recuperer le solde WhatsApp. Verifiez la configuration (jeton, URL, endAccountRef)."));
}

} // namespace whatsapp

bool CheckWhatsAppConfiguration(const QString& Annee)
{
    auto& ui = platform::dialogs();
    if (GetWhatsAppApiToken(Annee).isEmpty()) {
        ui.error(QStringLiteral("Erreur.\r\nLe jeton d'authentification WhatsApp n'est pas configure."));
        return false;
    }
    if (GetWhatsAppApiBaseUrl(Annee).isEmpty()) {
        ui.error(QStringLiteral("Erreur.\r\nL'URL de base de l'API WhatsApp n'est pas configuree."));
        return false;
    }
    if (GetWhatsAppEndAccountRef(Annee).isEmpty()) {
        ui.error(QStringLiteral("Erreur.\r\nLa reference de sous-compte (endAccountRef) n'est pas configuree. Elle est "
                                "obligatoire pour envoyer des messages WhatsApp."));
        return false;
    }
    return true;
}

namespace {

const QString kSendError = QStringLiteral("Erreur durant la transmission du message WhatsApp : \r\n");
const QString kUncertain = QStringLiteral("Envoi incertain : vérifiez avant de renvoyer.");

// Leaves the rows of a post in the uncertain state with the reason; a failure to note it
// changes nothing to their state.
void noteUnknown(const QString& Annee, const QList<qlonglong>& rows, const QString& reason)
{
    try {
        TWhatsAppMessage::NoteUnknown(Annee, rows, kUncertain + QLatin1Char(' ') + reason);
    } catch (const ParloError&) {
    }
}

} // namespace

int SendPendingWhatsAppBulks(const QString& Annee, const QStringList* BulkIds, const TaskProgress& Progress)
{
    if (!CheckWhatsAppConfiguration(Annee))
        return -1;
    ReportStep(Progress, {QStringLiteral("Recherche des lots de messages WhatsApp à envoyer...")});
    const QStringList bulks = BulkIds ? *BulkIds : TWhatsAppMessage::GetWaitingBulkIds(Annee);
    const QString url = whatsapp::GatewayUrl(Annee, QStringLiteral("send"));
    const int total = static_cast<int>(bulks.size());
    SendClaims claims(SendClaims::Channel::WhatsApp);
    int sent = 0;
    int number = 0;
    for (const QString& bulk : bulks) {
        ++number;
        ReportStep(Progress, {QStringLiteral("Envoi du lot %1 sur %2...").arg(number).arg(total), number - 1, total});
        // A bulk another workstation is sending right now is left to it. Once claimed, its
        // waiting rows leave "W" for the uncertain state before the post: whatever happens
        // after, they are never posted again without the user's say.
        if (!claims.claim(bulk))
            continue;
        const QList<qlonglong> rows = TWhatsAppMessage::TakeWaitingRows(Annee, bulk);
        const QString document = TWhatsAppMessage::BuildJsonBulkDocument(Annee, bulk, rows);
        if (document.isEmpty() || !claims.renew(bulk)) {
            TWhatsAppMessage::ReturnToWaiting(Annee, rows);
            claims.release(bulk);
            continue;
        }
        TKolvarClientResponse response;
        try {
            response = newClient(Annee)->Post(url, document.toUtf8());
        } catch (const TransportError& e) {
            if (!e.mayHaveArrived()) {
                // The connection was never made: nothing reached the gateway, the rows wait
                // again and the other bulks go on.
                TWhatsAppMessage::ReturnToWaiting(Annee, rows);
                claims.release(bulk);
                platform::dialogs().error(kSendError + e.message());
                continue;
            }
            noteUnknown(Annee, rows, e.message());
            claims.release(bulk);
            if (e.reach() == TransportError::Reach::TimedOut) {
                // A gateway that does not answer in time would make every later bulk wait as
                // long: the send stops here.
                platform::dialogs().error(kSendError + e.message() + QStringLiteral("\r\n") + kUncertain
                                          + QStringLiteral("\r\nL'envoi est arrêté : ") + QString::number(total - number)
                                          + QStringLiteral(" lot(s) restent en attente."));
                return sent;
            }
            platform::dialogs().error(kSendError + e.message() + QStringLiteral("\r\n") + kUncertain);
            continue;
        }
        if (response.Success) {
            const QJsonDocument doc = parse(response);
            if (doc.isArray()) {
                try {
                    TWhatsAppMessage::ApplySendResponse(Annee, bulk, doc.array());
                } catch (const ParloError& e) {
                    // Accepted but not stored: the rows stay uncertain, and the send stops
                    // with the database's message.
                    noteUnknown(Annee, rows, e.message());
                    claims.release(bulk);
                    throw;
                }
                ++sent;
            } else {
                // An answer that cannot be read: the gateway may well have the bulk.
                const QString reason = QStringLiteral("Réponse inattendue du serveur : un tableau JSON était attendu.");
                noteUnknown(Annee, rows, reason);
                platform::dialogs().error(kSendError + reason + QStringLiteral("\r\n") + kUncertain);
            }
        } else if (response.HTTPResponse.StatusCode == 409) {
            // The gateway says it already has this bulk: its messages are not posted again.
            noteUnknown(Annee, rows, refusal(response, QString()));
            platform::dialogs().information(refusal(response, kSendError) + QStringLiteral("\r\n") + kUncertain);
        } else {
            // Refused by the gateway: the rows wait again.
            TWhatsAppMessage::ReturnToWaiting(Annee, rows);
            platform::dialogs().information(refusal(response, kSendError));
        }
        claims.release(bulk);
    }
    return sent;
}

int ResendUncertainWhatsAppMessages(const QString& Annee, const QList<qlonglong>& Ids, int* Released,
                                    const TaskProgress& Progress)
{
    if (!CheckWhatsAppConfiguration(Annee))
        return -1;
    const QStringList bulks = TWhatsAppMessage::ReleaseUnknownForResend(Annee, Ids, Released);
    if (bulks.isEmpty())
        return 0;
    return SendPendingWhatsAppBulks(Annee, &bulks, Progress);
}

int UpdateWhatsAppStatuses(const QString& Annee, const TaskProgress& Progress)
{
    if (GetWhatsAppApiToken(Annee).isEmpty() || GetWhatsAppApiBaseUrl(Annee).isEmpty())
        return -1;
    const QStringList ids = TWhatsAppMessage::GetNotCompletedBulkId(Annee);
    const int total = static_cast<int>(ids.size());
    int number = 0;
    // Bulks that could not be updated, reported together at the end: an outage must not
    // open one dialog per bulk.
    QStringList failures;
    int ignored = 0;
    for (const QString& id : ids) {
        ++number;
        ReportStep(Progress,
                   {QStringLiteral("Mise à jour du lot %1 sur %2...").arg(number).arg(total), number - 1, total});
        const TKolvarClientResponse response =
            newClient(Annee)->Get(whatsapp::GatewayUrl(Annee, QStringLiteral("status/bulk/") + whatsapp::UrlValue(id)));
        const QJsonDocument doc = parse(response);
        if (response.Success && doc.isArray()) {
            try {
                ignored += TWhatsAppMessage::ApplyStatusResponse(Annee, id, doc.array());
            } catch (const WhatsAppAnswerError& e) {
                // One unreadable answer must not stop the polling of every later bulk.
                failures.append(QStringLiteral("Le lot ") + id + QStringLiteral(" n'a pas ete mis a jour : ") + e.message());
            }
        } else if (!response.Success && doc.isObject()) {
            failures.append(QStringLiteral("Le lot ") + id + QStringLiteral(" n'a pas ete mis a jour : ")
                            + GetJsonText(doc.object(), QStringLiteral("error")));
        } else {
            // A refusal without its JSON error, or a success that is not a list of states:
            // the bulk keeps its states and is asked again next time.
            failures.append(QStringLiteral("Le lot ") + id + QStringLiteral(" n'a pas ete mis a jour : ")
                            + (response.Success ? QStringLiteral("Réponse inattendue du serveur : un tableau "
                                                                 "JSON était attendu.")
                                                : QStringLiteral("HTTP Status = ")
                                       + QString::number(response.HTTPResponse.StatusCode)));
        }
    }
    if (!failures.isEmpty() || ignored > 0) {
        constexpr qsizetype kShown = 10;
        QString text = QStringLiteral("Erreur durant la verification du statut WhatsApp : \r\n");
        if (!failures.isEmpty()) {
            text += QString::number(failures.size()) + QStringLiteral(" lot(s) sur ") + QString::number(total)
                + QStringLiteral(" n'ont pas ete mis a jour ; ils seront verifies a nouveau la prochaine fois.\r\n")
                + failures.mid(0, kShown).join(QStringLiteral("\r\n"));
            if (failures.size() > kShown)
                text += QStringLiteral("\r\n... et ") + QString::number(failures.size() - kShown)
                    + QStringLiteral(" autre(s).");
        }
        if (ignored > 0)
            text += (failures.isEmpty() ? QString() : QStringLiteral("\r\n")) + QString::number(ignored)
                + QStringLiteral(" element(s) de reponse ignore(s) : ils concernaient un autre lot que celui demande.");
        platform::dialogs().error(text);
    }
    return static_cast<int>(ids.size());
}

int GetWhatsAppBalance(const QString& Annee, const TaskProgress& Progress)
{
    const QString reference = GetWhatsAppEndAccountRef(Annee);
    if (GetWhatsAppApiToken(Annee).isEmpty() || GetWhatsAppApiBaseUrl(Annee).isEmpty() || reference.isEmpty())
        return -1;
    ReportStep(Progress, {QStringLiteral("Consultation du solde WhatsApp...")});
    try {
        const TKolvarClientResponse response = newClient(Annee)->Get(
            whatsapp::GatewayUrl(Annee, QStringLiteral("balance?endAccountRef=") + whatsapp::UrlValue(reference)));
        const QJsonDocument doc = parse(response);
        if (!response.Success || !doc.isObject())
            return -1;
        return GetJsonInt(doc.object(), QStringLiteral("balance"), -1);
    } catch (const ParloError&) {
        return -1;
    }
}

} // namespace parlo
