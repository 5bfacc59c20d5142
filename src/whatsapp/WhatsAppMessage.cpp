#include "whatsapp/WhatsAppMessage.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sendclaim.h"
#include "data/sqlquery.h"
#include "data/transaction.h"
#include "sms/BatchInsert.h"
#include "sms/Schedule.h"
#include "sms/SmsCommon.h"
#include "data/UnitParametres.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QUuid>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(WhatsAppMessage)
};

// Answers that cannot be read: shown in the user's language, stored in French with the
// rows they leave uncertain.
const char* const kUnreadableState =
    QT_TRANSLATE_NOOP("WhatsAppMessage", "Réponse inattendue du serveur : l'état n° %1 de la liste est illisible.");
const char* const kUnreadableDate = QT_TRANSLATE_NOOP("WhatsAppMessage", "'%1' n'est pas une date et heure correcte");
} // namespace

namespace {

constexpr int kDefaultBulkSize = 1000;
// The channel of WhatsApp claims in send_claim.
const QString kClaimChannel = QStringLiteral("whatsapp");

QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

QVariant textValue(const QString& text) { return QVariant(text.isNull() ? QStringLiteral("") : text); }
QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

// The server's clock as the "yyyymmddhhnnsszzz" stamp of a bulk and as the stored
// date-time. Successive stamps of one save always differ, so that the message ids of two
// bulks never meet.
struct ServerStamp {
    QString stamp;
    QString dateTime;
};

ServerStamp nextStamp(const QSqlDatabase& db, const QString& previous)
{
    SqlQuery q(db, QStringLiteral("SELECT DATE_FORMAT(NOW(3), '%Y%m%d%H%i%s%f'), DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s')"));
    q.exec();
    ServerStamp s;
    if (q.next()) {
        s.stamp = q.value(0).toString().left(17);
        s.dateTime = q.value(1).toString();
    }
    if (!previous.isEmpty() && s.stamp <= previous) {
        const QString format = QStringLiteral("yyyyMMddHHmmsszzz");
        QDateTime last = QDateTime::fromString(previous, format);
        last.setTimeSpec(Qt::UTC); // plain arithmetic, no daylight-saving gap
        s.stamp = last.addMSecs(1).toString(format);
    }
    return s;
}

// For each message, whether a stored row already has its occasion and number: the test of
// AlreadyExists made for the whole batch, before the save, to spare its work (the unique
// key of whatsapp_message decides at the insert).
std::vector<bool> alreadyStored(const QString& Annee, const QSqlDatabase& db, const TWhatsAppMessageList& messages,
                                const sms::StatementLimits& limits)
{
    std::vector<bool> found(static_cast<std::size_t>(messages.size()), false);
    if (messages.isEmpty())
        return found;
    const QString table = whatsapp::MessageTable(Annee);

    // A generation has one occasion; when no stored row has it, no look-up is needed.
    QStringList occasions;
    {
        QSet<QString> seen;
        for (const auto& m : messages) {
            if (!seen.contains(m->GetOccasionRef())) {
                seen.insert(m->GetOccasionRef());
                occasions.append(m->GetOccasionRef());
            }
        }
    }
    if (occasions.size() <= 500) {
        SqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE occasion_ref IN (")
                  + QStringLiteral("?, ").repeated(occasions.size() - 1) + QStringLiteral("?) LIMIT 1"));
        for (const QString& o : std::as_const(occasions))
            q.addBind(textValue(o));
        q.exec();
        if (!q.next())
            return found;
    }

    // The keys are sent as a table of values joined with the stored rows in the columns'
    // own collations: no temporary table, so no CREATE TEMPORARY TABLES privilege needed.
    const QString schema = YearDatabaseName(Annee);
    const QString collateOccasion = sms::CollateAs(db, schema, QStringLiteral("whatsapp_message"), QStringLiteral("occasion_ref"));
    const QString collateTo = sms::CollateAs(db, schema, QStringLiteral("whatsapp_message"), QStringLiteral("to"));
    const qsizetype perStatement = sms::ValuesTableRows(3, limits);
    for (qsizetype first = 0; first < messages.size(); first += perStatement) {
        const qsizetype last = std::min<qsizetype>(messages.size(), first + perStatement);
        SqlQuery q(db);
        q.prepare(QStringLiteral("SELECT DISTINCT k.i FROM (")
                  + sms::ValuesTable({QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("t")}, last - first,
                                     {QStringLiteral("SIGNED")})
                  + QStringLiteral(") k INNER JOIN ") + table + QStringLiteral(" w ON w.occasion_ref = k.o")
                  + collateOccasion + QStringLiteral(" AND w.`to` = k.t") + collateTo);
        for (qsizetype i = first; i < last; ++i) {
            q.addBind(QVariant(static_cast<qlonglong>(i)));
            q.addBind(textValue(messages[i]->GetOccasionRef()));
            q.addBind(textValue(messages[i]->GetRecipient()));
        }
        q.exec();
        while (q.next()) {
            const qlonglong i = q.value(0).toLongLong();
            if (i >= 0 && i < static_cast<qlonglong>(found.size()))
                found[static_cast<std::size_t>(i)] = true;
        }
    }
    return found;
}

using RowUpdate = TWhatsAppRowUpdate;

// The updates to write, by position: those whose message is of the bulk (in ofBulk), a
// later element for the same message overriding an earlier one as successive updates
// would. The others are left out and counted in ignored.
QList<qsizetype> keptUpdates(const QSet<QString>& ofBulk, const QList<RowUpdate>& updates, int& ignored)
{
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < updates.size(); ++i)
        last.insert(updates[i].externalId, i);
    ignored = 0;
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < updates.size(); ++i) {
        if (!ofBulk.contains(updates[i].externalId))
            ++ignored;
        else if (last.value(updates[i].externalId) == i)
            kept.append(i);
    }
    return kept;
}

// Rows of new values per UPDATE statement.
qsizetype updatesPerStatement() { return sms::ValuesTableRows(6, sms::StatementLimits{}); }

// Claims, for the token, those of Candidates that no stored row carries and no other send
// holds, in one statement; returns the rows the server reports as affected: 1 for a new
// claim, 2 for one the token held already, 0 for one left to another send or an id in use.
int claimNewBulkIds(const QString& Annee, const QStringList& Candidates, const QString& ClaimChannel,
                    const QString& ClaimToken)
{
    if (Candidates.isEmpty())
        return 0;
    const QString one = QStringLiteral("SELECT ?, ?, ?, UTC_TIMESTAMP(), 0 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ")
        + whatsapp::MessageTable(Annee) + QStringLiteral(" x WHERE x.bulk_id = ?)");
    QStringList parts;
    for (qsizetype i = 0; i < Candidates.size(); ++i)
        parts.append(one);
    // A claim another send holds is a duplicate key, left as it is (one of the token's own
    // is renewed); a cluster may refuse one of two claims made at once on two nodes (1213):
    // made again, it meets the other's committed row.
    int claimed = 0;
    const auto claim = [&] {
        SqlQuery q(yearDb());
        q.prepare(QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc, renewals) ")
                  + parts.join(QStringLiteral(" UNION ALL "))
                  + QStringLiteral(" ON DUPLICATE KEY UPDATE renewals = IF(token = VALUES(token), renewals + 1, "
                                   "renewals)"));
        for (const QString& candidate : Candidates) {
            q.addBind(ClaimChannel);
            q.addBind(textValue(candidate));
            q.addBind(ClaimToken);
            q.addBind(textValue(candidate));
        }
        q.exec();
        claimed = q.numRowsAffected();
    };
    // Inside a transaction, a conflict runs the whole transaction again.
    if (TMainDataModule::current().InTransaction())
        claim();
    else
        RetryOnDeadlock(claim, 3);
    return claimed;
}

