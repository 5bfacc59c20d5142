#include "sms/SmsGateway.h"

#include "data/parametersreadonce.h"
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
#include "sms/Schedule.h"
#include "sms/UnitSMSUtil.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QHash>
#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <QSet>

#include <algorithm>
#include <QCoreApplication>
#include <limits>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SmsGateway)
};
} // namespace

// A post, however slow its gateway, ends long before its claim could be taken over.
static_assert(TKolvarClient::MaxTimeoutSeconds * 2 <= SendClaims::StaleSeconds);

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
        throw ParloError(Tr::tr("Membre \"%1\" absent de la réponse.").arg(QLatin1String(name)));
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

// What a gateway command reads once and hands down to each bulk: the collations that
// join the answers with the stored rows (the school may have changed a table's).
struct CommandContext {
    QString smsMessageIdCollate; // " COLLATE …" of sms.message_id, for values compared with it
    QString smsBulkIdCollate;    // the same for sms.bulk_id
    QString messagesCollate;     // to put on sms.msg_id in a join with messages.id; empty when alike
    // To put on sms.bulk_id compared with send_claim.bulk_id or poll_claim.bulk_id (so that
    // the claims' keys serve the comparison); empty when alike.
    QString sendClaimCollate;
    QString pollClaimCollate;
};

// The four collations in one statement.
CommandContext readContextFromServer()
{
    CommandContext context;
    SqlQuery q(yearDb(), QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLLATION_NAME FROM information_schema.COLUMNS "
                                        "WHERE TABLE_SCHEMA = DATABASE() AND ((TABLE_NAME = 'sms' AND COLUMN_NAME IN "
                                        "('message_id', 'msg_id', 'bulk_id')) OR (TABLE_NAME = 'messages' AND COLUMN_NAME = 'id') "
                                        "OR (TABLE_NAME IN ('send_claim', 'poll_claim') AND COLUMN_NAME = 'bulk_id'))"));
    q.exec();
    // A collation name from the server is a plain word; anything else is not used in SQL.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    QString messageId, msgId, messagesId, bulkId, sendClaimId, pollClaimId;
    while (q.next()) {
        const QString name = q.value(2).toString();
        if (!plain.match(name).hasMatch())
            continue;
        const QString table = q.value(0).toString();
        const QString column = q.value(1).toString();
        if (table == QLatin1String("send_claim"))
            sendClaimId = name;
        else if (table == QLatin1String("poll_claim"))
            pollClaimId = name;
        else if (table == QLatin1String("messages"))
            messagesId = name;
        else if (column == QLatin1String("message_id"))
            messageId = name;
        else if (column == QLatin1String("bulk_id"))
            bulkId = name;
        else
            msgId = name;
    }
    if (!messageId.isEmpty())
        context.smsMessageIdCollate = QStringLiteral(" COLLATE ") + messageId;
    if (!bulkId.isEmpty())
        context.smsBulkIdCollate = QStringLiteral(" COLLATE ") + bulkId;
    if (!messagesId.isEmpty() && messagesId != msgId)
        context.messagesCollate = QStringLiteral(" COLLATE ") + messagesId;
    if (!sendClaimId.isEmpty() && sendClaimId != bulkId)
        context.sendClaimCollate = QStringLiteral(" COLLATE ") + sendClaimId;
    if (!pollClaimId.isEmpty() && pollClaimId != bulkId)
        context.pollClaimCollate = QStringLiteral(" COLLATE ") + pollClaimId;
    return context;
}

// The collations are read once per link with the server: they change only when the school
// alters a table, and a statement that then meets a mix of collations drops what was read
// (readContext reads them again at the next command).
struct KeptContext {
    quint64 session = 0;
    CommandContext context;
};
QHash<QString, KeptContext>& keptContexts()
{
    static QHash<QString, KeptContext> kept;
    return kept;
}

CommandContext readContext()
{
    const QSqlDatabase db = yearDb();
    const quint64 session = ServerSessionId(db);
    const auto kept = keptContexts().constFind(db.connectionName());
    if (session != 0 && kept != keptContexts().cend() && kept->session == session)
        return kept->context;
    const CommandContext context = readContextFromServer();
    if (session != 0)
        keptContexts().insert(db.connectionName(), {ServerSessionId(db), context});
    return context;
}

// A statement refused for a mix of collations: the collations kept for the link are read
// again at the next command.
void forgetContextOnCollationError(const DatabaseError& e)
{
    static const QStringList codes{QStringLiteral("1267"), QStringLiteral("1270"), QStringLiteral("1271"),
                                   QStringLiteral("1253")};
    if (codes.contains(e.nativeCode()))
        keptContexts().remove(yearDb().connectionName());
}

// Columns per row of the table of values that carries state answers to the server.
constexpr qsizetype kAnswerColumns = 8;
// Rows of that table per statement: far under the server's 65,535 placeholders, and a
// poll of a whole school's bulks (a few thousand SMS) still goes in one statement.
constexpr qsizetype kAnswerRowsPerStatement = 5000;

// A state answer about one bulk, read and checked against the bulk's rows, ready to be
// written (alone or with the answers about other bulks).
struct BulkAnswer {
    QString bulk;
    QList<smsgateway::SmsState> states; // the SMS of the bulk the answer reports
    QStringList missing;                // the SMS of the bulk it leaves out
    bool acknowledged = false;          // the answer speaks of the bulk: its messages are sent
    int ignored = 0;                    // elements about another bulk or an SMS not of it
    QList<smsgateway::UnreadableState> unreadable; // elements of the bulk left out for their date
};

// Reads a state answer about one bulk without writing anything. BulkIds: the message ids
// of every row of the bulk (read here when not given). Raises a ParloError for an
// unreadable answer.
BulkAnswer readAnswer(const QString& BulkId, const QStringList* BulkIds, const QJsonArray& JsonResponseData,
                      bool updatestatus);

// The claim a statement storing answers renews in passing: the claim of the bulk posted
// next, so that its post needs no statement of its own to know the claim is still ours.
struct ClaimToRenew {
    SendClaims* claims = nullptr;
    QString bulk;
};

// Writes state answers, inside the caller's transaction when there is one; Sending: the
// answers to the bulks' posts (the rows they report are sent now). Renew: a claim the
// first statement renews as well (its outcome told to the claims).
void writeAnswers(const CommandContext& Context, const QList<BulkAnswer>& Answers, bool Sending,
                  const ClaimToRenew* Renew = nullptr);
// The number of statements writeAnswers runs for these answers.
qsizetype answerStatements(const QList<BulkAnswer>& Answers);

std::function<void()>& stateUpdateHook()
{
    static std::function<void()> hook;
    return hook;
}

// Writes state answers all or nothing: in one statement, which the server applies whole
// on its own, when they fit in one; otherwise in one transaction.
void storeAnswers(const CommandContext& Context, const QList<BulkAnswer>& Answers, bool Sending,
                  const ClaimToRenew* Renew = nullptr)
{
    TMainDataModule& dm = TMainDataModule::current();
    const auto body = [&] {
        writeAnswers(Context, Answers, Sending, Renew);
        if (stateUpdateHook())
            stateUpdateHook()();
    };
    const qsizetype statements = answerStatements(Answers);
    if (statements == 0 && !stateUpdateHook())
        return;
    // Another workstation may be storing the same bulks' states, or a cluster may refuse
    // the commit: the whole lot is stored again.
    try {
        if (statements == 1 && !stateUpdateHook() && !dm.InTransaction())
            RetryOnDeadlock(body);
        else
            RunTransaction(dm, body);
    } catch (const DatabaseError& e) {
        forgetContextOnCollationError(e);
        throw;
    }
}

