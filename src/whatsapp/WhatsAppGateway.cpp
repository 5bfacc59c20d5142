#include "whatsapp/WhatsAppGateway.h"

#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/serverlock.h"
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

int SendPendingWhatsAppBulks(const QString& Annee, const QStringList* BulkIds, const TaskProgress& Progress)
{
    if (!CheckWhatsAppConfiguration(Annee))
        return -1;
    ReportStep(Progress, {QStringLiteral("Recherche des lots de messages WhatsApp à envoyer...")});
    const QStringList bulks = BulkIds ? *BulkIds : TWhatsAppMessage::GetWaitingBulkIds(Annee);
    const QString url = whatsapp::GatewayUrl(Annee, QStringLiteral("send"));
    const int total = static_cast<int>(bulks.size());
    int sent = 0;
    int number = 0;
    for (const QString& bulk : bulks) {
        ++number;
        ReportStep(Progress, {QStringLiteral("Envoi du lot %1 sur %2...").arg(number).arg(total), number - 1, total});
        // A bulk another workstation is sending right now is left to it; once claimed, the
        // bulk is read again, so that rows sent meanwhile are not posted a second time.
        const ServerNamedLock claim(TMainDataModule::current().YearSQLConnection(),
                                    YearLockName(QStringLiteral("wa_bulk"), bulk), 0);
        if (!claim.held())
            continue;
        const QStringList one{bulk};
        const QStringList documents = TWhatsAppMessage::BuildJsonBulkMessages(Annee, &one);
        if (documents.isEmpty())
            continue;
        const QString& document = documents.first();
        TKolvarClientResponse response;
        try {
            response = newClient(Annee)->Post(url, document.toUtf8());
        } catch (const ParloError& e) {
            // No answer (time-out, connection reset): the bulk stays waiting, the others go on.
            platform::dialogs().error(QStringLiteral("Erreur durant la transmission du message WhatsApp : \r\n")
                                      + e.message());
            continue;
        }
        if (response.Success) {
            const QJsonDocument doc = parse(response);
            if (doc.isArray()) {
                TWhatsAppMessage::ApplySendResponse(Annee, doc.array());
                ++sent;
            } else {
                // An answer that cannot be read changes nothing: the user learns it.
                platform::dialogs().error(QStringLiteral("Erreur durant la transmission du message WhatsApp : \r\n")
                                          + QStringLiteral("Réponse inattendue du serveur : un tableau JSON était attendu."));
            }
        } else {
            platform::dialogs().information(
                refusal(response, QStringLiteral("Erreur durant la transmission du message WhatsApp : \r\n")));
        }
    }
    return sent;
}

int UpdateWhatsAppStatuses(const QString& Annee, const TaskProgress& Progress)
{
    if (GetWhatsAppApiToken(Annee).isEmpty() || GetWhatsAppApiBaseUrl(Annee).isEmpty())
        return -1;
    const QStringList ids = TWhatsAppMessage::GetNotCompletedBulkId(Annee);
    const int total = static_cast<int>(ids.size());
    int number = 0;
    for (const QString& id : ids) {
        ++number;
        ReportStep(Progress,
                   {QStringLiteral("Mise à jour du lot %1 sur %2...").arg(number).arg(total), number - 1, total});
        const TKolvarClientResponse response =
            newClient(Annee)->Get(whatsapp::GatewayUrl(Annee, QStringLiteral("status/bulk/") + whatsapp::UrlValue(id)));
        const QJsonDocument doc = parse(response);
        if (response.Success && doc.isArray()) {
            try {
                TWhatsAppMessage::ApplyStatusResponse(Annee, doc.array());
            } catch (const WhatsAppAnswerError& e) {
                // One unreadable answer must not stop the polling of every later bulk.
                platform::dialogs().error(QStringLiteral("Erreur durant la verification du statut WhatsApp : \r\n")
                                          + QStringLiteral("Le lot ") + id
                                          + QStringLiteral(" n'a pas ete mis a jour : ") + e.message());
            }
        } else if (!response.Success && doc.isObject()) {
            platform::dialogs().information(QStringLiteral("Erreur durant la verification du statut WhatsApp : \r\n")
                                            + GetJsonText(doc.object(), QStringLiteral("error")));
        } else {
            // A refusal without its JSON error, or a success that is not a list of states:
            // the bulk keeps its states and is asked again next time.
            platform::dialogs().error(QStringLiteral("Erreur durant la verification du statut WhatsApp : \r\n")
                                      + QStringLiteral("Le lot ") + id + QStringLiteral(" n'a pas ete mis a jour : ")
                                      + (response.Success ? QStringLiteral("Réponse inattendue du serveur : un tableau "
                                                                           "JSON était attendu.")
                                                          : QStringLiteral("HTTP Status = ")
                                                 + QString::number(response.HTTPResponse.StatusCode)));
        }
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