// Writes the kept updates to the rows of one bulk. The new values are sent as a table of
// values joined with the bulk's stored rows in the column's own collation (collate; no
// temporary table, so no CREATE TEMPORARY TABLES privilege needed), one statement per
// chunk of updatesPerStatement() rows, in the caller's transaction when there are several.
// A bulk of equal size gives the same statement text, so that a prepared statement serves
// again.
// The bulk ids a send answer may give its messages: the posted bulk's own, or a new id of
// the gateway that no other bulk carries. An answer naming another bulk, or none, leaves
// the messages in the posted bulk, where the polls will find them. The database decides:
// the new ids are claimed for Token (see claimNewBulkIds), and those it holds are taken.
QHash<QString, QString> acceptedBulkIds(const QSqlDatabase& db, const QString& Annee, const QString& BulkId,
                                        const QList<RowUpdate>& updates, const QList<qsizetype>& kept,
                                        const QString& Token)
{
    QStringList candidates;
    for (const qsizetype k : kept) {
        const QString& given = updates[k].bulkId;
        if (!given.isEmpty() && given != BulkId && !candidates.contains(given))
            candidates.append(given);
    }
    QSet<QString> taken;
    if (!candidates.isEmpty() && claimNewBulkIds(Annee, candidates, kClaimChannel, Token) > 0) {
        SqlQuery q(db, QStringLiteral("SELECT bulk_id FROM send_claim WHERE channel = :channel AND token = :token"));
        q.bind(QStringLiteral(":channel"), kClaimChannel).bind(QStringLiteral(":token"), Token).exec();
        while (q.next())
            taken.insert(q.value(0).toString());
    }
    QHash<QString, QString> accepted;
    for (const qsizetype k : kept) {
        const QString& given = updates[k].bulkId;
        accepted.insert(given, taken.contains(given) ? given : BulkId);
    }
    return accepted;
}

void writeUpdates(const QString& Annee, const QString& BulkId, const QList<RowUpdate>& updates,
                  const QList<qsizetype>& kept, bool sendAnswer, const QString& collate, const QString& token)
{
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    // A status answer about messages whose send was uncertain tells that they were sent.
    const QString set = sendAnswer
        ? QStringLiteral("w.bulk_id = t.b, w.msg_status = t.s, w.errormessage = t.m, w.sent_at = NOW()")
        : QStringLiteral("w.msg_status = t.s, w.errormessage = t.m, w.done_at = COALESCE(t.d, NOW()), "
                         "w.sent_at = COALESCE(w.sent_at, NOW())");
    const QHash<QString, QString> bulkIds =
        sendAnswer ? acceptedBulkIds(db, Annee, BulkId, updates, kept, token) : QHash<QString, QString>();
    const QStringList columns{QStringLiteral("e"), QStringLiteral("b"), QStringLiteral("s"), QStringLiteral("m"),
                              QStringLiteral("d")};
    const qsizetype perStatement = updatesPerStatement();
    for (qsizetype first = 0; first < kept.size(); first += perStatement) {
        const qsizetype end = std::min<qsizetype>(kept.size(), first + perStatement);
        SqlQuery update(db, QStringLiteral("UPDATE ") + whatsapp::MessageTable(Annee) + QStringLiteral(" w INNER JOIN (")
                                + sms::ValuesTable(columns, end - first) + QStringLiteral(") t ON w.external_msg_id = t.e")
                                + collate + QStringLiteral(" SET ") + set + QStringLiteral(" WHERE w.bulk_id = ?"));
        SqlQuery& raw = update;
        for (qsizetype n = first; n < end; ++n) {
            const RowUpdate& u = updates[kept[n]];
            raw.addBind(textValue(u.externalId));
            raw.addBind(textValue(sendAnswer ? bulkIds.value(u.bulkId, BulkId) : u.bulkId));
            raw.addBind(textValue(u.status));
            raw.addBind(textValue(u.error));
            raw.addBind(u.doneAt.isValid() ? QVariant(u.doneAt) : QVariant(QMetaType(QMetaType::QDateTime)));
        }
        raw.addBind(textValue(BulkId));
        update.exec();
    }
}

// The collation of whatsapp_message.external_msg_id as " COLLATE <name>".
QString externalIdCollation(const QString& Annee)
{
    return sms::CollateAs(TMainDataModule::current().YearSQLConnection(), YearDatabaseName(Annee),
                          QStringLiteral("whatsapp_message"), QStringLiteral("external_msg_id"));
}

// Applies the updates keyed by external_msg_id to the rows of one bulk, inside the
// caller's transaction; an update whose message is not of that bulk is left out and
// counted.
int applyUpdates(const QString& Annee, const QString& BulkId, const QList<RowUpdate>& updates, bool sendAnswer,
                 const QString& token = QString())
{
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    QSet<QString> ofBulk;
    {
        SqlQuery q(db, QStringLiteral("SELECT external_msg_id FROM ") + whatsapp::MessageTable(Annee)
                           + QStringLiteral(" WHERE bulk_id = :bulk"));
        q.bind(QStringLiteral(":bulk"), textValue(BulkId)).exec();
        while (q.next())
            ofBulk.insert(q.value(0).toString());
    }
    int ignored = 0;
    const QList<qsizetype> kept = keptUpdates(ofBulk, updates, ignored);
    if (!kept.isEmpty())
        writeUpdates(Annee, BulkId, updates, kept, sendAnswer, externalIdCollation(Annee), token);
    return ignored;
}

QString paramsMember(const QString& stored);

// The message object of one row in a send request body.
QString messageObject(const QString& to, const QString& externalId, const QString& templateName, const QString& params)
{
    return QStringLiteral("{\"to\":") + whatsapp::JsonString(to) + QStringLiteral(", \"externalmsg_id\":")
        + whatsapp::JsonString(externalId) + QStringLiteral(", \"templateName\":") + whatsapp::JsonString(templateName)
        + QStringLiteral(", \"templateParams\":") + paramsMember(params) + QLatin1Char('}');
}

QString bulkDocument(const QString& bulkId, const QString& reference, const QStringList& messages)
{
    return QStringLiteral("{\"bulkID\":") + whatsapp::JsonString(bulkId) + QStringLiteral(",\"endAccountRef\":")
        + whatsapp::JsonString(reference) + QStringLiteral(",\"messages\":[") + messages.join(QLatin1Char(','))
        + QStringLiteral("]}");
}

// The stored parameter array as it stands when it is a JSON array; otherwise (a row
// written by hand or by an older program) its text as the one parameter, so that the
// document stays valid JSON.
QString paramsMember(const QString& stored)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && doc.isArray())
        return stored;
    return QLatin1Char('[') + whatsapp::JsonString(stored) + QLatin1Char(']');
}

} // namespace