// Stores a state answer about one bulk, all or nothing, with the failure message of a
// state answer; returns the number of elements left out.
int storeAnswer(const CommandContext& Context, const QString& BulkId, const QStringList* BulkIds,
                const QJsonArray& JsonResponseData, bool updatestatus, bool Sending,
                const ClaimToRenew* Renew = nullptr, QList<smsgateway::UnreadableState>* Unreadable = nullptr)
{
    try {
        const BulkAnswer answer = readAnswer(BulkId, BulkIds, JsonResponseData, updatestatus);
        storeAnswers(Context, {answer}, Sending, Renew);
        if (Unreadable)
            Unreadable->append(answer.unreadable);
        return answer.ignored;
    } catch (const ParloError& e) {
        throw ParloError(Tr::tr("Une erreur est survennue \r\n") + e.message());
    }
}

} // namespace

namespace smsgateway {

QList<PostOutcome> RequestTogether(const QList<std::function<TKolvarClientResponse()>>& Requests)
{
    QList<PostOutcome> outcomes(Requests.size());
    const auto request = [&](qsizetype i) {
        try {
            outcomes[i].response = Requests.at(i)();
        } catch (...) {
            outcomes[i].failure = std::current_exception();
        }
    };
    if (Requests.size() == 1) {
        request(0);
        return outcomes;
    }
    // Each request in a thread of its own; this thread goes on serving its events
    // meanwhile, user input apart, as a single blocking request does.
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop loop;
    qsizetype running = Requests.size();
    for (qsizetype i = 0; i < Requests.size(); ++i) {
        threads.emplace_back(QThread::create(request, i));
        QObject::connect(threads.back().get(), &QThread::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
    }
    for (const auto& thread : threads)
        thread->start();
    if (!threads.empty())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (const auto& thread : threads)
        thread->wait();
    return outcomes;
}

QList<PostOutcome> PostTogether(const std::function<std::unique_ptr<TKolvarClient>()>& MakeClient,
                                const QList<QPair<QString, QByteArray>>& Posts)
{
    QList<std::function<TKolvarClientResponse()>> requests;
    for (const auto& [url, body] : Posts)
        requests.append([&MakeClient, url, body] { return MakeClient()->Post(url, body); });
    return RequestTogether(requests);
}

QJsonArray ParseAnswerArray(const QString& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (!doc.isArray())
        throw ParloError(Tr::tr("Réponse inattendue du serveur : un tableau JSON était attendu (%1).")
                             .arg(error.error == QJsonParseError::NoError ? Tr::tr("autre valeur JSON")
                                                                          : error.errorString()));
    return doc.array();
}

QString ReadBalanceAnswer(const QString& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("balance")))
        throw ParloError(Tr::tr("Réponse inattendue du serveur : le solde est absent."));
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
            // A missing or null date is the server's clock when stored; an element whose
            // date cannot be read is left out (and named), the others are stored.
            const QJsonValue date = o.value(QLatin1String("sms_statusdate"));
            QDateTime doneAt;
            if (!date.isUndefined() && !date.isNull()) {
                const QString text = member(o, "sms_statusdate");
                try {
                    doneAt = TSMSUtil::JSONDateToDatetime(text);
                } catch (const ParloError&) {
                    answer.unreadable.append({id, text});
                    continue;
                }
            }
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

QString UnreadableStatesLine(const QList<UnreadableState>& Unreadable)
{
    if (Unreadable.isEmpty())
        return QString();
    QStringList named;
    for (const UnreadableState& u : Unreadable)
        named.append(QStringLiteral("%1 (« %2 »)").arg(u.messageId, u.date));
    return Tr::tr("\r\n%1 état(s) de SMS non enregistré(s), leur date est illisible : ").arg(Unreadable.size())
        + named.join(QStringLiteral(", ")) + QLatin1Char('.');
}

QString JsonString(const QString& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // "[\"…\"]" without its brackets.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString FollowUpWindowCondition(const QString& Alias)
{
    const QString created = Alias.isEmpty() ? QStringLiteral("local_sent_at") : Alias + QStringLiteral(".local_sent_at");
    return QStringLiteral("COALESCE(ABS(DATEDIFF(%1, NOW())) <= %2, 0)").arg(created).arg(kFollowUpDays);
}

QString FollowUpStoppedCondition(const QString& Alias)
{
    const QString state = Alias.isEmpty() ? QStringLiteral("status_name") : Alias + QStringLiteral(".status_name");
    return QStringLiteral("(%1 IN ('C', 'S') AND NOT %2)").arg(state, FollowUpWindowCondition(Alias));
}

QString FollowUpStoppedText() { return QStringLiteral("Suivi arrêté (plus de %1 jours)").arg(kFollowUpDays); }

} // namespace smsgateway

QDateTime TSMSUtil::JSONDateToDatetime(const QString& JSONDate, const QTimeZone& Zone)
{
    const QString text = JSONDate.trimmed();
    // No date: the caller stores the server's clock.
    if (text.isEmpty())
        return QDateTime();
    // Date and time with any one-character separators, then optionally a fraction of a
    // second (of any number of digits: the milliseconds are its first three) and "Z" or
    // an offset from UTC; without either the time is UTC.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})\\D(\\d{2})\\D(\\d{2})\\D(\\d{2})\\D(\\d{2})\\D(\\d{2})(?:[.,](\\d{1,9}))?"
        "\\s*(?:([Zz])|([+-])(\\d{2}):?(\\d{2})?)?$"));
    const QRegularExpressionMatch m = form.match(text);
    const auto refuse = [&]() -> QDateTime {
        throw ParloError(Tr::tr("'%1' n'est pas une date correcte").arg(JSONDate));
    };
    if (!m.hasMatch())
        return refuse();
    const auto number = [&](int group) { return m.captured(group).toInt(); };
    const int msec = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), msec);
    if (!date.isValid() || !time.isValid())
        return refuse();
    int offsetSeconds = 0;
    if (!m.captured(9).isEmpty()) {
        const int hours = number(10);
        const int minutes = m.captured(11).isEmpty() ? 0 : number(11);
        if (hours > 18 || minutes > 59)
            return refuse();
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    // The school's rows hold the local time of the computer, like every other date-time
    // it stores (60 minutes ahead of the gateway's UTC in a school at UTC+1).
    const QDateTime given(date, time, QTimeZone(offsetSeconds));
    const QDateTime local = given.toTimeZone(Zone.isValid() ? Zone : QTimeZone::utc());
    return QDateTime(local.date(), local.time());
}

void TSMSUtil::SetParseResponseHookForTests(std::function<void()> Hook) { stateUpdateHook() = std::move(Hook); }

int TSMSUtil::parseResponse(const QString& BulkId, const QJsonArray& JsonResponseData, bool updatestatus)
{
    QList<smsgateway::UnreadableState> unreadable;
    const int ignored = storeAnswer(readContext(), BulkId, nullptr, JsonResponseData, updatestatus, false, nullptr, &unreadable);
    return ignored + static_cast<int>(unreadable.size());
}

int TSMSUtil::parseResponse(const QJsonArray& JsonResponseData, bool updatestatus)
{
    const QString bulk = JsonResponseData.isEmpty()
        ? QString()
        : JsonResponseData.first().toObject().value(QLatin1String("bulk_code")).toVariant().toString();
    return parseResponse(bulk, JsonResponseData, updatestatus);
}

