#include "whatsapp/WhatsAppGateway.h"

#include "data/parametersreadonce.h"
#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "net/UnitHttpRequestUtils.h"
#include "platform/dialogs.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <QCoreApplication>
#include <utility>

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

void MenuSendPending(const QString& Annee, const TaskProgress& Progress, const QStringList* BulkIds)
{
    WhatsAppStop stop;
    const int sent = SendPendingWhatsAppBulks(Annee, BulkIds, Progress, &stop);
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

// The claims a send makes under its token, given up together when it ends (those kept
// apart): the bulks it found waiting, and the new bulk ids the gateway gave them.
class TokenClaims {
public:
    TokenClaims() : m_token(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    ~TokenClaims()
    {
        try {
            releaseAll();
        } catch (...) {
            // A claim that could not be given up becomes stale and is taken over later.
        }
    }
    TokenClaims(const TokenClaims&) = delete;
    TokenClaims& operator=(const TokenClaims&) = delete;

    const QString& channel() const { return m_channel; }
    const QString& token() const { return m_token; }
    // Leaves a claim in place past this object, for whoever keeps its token.
    void keep(const QString& BulkId)
    {
        if (!m_kept.contains(BulkId))
            m_kept.append(BulkId);
    }
    // Gives every claim of the token up but those kept, in one statement. A link with the
    // server lost without anyone noticing yet is found out by the statement, and the
    // claims are given up on the connection opened again.
    void releaseAll()
    {
        if (m_released || TMainDataModule::current().InTransaction())
            return;
        for (int attempt = 1;; ++attempt) {
            try {
                SqlQuery q(TMainDataModule::current().YearSQLConnection());
                q.prepare(QStringLiteral("DELETE FROM send_claim WHERE channel = ? AND token = ?")
                          + (m_kept.isEmpty() ? QString()
                                              : QStringLiteral(" AND bulk_id NOT IN (")
                                     + QStringLiteral("?, ").repeated(m_kept.size() - 1) + QStringLiteral("?)")));
                q.addBind(m_channel);
                q.addBind(m_token);
                for (const QString& bulk : std::as_const(m_kept))
                    q.addBind(bulk);
                q.exec();
                m_released = true;
                return;
            } catch (const DatabaseError& e) {
                if (!IsConnectionLost(e.nativeCode()) || attempt >= 3)
                    throw;
            }
        }
    }

private:
    QString m_channel = QStringLiteral("whatsapp");
    QString m_token;
    QStringList m_kept;
    bool m_released = false;
};

// Gives the rows of a post that surely never reached the gateway back to "W", under the
// bulk's claim. A link with the database found lost meanwhile is opened again once for it:
// left uncertain, they would wait for a check that has nothing to find. When that fails
// too, the process remembers them and keeps the bulk's claim, and the next WhatsApp
// command gives them back.
void backToWaiting(const QString& Annee, const whatsapp::BulkPost& post, TokenClaims& claims)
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

// The same for the posts of a send that were taken and never posted (the send stopped
// before them), in one statement.
void restUnposted(const QString& Annee, const QList<whatsapp::BulkPost>& posts, TokenClaims& claims)
{
    if (posts.isEmpty())
        return;
    for (int attempt = 1;; ++attempt) {
        try {
            whatsapp::RestoreUnposted(Annee, posts, claims.channel(), claims.token());
            return;
        } catch (const DatabaseError& e) {
            if (attempt >= 2 || !IsConnectionLost(e.nativeCode())) {
                for (const whatsapp::BulkPost& post : posts) {
                    whatsapp::RememberUntaken(Annee, post, claims.channel(), claims.token());
                    claims.keep(post.bulkId);
                }
                throw;
            }
        }
    }
}

// The answer about a post's rows: the rows it may speak of, by external id.
whatsapp::BulkAnswer postAnswer(const whatsapp::BulkPost& post, QList<TWhatsAppRowUpdate> updates)
{
    whatsapp::BulkAnswer answer;
    answer.bulkId = post.bulkId;
    for (qsizetype i = 0; i < post.ids.size(); ++i)
        answer.rowOf.insert(post.externalIds.at(i), post.ids.at(i));
    answer.updates = std::move(updates);
    return answer;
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
    if (BulkIds && BulkIds->isEmpty())
        return 0;
    // The waiting bulks are claimed at once, then their rows read, whatever their number;
    // a bulk another workstation is sending right now is left to it. The claims are given
    // up at the end, or when this object goes.
    TokenClaims claims;
    whatsapp::ClaimWaitingBulks(Annee, BulkIds, claims.channel(), claims.token());
    QList<whatsapp::BulkPost> posts = whatsapp::ReadClaimedPosts(Annee, BulkIds, claims.channel(), claims.token());
    if (posts.isEmpty()) {
        claims.releaseAll();
        return 0;
    }
    // An address the token must not go to is refused before any bulk leaves "W": nothing
    // was sent, and nothing is left uncertain.
    CheckGatewayUrl(url);
    // Every bulk's waiting rows leave "W" for the uncertain state before the first post, in
    // one committed statement that also checks the claims are still ours: whatever
    // happens after, they are never posted again without the user's say. Those of the
    // bulks the send does not post (stopped before them) wait again at its end.
    try {
        posts = whatsapp::TakeForPosts(Annee, posts, claims.channel(), claims.token());
    } catch (const DatabaseError& e) {
        // The statement may have been committed though its answer was lost: nothing was
        // posted, so whatever it moved waits again.
        if (IsConnectionLost(e.nativeCode())) {
            try {
                restUnposted(Annee, posts, claims);
            } catch (const ParloError&) {
            }
        }
        throw;
    }
    if (posts.isEmpty()) {
        claims.releaseAll();
        return 0;
    }
    // One client for the whole send, so that its connection serves every bulk; a request
    // that failed in transit leaves it in an unknown state, and the next bulk gets a new one.
    std::unique_ptr<TKolvarClient> client;
    const int total = static_cast<int>(posts.size());
    int sent = 0;
    qsizetype handled = 0; // posts posted or given back
    // The answers of the pass, stored together once the posts are over, in one statement.
    QList<whatsapp::BulkAnswer> answers;
    QList<qlonglong> answeredRows;
    const auto storeAnswers = [&] {
        if (answers.isEmpty())
            return;
        const QList<whatsapp::BulkAnswer> pending = std::exchange(answers, {});
        const QList<qlonglong> rows = std::exchange(answeredRows, {});
        // A link found lost is opened again once: the statement only writes answers, and
        // writing them twice changes nothing.
        for (int attempt = 1;; ++attempt) {
            try {
                whatsapp::ApplyAnswers(Annee, pending, true, claims.channel(), claims.token());
                return;
            } catch (const DatabaseError& e) {
                if (attempt < 2 && IsConnectionLost(e.nativeCode()))
                    continue;
                // Accepted but not stored: the rows stay uncertain, and the send stops with
                // the database's message.
                noteUnknown(Annee, rows, e.message());
                throw;
            } catch (const ParloError& e) {
                noteUnknown(Annee, rows, e.frenchMessage());
                throw;
            }
        }
    };
    const auto giveBackRest = [&] {
        const QList<whatsapp::BulkPost> rest = posts.mid(handled);
        handled = posts.size();
        restUnposted(Annee, rest, claims);
    };
    try {
        for (const whatsapp::BulkPost& post : std::as_const(posts)) {
            const int number = static_cast<int>(handled) + 1;
            TaskStep step{Tr::tr("Envoi du lot %1 sur %2...").arg(number).arg(total), number - 1, total};
            step.CanStop = true;
            if (!ReportStep(Progress, step)) {
                // Nothing more is posted: the bulks not posted wait again, and their claims go.
                if (Stop) {
                    Stop->Stopped = true;
                    Stop->Done = sent;
                    Stop->Total = total;
                }
                break;
            }
            ++handled;
            const QList<qlonglong>& rows = post.ids;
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
                    break;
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
                    answers.append(postAnswer(post, ReadWhatsAppSendAnswer(doc.array())));
                    answeredRows.append(rows);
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
                    settled = whatsapp::SettleReceived(Annee, post.bulkId, rows, answerBulkId(response), claims.channel(),
                                                       claims.token());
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
    } catch (...) {
        // What was posted is stored, what was not waits again, as far as the database
        // allows; the send then stops with its failure.
        try {
            giveBackRest();
        } catch (...) {
        }
        try {
            storeAnswers();
        } catch (...) {
        }
        throw;
    }
    giveBackRest();
    storeAnswers();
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
    // The bulks with the ids of their messages, read once, in one statement: first those in
    // progress, then those of uncertain outcome, asked under the id they were posted with.
    QList<whatsapp::PolledBulk> bulks = whatsapp::ReadBulksToPoll(Annee);
    const auto firstUncertain = std::find_if(bulks.begin(), bulks.end(),
                                             [](const whatsapp::PolledBulk& b) { return b.uncertain; });
    if (firstUncertain != bulks.end()) {
        bool ok = false;
        const int delay = TParametre::GetParamValueText(Annee.trimmed(), QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"),
                                                        QStringLiteral("120"))
                              .trimmed()
                              .toInt(&ok);
        if (!whatsapp::TakeUncertainCheckTurn(Annee, ok ? delay : 120))
            bulks.erase(firstUncertain, bulks.end());
    }
    if (bulks.isEmpty())
        return 0;
    std::unique_ptr<TKolvarClient> client = TKolvarClient::CreateWithToken(token, HttpTimeoutSeconds(Annee.trimmed()));
    const int total = static_cast<int>(bulks.size());
    int number = 0;
    WhatsAppStop stop;
    // Bulks that could not be updated, reported together at the end: an outage must not
    // open one dialog per bulk.
    QStringList failures;
    int ignored = 0;
    // The answers, stored together once the requests are over (or stopped), in one
    // statement.
    QList<whatsapp::BulkAnswer> answers;
    for (const whatsapp::PolledBulk& bulk : std::as_const(bulks)) {
        const QString& id = bulk.bulkId;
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
        if (bulk.uncertain && response.HTTPResponse.StatusCode == 404) {
            // Not known under the id it was posted with: the gateway may have filed it under
            // an id of its own. Its messages stay uncertain, to be asked again later.
        } else if (response.Success && doc.isArray()) {
            try {
                answers.append({id, bulk.rowOf, ReadWhatsAppStatusAnswer(doc.array())});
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
    ignored += whatsapp::ApplyAnswers(Annee, answers, false);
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
