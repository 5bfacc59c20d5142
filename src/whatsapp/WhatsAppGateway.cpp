#include "whatsapp/WhatsAppGateway.h"

#include "data/parametersreadonce.h"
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
#include <QSet>
#include <QUrl>

#include <functional>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(WhatsAppGateway)
};
} // namespace

namespace {

const QString kApiPath = QStringLiteral("/api/bulksms/whatsapp/");

QString param(const QString& annee, const char* name)
{
    return TParametre::GetParamValueText(annee.trimmed(), QLatin1String(name), QString());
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
    WhatsAppStop stop;
    const int sent = SendPendingWhatsAppBulks(Annee, nullptr, Progress, &stop);
    if (sent >= 0)
        platform::dialogs().information(
            Tr::tr("Envoi des messages WhatsApp termine. Nombre de lots transmis : ") + QString::number(sent)
            + (stop.Stopped ? QStringLiteral("\r\n") + WhatsAppSendStoppedLine(stop) : QString()));
}

void MenuBalance(const QString& Annee, const TaskProgress& Progress)
{
    const int balance = GetWhatsAppBalance(Annee, Progress);
    if (balance >= 0)
        platform::dialogs().information(Tr::tr("Solde WhatsApp restant : ") + QString::number(balance)
                                        + Tr::tr(" message(s)."));
    else
        platform::dialogs().error(Tr::tr(
            "Impossible de recuperer le solde WhatsApp. Verifiez la configuration (jeton, URL, endAccountRef)."));
}

} // namespace whatsapp

namespace {

// The settings a command reads once, whatever its number of bulks.
struct Settings {
    QString token;
    QString baseUrl;
    QString reference;
    int timeoutSeconds = TKolvarClient::DefaultTimeoutSeconds;
};

// The error of the first setting a send needs that is missing, shown; false then.
bool checkSettings(const Settings& s)
{
    auto& ui = platform::dialogs();
    if (s.token.isEmpty()) {
        ui.error(Tr::tr("Erreur.\r\nLe jeton d'authentification WhatsApp n'est pas configure."));
        return false;
    }
    if (s.baseUrl.isEmpty()) {
        ui.error(Tr::tr("Erreur.\r\nL'URL de base de l'API WhatsApp n'est pas configuree."));
        return false;
    }
    if (s.reference.isEmpty()) {
        ui.error(Tr::tr("Erreur.\r\nLa reference de sous-compte (endAccountRef) n'est pas configuree. Elle est "
                        "obligatoire pour envoyer des messages WhatsApp."));
        return false;
    }
    return true;
}

} // namespace

QString WhatsAppSendStoppedLine(const WhatsAppStop& Stop)
{
    if (!Stop.Stopped)
        return QString();
    return Tr::tr("Envoi arrêté à votre demande : %1 bloc(s) transmis sur %2 ; les autres restent en attente.")
        .arg(Stop.Done)
        .arg(Stop.Total);
}

QString WhatsAppUpdateStoppedLine(const WhatsAppStop& Stop)
{
    if (!Stop.Stopped)
        return QString();
    return Tr::tr("Mise à jour arrêtée à votre demande : %1 bloc(s) mis à jour sur %2.")
        .arg(Stop.Done)
        .arg(Stop.Total);
}

bool CheckWhatsAppConfiguration(const QString& Annee)
{
    // Read one after the other: a missing token spares the other reads.
    Settings s;
    s.token = GetWhatsAppApiToken(Annee);
    if (!s.token.isEmpty())
        s.baseUrl = GetWhatsAppApiBaseUrl(Annee);
    if (!s.baseUrl.isEmpty())
        s.reference = GetWhatsAppEndAccountRef(Annee);
    return checkSettings(s);
}