namespace {

BulkAnswer readAnswer(const QString& BulkId, const QStringList* BulkIds, const QJsonArray& JsonResponseData,
                      bool updatestatus)
{
    BulkAnswer answer;
    answer.bulk = BulkId;
    // Only the asked bulk is touched: an element naming another bulk is left out and
    // counted, whatever it says.
    QJsonArray own;
    for (const QJsonValue& value : JsonResponseData) {
        const QJsonValue code = value.toObject().value(QLatin1String("bulk_code"));
        if (!code.isUndefined() && !code.isNull() && code.toVariant().toString() != BulkId)
            ++answer.ignored;
        else
            own.append(value);
    }
    // The whole answer is read before anything is written: an unreadable element leaves
    // every row as it was.
    smsgateway::ReadStatusAnswer(JsonResponseData, updatestatus);
    const smsgateway::StatusAnswer mine = smsgateway::ReadStatusAnswer(own, updatestatus);
    QStringList read;
    if (!BulkIds) {
        SqlQuery q(yearDb(), QStringLiteral("SELECT message_id FROM sms WHERE bulk_id = :bulk_id ORDER BY id"));
        q.bind(QStringLiteral(":bulk_id"), BulkId).exec();
        while (q.next())
            read.append(q.text(QStringLiteral("message_id")));
        BulkIds = &read;
    }
    const QSet<QString> ofBulk(BulkIds->cbegin(), BulkIds->cend());
    QSet<QString> answered;
    // An SMS whose state came with an unreadable date keeps its row as it is: it is
    // neither stored nor taken as left out by the gateway.
    for (const smsgateway::UnreadableState& u : mine.unreadable) {
        if (!ofBulk.contains(u.messageId)) {
            ++answer.ignored;
            continue;
        }
        answer.unreadable.append(u);
        answered.insert(u.messageId);
    }
    for (const smsgateway::SmsState& s : mine.states) {
        if (!ofBulk.contains(s.messageId)) {
            ++answer.ignored;
            continue;
        }
        answer.states.append(s);
        answered.insert(s.messageId);
    }
    // The bulk is acknowledged when the answer speaks of it (one element is enough): its
    // messages are marked sent, and an SMS of it that is still waiting and that the
    // gateway does not report on was not taken by it: it is an error, never left waiting.
    answer.acknowledged = !own.isEmpty() && !BulkId.isEmpty();
    if (answer.acknowledged && updatestatus) {
        QSet<QString> seen;
        for (const QString& id : *BulkIds)
            if (!answered.contains(id) && !seen.contains(id)) {
                seen.insert(id);
                answer.missing.append(id);
            }
    }
    return answer;
}

namespace {

// Rows of the table of values each answer contributes.
qsizetype answerRows(const BulkAnswer& a) { return a.states.size() + a.missing.size(); }

// Upper bound of the bytes one row of values takes in a statement's execute packet.
qint64 answerRowBytes(const BulkAnswer& a, qsizetype row)
{
    constexpr qint64 kFixed = 8 * 12 + 64;
    const auto text = [](const QString& t) { return 3 * static_cast<qint64>(t.size()); };
    qint64 bytes = kFixed + text(a.bulk);
    if (row < a.states.size()) {
        const smsgateway::SmsState& s = a.states[row];
        bytes += text(s.messageId) + text(s.statusName) + text(s.statusDescription);
    } else {
        bytes += text(a.missing[row - a.states.size()]) + text(smsgateway::kNotReported);
    }
    return bytes;
}

// One statement's share of the rows: from answer `first`'s row `firstRow` up to (not
// including) answer `last`'s row `lastRow`.
struct AnswerChunk {
    qsizetype first = 0;
    qsizetype firstRow = 0;
    qsizetype last = 0;
    qsizetype lastRow = 0;
    qsizetype rows = 0;
};

// Splits the rows of the answers of one kind (acknowledged or not) into statements, each
// under the row limit and well under the server's packet size.
QList<AnswerChunk> answerChunks(const QList<BulkAnswer>& Answers, bool Acknowledged)
{
    constexpr qint64 kBudget = 4 * 1024 * 1024;
    QList<AnswerChunk> chunks;
    AnswerChunk current;
    qint64 bytes = 0;
    bool open = false;
    for (qsizetype a = 0; a < Answers.size(); ++a) {
        const BulkAnswer& answer = Answers[a];
        if (answer.acknowledged != Acknowledged)
            continue;
        for (qsizetype r = 0; r < answerRows(answer); ++r) {
            const qint64 rowBytes = answerRowBytes(answer, r);
            if (open && (current.rows >= kAnswerRowsPerStatement || bytes + rowBytes > kBudget)) {
                chunks.append(current);
                open = false;
            }
            if (!open) {
                current = AnswerChunk{a, r, a, r, 0};
                bytes = 0;
                open = true;
            }
            ++current.rows;
            bytes += rowBytes;
            current.last = a;
            current.lastRow = r + 1;
        }
    }
    if (open)
        chunks.append(current);
    return chunks;
}

// Acknowledged bulks with no row to write: only their messages are marked sent.
QStringList bulksToMarkOnly(const QList<BulkAnswer>& Answers)
{
    QStringList bulks;
    for (const BulkAnswer& a : Answers)
        if (a.acknowledged && answerRows(a) == 0)
            bulks.append(a.bulk);
    return bulks;
}

} // namespace

qsizetype answerStatements(const QList<BulkAnswer>& Answers)
{
    const qsizetype marks = bulksToMarkOnly(Answers).size();
    return answerChunks(Answers, true).size() + answerChunks(Answers, false).size()
        + (marks + kAnswerRowsPerStatement - 1) / kAnswerRowsPerStatement;
}

void writeAnswers(const CommandContext& Context, const QList<BulkAnswer>& Answers, bool Sending,
                  const ClaimToRenew* Renew)
{
    const QSqlDatabase db = yearDb();
    // The answers in as few statements as their size allows: the states travel as a table
    // of values joined with the rows of their own bulk in the columns' own collations (no
    // temporary table, so no CREATE TEMPORARY TABLES privilege is needed), and the
    // messages are joined through the rows' own keys. A reported row takes its state; a
    // waiting row of an acknowledged bulk that is not reported becomes an error; any other
    // row is left as it is. The statement's text depends only on its number of rows, so
    // that a statement kept prepared serves again.
    const QStringList columns{QStringLiteral("bulk_id"),   QStringLiteral("message_id"),
                              QStringLiteral("reported"),  QStringLiteral("done_at"),
                              QStringLiteral("sms_count"), QStringLiteral("has_count"),
                              QStringLiteral("status_name"), QStringLiteral("status_description")};
    Q_ASSERT(columns.size() == kAnswerColumns);
    // The claim to renew goes with the first statement, joined to its rows.
    bool renewing = Renew && Renew->claims && !Renew->bulk.isEmpty();
    const SendClaims::CarriedRenewal renewal =
        renewing ? Renew->claims->carriedRenewal(Renew->bulk, QStringLiteral("c")) : SendClaims::CarriedRenewal{};
    for (const bool acknowledged : {true, false}) {
        for (const AnswerChunk& chunk : answerChunks(Answers, acknowledged)) {
            QString sql = QStringLiteral("UPDATE sms s JOIN (") + sms::ValuesTable(columns, chunk.rows)
                + QStringLiteral(") t ON s.message_id = t.message_id") + Context.smsMessageIdCollate
                + QStringLiteral(" AND s.bulk_id = t.bulk_id") + Context.smsBulkIdCollate;
            if (acknowledged)
                sql += QStringLiteral(" JOIN messages m ON m.id = s.msg_id") + Context.messagesCollate;
            if (renewing)
                sql += renewal.join;
            sql += QStringLiteral(" SET s.done_at = IF(t.reported = 1, COALESCE(t.done_at, NOW()), s.done_at), "
                                  "s.sms_count = IF(t.has_count = 1, t.sms_count, s.sms_count), "
                                  "s.status_name = t.status_name, s.status_description = t.status_description");
            if (Sending)
                sql += QStringLiteral(", s.sent_at = IF(t.reported = 1, NOW(), s.sent_at)");
            if (acknowledged)
                sql += QStringLiteral(", m.sent = '1'");
            if (renewing)
                sql += QStringLiteral(", ") + renewal.assignments;
            sql += QStringLiteral(" WHERE t.reported = 1 OR s.status_name = ?");
            SqlQuery update(db, sql);
            SqlQuery& raw = update;
            for (qsizetype a = chunk.first; a <= chunk.last; ++a) {
                const BulkAnswer& answer = Answers[a];
                if (answer.acknowledged != acknowledged)
                    continue;
                const qsizetype from = a == chunk.first ? chunk.firstRow : 0;
                const qsizetype to = a == chunk.last ? chunk.lastRow : answerRows(answer);
                for (qsizetype i = from; i < to; ++i) {
                    raw.addBind(answer.bulk);
                    if (i < answer.states.size()) {
                        const smsgateway::SmsState& s = answer.states[i];
                        raw.addBind(s.messageId);
                        raw.addBind(1);
                        raw.addBind(s.doneAt);
                        raw.addBind(s.smsCount ? QVariant(*s.smsCount) : QVariant(QMetaType(QMetaType::Int)));
                        raw.addBind(s.smsCount ? 1 : 0);
                        raw.addBind(s.statusName);
                        raw.addBind(s.statusDescription);
                    } else {
                        raw.addBind(answer.missing[i - answer.states.size()]);
                        raw.addBind(0);
                        raw.addBind(QVariant(QMetaType(QMetaType::QDateTime)));
                        raw.addBind(QVariant(QMetaType(QMetaType::Int)));
                        raw.addBind(0);
                        raw.addBind(QStringLiteral("E"));
                        raw.addBind(smsgateway::kNotReported);
                    }
                }
            }
            if (renewing)
                for (const QVariant& value : renewal.binds)
                    raw.addBind(value);
            raw.addBind(TSMS::WaitingStatusName());
            update.exec();
            if (renewing) {
                Renew->claims->noteCarriedRenewal(Renew->bulk, update.lastInsertId());
                renewing = false;
            }
        }
    }
    // Driven by the bulks' sms rows, each message found by its key in its own collation.
    const QStringList marks = bulksToMarkOnly(Answers);
    for (qsizetype start = 0; start < marks.size(); start += kAnswerRowsPerStatement) {
        const qsizetype n = std::min(kAnswerRowsPerStatement, marks.size() - start);
        SqlQuery update(db, QStringLiteral("UPDATE messages m JOIN sms s ON m.id = s.msg_id") + Context.messagesCollate
                                + QStringLiteral(" SET m.sent = '1' WHERE s.bulk_id IN (")
                                + QStringLiteral("?,").repeated(n - 1) + QStringLiteral("?)"));
        for (qsizetype i = start; i < start + n; ++i)
            update.addBind(marks.at(i));
        update.exec();
    }
}

} // namespace