namespace whatsapp {

QString JsonString(const QString& value)
{
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString MessageTable(const QString& Annee) { return YearTable(Annee.trimmed(), QStringLiteral("whatsapp_message")); }
QString TemplateTable(const QString& Annee) { return YearTable(Annee.trimmed(), QStringLiteral("whatsapp_template")); }

} // namespace whatsapp

TWhatsAppMessage::TWhatsAppMessage(int IdTypeSMS, const QString& MatEleve, int ContactID, const QString& Recipient,
                                   const QString& TemplateName, const QString& TemplateParams,
                                   const QString& OccasionRef)
    : m_idTypeSMS(IdTypeSMS), m_matEleve(MatEleve), m_contactID(ContactID), m_recipient(Recipient),
      m_templateName(TemplateName), m_templateParams(TemplateParams), m_occasionRef(OccasionRef)
{
}

bool TWhatsAppMessage::AlreadyExists(const QString& Annee, const QString& OccasionRef, const QString& Recipient)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(yearDb(), QStringLiteral("SELECT 1 FROM ") + whatsapp::MessageTable(Annee)
                             + QStringLiteral(" WHERE occasion_ref = :occasion AND `to` = :to LIMIT 1"));
    q.bind(QStringLiteral(":occasion"), textValue(OccasionRef)).bind(QStringLiteral(":to"), textValue(Recipient)).exec();
    return q.next();
}

QString GetUniqWhatsAppBulkId(const QString& Annee, const QString& stamp)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(yearDb(), QStringLiteral("SELECT COUNT(*) FROM ") + whatsapp::MessageTable(Annee)
                             + QStringLiteral(" WHERE bulk_id = :bulk"));
    while (true) {
        const QString candidate = QStringLiteral("WA-BULK-") + stamp
            + QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000), 3, 10, QLatin1Char('0'));
        q.bind(QStringLiteral(":bulk"), candidate).exec();
        if (q.next() && q.value(0).toLongLong() == 0)
            return candidate;
    }
}

int TWhatsAppMessage::SaveAll(const QString& Annee, const TWhatsAppMessageList& ListeMessages, int MaxMessagesPerBulk,
                              QStringList* CreatedBulkIds)
{
    sms::CheckAnneeIndiquee(Annee);
    const QString annee = Annee.trimmed();
    const int bulkSize = MaxMessagesPerBulk >= 1 ? MaxMessagesPerBulk : kDefaultBulkSize;
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase db = dm.YearSQLConnection();
    for (const auto& m : ListeMessages) {
        if (!m)
            throw ParloError(Tr::tr("Un message WhatsApp de la liste est vide."));
    }
    if (ListeMessages.isEmpty())
        return 0;

    const sms::StatementLimits limits = sms::ServerStatementLimits(db);

    // The first message of each (occasion, number) of the list holds the key
    // (cle_occasion = 1); the later ones to the same number (brothers and sisters, when the
    // generation allows duplicates) follow it: stored when it is, left out when the key
    // turns out to be held by another save.
    std::vector<qsizetype> holderOf(static_cast<std::size_t>(ListeMessages.size()), -1);
    {
        QHash<QString, qsizetype> firsts;
        for (qsizetype i = 0; i < ListeMessages.size(); ++i) {
            const QString key = ListeMessages[i]->GetOccasionRef() + QLatin1Char('\x1f') + ListeMessages[i]->GetRecipient();
            holderOf[static_cast<std::size_t>(i)] = firsts.value(key, i);
            if (!firsts.contains(key))
                firsts.insert(key, i);
        }
    }

    struct Assigned {
        qsizetype index;
        QString bulkId;
        QString externalId;
    };
    std::vector<Assigned> kept;
    QStringList bulks;
    int count = 0;
    // The database decides: the key holders go in with a plain INSERT, so that a key
    // another workstation stored meanwhile, or an id it drew in the same millisecond
    // (external_msg_id is unique), fails the whole transaction with 1062. The save then
    // runs again: the keys stored meanwhile are read again and left out, and new ids are
    // drawn. Every row of a committed save is therefore ours; reading rows back could not
    // tell ours from those of a save that drew the same ids for the same keys. Nothing
    // here rests on a lock.
    constexpr int kAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        const std::vector<bool> stored = alreadyStored(annee, db, ListeMessages, limits);
        // Bulks of bulkSize messages in list order, each with its own stamp and bulk id; a
        // message's id is its position within its bulk.
        std::vector<Assigned> rows;
        QStringList drawnBulks;
        ServerStamp stamp;
        QString createdAt;
        QString bulkId;
        int position = 0;
        for (qsizetype i = 0; i < ListeMessages.size(); ++i) {
            if (stored[static_cast<std::size_t>(holderOf[static_cast<std::size_t>(i)])])
                continue;
            if (position % bulkSize == 0) {
                stamp = nextStamp(db, stamp.stamp);
                if (createdAt.isEmpty())
                    createdAt = stamp.dateTime;
                bulkId = GetUniqWhatsAppBulkId(annee, stamp.stamp);
                drawnBulks.append(bulkId);
            }
            rows.push_back({i, bulkId,
                            QStringLiteral("WA-MSG-") + stamp.stamp + QLatin1Char('-')
                                + QStringLiteral("%1").arg(position % bulkSize, 4, 10, QLatin1Char('0'))});
            ++position;
        }
        if (rows.empty())
            return 0;

        // A batch scheduled for later waits until then, for every send.
        const QVariant notBefore = schedule::StoredNotBefore();
        auto values = [&](const Assigned& r, bool holder, QVariantList& out) {
            const TWhatsAppMessage& m = *ListeMessages[r.index];
            const bool student = !m.GetMatEleve().isEmpty();
            out << (m.GetIdTypeSMS() >= 1 ? QVariant(m.GetIdTypeSMS()) : nullInt())
                << (student ? textValue(m.GetMatEleve()) : nullText())
                << (student ? nullInt() : QVariant(m.GetContactID())) << textValue(m.GetRecipient())
                << textValue(m.GetTemplateName()) << textValue(m.GetTemplateParams()) << textValue(m.GetOccasionRef())
                << QVariant(r.bulkId) << QVariant(r.externalId) << QVariant(QStringLiteral("W")) << QVariant(createdAt)
                << (holder ? QVariant(1) : nullInt()) << notBefore;
        };
        const QStringList columns{QStringLiteral("id_type_sms"), QStringLiteral("mat_eleve"), QStringLiteral("contact_id"),
                                  QStringLiteral("to"), QStringLiteral("template_name"), QStringLiteral("template_params"),
                                  QStringLiteral("occasion_ref"), QStringLiteral("bulk_id"), QStringLiteral("external_msg_id"),
                                  QStringLiteral("msg_status"), QStringLiteral("created_at"), QStringLiteral("cle_occasion"),
                                  QStringLiteral("not_before")};
        try {
            // The whole transaction runs again when the server (or a Galera cluster at
            // commit) answers 1213.
            RetryOnDeadlock([&] {
                kept.clear();
                TransactionGuard transaction(dm);
                QVariantList holders;
                QVariantList followers;
                for (const Assigned& r : rows) {
                    values(r, holderOf[static_cast<std::size_t>(r.index)] == r.index,
                           holderOf[static_cast<std::size_t>(r.index)] == r.index ? holders : followers);
                    kept.push_back(r);
                }
                sms::InsertRows(db, whatsapp::MessageTable(annee), columns, holders, limits);
                sms::InsertRows(db, whatsapp::MessageTable(annee), columns, followers, limits);
                transaction.commit();
            });
        } catch (const DatabaseError& e) {
            // A key stored meanwhile by another workstation, or an id it drew in the same
            // millisecond.
            if (e.nativeCode() != QLatin1String("1062") || attempt >= kAttempts)
                throw;
            dm.RollbackTransaction();
            continue;
        }
        for (const QString& b : std::as_const(drawnBulks)) {
            const bool used = std::any_of(kept.begin(), kept.end(), [&](const Assigned& r) { return r.bulkId == b; });
            if (used)
                bulks.append(b);
        }
        break;
    }
    if (kept.empty())
        return 0;

    // Only a stored batch hands out its ids.
    for (const Assigned& r : kept) {
        ListeMessages[r.index]->m_bulkId = r.bulkId;
        ListeMessages[r.index]->m_externalMsgId = r.externalId;
        ++count;
    }
    if (CreatedBulkIds) {
        for (const QString& b : std::as_const(bulks))
            if (!CreatedBulkIds->contains(b))
                CreatedBulkIds->append(b);
    }
    return count;
}