namespace {

QString sendError() { return Tr::tr("Erreur durant la transmission du message WhatsApp : \r\n"); }
// Stored with the rows in French, whatever the user's language; shown in the user's.
const QString kUncertain = QStringLiteral("Envoi incertain : vérifiez avant de renvoyer.");
QString uncertainShown() { return Tr::tr("Envoi incertain : vérifiez avant de renvoyer."); }

// Leaves the rows of a post in the uncertain state with the reason (in French, as stored
// texts are); a failure to note it changes nothing to their state.
void noteUnknown(const QString& Annee, const QList<qlonglong>& rows, const QString& reason)
{
    try {
        TWhatsAppMessage::NoteUnknown(Annee, rows, kUncertain + QLatin1Char(' ') + reason);
    } catch (const ParloError&) {
    }
}

// The external ids of the rows Ids of a post: the messages its answer may speak of.
QSet<QString> postedIds(const whatsapp::BulkPost& post, const QList<qlonglong>& ids)
{
    const QSet<qlonglong> wanted(ids.cbegin(), ids.cend());
    QSet<QString> result;
    for (qsizetype i = 0; i < post.ids.size(); ++i)
        if (wanted.contains(post.ids.at(i)))
            result.insert(post.externalIds.at(i));
    return result;
}

// Answers that surely mean the gateway did not take the bulk: the request was refused as
// it stood (malformed, not authorised, forbidden, not acceptable). Any other answer (5xx
// among them: a gateway or a proxy may fail after the bulk was taken) leaves the outcome
// unknown.
bool surelyNotTaken(int status) { return status == 400 || status == 401 || status == 403 || status == 422; }

std::function<void()>& takenHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& restoreHook()
{
    static std::function<void()> hook;
    return hook;
}

// Gives the rows of a post that surely never reached the gateway back to "W", under the
// bulk's claim. A link with the database found lost meanwhile is opened again once for it:
// left uncertain, they would wait for a check that has nothing to find. When that fails
// too, the process remembers them and keeps the bulk's claim, and the next WhatsApp
// command gives them back.
void backToWaiting(const QString& Annee, const whatsapp::BulkPost& post, SendClaims& claims)
{
    for (int attempt = 1;; ++attempt) {
        try {
            if (restoreHook())
                restoreHook()();
            whatsapp::RestoreUntaken(Annee, post, claims.channel(), claims.token());
            return;
        } catch (const DatabaseError& e) {
            if (attempt >= 2 || !IsConnectionLost(e.nativeCode())) {
                whatsapp::RememberUntaken(Annee, post, claims.channel(), claims.token());
                claims.keep(post.bulkId);
                throw;
            }
        }
    }
}

// The "bulkId" of an answer's JSON object, empty when there is none.
QString answerBulkId(const TKolvarClientResponse& r)
{
    const QJsonDocument doc = parse(r);
    return doc.isObject() ? GetJsonText(doc.object(), QStringLiteral("bulkId")) : QString();
}

} // namespace

void whatsapp::SetPostTakenHookForTests(std::function<void()> Hook) { takenHook() = std::move(Hook); }
void whatsapp::SetRestoreHookForTests(std::function<void()> Hook) { restoreHook() = std::move(Hook); }