namespace {

// Whether a claimed bulk must be posted: the gateway is asked first. A bulk it knows has
// its states stored and is not posted again; only an answer saying the bulk is unknown
// makes it eligible.
bool checkBulk(TKolvarClient& Client, const SessionState& session, const CommandContext& Context,
               const QString& BulkId, const QStringList* BulkIds, const QString& ServicePath, bool updateBulk,
               QString* Failure, QList<smsgateway::UnreadableState>* Unreadable = nullptr)
{
    TKolvarClientResponse response;
    try {
        response = Client.Get(session.APIBaseUrl + ServicePath + QStringLiteral("/bulk/") + BulkId);
    } catch (const ParloError& e) {
        // No answer (network failure, time-out): the gateway may know the bulk, so it is
        // not sent this run; the next run asks again.
        if (Failure)
            *Failure = e.message();
        return false;
    }
    if (response.Success) {
        try {
            storeAnswer(Context, BulkId, BulkIds, smsgateway::ParseAnswerArray(response.ResponseData), updateBulk,
                        false, nullptr, Unreadable);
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
    // Only "not found" says the gateway does not hold the bulk. Any other failure could
    // hide a bulk already received, and posting it again would send its SMS twice: a 400
    // says the request was refused (a bulk code it does not take in a path, a proxy in the
    // way), not that the bulk is unknown.
    const int status = response.HTTPResponse.StatusCode;
    if (status == 404)
        return true;
    if (Failure) {
        const auto error = errorMember(response);
        *Failure = QStringLiteral("HTTP Status = ") + statusText(response)
            + (error && !error->isEmpty() ? QStringLiteral(" : ") + *error : QString());
    }
    return false;
}

// One bulk ready to be posted.
struct BulkDocument {
    QString bulk;
    QString document;
    QStringList messageIds; // every row of the bulk
    qint64 units = 0;       // SMS units of its entries
};

// What a send run prepared: the documents, in the order of the bulks found, and the
// claims that keep other workstations off them until the run ends.
struct SendPlan {
    QList<BulkDocument> documents;
    std::shared_ptr<SendClaims> claims;
    int waiting = 0;     // bulks kept back because the gateway gave no state for them
    QString error;       // the first reason
    int claimed = 0;     // bulks this run holds
    bool stopped = false; // the user stopped the run while the bulks were being checked
    QList<smsgateway::UnreadableState> unreadable; // states of known bulks left out for their date
};

// One SMS row of a claimed bulk.
struct BulkRow {
    int id = 0;
    QString to;
    QString messageId;
    QString from;
    QString content;
    bool hasMessage = false;
};

// Finds the waiting bulks, claims them, asks the gateway about each and builds the
// documents of those it does not know, in a number of statements that does not grow with
// the number of bulks (apart from storing the states of a bulk the gateway already has).
std::optional<SendPlan> planSend(SessionState& session, const QString& Annee, const CommandContext& Context,
                                 int TimeoutSeconds, const TaskProgress& Progress)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(Tr::tr("Vous devez passer l'annéée scolaire."));
    const QString statusPath = param(Annee, "PARLO_SMS_API_LOG_PATH", QStringLiteral("api/bulksms/status"));
    if (statusPath.isEmpty())
        return std::nullopt;
    const bool cut = param(Annee, "PARLO_TRUNC_LONG_SMS", QStringLiteral("0")) == QLatin1String("1");

    // The waiting bulks are claimed and every row of those now held is read in the same
    // statement (a bulk's rows do not change once stored, and every bulk claimed is asked
    // about at the gateway before anything is posted). A bulk another workstation is sending
    // right now is its business: it is left to it, so that no bulk is posted twice; a claim
    // taken over from a stopped workstation never posts again what that one had posted.
    // Each SMS row gives its own entry, even when several rows share one message text.
    const QString waitingBulks = QStringLiteral("SELECT DISTINCT w.bulk_id FROM sms w JOIN messages wm ON wm.id = w.msg_id")
        + Context.messagesCollate + QStringLiteral(" WHERE wm.sent = '0' AND ") + schedule::DueCondition(QStringLiteral("w"));
    const QString rowsOfClaim =
        QStringLiteral("SELECT JSON_ARRAYAGG(JSON_OBJECT('id', s.id, 'to', s.`to`, 'message_id', s.message_id, "
                       "'from', s.`from`, 'mid', m.id, 'content', m.content) ORDER BY s.id) "
                       "FROM sms s LEFT JOIN messages m ON m.id = s.msg_id")
        + Context.messagesCollate + QStringLiteral(" WHERE s.bulk_id = send_claim.bulk_id") + Context.smsBulkIdCollate;
    SendPlan plan;
    plan.claims = std::make_shared<SendClaims>(SendClaims::Channel::Sms);
    QList<SendClaims::ClaimedBulk> held;
    try {
        held = plan.claims->claimSelected(waitingBulks, {}, rowsOfClaim, Context.sendClaimCollate);
    } catch (const DatabaseError& e) {
        forgetContextOnCollationError(e);
        throw;
    }
    plan.claimed = static_cast<int>(held.size());
    if (held.isEmpty())
        return plan;
    QHash<QString, QList<BulkRow>> rowsOf;
    QStringList unread;
    for (const SendClaims::ClaimedBulk& c : std::as_const(held)) {
        const QJsonDocument doc = QJsonDocument::fromJson(c.read.toString().toUtf8());
        if (!doc.isArray()) {
            unread.append(c.bulk);
            continue;
        }
        QList<BulkRow>& rows = rowsOf[c.bulk];
        for (const QJsonValue& value : doc.array()) {
            const QJsonObject o = value.toObject();
            BulkRow row;
            row.id = o.value(QLatin1String("id")).toInt();
            row.to = o.value(QLatin1String("to")).toString();
            row.messageId = o.value(QLatin1String("message_id")).toString();
            row.from = o.value(QLatin1String("from")).toString();
            row.content = o.value(QLatin1String("content")).toString();
            row.hasMessage = !o.value(QLatin1String("mid")).isNull();
            rows.append(row);
        }
    }
    // A bulk whose rows did not come back whole with its claim (longer than the server
    // gives one value) has them read on their own.
    if (!unread.isEmpty()) {
        SqlQuery q(yearDb());
        q.prepare(QStringLiteral("SELECT s.id, s.bulk_id, s.`to`, s.message_id, s.`from`, m.id AS mid, m.content FROM sms s "
                                 "LEFT JOIN messages m ON m.id = s.msg_id")
                  + Context.messagesCollate + QStringLiteral(" WHERE s.bulk_id IN (")
                  + QStringLiteral("?, ").repeated(unread.size() - 1) + QStringLiteral("?) ORDER BY s.id"));
        for (const QString& bulk : std::as_const(unread))
            q.addBind(bulk);
        q.exec();
        while (q.next()) {
            BulkRow row;
            row.id = q.value(QStringLiteral("id")).toInt();
            row.to = q.text(QStringLiteral("to"));
            row.messageId = q.text(QStringLiteral("message_id"));
            row.from = q.text(QStringLiteral("from"));
            row.content = q.text(QStringLiteral("content"));
            row.hasMessage = !q.value(QStringLiteral("mid")).isNull();
            rowsOf[q.text(QStringLiteral("bulk_id"))].append(row);
        }
    }
    // The bulks in the order they were stored (of their first row).
    QStringList claimed;
    for (const SendClaims::ClaimedBulk& c : std::as_const(held))
        claimed.append(c.bulk);
    const auto firstRow = [&](const QString& bulk) {
        const QList<BulkRow>& rows = rowsOf[bulk];
        return rows.isEmpty() ? std::numeric_limits<int>::max() : rows.first().id;
    };
    std::stable_sort(claimed.begin(), claimed.end(),
                     [&](const QString& a, const QString& b) { return firstRow(a) < firstRow(b); });

    // One client for the state requests: they are GETs, which may be repeated without harm.
    TKolvarClient client(session.APIUserName, session.APIPassWord, TimeoutSeconds);
    QStringList eligible;
    QHash<QString, QStringList> idsOf;
    int number = 0;
    for (const QString& bulk : claimed) {
        ++number;
        if (!ReportStep(Progress, {Tr::tr("Vérification du bloc %1 sur %2...").arg(number).arg(claimed.size()),
                                   number - 1, static_cast<int>(claimed.size()), true})) {
            plan.stopped = true;
            return plan;
        }
        QStringList& ids = idsOf[bulk];
        for (const BulkRow& row : std::as_const(rowsOf[bulk]))
            ids.append(row.messageId);
        QString failure;
        if (!checkBulk(client, session, Context, bulk, &ids, statusPath, true, &failure, &plan.unreadable)) {
            if (!failure.isEmpty()) {
                ++plan.waiting;
                if (plan.error.isEmpty())
                    plan.error = failure;
            }
            continue;
        }
        eligible.append(bulk);
    }

    // An SMS the gateway does not take is stored as an error with the gateway's rule, and
    // its message no longer waits; the others of its bulk go out. Rows are named by their
    // integer keys.
    QStringList refused;
    for (const QString& bulk : std::as_const(eligible))
        for (const BulkRow& row : std::as_const(rowsOf[bulk]))
            if (!acceptedRecipient(row.to))
                refused.append(QString::number(row.id));
    if (!refused.isEmpty()) {
        RunTransaction(TMainDataModule::current(), [&] {
            constexpr qsizetype kIds = 5000;
            for (qsizetype start = 0; start < refused.size(); start += kIds)
                ExecSql(yearDb(),
                        QStringLiteral("UPDATE sms s LEFT JOIN messages m ON m.id = s.msg_id") + Context.messagesCollate
                            + QStringLiteral(" SET s.status_name = 'E', s.status_description = :description, "
                                             "s.done_at = NOW(), m.sent = '1' WHERE s.id IN (")
                            + refused.mid(start, kIds).join(QLatin1Char(',')) + QLatin1Char(')'),
                        {{QStringLiteral(":description"), smsgateway::kRecipientRefused}});
        });
    }

    for (const QString& bulk : std::as_const(eligible)) {
        QStringList entries;
        QString sender;
        qint64 units = 0;
        for (const BulkRow& row : std::as_const(rowsOf[bulk])) {
            if (!row.hasMessage)
                continue;
            sender = row.from;
            if (acceptedRecipient(row.to)) {
                entries.append(entry(row.to, row.messageId, row.content, cut));
                const QString text = TSMSUtil::NormalizeMessageContent(row.content);
                units += std::max(1, TSMSUtil::SmsCount(cut ? text.left(160) : text));
            }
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
        plan.documents.append({bulk, document, idsOf.value(bulk), units});
    }
    return plan;
}

} // namespace

bool TSMSUtil::CanBeSent(SessionState& session, const QString& BulkId, const QString& ServicePath, bool updateBulk,
                         QString* Failure)
{
    TKolvarClient client(session.APIUserName, session.APIPassWord, HttpTimeoutSeconds(session.Annee));
    return checkBulk(client, session, readContext(), BulkId, nullptr, ServicePath, updateBulk, Failure);
}

std::optional<QStringList> TSMS::BuildJsonBulkMessages(SessionState& session, const QString& Annee,
                                                       smsgateway::BulkCheck* Check)
{
    std::optional<SendPlan> plan = planSend(session, Annee, readContext(), HttpTimeoutSeconds(Annee), {});
    if (!plan)
        return std::nullopt;
    QStringList documents;
    QStringList bulks;
    for (const BulkDocument& d : std::as_const(plan->documents)) {
        documents.append(d.document);
        bulks.append(d.bulk);
    }
    if (Check) {
        Check->waiting = plan->waiting;
        Check->error = plan->error;
        Check->claims = plan->claims;
        Check->bulks = bulks;
    }
    return documents;
}

QString TMessage::FormatToJson(const QString& From, const QString& Annee, bool LimitSMSSize) const
{
    Q_UNUSED(From);
    if (Annee.trimmed().isEmpty())
        throw ParloError(Tr::tr("Vous devez Indiquer l'annéée scolaire."));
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
        throw ParloError(Tr::tr("Aucun destinataire trouvé pour ce message. Vérifiez votre confiugration."));
    return entries.join(QLatin1Char(','));
}

QStringList TSMS::GetNotCompletedBulkId(const QString& Annee)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(Tr::tr("Vous devez passer l'annéée scolaire."));
    SqlQuery q(yearDb(), QStringLiteral("SELECT DISTINCT bulk_id FROM sms WHERE status_name IN ('C', 'S') AND ")
                             + smsgateway::FollowUpWindowCondition(QString()));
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
    const ParametersReadOnce parameters;
    if (!loadCredentials(session)) {
        ui().error(Tr::tr("Une erreur est survenue.\r\nParamètres de connexion à l'API d'envoie des SMS non définis"));
        return false;
    }
    session.APIBaseUrl = param(session.Annee, "PARLO_SMS_API_BASE_URL");
    if (session.APIBaseUrl.isEmpty()) {
        ui().information(Tr::tr("Envoie des SMS terminé.\r\nVous devez indiquer l'adresse du serveur de NORVEX Technologies."));
        return false;
    }
    auto client = newClient(session);
    const QString body = QStringLiteral("{\"username\":") + smsgateway::JsonString(session.APIUserName)
        + QStringLiteral(", \"password\":") + smsgateway::JsonString(session.APIPassWord) + QStringLiteral(" }");
    TKolvarClientResponse r;
    try {
        r = client->Post(session.APIBaseUrl + QStringLiteral("/api/account/login"), body.toUtf8());
    } catch (const ParloError& e) {
        ui().error(Tr::tr("Une erreur est survenue.\r\n") + e.message());
        return false;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(r.ResponseData.toUtf8());
    if (r.Success && doc.isObject()) {
        session.UserToken = doc.object().value(QStringLiteral("token")).toString();
        return true;
    }
    // A refused or failed login stops the command: nothing is sent or polled.
    if (!doc.isObject())
        ui().error(Tr::tr("Une erreur est survenue ---> HTTP Status = ") + statusText(r));
    else
        ui().error(Tr::tr("Erreur de communication avec le serveur, les détails ci-dessous : \r\n")
                   + doc.object().value(QStringLiteral("error")).toVariant().toString());
    return false;
}

void SendCreatedSMS(SessionState& session, int& Count, const TaskProgress& Progress, const SmsSendLimit& Limit)
{
    // The command's parameters are read together, once.
    const ParametersReadOnce parameters;
    Count = 0;
    ReportStep(Progress, {Tr::tr("Recherche des blocs de messages à envoyer...")});
    // Read once for the whole command, not once per bulk.
    const CommandContext context = readContext();
    const int timeout = HttpTimeoutSeconds(session.Annee);
    std::optional<SendPlan> plan = planSend(session, session.Annee, context, timeout, Progress);
    if (!plan) {
        ui().information(Tr::tr("Une erreur est survenue.\r\nVeuillez vérifier les paramètres d'envoie des SMS"));
        return;
    }
    const auto stoppedLine = [](int transmitted, int total) {
        return Tr::tr("\r\nEnvoi arrêté à votre demande : %1 bloc(s) transmis sur %2 ; les autres restent en attente.")
            .arg(transmitted)
            .arg(total);
    };
    // Bulks whose state the gateway did not give are kept back (posting them again could
    // send their SMS twice): the user learns why and how many wait.
    if (plan->waiting > 0)
        ui().error(Tr::tr("Le serveur d'envoi n'a pas pu confirmer l'état de ") + QString::number(plan->waiting)
                   + Tr::tr(" bloc(s) de messages, qui restent en attente jusqu'au prochain envoi.\r\n")
                   + plan->error);
    if (plan->stopped) {
        plan->claims->releaseAll();
        ui().information(Tr::tr("Envoi des SMS terminé.\r\nNombre de blocs transmis : 0")
                         + stoppedLine(0, plan->claimed));
        return;
    }
    const QList<BulkDocument>& documents = plan->documents;
    if (documents.isEmpty()) {
        if (plan->waiting == 0)
            ui().information(Tr::tr("Aucun SMS  à envoyer"));
        return;
    }
    ui().information(Tr::tr("NOMBRE DE BLOCS DE MESSAGES TROUVES ET QUI SERONT ENVOYES : ")
                     + QString::number(documents.size()));
    if (param(session.Annee, "PARLO_SMS_SENDER_NAME").isEmpty()) {
        ui().error(Tr::tr("Error.\r\nLe Sender Name n'est pas configuré."));
        Count = -1;
        return;
    }
    const QString sendPath =
        param(session.Annee, "PARLO_SMS_API_SEND_FULL_FEATURED_TEXTUAL_PATH", QStringLiteral("api/bulksms/send"));
    if (sendPath.isEmpty()) {
        ui().error(Tr::tr("Error.\r\nVous devez indiquer le chemin de l'API."));
        Count = -1;
        return;
    }
    // The bulks go out a few at a time, together: the claims are renewed just before each
    // group's posts (after the dialogs above, which may have waited long for the user; a
    // link with the server lost meanwhile is found out there, before anything goes out), and
    // the answers of a group are stored together in one statement before the next group
    // leaves.
    const int total = static_cast<int>(documents.size());
    int transmitted = 0;
    int takenOver = 0;
    int ignored = 0;
    bool stopped = false;
    int heldBack = 0;      // bulks the limit keeps waiting
    qint64 spent = 0;      // units of the bulks posted
    try {
        for (int first = 0; first < total && !stopped;) {
            // The user may stop before any bulk's request: a bulk posted is always stored
            // with its answer first.
            QList<const BulkDocument*> group;
            while (first < total && group.size() < smsgateway::kPostsAtOnce) {
                // The oldest bulks first: the first one the limit does not cover waits, and
                // every later one with it.
                if (Limit.Limited() && spent + documents.at(first).units > Limit.MaxUnits) {
                    heldBack = total - first;
                    first = total;
                    break;
                }
                if (!ReportStep(Progress, {Tr::tr("Envoi du bloc %1 sur %2...").arg(first + 1).arg(total), first,
                                           total, true})) {
                    stopped = true;
                    break;
                }
                // Counted when it leaves: a group's posts go together.
                spent += documents.at(first).units;
                group.append(&documents.at(first++));
            }
            if (group.isEmpty())
                break;
            // The claims are renewed just before the posts, whatever time this computer thinks
            // has passed: a bulk taken over by another workstation meanwhile (this one
            // suspended, say) is its business now.
            QStringList bulks;
            for (const BulkDocument* d : std::as_const(group))
                bulks.append(d->bulk);
            const QStringList ours = plan->claims->confirmAll(bulks);
            QList<const BulkDocument*> leaving;
            QList<QPair<QString, QByteArray>> posts;
            for (const BulkDocument* d : std::as_const(group)) {
                if (!ours.contains(d->bulk)) {
                    ++takenOver;
                    continue;
                }
                leaving.append(d);
                posts.append({session.APIBaseUrl + sendPath, d->document.toUtf8()});
            }
            // A client of its own for each post: a post is never repeated by the network layer
            // on a connection kept from an earlier request.
            const QList<smsgateway::PostOutcome> outcomes = smsgateway::PostTogether(
                [&] { return std::make_unique<TKolvarClient>(session.APIUserName, session.APIPassWord, timeout); },
                posts);
            // Every answer received is stored, even when another post of the group failed.
            QList<BulkAnswer> answers;
            QStringList refusals;
            std::exception_ptr failure;
            std::optional<ParloError> unreadableAnswer;
            for (qsizetype i = 0; i < leaving.size(); ++i) {
                const smsgateway::PostOutcome& o = outcomes.at(i);
                if (o.failure) {
                    if (!failure)
                        failure = o.failure;
                    continue;
                }
                const TKolvarClientResponse& r = o.response;
                if (r.Success) {
                    try {
                        answers.append(readAnswer(leaving.at(i)->bulk, &leaving.at(i)->messageIds,
                                                  smsgateway::ParseAnswerArray(r.ResponseData), true));
                    } catch (const ParloError& e) {
                        if (!unreadableAnswer)
                            unreadableAnswer = ParloError(Tr::tr("Une erreur est survennue \r\n") + e.message());
                    }
                } else if (const auto error = errorMember(r)) {
                    refusals.append(Tr::tr("Erreur durant la tranmission de votre message : \r\n") + *error);
                } else {
                    refusals.append(QStringLiteral("HTTP Status = ") + statusText(r));
                }
            }
            // Accepted by the gateway, whatever happens to their storing.
            transmitted += static_cast<int>(answers.size());
            if (!answers.isEmpty()) {
                try {
                    // The answers to posts are stored again once on the connection opened again
                    // when the link was lost meanwhile (storing the same states twice does no
                    // harm); otherwise the next send finds the bulks at the gateway.
                    try {
                        storeAnswers(context, answers, true);
                    } catch (const DatabaseError& e) {
                        if (!IsConnectionLost(e.nativeCode()))
                            throw;
                        storeAnswers(context, answers, true);
                    }
                } catch (const ParloError& e) {
                    throw ParloError(Tr::tr("Une erreur est survennue \r\n") + e.message());
                }
            }
            for (const BulkAnswer& answer : std::as_const(answers)) {
                ignored += answer.ignored;
                plan->unreadable.append(answer.unreadable);
            }
            for (const QString& refusal : std::as_const(refusals))
                message(refusal);
            if (failure)
                std::rethrow_exception(failure);
            if (unreadableAnswer)
                throw *unreadableAnswer;
        }
    } catch (const ParloError& e) {
        ui().error(Tr::tr("TCheckStatusThread.Send -- Une erreur est survenue.\r\n") + e.message());
        // The bulks that went out before the failure are reported all the same.
        Count = transmitted;
        return;
    }
    // What was claimed and not posted waits for the next run, free for any workstation.
    plan->claims->releaseAll();
    QString outcome = Tr::tr("Envoi des SMS terminé.\r\nNombre de blocs transmis : ") + QString::number(transmitted);
    if (takenOver > 0)
        outcome += QStringLiteral("\r\n") + QString::number(takenOver)
            + Tr::tr(" bloc(s) repris entre-temps par un autre poste, qui les envoie.");
    if (ignored > 0)
        outcome += QStringLiteral("\r\n") + QString::number(ignored)
            + Tr::tr(" élément(s) de réponse ignoré(s) : ils concernaient un autre bloc que celui demandé.");
    outcome += smsgateway::UnreadableStatesLine(plan->unreadable);
    if (stopped)
        outcome += stoppedLine(transmitted, total);
    if (heldBack > 0)
        outcome += QStringLiteral("\r\n")
            + QCoreApplication::translate("TCreditCheck", "%1 bloc(s) restent en attente : le solde ne les couvre pas.")
                  .arg(heldBack);
    ui().information(outcome);
    // The number of bulks the gateway accepted, not the number of documents built.
    Count = transmitted;
}

void UpdateMessagesStatus(SessionState& session, int& Count, const TaskProgress& Progress)
{
    // The command's parameters are read together, once.
    const ParametersReadOnce parameters;
    const int delay = fmt::StrToInt(param(session.Annee, "PARLO_MIN_STATUS_CHECK_DELAY", QStringLiteral("120")));
    const QDateTime now = QDateTime::currentDateTime();
    if (session.LastCheckLogTime.isValid() && session.LastCheckLogTime.secsTo(now) < delay) {
        ui().information(Tr::tr("Vous devez attendre au moins ") + QString::number(delay)
                         + Tr::tr(" secondes entre deux mises à jour du statut des SMS."));
        return;
    }
    if (session.Annee.trimmed().isEmpty())
        throw ParloError(Tr::tr("Vous devez passer l'annéée scolaire."));
    const QString statusPath = param(session.Annee, "PARLO_SMS_API_LOG_PATH", QStringLiteral("/api/bulksms/status"));
    const CommandContext context = readContext();
    // The bulks in progress that no workstation polled during the minimum delay are taken
    // for this poll, with the message ids of every row of them, in one statement: the
    // workstations and agents of the school share the follow-up, each bulk asked about by
    // one of them at a time.
    PollClaims pollClaims(SendClaims::Channel::Sms);
    QStringList bulks;
    QHash<QString, QStringList> idsOf;
    {
        // The gateway was just asked about a bulk it has just been posted (checked first): the
        // delay counts from the post as well.
        const QString inProgress = QStringLiteral("SELECT DISTINCT bulk_id FROM sms WHERE status_name IN ('C', 'S') AND ")
            + smsgateway::FollowUpWindowCondition(QString())
            + QStringLiteral(" AND (sent_at IS NULL OR sent_at <= NOW() - INTERVAL ? SECOND)");
        const QString idsOfClaim =
            QStringLiteral("SELECT JSON_ARRAYAGG(JSON_ARRAY(s.id, s.message_id) ORDER BY s.id) FROM sms s "
                           "WHERE s.bulk_id = poll_claim.bulk_id")
            + context.smsBulkIdCollate;
        QList<SendClaims::ClaimedBulk> taken;
        try {
            taken = pollClaims.takeDue(inProgress, {std::max(delay, 0)}, delay, idsOfClaim, context.pollClaimCollate);
        } catch (const DatabaseError& e) {
            forgetContextOnCollationError(e);
            throw;
        }
        QHash<QString, int> firstRow;
        for (const SendClaims::ClaimedBulk& c : std::as_const(taken)) {
            QStringList& ids = idsOf[c.bulk];
            const QJsonDocument doc = QJsonDocument::fromJson(c.read.toString().toUtf8());
            if (!doc.isArray()) {
                // Longer than the server gives one value: read on its own.
                SqlQuery q(yearDb(), QStringLiteral("SELECT id, message_id FROM sms WHERE bulk_id = :bulk ORDER BY id"));
                q.bind(QStringLiteral(":bulk"), c.bulk).exec();
                while (q.next()) {
                    if (ids.isEmpty())
                        firstRow.insert(c.bulk, q.value(0).toInt());
                    ids.append(q.value(1).toString());
                }
            } else {
                for (const QJsonValue& row : doc.array()) {
                    if (ids.isEmpty())
                        firstRow.insert(c.bulk, row.toArray().at(0).toInt());
                    ids.append(row.toArray().at(1).toString());
                }
            }
            bulks.append(c.bulk);
        }
        // In the order they were stored.
        std::stable_sort(bulks.begin(), bulks.end(),
                         [&](const QString& a, const QString& b) { return firstRow.value(a) < firstRow.value(b); });
    }
    if (bulks.isEmpty()) {
        ui().information(Tr::tr("Les statuts des messages sont à jour\r\nAucune vérification à faire."));
        Count = 0;
        return;
    }
    if (statusPath.isEmpty()) {
        pollClaims.giveBack();
        ui().error(Tr::tr("Une erreur est survenue.\r\nVous devez indiquer le chemin de l'API."));
        Count = -1;
        return;
    }
    // Each bulk is polled on its own: a bulk whose request or answer fails is reported and
    // the bulks after it are polled all the same. The answers are kept and stored together
    // once the requests are over (or stopped), in one statement.
    QList<BulkAnswer> answers;
    QStringList failures;
    bool reached = false;
    bool stopped = false;
    int polled = 0;
    const int total = static_cast<int>(bulks.size());
    // A poll of a few bulks asks them one after another on one client, whose connection to
    // the gateway is kept alive from one bulk to the next (state requests are GETs, which
    // may be repeated without harm); a bigger one asks them a group at a time, each request
    // of a group on a client of its own, all at once.
    const bool together = total > smsgateway::kPostsAtOnce;
    const int timeout = HttpTimeoutSeconds(session.Annee);
    TKolvarClient client(session.APIUserName, session.APIPassWord, timeout);
    for (int first = 0; first < total && !stopped;) {
        QStringList group;
        while (first < total && group.size() < (together ? smsgateway::kPostsAtOnce : 1)) {
            if (!ReportStep(Progress, {Tr::tr("Mise à jour du bloc %1 sur %2...").arg(first + 1).arg(total), first,
                                       total, true})) {
                stopped = true;
                break;
            }
            group.append(bulks.at(first++));
        }
        polled += static_cast<int>(group.size());
        QList<std::function<TKolvarClientResponse()>> requests;
        for (const QString& bulk : std::as_const(group)) {
            const QString url = session.APIBaseUrl + statusPath + QStringLiteral("/bulk/") + bulk;
            if (together)
                requests.append([&session, timeout, url] {
                    return TKolvarClient(session.APIUserName, session.APIPassWord, timeout).Get(url);
                });
            else
                requests.append([&client, url] { return client.Get(url); });
        }
        const QList<smsgateway::PostOutcome> outcomes = smsgateway::RequestTogether(requests);
        for (qsizetype i = 0; i < group.size(); ++i) {
            const QString& bulk = group.at(i);
            try {
                if (outcomes.at(i).failure)
                    std::rethrow_exception(outcomes.at(i).failure);
                const TKolvarClientResponse& r = outcomes.at(i).response;
                reached = true;
                if (r.Success) {
                    try {
                        const QStringList ids = idsOf.value(bulk);
                        answers.append(readAnswer(bulk, &ids, smsgateway::ParseAnswerArray(r.ResponseData), true));
                    } catch (const ParloError& e) {
                        throw ParloError(Tr::tr("Une erreur est survennue \r\n") + e.message());
                    }
                } else if (const auto error = errorMember(r)) {
                    failures.append(bulk + Tr::tr(" : erreur du serveur d'envoi : ") + *error);
                } else {
                    failures.append(bulk + QStringLiteral(" : HTTP Status = ") + statusText(r));
                }
            } catch (const ParloError& e) {
                failures.append(bulk + QStringLiteral(" : ") + e.message());
            }
        }
    }
    // Only a poll that reached the gateway counts against the minimum delay: after an
    // outage the user, or another workstation, may try again at once.
    if (reached)
        session.LastCheckLogTime = QDateTime::currentDateTime();
    else
        pollClaims.giveBack();
    // The states gathered are stored all or nothing; when they cannot be, the gateway
    // still holds them and the next poll reads them again.
    int updated = 0;
    int ignored = 0;
    QList<smsgateway::UnreadableState> unreadable;
    QString storeFailure;
    try {
        storeAnswers(context, answers, false);
        updated = static_cast<int>(answers.size());
        for (const BulkAnswer& answer : std::as_const(answers)) {
            ignored += answer.ignored;
            unreadable.append(answer.unreadable);
        }
    } catch (const ParloError& e) {
        storeFailure = e.message();
    }
    QString outcome = Tr::tr("Mise à jour du statut des SMS terminée : %1 bloc(s) mis à jour").arg(updated);
    if (!failures.isEmpty())
        outcome += Tr::tr(", %1 bloc(s) en échec :\r\n").arg(failures.size()) + failures.join(QStringLiteral("\r\n"));
    else
        outcome += QLatin1Char('.');
    if (!storeFailure.isEmpty())
        outcome += Tr::tr("\r\nLes états reçus pour %1 bloc(s) n'ont pas pu être enregistrés ; ils seront "
                          "relus auprès du serveur d'envoi à la prochaine mise à jour.\r\n")
                       .arg(answers.size())
            + storeFailure;
    if (ignored > 0)
        outcome += QStringLiteral("\r\n") + QString::number(ignored)
            + Tr::tr(" élément(s) de réponse ignoré(s) : ils concernaient un autre bloc que celui demandé.");
    outcome += smsgateway::UnreadableStatesLine(unreadable);
    if (stopped)
        outcome += Tr::tr("\r\nMise à jour arrêtée à votre demande : %1 bloc(s) mis à jour sur %2.")
                       .arg(updated)
                       .arg(total);
    if (failures.isEmpty() && storeFailure.isEmpty())
        ui().information(outcome);
    else
        ui().error(outcome);
    Count = updated;
}

void ConsulterSoldeSMS(SessionState& session)
{
    const ParametersReadOnce parameters;
    if (!loadCredentials(session)) {
        ui().error(Tr::tr("Une erreur est survenue.\r\nParamètres de connexion a l'API d'envoie des SMS on définis"));
        return;
    }
    session.APIBaseUrl = param(session.Annee, "PARLO_SMS_API_BASE_URL");
    if (session.APIBaseUrl.isEmpty()) {
        ui().information(Tr::tr(
            "Vérification du solde des SMS terminé.\r\nVous devez indiquer l'adresse du serveur de NORVEX Technologies."));
        return;
    }
    try {
        auto client = newClient(session);
        const TKolvarClientResponse r = client->Get(session.APIBaseUrl + QStringLiteral("/api/bulksms/balance"));
        const QJsonDocument doc = QJsonDocument::fromJson(r.ResponseData.toUtf8());
        if (r.Success) {
            message(Tr::tr("Votre solde indicatif est de ") + smsgateway::ReadBalanceAnswer(r.ResponseData)
                    + Tr::tr(" SMS"));
        } else if (doc.isObject()) {
            message(Tr::tr("Erreur de communication avec le serveur, les détails ci-dessous : \r\n")
                    + doc.object().value(QStringLiteral("error")).toVariant().toString());
        } else {
            message(QStringLiteral("HTTP Status = ") + statusText(r));
        }
    } catch (const ParloError& e) {
        ui().error(Tr::tr("Une erreur est survenue.\r\n") + e.message());
    }
}

} // namespace parlo