QStringList TWhatsAppMessage::BuildJsonBulkMessages(const QString& Annee, const QStringList* BulkIds)
{
    sms::CheckAnneePassee(Annee);
    const QString annee = Annee.trimmed();
    const QString reference = TParametre::GetParamValueText(annee, QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QString());
    const QString table = whatsapp::MessageTable(annee);
    const QSqlDatabase db = yearDb();

    const QStringList bulks = BulkIds ? *BulkIds : GetWaitingBulkIds(annee);

    QStringList documents;
    SqlQuery q(db, QStringLiteral("SELECT `to`, template_name, template_params, external_msg_id FROM ") + table
                       + QStringLiteral(" WHERE bulk_id = :bulk AND msg_status = 'W' ORDER BY id"));
    for (const QString& bulk : std::as_const(bulks)) {
        q.bind(QStringLiteral(":bulk"), textValue(bulk)).exec();
        QStringList messages;
        while (q.next())
            messages.append(messageObject(q.text(QStringLiteral("to")), q.text(QStringLiteral("external_msg_id")),
                                          q.text(QStringLiteral("template_name")),
                                          q.text(QStringLiteral("template_params"))));
        if (!messages.isEmpty())
            documents.append(bulkDocument(bulk, reference, messages));
    }
    return documents;
}

QStringList TWhatsAppMessage::GetWaitingBulkIds(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(yearDb(), QStringLiteral("SELECT DISTINCT bulk_id FROM ") + whatsapp::MessageTable(Annee.trimmed())
                             + QStringLiteral(" WHERE msg_status = 'W' AND bulk_id IS NOT NULL AND ")
                             + schedule::DueCondition(QString()));
    q.exec();
    QStringList bulks;
    while (q.next())
        bulks.append(q.value(0).toString());
    return bulks;
}

QList<TWhatsAppRowUpdate> ReadWhatsAppSendAnswer(const QJsonArray& ResponseArray)
{
    QList<TWhatsAppRowUpdate> updates;
    updates.reserve(ResponseArray.size());
    for (const QJsonValue& v : ResponseArray) {
        const QJsonObject o = v.toObject();
        updates.append({GetJsonText(o, QStringLiteral("externalmsg_id")), GetJsonText(o, QStringLiteral("bulkId")),
                        GetJsonText(o, QStringLiteral("msg_status")), GetJsonText(o, QStringLiteral("errormessage")),
                        QDateTime()});
    }
    return updates;
}

int TWhatsAppMessage::ApplySendResponse(const QString& Annee, const QString& BulkId, const QJsonArray& ResponseArray)
{
    sms::CheckAnneePassee(Annee);
    const QList<TWhatsAppRowUpdate> updates = ReadWhatsAppSendAnswer(ResponseArray);
    // Another workstation may be storing answers of the same rows, or a cluster may refuse
    // the commit: the whole answer is stored again. The new bulk ids it claimed are given
    // up once its messages carry them.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    int ignored = 0;
    RunTransaction(TMainDataModule::current(),
                   [&] { ignored = applyUpdates(Annee.trimmed(), BulkId, updates, true, token); });
    try {
        ExecSql(yearDb(), QStringLiteral("DELETE FROM send_claim WHERE channel = :channel AND token = :token"),
                {{QStringLiteral(":channel"), kClaimChannel}, {QStringLiteral(":token"), token}});
    } catch (const DatabaseError&) {
        // Left to become stale; an id the messages carry is no new id for anyone meanwhile.
    }
    return ignored;
}

QStringList TWhatsAppMessage::GetNotCompletedBulkId(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    // Created at most 15 calendar days before or after today, written so that the index
    // on (msg_status, created_at) serves it.
    SqlQuery q(yearDb(), QStringLiteral("SELECT DISTINCT bulk_id FROM ") + whatsapp::MessageTable(Annee)
                             + QStringLiteral(" WHERE bulk_id IS NOT NULL AND bulk_id <> '' AND msg_status IN ('C', 'S') "
                                              "AND created_at >= CURDATE() - INTERVAL 15 DAY "
                                              "AND created_at < CURDATE() + INTERVAL 16 DAY"));
    q.exec();
    QStringList result;
    while (q.next())
        result.append(q.value(0).toString());
    return result;
}

QList<TWhatsAppRowUpdate> ReadWhatsAppStatusAnswer(const QJsonArray& ResponseArray)
{
    QList<TWhatsAppRowUpdate> updates;
    updates.reserve(ResponseArray.size());
    for (qsizetype i = 0; i < ResponseArray.size(); ++i) {
        const QJsonValue v = ResponseArray.at(i);
        // A state of another shape, or with a list or an object where a text is expected,
        // would store a wrong state: the whole answer is refused.
        bool readable = v.isObject();
        for (const char* member : {"externalmsg_id", "msg_status", "errormessage", "statusdate"}) {
            const QJsonValue m = v.toObject().value(QLatin1String(member));
            readable = readable && !m.isArray() && !m.isObject();
        }
        if (!readable)
            throw WhatsAppAnswerError(Tr::tr(kUnreadableState).arg(i + 1),
                                      QString::fromUtf8(kUnreadableState).arg(i + 1));
        const QJsonObject o = v.toObject();
        const QString date = GetJsonText(o, QStringLiteral("statusdate"));
        // A date that cannot be read (too short, zero fields) is no date: the server's clock.
        const QDateTime doneAt = date.isEmpty() ? QDateTime() : ParseWhatsAppDateTime(date);
        updates.append({GetJsonText(o, QStringLiteral("externalmsg_id")), QString(),
                        GetJsonText(o, QStringLiteral("msg_status")), GetJsonText(o, QStringLiteral("errormessage")),
                        doneAt});
    }
    return updates;
}

int TWhatsAppMessage::ApplyStatusResponse(const QString& Annee, const QString& BulkId, const QJsonArray& ResponseArray)
{
    sms::CheckAnneePassee(Annee);
    const QList<TWhatsAppRowUpdate> updates = ReadWhatsAppStatusAnswer(ResponseArray);
    int ignored = 0;
    RunTransaction(TMainDataModule::current(),
                   [&] { ignored = applyUpdates(Annee.trimmed(), BulkId, updates, false); });
    return ignored;
}