int SendPendingWhatsAppBulks(const QString& Annee, const QStringList* BulkIds, const TaskProgress& Progress,
                             WhatsAppStop* Stop)
{
    // The command's parameters are read together, once.
    const ParametersReadOnce parameters;
    if (Stop)
        *Stop = {};
    whatsapp::RestoreRemembered(Annee);
    // Everything the send needs is read once, before the first bulk.
    Settings settings;
    settings.token = GetWhatsAppApiToken(Annee);
    settings.baseUrl = GetWhatsAppApiBaseUrl(Annee);
    settings.reference = GetWhatsAppEndAccountRef(Annee);
    if (!checkSettings(settings))
        return -1;
    settings.timeoutSeconds = HttpTimeoutSeconds(Annee.trimmed());
    const QString url = settings.baseUrl + kApiPath + QStringLiteral("send");
    ReportStep(Progress, {Tr::tr("Recherche des lots de messages WhatsApp à envoyer...")});
    const QStringList bulks = BulkIds ? *BulkIds : TWhatsAppMessage::GetWaitingBulkIds(Annee);
    if (bulks.isEmpty())
        return 0;
    // An address the token must not go to is refused before any bulk is claimed or leaves
    // "W": nothing was sent, and nothing is left uncertain.
    CheckGatewayUrl(url);
    // Every bulk is claimed at once; a bulk another workstation is sending right now is
    // left to it. The claims still held are given up at the end, or when this object goes.
    SendClaims claims(SendClaims::Channel::WhatsApp);
    const QList<whatsapp::BulkPost> posts = whatsapp::ReadWaitingPosts(Annee, claims.claimAll(bulks));
    if (posts.isEmpty())
        return 0;
    const QString collation = whatsapp::ExternalIdCollation(Annee);
    // One client for the whole send, so that its connection serves every bulk; a request
    // that failed in transit leaves it in an unknown state, and the next bulk gets a new one.
    std::unique_ptr<TKolvarClient> client;
    const int total = static_cast<int>(posts.size());
    int sent = 0;
    int number = 0;
    for (const whatsapp::BulkPost& post : posts) {
        ++number;
        TaskStep step{Tr::tr("Envoi du lot %1 sur %2...").arg(number).arg(total), number - 1, total};
        step.CanStop = true;
        if (!ReportStep(Progress, step)) {
            // Nothing more is posted: the bulks not posted still wait, and their claims go.
            if (Stop) {
                Stop->Stopped = true;
                Stop->Done = sent;
                Stop->Total = total;
            }
            break;
        }
        // The bulk's waiting rows leave "W" for the uncertain state before the post, in a
        // committed statement that also checks the claim is still ours: whatever happens
        // after, they are never posted again without the user's say.
        QList<qlonglong> rows;
        try {
            rows = whatsapp::TakeForPost(Annee, post, claims.channel(), claims.token());
        } catch (const DatabaseError& e) {
            // The statement may have been committed though its answer was lost: nothing was
            // posted, so whatever it moved waits again.
            if (IsConnectionLost(e.nativeCode())) {
                try {
                    backToWaiting(Annee, post, claims);
                } catch (const ParloError&) {
                }
            }
            throw;
        }
        if (rows.isEmpty())
            continue;
        if (takenHook())
            takenHook()();
        const QString document = whatsapp::PostDocument(post, rows, settings.reference);
        if (!client)
            client = TKolvarClient::CreateWithToken(settings.token, settings.timeoutSeconds);
        TKolvarClientResponse response;
        try {
            response = client->Post(url, document.toUtf8());
        } catch (const TransportError& e) {
            client.reset();
            if (!e.mayHaveArrived()) {
                // The connection was never made: nothing reached the gateway, the rows wait
                // again and the other bulks go on.
                backToWaiting(Annee, post, claims);
                platform::dialogs().error(sendError() + e.message());
                continue;
            }
            noteUnknown(Annee, rows, e.frenchMessage());
            if (e.reach() == TransportError::Reach::TimedOut) {
                // A gateway that does not answer in time would make every later bulk wait as
                // long: the send stops here.
                platform::dialogs().error(sendError() + e.message() + QStringLiteral("\r\n") + uncertainShown()
                                          + Tr::tr("\r\nL'envoi est arrêté : ") + QString::number(total - number)
                                          + Tr::tr(" lot(s) restent en attente."));
                return sent;
            }
            platform::dialogs().error(sendError() + e.message() + QStringLiteral("\r\n") + uncertainShown());
            continue;
        } catch (const ParloError&) {
            // Refused by the client before any byte left: the rows wait again.
            backToWaiting(Annee, post, claims);
            throw;
        }
        const int status = response.HTTPResponse.StatusCode;
        if (response.Success) {
            const QJsonDocument doc = parse(response);
            if (doc.isArray()) {
                try {
                    whatsapp::ApplyAnswer(Annee, post.bulkId, postedIds(post, rows), ReadWhatsAppSendAnswer(doc.array()),
                                          true, collation);
                } catch (const ParloError& e) {
                    // Accepted but not stored: the rows stay uncertain, and the send stops
                    // with the database's message.
                    noteUnknown(Annee, rows, e.frenchMessage());
                    throw;
                }
                ++sent;
            } else {
                // An answer that cannot be read: the gateway may well have the bulk.
                const QString reason = QStringLiteral("Réponse inattendue du serveur : un tableau JSON était attendu.");
                noteUnknown(Annee, rows, reason);
                platform::dialogs().error(sendError()
                                          + Tr::tr("Réponse inattendue du serveur : un tableau JSON était attendu.")
                                          + QStringLiteral("\r\n") + uncertainShown());
            }
        } else if (status == 409) {
            // The gateway says it already holds this bulk: that settles the doubt. Its
            // messages count as received and are followed by the polls, under the bulk id
            // the gateway gives (ours when it gives none); nothing is posted twice.
            int settled = 0;
            try {
                settled = whatsapp::SettleReceived(Annee, post.bulkId, rows, answerBulkId(response));
            } catch (const ParloError& e) {
                noteUnknown(Annee, rows, e.frenchMessage());
                throw;
            }
            if (Stop) {
                ++Stop->AlreadyReceived;
                Stop->AlreadyReceivedMessages += settled;
            }
            platform::dialogs().information(
                Tr::tr("Le serveur WhatsApp avait deja recu le lot %1 : ses %2 message(s) ne lui ont pas ete "
                       "envoyes une seconde fois ; leur etat sera suivi comme celui des autres messages.")
                    .arg(post.bulkId)
                    .arg(settled));
        } else if (surelyNotTaken(status)) {
            // Refused as it stood: the gateway did not take it, the rows wait again.
            backToWaiting(Annee, post, claims);
            platform::dialogs().information(refusal(response, sendError()));
        } else {
            // Any other failure (a server error among them) may come after the bulk was
            // taken: its messages are not posted again without the user's say.
            noteUnknown(Annee, rows, refusal(response, QString()));
            platform::dialogs().error(refusal(response, sendError()) + QStringLiteral("\r\n") + uncertainShown());
        }
    }
    claims.releaseAll();
    return sent;
}