QDateTime ParseWhatsAppDateTime(const QString& text)
{
    if (text.size() < 19)
        return QDateTime();
    auto field = [&](int from, int length) {
        bool ok = false;
        const int value = text.mid(from - 1, length).toInt(&ok);
        return ok ? value : 0;
    };
    const int year = field(1, 4), month = field(6, 2), day = field(9, 2);
    const int hour = field(12, 2), minute = field(15, 2), second = field(18, 2);
    if (year == 0 || month == 0 || day == 0)
        return QDateTime();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        throw WhatsAppDateError(Tr::tr(kUnreadableDate).arg(text), QString::fromUtf8(kUnreadableDate).arg(text));
    return QDateTime(date, time);
}

QString GetJsonText(const QJsonObject& object, const QString& key)
{
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull())
        return QString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isString())
        return v.toString();
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

int GetJsonInt(const QJsonObject& object, const QString& key, int Default)
{
    bool ok = false;
    const int value = GetJsonText(object, key).trimmed().toInt(&ok);
    return ok ? value : Default;
}

namespace {

// An id list spliced into SQL: decimal numbers only.
QString idList(const QList<qlonglong>& Ids)
{
    QStringList parts;
    parts.reserve(Ids.size());
    for (const qlonglong id : Ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

QList<qlonglong> readIds(SqlQuery& q)
{
    QList<qlonglong> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

} // namespace

void TWhatsAppMessage::ReturnToWaiting(const QString& Annee, const QList<qlonglong>& Ids)
{
    sms::CheckAnneePassee(Annee);
    if (Ids.isEmpty())
        return;
    ExecSql(yearDb(), QStringLiteral("UPDATE ") + whatsapp::MessageTable(Annee.trimmed())
                          + QStringLiteral(" SET msg_status = 'W' WHERE id IN (") + idList(Ids)
                          + QStringLiteral(") AND msg_status = 'U'"));
}

void TWhatsAppMessage::NoteUnknown(const QString& Annee, const QList<qlonglong>& Ids, const QString& Reason)
{
    sms::CheckAnneePassee(Annee);
    if (Ids.isEmpty())
        return;
    ExecSql(yearDb(),
            QStringLiteral("UPDATE ") + whatsapp::MessageTable(Annee.trimmed())
                + QStringLiteral(" SET errormessage = :reason WHERE id IN (") + idList(Ids)
                + QStringLiteral(") AND msg_status = 'U'"),
            {{QStringLiteral(":reason"), textValue(Reason)}});
}

int TWhatsAppMessage::CountInBulks(const QString& Annee, const QStringList& BulkIds, const QString& Status)
{
    sms::CheckAnneePassee(Annee);
    int count = 0;
    SqlQuery q(yearDb(), QStringLiteral("SELECT COUNT(*) FROM ") + whatsapp::MessageTable(Annee.trimmed())
                             + QStringLiteral(" WHERE bulk_id = :bulk AND msg_status = :status"));
    for (const QString& bulk : BulkIds) {
        q.bind(QStringLiteral(":bulk"), textValue(bulk)).bind(QStringLiteral(":status"), textValue(Status)).exec();
        if (q.next())
            count += q.value(0).toInt();
    }
    return count;
}

QStringList TWhatsAppMessage::ReleaseUnknownForResend(const QString& Annee, const QList<qlonglong>& Ids, int* Released)
{
    sms::CheckAnneePassee(Annee);
    if (Released)
        *Released = 0;
    if (Ids.isEmpty())
        return {};
    const QString table = whatsapp::MessageTable(Annee.trimmed());
    const QSqlDatabase db = yearDb();
    const int released = ExecSql(db, QStringLiteral("UPDATE ") + table
                                         + QStringLiteral(" SET msg_status = 'W', errormessage = NULL WHERE id IN (")
                                         + idList(Ids) + QStringLiteral(") AND msg_status = 'U'"));
    if (Released)
        *Released = released;
    SqlQuery q(db, QStringLiteral("SELECT DISTINCT bulk_id FROM ") + table + QStringLiteral(" WHERE id IN (")
                       + idList(Ids) + QStringLiteral(") AND msg_status = 'W' AND bulk_id IS NOT NULL"));
    q.exec();
    QStringList bulks;
    while (q.next())
        bulks.append(q.value(0).toString());
    return bulks;
}

namespace whatsapp {

namespace {

// A row's claim in a join with send_claim c: the claim of the row's bulk made under the
// token. The bulk ids are compared byte for byte (a claim holds the id as read from the
// rows), whatever collation the school gave each table.
const QString kClaimOfRow = QStringLiteral(
    "c.channel = ? AND c.token = ? AND c.bulk_id = CONVERT(w.bulk_id USING utf8mb4) COLLATE utf8mb4_bin");

} // namespace

void ClaimWaitingBulks(const QString& Annee, const QStringList* BulkIds, const QString& ClaimChannel,
                       const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    if (TMainDataModule::current().InTransaction())
        throw ParloError(QStringLiteral("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    QStringList wanted = BulkIds ? *BulkIds : QStringList();
    wanted.removeDuplicates();
    if (BulkIds && wanted.isEmpty())
        return;
    // The bulks having a waiting row, each claimed as SendClaims::claimAll does: a free bulk
    // gets a new row; a stale claim is taken over by the same statement (the assignments
    // run left to right: the token changes only when the old time is stale, and the time
    // follows the token). The rows go in sorted, so that two workstations claiming
    // overlapping bulks lock them in the same order; a cluster may still refuse one of two
    // claims made at once (1213): it is simply made again.
    // Rows scheduled for later are not claimed before their time.
    const QString waiting = QStringLiteral("w.msg_status = 'W' AND w.bulk_id IS NOT NULL AND ")
        + schedule::DueCondition(QStringLiteral("w"));
    constexpr qsizetype kPerStatement = 1000;
    for (qsizetype first = 0; first < std::max<qsizetype>(wanted.size(), 1); first += kPerStatement) {
        const qsizetype count = std::min<qsizetype>(kPerStatement, wanted.size() - first);
        QString sql = QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc, renewals) "
                                     "SELECT ?, w.bulk_id, ?, UTC_TIMESTAMP(), 0 FROM ")
            + MessageTable(Annee) + QStringLiteral(" w WHERE ") + waiting;
        if (BulkIds)
            sql += QStringLiteral(" AND w.bulk_id IN (") + QStringLiteral("?, ").repeated(count - 1) + QStringLiteral("?)");
        sql += QStringLiteral(" GROUP BY w.bulk_id ORDER BY w.bulk_id ON DUPLICATE KEY UPDATE "
                              "renewals = IF(claimed_utc < UTC_TIMESTAMP() - INTERVAL ? SECOND, renewals + 1, renewals), "
                              "token = IF(claimed_utc < UTC_TIMESTAMP() - INTERVAL ? SECOND, VALUES(token), token), "
                              "claimed_utc = IF(token = VALUES(token), UTC_TIMESTAMP(), claimed_utc)");
        RetryOnDeadlock(
            [&] {
                SqlQuery q(yearDb());
                q.prepare(sql);
                q.addBind(ClaimChannel);
                q.addBind(ClaimToken);
                if (BulkIds)
                    for (qsizetype i = first; i < first + count; ++i)
                        q.addBind(textValue(wanted.at(i)));
                q.addBind(SendClaims::StaleSeconds);
                q.addBind(SendClaims::StaleSeconds);
                q.exec();
            },
            3);
        if (!BulkIds)
            break;
    }
}

QList<BulkPost> ReadClaimedPosts(const QString& Annee, const QStringList* BulkIds, const QString& ClaimChannel,
                                 const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(yearDb());
    q.prepare(QStringLiteral("SELECT w.id, w.bulk_id, w.`to`, w.template_name, w.template_params, w.external_msg_id FROM ")
              + MessageTable(Annee) + QStringLiteral(" w JOIN send_claim c ON ") + kClaimOfRow
              + QStringLiteral(" WHERE w.msg_status = 'W' AND ") + schedule::DueCondition(QStringLiteral("w"))
              + QStringLiteral(" ORDER BY w.id"));
    q.addBind(ClaimChannel);
    q.addBind(ClaimToken);
    q.exec();
    QHash<QString, BulkPost> byBulk;
    QStringList order;
    while (q.next()) {
        const QString bulk = q.text(QStringLiteral("bulk_id"));
        auto it = byBulk.find(bulk);
        if (it == byBulk.end()) {
            it = byBulk.insert(bulk, BulkPost{bulk, {}, {}, {}});
            order.append(bulk);
        }
        it->ids.append(q.value(0).toLongLong());
        it->externalIds.append(q.text(QStringLiteral("external_msg_id")));
        it->messages.append(messageObject(q.text(QStringLiteral("to")), q.text(QStringLiteral("external_msg_id")),
                                          q.text(QStringLiteral("template_name")),
                                          q.text(QStringLiteral("template_params"))));
    }
    if (BulkIds) {
        // The given order; a bulk the token holds that was not asked for is not posted.
        QStringList given = *BulkIds;
        given.removeDuplicates();
        order = given;
    }
    QList<BulkPost> posts;
    for (const QString& bulk : std::as_const(order)) {
        const auto it = byBulk.constFind(bulk);
        if (it != byBulk.constEnd())
            posts.append(it.value());
    }
    return posts;
}

QList<BulkPost> TakeForPosts(const QString& Annee, const QList<BulkPost>& Posts, const QString& ClaimChannel,
                             const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    QList<qlonglong> ids;
    for (const BulkPost& post : Posts)
        ids.append(post.ids);
    if (ids.isEmpty())
        return {};
    if (TMainDataModule::current().InTransaction())
        throw ParloError(Tr::tr("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    const QString table = MessageTable(Annee);
    const QSqlDatabase db = yearDb();
    // One statement, committed at once: the rows leave "W" only while their bulk's claim
    // is still this workstation's, and the claims' time is renewed with them. From here on
    // the rows are never sent automatically again, whatever happens to this workstation.
    int moved = 0;
    RetryOnDeadlock(
        [&] {
            SqlQuery take(db);
            take.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" w JOIN send_claim c ON ") + kClaimOfRow
                         + QStringLiteral(" SET w.msg_status = 'U', c.claimed_utc = UTC_TIMESTAMP(), "
                                          "c.renewals = c.renewals + 1 WHERE w.msg_status = 'W' AND ")
                         + schedule::DueCondition(QStringLiteral("w")) + QStringLiteral(" AND w.id IN (")
                         + idList(ids) + QLatin1Char(')'));
            take.addBind(ClaimChannel);
            take.addBind(ClaimToken);
            take.exec();
            moved = take.numRowsAffected();
        },
        3);
    // Each claim's row counts for one.
    if (moved == ids.size() + Posts.size())
        return Posts;
    if (moved <= 0)
        return {};
    // A claim taken over meanwhile, or rows deleted: under the claims no other send moves
    // these rows, so those now uncertain are the ones moved above.
    SqlQuery taken(db, QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE id IN (") + idList(ids)
                           + QStringLiteral(") AND msg_status = 'U'"));
    taken.exec();
    const QList<qlonglong> movedIds = readIds(taken);
    const QSet<qlonglong> isMoved(movedIds.cbegin(), movedIds.cend());
    QList<BulkPost> result;
    for (const BulkPost& post : Posts) {
        BulkPost kept{post.bulkId, {}, {}, {}};
        for (qsizetype i = 0; i < post.ids.size(); ++i) {
            if (!isMoved.contains(post.ids.at(i)))
                continue;
            kept.ids.append(post.ids.at(i));
            kept.externalIds.append(post.externalIds.at(i));
            kept.messages.append(post.messages.at(i));
        }
        if (!kept.ids.isEmpty())
            result.append(kept);
    }
    return result;
}

void RestoreUnposted(const QString& Annee, const QList<BulkPost>& Posts, const QString& ClaimChannel,
                     const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    QList<qlonglong> ids;
    for (const BulkPost& post : Posts)
        ids.append(post.ids);
    if (ids.isEmpty())
        return;
    // Under the claims, no other send has moved these rows: those uncertain were moved by
    // this one, which did not post them.
    RetryOnDeadlock([&] {
        SqlQuery restore(yearDb());
        restore.prepare(QStringLiteral("UPDATE ") + MessageTable(Annee) + QStringLiteral(" w JOIN send_claim c ON ")
                        + kClaimOfRow
                        + QStringLiteral(" SET w.msg_status = 'W', c.claimed_utc = UTC_TIMESTAMP(), "
                                         "c.renewals = c.renewals + 1 WHERE w.msg_status = 'U' AND w.id IN (")
                        + idList(ids) + QLatin1Char(')'));
        restore.addBind(ClaimChannel);
        restore.addBind(ClaimToken);
        restore.exec();
    });
}

QString PostDocument(const BulkPost& Post, const QList<qlonglong>& Ids, const QString& Reference)
{
    const QSet<qlonglong> wanted(Ids.cbegin(), Ids.cend());
    QStringList messages;
    for (qsizetype i = 0; i < Post.ids.size(); ++i)
        if (wanted.contains(Post.ids.at(i)))
            messages.append(Post.messages.at(i));
    return messages.isEmpty() ? QString() : bulkDocument(Post.bulkId, Reference, messages);
}

namespace {

// Rows of answers per statement: far under the server's 65,535 placeholders, so that the
// answers of a whole school's bulks go in one statement; and well under its packet size.
constexpr qsizetype kAnswerRowsPerStatement = 5000;
constexpr qint64 kAnswerBytesPerStatement = 4 * 1024 * 1024;

// One row of an answer to write: the row's id, its posted bulk, the bulk id it takes.
struct AnswerRow {
    qlonglong id;
    const QString* bulk;
    QString newBulk;
    const TWhatsAppRowUpdate* update;
};

// Upper bound of the bytes one row of values takes in a statement's execute packet.
qint64 answerRowBytes(const AnswerRow& r)
{
    const auto text = [](const QString& t) { return 3 * static_cast<qint64>(t.size()) + 9; };
    return 64 + text(*r.bulk) + text(r.newBulk) + text(r.update->status) + text(r.update->error);
}

// Writes rows of answers in one statement. Send answers go to rows still uncertain, or
// given back to "W" meanwhile by a user's choice to post them again (posted now, they must
// not be posted twice), never over a later state a poll stored; a new bulk id is taken
// only when the send's token holds its claim (see claimNewBulkIds).
void writeAnswerRows(const QString& Annee, const QList<AnswerRow>& Rows, qsizetype First, qsizetype End,
                     bool SendAnswer, const QString& ClaimChannel, const QString& ClaimToken)
{
    const bool claimed = SendAnswer && !ClaimToken.isEmpty();
    QString sql = QStringLiteral("UPDATE ") + MessageTable(Annee) + QStringLiteral(" w JOIN (")
        + sms::ValuesTable({QStringLiteral("i"), QStringLiteral("p"), QStringLiteral("b"), QStringLiteral("s"),
                            QStringLiteral("m"), QStringLiteral("d")},
                           End - First)
        + QStringLiteral(") t ON w.id = t.i");
    if (claimed)
        sql += QStringLiteral(" LEFT JOIN send_claim g ON g.channel = ? AND g.token = ? "
                              "AND g.bulk_id = CONVERT(t.b USING utf8mb4) COLLATE utf8mb4_bin");
    if (SendAnswer)
        sql += (claimed ? QStringLiteral(" SET w.bulk_id = IF(g.bulk_id IS NULL, t.p, t.b), ")
                        : QStringLiteral(" SET w.bulk_id = t.p, "))
            + QStringLiteral("w.msg_status = t.s, w.errormessage = t.m, w.sent_at = NOW() WHERE w.msg_status IN ('U', 'W')");
    else
        sql += QStringLiteral(" SET w.msg_status = t.s, w.errormessage = t.m, w.done_at = COALESCE(t.d, NOW()), "
                              "w.sent_at = COALESCE(w.sent_at, NOW())");
    SqlQuery update(yearDb(), sql);
    for (qsizetype n = First; n < End; ++n) {
        const AnswerRow& r = Rows[n];
        update.addBind(QVariant(r.id));
        update.addBind(textValue(*r.bulk));
        update.addBind(textValue(r.newBulk));
        update.addBind(textValue(r.update->status));
        update.addBind(textValue(r.update->error));
        update.addBind(r.update->doneAt.isValid() ? QVariant(r.update->doneAt) : QVariant(QMetaType(QMetaType::QDateTime)));
    }
    if (claimed) {
        update.addBind(ClaimChannel);
        update.addBind(ClaimToken);
    }
    update.exec();
}

} // namespace

int ApplyAnswers(const QString& Annee, const QList<BulkAnswer>& Answers, bool SendAnswer, const QString& ClaimChannel,
                 const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    const QString annee = Annee.trimmed();
    int ignored = 0;
    // The rows to write, answer after answer; an element about a message the bulk does not
    // have is left out and counted.
    QList<AnswerRow> rows;
    QList<QStringList> namedBy; // per answer, the new bulk ids it gives
    QHash<QString, int> answersNaming;
    QSet<QString> posted;
    for (const BulkAnswer& answer : Answers)
        posted.insert(answer.bulkId);
    for (const BulkAnswer& answer : Answers) {
        int left = 0;
        QSet<QString> known;
        for (auto it = answer.rowOf.cbegin(); it != answer.rowOf.cend(); ++it)
            known.insert(it.key());
        const QList<qsizetype> kept = keptUpdates(known, answer.updates, left);
        ignored += left;
        QSet<QString> named;
        for (const qsizetype k : kept) {
            const TWhatsAppRowUpdate& u = answer.updates[k];
            QString newBulk = answer.bulkId;
            // Another bulk's id of this very send, or none, leaves the message in its bulk.
            if (SendAnswer && !u.bulkId.isEmpty() && !posted.contains(u.bulkId)) {
                newBulk = u.bulkId;
                named.insert(u.bulkId);
            }
            rows.append({answer.rowOf.value(u.externalId), &answer.bulkId, newBulk, &u});
        }
        for (const QString& id : std::as_const(named))
            ++answersNaming[id];
    }
    if (rows.isEmpty())
        return ignored;
    if (SendAnswer) {
        // A new id the answers about two bulks both give would merge them: neither takes it.
        QStringList candidates;
        for (auto it = answersNaming.cbegin(); it != answersNaming.cend(); ++it)
            if (it.value() == 1)
                candidates.append(it.key());
        for (AnswerRow& r : rows)
            if (r.newBulk != *r.bulk && answersNaming.value(r.newBulk) != 1)
                r.newBulk = *r.bulk;
        if (ClaimToken.isEmpty())
            for (AnswerRow& r : rows)
                r.newBulk = *r.bulk;
        else
            claimNewBulkIds(annee, candidates, ClaimChannel, ClaimToken);
    }
    // The statements' shares of the rows.
    QList<std::pair<qsizetype, qsizetype>> chunks;
    qsizetype start = 0;
    qint64 bytes = 0;
    for (qsizetype n = 0; n < rows.size(); ++n) {
        const qint64 rowBytes = answerRowBytes(rows[n]);
        if (n > start && (n - start >= kAnswerRowsPerStatement || bytes + rowBytes > kAnswerBytesPerStatement)) {
            chunks.append({start, n});
            start = n;
            bytes = 0;
        }
        bytes += rowBytes;
    }
    chunks.append({start, rows.size()});
    // One statement is atomic by itself: no transaction to open and commit. A conflict
    // with another workstation (or a cluster's refusal) runs it again whole.
    const auto write = [&] {
        for (const auto& [first, end] : chunks)
            writeAnswerRows(annee, rows, first, end, SendAnswer, ClaimChannel, ClaimToken);
    };
    if (chunks.size() == 1)
        RetryOnDeadlock(write);
    else
        RunTransaction(TMainDataModule::current(), write);
    return ignored;
}

QList<PolledBulk> ReadBulksToPoll(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    const QString table = MessageTable(Annee);
    // Every row of the bulks having rows in progress or of uncertain outcome; a bulk with
    // rows in progress is polled like the others, one with only uncertain rows (besides
    // settled ones) is asked under the id it was posted with. A row without a bulk id
    // cannot be asked about.
    SqlQuery q(yearDb(), QStringLiteral("SELECT w.bulk_id, w.external_msg_id, w.id, p.uncertain FROM ") + table
                             + QStringLiteral(" w JOIN (SELECT bulk_id, MIN(msg_status = 'U') AS uncertain FROM ") + table
                             + QStringLiteral(" WHERE bulk_id IS NOT NULL AND bulk_id <> '' AND msg_status IN ('C', 'S', 'U') "
                                              "AND created_at >= CURDATE() - INTERVAL 15 DAY "
                                              "AND created_at < CURDATE() + INTERVAL 16 DAY GROUP BY bulk_id) p "
                                              "ON w.bulk_id = p.bulk_id ORDER BY p.uncertain, w.id"));
    q.exec();
    QList<PolledBulk> bulks;
    QHash<QString, qsizetype> position;
    while (q.next()) {
        const QString bulk = q.value(0).toString();
        auto it = position.constFind(bulk);
        if (it == position.constEnd()) {
            it = position.insert(bulk, bulks.size());
            bulks.append({bulk, {}, q.value(3).toInt() == 1});
        }
        bulks[it.value()].rowOf.insert(q.value(1).toString(), q.value(2).toLongLong());
    }
    return bulks;
}

bool TakeUncertainCheckTurn(const QString& Annee, int DelaySeconds)
{
    sms::CheckAnneePassee(Annee);
    const QString table = YearTable(Annee.trimmed(), QStringLiteral("parametres"));
    const QSqlDatabase db = yearDb();
    // The time of the last check, to the microsecond so that two checks never write the
    // same text; the row whose time is old enough is taken by one statement, so that two
    // workstations (or the agent) asking at once make one check.
    const QString now = QStringLiteral("DATE_FORMAT(NOW(6), '%Y-%m-%d %H:%i:%s.%f')");
    if (ExecSql(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET valeur_text = ") + now
                        + QStringLiteral(" WHERE nom = :nom AND (valeur_text IS NULL OR valeur_text <= DATE_FORMAT(NOW(6) "
                                         "- INTERVAL :delay SECOND, '%Y-%m-%d %H:%i:%s.%f'))"),
                {{QStringLiteral(":nom"), kUncertainCheckParameter}, {QStringLiteral(":delay"), std::max(DelaySeconds, 0)}})
        > 0)
        return true;
    return ExecSql(db, QStringLiteral("INSERT IGNORE INTO ") + table
                           + QStringLiteral(" (nom, valeur_text, description, type_param, display) VALUES (:nom, ") + now
                           + QStringLiteral(", :description, 'CH', '0')"),
                   {{QStringLiteral(":nom"), kUncertainCheckParameter},
                    {QStringLiteral(":description"),
                     QStringLiteral("Dernière vérification des lots WhatsApp en envoi incertain")}})
        > 0;
}

QString AcceptedBulkId(const QString& Annee, const QString& BulkId, const QString& GatewayBulkId,
                       const QString& ClaimChannel, const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    if (GatewayBulkId.isEmpty() || GatewayBulkId == BulkId)
        return BulkId;
    if (TMainDataModule::current().InTransaction())
        throw ParloError(QStringLiteral("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    return claimNewBulkIds(Annee.trimmed(), {GatewayBulkId}, ClaimChannel, ClaimToken) > 0 ? GatewayBulkId : BulkId;
}

int SettleReceived(const QString& Annee, const QString& BulkId, const QList<qlonglong>& Ids, const QString& GatewayBulkId,
                   const QString& ClaimChannel, const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    if (Ids.isEmpty())
        return 0;
    const QString bulk = AcceptedBulkId(Annee, BulkId, GatewayBulkId, ClaimChannel, ClaimToken);
    int settled = 0;
    RetryOnDeadlock([&] {
        settled = ExecSql(yearDb(),
                          QStringLiteral("UPDATE ") + MessageTable(Annee)
                              + QStringLiteral(" SET msg_status = 'C', bulk_id = :bulk, errormessage = '', sent_at = NOW() "
                                               "WHERE id IN (")
                              + idList(Ids) + QStringLiteral(") AND bulk_id = :posted AND msg_status = 'U'"),
                          {{QStringLiteral(":bulk"), textValue(bulk)}, {QStringLiteral(":posted"), textValue(BulkId)}});
    });
    return settled;
}

int RestoreUntaken(const QString& Annee, const BulkPost& Post, const QString& ClaimChannel, const QString& ClaimToken)
{
    sms::CheckAnneePassee(Annee);
    if (Post.ids.isEmpty())
        return 0;
    // Under the claim, no other send has moved the post's rows: those uncertain were moved
    // by this one, which posted nothing. The claim's row counts for one when it is renewed.
    int restored = 0;
    RetryOnDeadlock([&] {
        restored = ExecSql(yearDb(),
                           QStringLiteral("UPDATE ") + MessageTable(Annee)
                               + QStringLiteral(" w, send_claim c SET w.msg_status = 'W', c.claimed_utc = UTC_TIMESTAMP(), "
                                                "c.renewals = c.renewals + 1 "
                                                "WHERE c.channel = :channel AND c.bulk_id = :bulk AND c.token = :token "
                                                "AND w.bulk_id = :bulk2 AND w.msg_status = 'U' AND w.id IN (")
                               + idList(Post.ids) + QLatin1Char(')'),
                           {{QStringLiteral(":channel"), ClaimChannel},
                            {QStringLiteral(":bulk"), textValue(Post.bulkId)},
                            {QStringLiteral(":token"), ClaimToken},
                            {QStringLiteral(":bulk2"), textValue(Post.bulkId)}});
    });
    return std::max(restored - 1, 0);
}

namespace {

// A post remembered by RememberUntaken. Only standard types: the list lives as long as
// the process, past the application object, and holds nothing of Qt.
struct UntakenPost {
    std::string annee;
    std::string bulkId;
    std::string channel;
    std::string token;
    std::vector<qlonglong> ids;
};

struct UntakenPosts {
    std::mutex mutex;
    std::vector<UntakenPost> posts;
};

UntakenPosts& untakenPosts()
{
    static UntakenPosts posts;
    return posts;
}

} // namespace

void RememberUntaken(const QString& Annee, const BulkPost& Post, const QString& ClaimChannel, const QString& ClaimToken)
{
    if (Post.ids.isEmpty())
        return;
    UntakenPost post{Annee.trimmed().toStdString(), Post.bulkId.toStdString(), ClaimChannel.toStdString(),
                     ClaimToken.toStdString(), std::vector<qlonglong>(Post.ids.cbegin(), Post.ids.cend())};
    UntakenPosts& all = untakenPosts();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.posts.push_back(std::move(post));
}

int RestoreRemembered(const QString& Annee)
{
    const std::string annee = Annee.trimmed().toStdString();
    std::vector<UntakenPost> mine;
    {
        UntakenPosts& all = untakenPosts();
        const std::lock_guard<std::mutex> lock(all.mutex);
        if (all.posts.empty())
            return 0;
        const auto first = std::stable_partition(all.posts.begin(), all.posts.end(),
                                                 [&](const UntakenPost& p) { return p.annee != annee; });
        mine.assign(std::make_move_iterator(first), std::make_move_iterator(all.posts.end()));
        all.posts.erase(first, all.posts.end());
    }
    if (mine.empty())
        return 0;
    std::vector<UntakenPost> left;
    int restored = 0;
    for (UntakenPost& remembered : mine) {
        // Never inside a transaction: a rollback would undo it unseen.
        if (!TMainDataModule::hasCurrent() || TMainDataModule::current().InTransaction()) {
            left.push_back(std::move(remembered));
            continue;
        }
        BulkPost post;
        post.bulkId = QString::fromStdString(remembered.bulkId);
        post.ids = QList<qlonglong>(remembered.ids.cbegin(), remembered.ids.cend());
        const QString channel = QString::fromStdString(remembered.channel);
        const QString token = QString::fromStdString(remembered.token);
        // A link found lost by the first statement is opened again once, as the command's
        // own statements would.
        for (int attempt = 1;; ++attempt) {
            try {
                restored += RestoreUntaken(Annee, post, channel, token);
                ExecSql(yearDb(),
                        QStringLiteral("DELETE FROM send_claim WHERE channel = :channel AND bulk_id = :bulk AND token = :token"),
                        {{QStringLiteral(":channel"), channel},
                         {QStringLiteral(":bulk"), textValue(post.bulkId)},
                         {QStringLiteral(":token"), token}});
                break;
            } catch (const DatabaseError& e) {
                if (attempt < 2 && IsConnectionLost(e.nativeCode()))
                    continue;
                // Not reached yet (or refused for now): tried again by the next command.
                // The claim kept holds other sends off the bulk meanwhile.
                left.push_back(std::move(remembered));
                break;
            } catch (const ParloError&) {
                left.push_back(std::move(remembered));
                break;
            }
        }
    }
    if (!left.empty()) {
        UntakenPosts& all = untakenPosts();
        const std::lock_guard<std::mutex> lock(all.mutex);
        all.posts.insert(all.posts.end(), std::make_move_iterator(left.begin()), std::make_move_iterator(left.end()));
    }
    return restored;
}

} // namespace whatsapp

} // namespace parlo