int ResendUncertainWhatsAppMessages(const QString& Annee, const QList<qlonglong>& Ids, int* Released,
                                    const TaskProgress& Progress, WhatsAppStop* Stop)
{
    // The command's parameters are read together, once.
    const ParametersReadOnce parameters;
    if (Stop)
        *Stop = {};
    whatsapp::RestoreRemembered(Annee);
    if (!CheckWhatsAppConfiguration(Annee))
        return -1;
    // A refused address is told before the messages leave the uncertain state.
    CheckGatewayUrl(GetWhatsAppApiBaseUrl(Annee) + kApiPath + QStringLiteral("send"));
    const QStringList bulks = TWhatsAppMessage::ReleaseUnknownForResend(Annee, Ids, Released);
    if (bulks.isEmpty())
        return 0;
    return SendPendingWhatsAppBulks(Annee, &bulks, Progress, Stop);
}

int UpdateWhatsAppStatuses(const QString& Annee, const TaskProgress& Progress)
{
    // The command's parameters are read together, once.
    const ParametersReadOnce parameters;
    whatsapp::RestoreRemembered(Annee);
    const QString token = GetWhatsAppApiToken(Annee);
    if (token.isEmpty())
        return -1;
    const QString baseUrl = GetWhatsAppApiBaseUrl(Annee);
    if (baseUrl.isEmpty())
        return -1;
    // The bulks with the ids of their messages, read once; each bulk then costs its
    // request and one statement.
    QList<std::pair<QString, QSet<QString>>> bulks = whatsapp::ReadBulksToPoll(Annee);
    // The bulks of uncertain outcome come after, asked under the id they were posted with.
    // A bulk polled already is not asked twice.
    QSet<QString> polled;
    for (const auto& bulk : std::as_const(bulks))
        polled.insert(bulk.first);
    QList<std::pair<QString, QSet<QString>>> uncertain;
    for (auto& bulk : whatsapp::ReadUncertainBulks(Annee))
        if (!polled.contains(bulk.first))
            uncertain.append(std::move(bulk));
    if (!uncertain.isEmpty()) {
        bool ok = false;
        const int delay = TParametre::GetParamValueText(Annee.trimmed(), QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"),
                                                        QStringLiteral("120"))
                              .trimmed()
                              .toInt(&ok);
        if (whatsapp::TakeUncertainCheckTurn(Annee, ok ? delay : 120))
            bulks.append(uncertain);
    }
    if (bulks.isEmpty())
        return 0;
    const qsizetype firstUncertain = polled.size();
    const QString collation = whatsapp::ExternalIdCollation(Annee);
    std::unique_ptr<TKolvarClient> client = TKolvarClient::CreateWithToken(token, HttpTimeoutSeconds(Annee.trimmed()));
    const int total = static_cast<int>(bulks.size());
    int number = 0;
    WhatsAppStop stop;
    // Bulks that could not be updated, reported together at the end: an outage must not
    // open one dialog per bulk.
    QStringList failures;
    int ignored = 0;
    for (const auto& [id, known] : bulks) {
        TaskStep step{Tr::tr("Mise à jour du lot %1 sur %2...").arg(number + 1).arg(total), number, total};
        step.CanStop = true;
        if (!ReportStep(Progress, step)) {
            stop = {true, number - static_cast<int>(failures.size()), total};
            break;
        }
        ++number;
        const TKolvarClientResponse response =
            client->Get(baseUrl + kApiPath + QStringLiteral("status/bulk/") + whatsapp::UrlValue(id));
        const QJsonDocument doc = parse(response);
        if (number > firstUncertain && response.HTTPResponse.StatusCode == 404) {
            // Not known under the id it was posted with: the gateway may have filed it under
            // an id of its own. Its messages stay uncertain, to be asked again later.
        } else if (response.Success && doc.isArray()) {
            try {
                ignored += whatsapp::ApplyAnswer(Annee, id, known, ReadWhatsAppStatusAnswer(doc.array()), false,
                                                 collation);
            } catch (const WhatsAppAnswerError& e) {
                // One unreadable answer must not stop the polling of every later bulk.
                failures.append(Tr::tr("Le lot ") + id + Tr::tr(" n'a pas ete mis a jour : ") + e.message());
            }
        } else if (!response.Success && doc.isObject()) {
            failures.append(Tr::tr("Le lot ") + id + Tr::tr(" n'a pas ete mis a jour : ")
                            + GetJsonText(doc.object(), QStringLiteral("error")));
        } else {
            // A refusal without its JSON error, or a success that is not a list of states:
            // the bulk keeps its states and is asked again next time.
            failures.append(Tr::tr("Le lot ") + id + Tr::tr(" n'a pas ete mis a jour : ")
                            + (response.Success ? Tr::tr("Réponse inattendue du serveur : un tableau "
                                                         "JSON était attendu.")
                                                : QStringLiteral("HTTP Status = ")
                                       + QString::number(response.HTTPResponse.StatusCode)));
        }
    }
    if (!failures.isEmpty() || ignored > 0) {
        constexpr qsizetype kShown = 10;
        QString text = Tr::tr("Erreur durant la verification du statut WhatsApp : \r\n");
        if (!failures.isEmpty()) {
            text += QString::number(failures.size()) + Tr::tr(" lot(s) sur ") + QString::number(total)
                + Tr::tr(" n'ont pas ete mis a jour ; ils seront verifies a nouveau la prochaine fois.\r\n")
                + failures.mid(0, kShown).join(QStringLiteral("\r\n"));
            if (failures.size() > kShown)
                text += Tr::tr("\r\n... et ") + QString::number(failures.size() - kShown)
                    + Tr::tr(" autre(s).");
        }
        if (ignored > 0)
            text += (failures.isEmpty() ? QString() : QStringLiteral("\r\n")) + QString::number(ignored)
                + Tr::tr(" element(s) de reponse ignore(s) : ils concernaient un autre lot que celui demande.");
        if (stop.Stopped)
            text += QStringLiteral("\r\n") + WhatsAppUpdateStoppedLine(stop);
        platform::dialogs().error(text);
    } else if (stop.Stopped) {
        platform::dialogs().information(WhatsAppUpdateStoppedLine(stop));
    }
    return number;
}

int GetWhatsAppBalance(const QString& Annee, const TaskProgress& Progress)
{
    const QString reference = GetWhatsAppEndAccountRef(Annee);
    const QString token = GetWhatsAppApiToken(Annee);
    const QString baseUrl = GetWhatsAppApiBaseUrl(Annee);
    if (token.isEmpty() || baseUrl.isEmpty() || reference.isEmpty())
        return -1;
    ReportStep(Progress, {Tr::tr("Consultation du solde WhatsApp...")});
    try {
        const TKolvarClientResponse response =
            TKolvarClient::CreateWithToken(token, HttpTimeoutSeconds(Annee.trimmed()))
                ->Get(baseUrl + kApiPath + QStringLiteral("balance?endAccountRef=") + whatsapp::UrlValue(reference));
        const QJsonDocument doc = parse(response);
        if (!response.Success || !doc.isObject())
            return -1;
        return GetJsonInt(doc.object(), QStringLiteral("balance"), -1);
    } catch (const ParloError&) {
        return -1;
    }
}

} // namespace parlo
