#include "sms/SMS.h"

#include "sms/Schedule.h"

#include "sms/NumerosACorriger.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/parametersreadonce.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "sms/BatchInsert.h"
#include "sms/SmsCommon.h"
#include "sms/UnitSMSUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <QSet>
#include <QSqlRecord>
#include <vector>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TSMS)
};
} // namespace

namespace {

// Texts are stored as typed; an absent text is stored empty, never NULL.
QVariant textValue(const QString& text) { return QVariant(text.isNull() ? QStringLiteral("") : text); }

QString campaignDeleted()
{
    return Tr::tr("La campagne de ces SMS a été supprimée entre-temps : aucun SMS n'a été enregistré.");
}

QString consistencyEleve()
{
    return Tr::tr("Plusieurs SMS ont le meme groupe et le même élève : base de données incohérente.");
}

// The SMS projection: every sms column but the old text column, the campaign's type,
// title and info, and the message text (as message).
QString projection(const QString& Annee, const QString& where)
{
    return QStringLiteral(
               "SELECT s.id, s.subscription_id, s.id_type_sms, s.sms_group_id, s.mat_eleve, s.contact_id, s.objet, "
               "s.local_sent_at, s.send_mail, s.mail_addr, s.mail_att, s.contenu_mail, s.`from`, s.`to`, s.bulk_id, "
               "s.message_id, s.msg_id, s.sms_count, s.price_per_message, s.sent_at, s.done_at, s.status_group_id, "
               "s.status_group_name, s.status_id, s.status_name, s.status_description, s.error_group_id, "
               "s.error_group_name, s.error_id, s.error_name, s.error_permanent, s.error_description, "
               "g.id_type_sms AS id_type_sms_groupe, g.intitule AS intitule_groupe, g.info AS info_groupe, "
               "m.content AS message FROM ")
        + sms::Table(Annee, QStringLiteral("sms")) + QStringLiteral(" s INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("sms_group")) + QStringLiteral(" g ON g.id = s.sms_group_id INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("messages")) + QStringLiteral(" m ON m.id = s.msg_id WHERE ") + where;
}

// One SMS or none; a second row raises the given consistency message.
std::shared_ptr<TSMS> single(const QString& Annee, SqlQuery& q, const QString& consistencyMessage)
{
    q.exec();
    if (!q.next())
        return nullptr;
    const QSqlRecord row = q.record();
    if (q.next())
        throw ParloError(consistencyMessage);
    return TSMS::ClientDataSetToSMS(Annee, row);
}

TSMSList list(const QString& Annee, SqlQuery& q)
{
    q.exec();
    TSMSList result;
    TSMS::CampaignCache campaigns;
    while (q.next())
        result.append(TSMS::ClientDataSetToSMS(Annee, q.record(), &campaigns));
    return result;
}

QDateTime dateTimeValue(const QSqlRecord& row, const QString& column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? QDateTime() : value.toDateTime();
}

// The first window of milliseconds looked at for the T of `count` bulks.
int firstStampWindow(int count) { return 2 * count + 8; }

// T of each bulk of a save: the database server's time "yyyymmddhhnnsszzz" (candidate),
// then one millisecond apart, so that the values of one save always differ, and a value
// already used in a gateway id of the table (another workstation saving in the same
// millisecond) is passed over, so that the bulk ids and gateway ids of two bulks seldom
// meet; the unique gateway ids of sms settle the rest. taken: the values used within the
// first window (window milliseconds from candidate), read by the caller; the values used
// beyond it are read with one range read per further window.
QStringList stampsFrom(const QSqlDatabase& db, const QString& table, int count, QString candidate,
                       QSet<QString> taken, int window)
{
    QStringList stamps;
    if (count <= 0)
        return stamps;
    const QString format = QStringLiteral("yyyyMMddHHmmsszzz");
    auto later = [&](const QString& value, int milliseconds) {
        QDateTime last = QDateTime::fromString(value, format);
        last.setTimeSpec(Qt::UTC); // plain arithmetic, no daylight-saving gap
        return last.addMSecs(milliseconds).toString(format);
    };
    // Stamps are made of digits only and all of the same length: they sort as text.
    SqlQuery used(db, QStringLiteral("SELECT DISTINCT SUBSTRING(message_id, 12, 17) FROM ") + table
                          + QStringLiteral(" WHERE message_id >= :from AND message_id < :to"));
    const QString prefix = QStringLiteral("MESSAGE-ID-");
    QString end = later(candidate, window);
    while (true) {
        for (; candidate < end && stamps.size() < count; candidate = later(candidate, 1)) {
            if (!taken.contains(candidate))
                stamps.append(candidate);
        }
        if (stamps.size() == count)
            return stamps;
        // The window was busy: the next one, twice as large.
        window *= 2;
        end = later(candidate, window);
        used.bind(QStringLiteral(":from"), prefix + candidate).bind(QStringLiteral(":to"), prefix + end).exec();
        taken.clear();
        while (used.next())
            taken.insert(used.value(0).toString());
    }
}

// As stampsFrom, from the server's time read with the values used in the first window, in
// one statement.
QStringList bulkTimestamps(const QSqlDatabase& db, const QString& table, int count)
{
    if (count <= 0)
        return {};
    const int window = firstStampWindow(count);
    SqlQuery q(db, QStringLiteral("SELECT n.t, SUBSTRING(s.message_id, 12, 17) FROM (SELECT "
                                  "LEFT(DATE_FORMAT(n.now, '%Y%m%d%H%i%s%f'), 17) AS t, "
                                  "LEFT(DATE_FORMAT(n.now + INTERVAL :window MICROSECOND, '%Y%m%d%H%i%s%f'), 17) AS e "
                                  "FROM (SELECT NOW(3) AS now) n) n LEFT JOIN ")
                       + table
                       + QStringLiteral(" s ON s.message_id >= CONCAT('MESSAGE-ID-', n.t) "
                                        "AND s.message_id < CONCAT('MESSAGE-ID-', n.e)"));
    q.bind(QStringLiteral(":window"), qlonglong(window) * 1000).exec();
    QString candidate;
    QSet<QString> taken;
    while (q.next()) {
        candidate = q.value(0).toString();
        if (!q.value(1).isNull())
            taken.insert(q.value(1).toString());
    }
    return stampsFrom(db, table, count, candidate, taken, window);
}

// "BULK-ID-" + T + 3 random digits for each T. No look-up is needed: the first SMS of
// every bulk carries the gateway id "MESSAGE-ID-" + T + "-0000", unique in sms, so two
// saves that took the same T (and could draw the same bulk id) cannot both commit: the
// later one meets that key and runs again with other values of T. Bulk ids being all of
// one length, different values of T give different bulk ids.
QStringList bulkIds(const QStringList& stamps)
{
    QStringList ids;
    ids.reserve(stamps.size());
    for (const QString& stamp : stamps)
        ids.append(QStringLiteral("BULK-ID-") + stamp
                   + QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000), 3, 10, QLatin1Char('0')));
    return ids;
}

std::function<void()>& betweenStatementsHook()
{
    static std::function<void()> hook;
    return hook;
}

// A generated SMS kept for storage, with its recipient without blanks.
struct Candidate {
    const TSMS* sms;
    QString recipient;
    // A second chance sent to the failed row's own number: that row's id, which keeps the
    // new row apart from it in the key of one SMS per person and number; 0 otherwise.
    int cle = 0;
};

bool isResend(const Candidate& c) { return c.sms->GetRenvoiDe() > 0; }

// Values of one "IN (?, ...)" list of short texts (ids) per statement, under the
// placeholder limit and well within one network packet.
qsizetype inListValues(const sms::StatementLimits& limits)
{
    return std::max<qsizetype>(1, std::min<qsizetype>(limits.maxPlaceholders - 16, limits.maxPacketBytes / 512));
}

// Message ids are drawn on each workstation from the server's clock and a random part, so
// two workstations generating in the same millisecond may draw the same one. The primary
// key of messages decides: a save whose insert met it runs again, after this look-up has
// given every id already stored a new random part (its time kept, so the format and the
// order stay), checked again.
void redrawStoredMessageIds(const QSqlDatabase& db, const QString& table, const std::vector<TMessage*>& messages,
                            const sms::StatementLimits& limits)
{
    QSet<QString> taken;
    for (const TMessage* m : messages)
        taken.insert(m->GetId());
    const qsizetype perStatement = inListValues(limits);
    std::vector<TMessage*> pending = messages;
    while (!pending.empty()) {
        QSet<QString> stored;
        for (std::size_t first = 0; first < pending.size(); first += static_cast<std::size_t>(perStatement)) {
            const std::size_t last = std::min(pending.size(), first + static_cast<std::size_t>(perStatement));
            SqlQuery q(db);
            q.prepare(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE id IN (")
                      + QStringLiteral("?, ").repeated(static_cast<qsizetype>(last - first - 1)) + QStringLiteral("?)"));
            for (std::size_t n = first; n < last; ++n)
                q.addBind(textValue(pending[n]->GetId()));
            q.exec();
            while (q.next())
                stored.insert(q.value(0).toString());
        }
        std::vector<TMessage*> redrawn;
        for (TMessage* m : pending) {
            if (!stored.contains(m->GetId()))
                continue;
            QString id;
            do {
                id = m->GetId().left(17) + QLatin1Char('-') + sms::RandomMessageIdPart();
            } while (taken.contains(id));
            taken.insert(id);
            m->SetId(id);
            redrawn.push_back(m);
        }
        pending = std::move(redrawn);
    }
}

// " COLLATE <name>" for the student and recipient columns of sms, read once per save
// with one statement (empty for a column not found).
struct KeyCollations {
    QString matricule;
    QString to;
    bool read = false;
};

void readKeyCollations(const QString& Annee, const QSqlDatabase& db, KeyCollations& collations)
{
    if (collations.read)
        return;
    SqlQuery q(db, QStringLiteral("SELECT COLUMN_NAME, COLLATION_NAME FROM information_schema.COLUMNS WHERE "
                                  "TABLE_SCHEMA = :schema AND TABLE_NAME = 'sms' AND COLUMN_NAME IN ('mat_eleve', 'to')"));
    q.bind(QStringLiteral(":schema"), YearDatabaseName(Annee)).exec();
    // A collation name from the server is a plain word; anything else is not used in SQL.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    while (q.next()) {
        const QString name = q.value(1).toString();
        if (!plain.match(name).hasMatch())
            continue;
        (q.value(0).toString() == QLatin1String("to") ? collations.to : collations.matricule) =
            QStringLiteral(" COLLATE ") + name;
    }
    collations.read = true;
}

// The stored SMS of the candidates' keys (campaign, student or contact, recipient), one
// statement per chunk: for each candidate found, the msg_id of the stored row. The keys
// are sent as a table of values compared in the stored columns' own collations, so the
// server compares them exactly as the unique keys of sms do, whatever collation the
// school's tables use and without any temporary table. Rows kept as legacy duplicates
// (doublon <> 0) are outside the keys and not looked at.
std::vector<std::optional<QString>> storedForKeys(const QString& Annee, const QSqlDatabase& db,
                                                  const std::vector<Candidate>& candidates,
                                                  const std::vector<std::size_t>& which,
                                                  const sms::StatementLimits& limits, KeyCollations& collations)
{
    std::vector<std::optional<QString>> found(candidates.size());
    if (which.empty())
        return found;
    readKeyCollations(Annee, db, collations);
    const QString& collateMatricule = collations.matricule;
    const QString& collateTo = collations.to;
    const qsizetype perStatement = sms::ValuesTableRows(4, limits);
    for (const bool contact : {false, true}) {
        std::vector<std::size_t> members;
        for (const std::size_t i : which) {
            if ((candidates[i].sms->GetContactID() != -1) == contact)
                members.push_back(i);
        }
        const QString person = contact ? QStringLiteral("s.contact_id = k.p")
                                       : QStringLiteral("s.mat_eleve = k.p") + collateMatricule;
        for (std::size_t first = 0; first < members.size(); first += static_cast<std::size_t>(perStatement)) {
            const std::size_t last = std::min(members.size(), first + static_cast<std::size_t>(perStatement));
            SqlQuery q(db);
            q.prepare(QStringLiteral("SELECT k.i, s.msg_id FROM (")
                      + sms::ValuesTable({QStringLiteral("i"), QStringLiteral("g"), QStringLiteral("p"), QStringLiteral("t")},
                                         static_cast<qsizetype>(last - first),
                                         {QStringLiteral("SIGNED"), QStringLiteral("SIGNED"),
                                          contact ? QStringLiteral("SIGNED") : QString(), QString()})
                      + QStringLiteral(") k INNER JOIN ") + sms::Table(Annee, QStringLiteral("sms"))
                      + QStringLiteral(" s ON s.sms_group_id = k.g AND ") + person + QStringLiteral(" AND s.`to` = k.t")
                      + collateTo + QStringLiteral(" AND s.doublon = 0"));
            for (std::size_t n = first; n < last; ++n) {
                const std::size_t i = members[n];
                const TSMS* s = candidates[i].sms;
                q.addBind(static_cast<qlonglong>(i));
                q.addBind(s->GetSMSGroup()->GetId());
                q.addBind(contact ? QVariant(s->GetContactID()) : textValue(s->GetMatricule()));
                q.addBind(textValue(candidates[i].recipient));
            }
            q.exec();
            while (q.next()) {
                const qlonglong i = q.value(0).toLongLong();
                if (i >= 0 && i < static_cast<qlonglong>(found.size()))
                    found[static_cast<std::size_t>(i)] = q.value(1).toString();
            }
        }
    }
    return found;
}

// For each candidate of `which` that sends a failed SMS again, the msg_id of the row
// already stored as that failed row's second chance (the unique key renvoi_de decides
// there is at most one), one statement per chunk.
std::vector<std::optional<QString>> storedForResends(const QString& Annee, const QSqlDatabase& db,
                                                     const std::vector<Candidate>& candidates,
                                                     const std::vector<std::size_t>& which,
                                                     const sms::StatementLimits& limits)
{
    std::vector<std::optional<QString>> found(candidates.size());
    std::vector<std::size_t> members;
    for (const std::size_t i : which)
        if (isResend(candidates[i]))
            members.push_back(i);
    const qsizetype perStatement = inListValues(limits);
    for (std::size_t first = 0; first < members.size(); first += static_cast<std::size_t>(perStatement)) {
        const std::size_t last = std::min(members.size(), first + static_cast<std::size_t>(perStatement));
        QHash<int, std::size_t> candidateOf;
        SqlQuery q(db);
        q.prepare(QStringLiteral("SELECT renvoi_de, msg_id FROM ") + sms::Table(Annee, QStringLiteral("sms"))
                  + QStringLiteral(" WHERE renvoi_de IN (")
                  + QStringLiteral("?, ").repeated(static_cast<qsizetype>(last - first - 1)) + QStringLiteral("?)"));
        for (std::size_t n = first; n < last; ++n) {
            const int failed = candidates[members[n]].sms->GetRenvoiDe();
            candidateOf.insert(failed, members[n]);
            q.addBind(failed);
        }
        q.exec();
        while (q.next()) {
            const auto at = candidateOf.constFind(q.value(0).toInt());
            if (at != candidateOf.constEnd())
                found[*at] = q.value(1).toString();
        }
    }
    return found;
}

// What a save reads before its transaction, in one statement: the limits of the
// connected server (as sms::ServerStatementLimits), the campaigns of the candidates that
// already hold SMS, and the T of the first bulk with the values already used in gateway
// ids within `window` milliseconds after it (as bulkTimestamps reads them).
struct SaveStart {
    sms::StatementLimits limits;
    QSet<int> storedCampaigns;
    QString stamp;
    QSet<QString> taken;
    int window = 0;
};

// serverTime: the server's time as the caller already knows it; invalid: the server's
// clock read by the statement itself.
SaveStart readSaveStart(const QString& Annee, const QSqlDatabase& db, const std::vector<Candidate>& candidates,
                        const QDateTime& serverTime, int window)
{
    QList<int> campaigns;
    for (const Candidate& c : candidates) {
        const int id = c.sms->GetSMSGroup()->GetId();
        if (!campaigns.contains(id))
            campaigns.append(id);
    }
    const QString table = sms::Table(Annee, QStringLiteral("sms"));
    const QString now = QStringLiteral("COALESCE(CAST(? AS DATETIME(3)), NOW(3))");
    auto stamp = [](const QString& time) {
        return QStringLiteral("LEFT(DATE_FORMAT(") + time + QStringLiteral(", '%Y%m%d%H%i%s%f'), 17)");
    };
    SqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 'p' AS k, @@max_allowed_packet AS v, ") + stamp(now)
              + QStringLiteral(" AS t UNION ALL SELECT DISTINCT 'g', sms_group_id, NULL FROM ") + table
              + QStringLiteral(" WHERE sms_group_id IN (") + QStringLiteral("?, ").repeated(campaigns.size() - 1)
              + QStringLiteral("?) UNION ALL SELECT DISTINCT 'u', SUBSTRING(message_id, 12, 17), NULL FROM ") + table
              + QStringLiteral(" WHERE message_id >= CONCAT('MESSAGE-ID-', ") + stamp(now)
              + QStringLiteral(") AND message_id < CONCAT('MESSAGE-ID-', ")
              + stamp(now + QStringLiteral(" + INTERVAL ? MICROSECOND")) + QStringLiteral(")"));
    const QVariant time = serverTime.isValid()
        ? QVariant(serverTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
        : QVariant(QMetaType(QMetaType::QString));
    q.addBind(time);
    for (const int id : campaigns)
        q.addBind(id);
    q.addBind(time);
    q.addBind(time);
    q.addBind(qlonglong(window) * 1000);
    q.exec();
    SaveStart start;
    start.window = window;
    while (q.next()) {
        const QString kind = q.value(0).toString();
        if (kind == QLatin1String("p")) {
            const qint64 serverPacket = q.value(1).toLongLong();
            if (serverPacket > 0)
                start.limits.maxPacketBytes = std::min(start.limits.maxPacketBytes, serverPacket);
            start.stamp = q.value(2).toString();
        } else if (kind == QLatin1String("g")) {
            start.storedCampaigns.insert(q.value(1).toInt());
        } else {
            start.taken.insert(q.value(1).toString());
        }
    }
    if (start.stamp.size() != 17)
        throw ParloError(Tr::tr("Impossible de renvoyer l'heure du serveur."));
    return start;
}

// For each candidate, whether its campaign already holds an SMS for the same student (or
// contact) and recipient; `stored`: the candidates' campaigns that hold SMS. Only a
// look-up made before the save to spare its work: the unique keys of sms decide at the
// insert.
std::vector<bool> previouslyRecorded(const QString& Annee, const QSqlDatabase& db,
                                     const std::vector<Candidate>& candidates, const sms::StatementLimits& limits,
                                     const QSet<int>& stored, KeyCollations& collations)
{
    std::vector<bool> found(candidates.size(), false);
    if (candidates.empty())
        return found;

    // Only a campaign that already holds SMS can hold a repeat; a campaign's first
    // generation needs no look-up at all.
    if (stored.isEmpty())
        return found;
    // A second chance to the failed row's own number has a key of its own (cle): only the
    // row stored for the same failed SMS can hold it.
    std::vector<std::size_t> which;
    std::vector<std::size_t> resends;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (isResend(candidates[i]))
            resends.push_back(i);
        if (stored.contains(candidates[i].sms->GetSMSGroup()->GetId()) && candidates[i].cle == 0)
            which.push_back(i);
    }
    const std::vector<std::optional<QString>> rows = storedForKeys(Annee, db, candidates, which, limits, collations);
    const std::vector<std::optional<QString>> again = storedForResends(Annee, db, candidates, resends, limits);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        found[i] = rows[i].has_value() || again[i].has_value();
    return found;
}

// The key of a candidate within one list, to keep only its first SMS: a second SMS of
// the same campaign, person and recipient would meet the first at the unique key.
QString candidateKey(const Candidate& c)
{
    const TSMS* s = c.sms;
    return QString::number(s->GetSMSGroup()->GetId()) + QLatin1Char('\x1f')
        + (s->GetContactID() != -1 ? QStringLiteral("#") + QString::number(s->GetContactID()) : s->GetMatricule().toCaseFolded())
        + QLatin1Char('\x1f') + c.recipient.toCaseFolded() + QLatin1Char('\x1f') + QString::number(c.cle);
}

// Raised inside a save whose rows met another workstation's gateway ids (same
// millisecond): the save is run again with new ids.
struct IdsTaken {};

// One sms row to insert.
struct SmsRow {
    const TSMS* sms;
    QString recipient;
    QString bulkId;
    QString messageId;
};

// The year databases whose routine parlo_store_sms this process may not use (missing: not
// upgraded yet; or not granted): their saves go statement by statement until the program
// starts again.
QMutex g_oneCallMutex;
QSet<QString>& withoutOneCall()
{
    static QSet<QString> names;
    return names;
}

bool oneCallAvailable(const QString& Annee)
{
    const QMutexLocker lock(&g_oneCallMutex);
    return !withoutOneCall().contains(YearDatabaseName(Annee));
}

QJsonValue jsonValue(const QVariant& value)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(value.toLongLong());
    default:
        return QJsonValue(value.toString());
    }
}

// Rows of values (width per row) as a JSON array of arrays.
QByteArray jsonRows(const QVariantList& values, qsizetype width)
{
    QJsonArray rows;
    for (qsizetype first = 0; first + width <= values.size(); first += width) {
        QJsonArray row;
        for (qsizetype i = first; i < first + width; ++i)
            row.append(jsonValue(values.at(i)));
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

enum class OneCall {
    Stored,      // every row went in, committed
    KeysMet,     // a row met a unique key: nothing of the batch stored (the numbers to fix are)
    Unavailable, // the routine cannot be used: nothing done
};

// Stores a batch in one call of the year database's routine (one round trip whatever the
// distance): the numbers to fix (may be empty), then in one transaction the campaigns
// checked, the texts (id, content pairs) and the SMS rows (14 values each), committed when
// every row went in. A deleted campaign raises the save's French message; another failure
// is raised as it is, the transaction rolled back whole by the routine.
OneCall storeInOneCall(const QString& Annee, const QSqlDatabase& db, const QList<int>& Campaigns,
                       const QVariantList& Messages, const QVariantList& Rows, const QByteArray& NumbersToFix,
                       const sms::StatementLimits& Limits)
{
    QJsonArray campaigns;
    for (const int id : Campaigns)
        campaigns.append(id);
    const QByteArray campaignsJson = QJsonDocument(campaigns).toJson(QJsonDocument::Compact);
    const QByteArray messagesJson = jsonRows(Messages, 2);
    const QByteArray rowsJson = jsonRows(Rows, 14);
    // One packet carries the call: a batch too large for it goes statement by statement.
    const qint64 size = campaignsJson.size() + messagesJson.size() + rowsJson.size() + NumbersToFix.size();
    if (size > Limits.maxPacketBytes / 2)
        return OneCall::Unavailable;
    SqlQuery q(db, QStringLiteral("CALL ") + QuoteIdentifier(YearDatabaseName(Annee))
                       + QStringLiteral(".parlo_store_sms(?, ?, ?, ?)"));
    q.addBind(QString::fromUtf8(campaignsJson))
        .addBind(QString::fromUtf8(messagesJson))
        .addBind(QString::fromUtf8(rowsJson))
        .addBind(NumbersToFix.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromUtf8(NumbersToFix)));
    try {
        q.exec();
    } catch (const DatabaseError& e) {
        const QString code = e.nativeCode();
        // 1305: no such routine (a database not upgraded yet); 1370: not granted EXECUTE.
        if (code == QLatin1String("1305") || code == QLatin1String("1370")) {
            const QMutexLocker lock(&g_oneCallMutex);
            withoutOneCall().insert(YearDatabaseName(Annee));
            return OneCall::Unavailable;
        }
        if (code == QLatin1String("45002"))
            return OneCall::KeysMet;
        if (code == QLatin1String("45001"))
            throw ParloError(campaignDeleted());
        throw;
    }
    return OneCall::Stored;
}

} // namespace

void TSMS::SetSaveAllHookForTests(std::function<void()> Hook) { betweenStatementsHook() = std::move(Hook); }

TSMS::TSMS(std::shared_ptr<TSouscription> Souscription, std::shared_ptr<TSmsGroup> SmsGroup, const QString& Matricule,
           const QString& Objet, const QDateTime& LocalSentAt, std::shared_ptr<TMessage> TheMessage, const QString& From,
           const QString& Recipient)
    : m_matricule(Matricule), m_souscription(std::move(Souscription)), m_objet(Objet), m_localSentAt(LocalSentAt),
      m_smsGroup(std::move(SmsGroup)), m_from(From), m_recipient(Recipient), m_theMessage(std::move(TheMessage))
{
}

TSMS::TSMS(std::shared_ptr<TSouscription> Souscription, std::shared_ptr<TSmsGroup> SmsGroup, int ContactID,
           const QString& Objet, const QDateTime& LocalSentAt, std::shared_ptr<TMessage> TheMessage, const QString& From,
           const QString& Recipient)
    : m_contactID(ContactID), m_souscription(std::move(Souscription)), m_objet(Objet), m_localSentAt(LocalSentAt),
      m_smsGroup(std::move(SmsGroup)), m_from(From), m_recipient(Recipient), m_theMessage(std::move(TheMessage))
{
}

TSMS::TSMS(int Id, int ContactID, std::shared_ptr<TSouscription> Souscription, std::shared_ptr<TSmsGroup> SmsGroup,
           const QString& Matricule, const QString& Objet, const QDateTime& LocalSentAt, bool SendMail,
           const QString& MailAddress, const QString& MailAttachment, const QString& MailContent, const QString& From,
           const QString& Recipient, const QString& BulkId, std::shared_ptr<TMessage> TheMessage, int SmsCount,
           double PricePerMessage, const QDateTime& SentAt, const QDateTime& DoneAt, int StatusGroupId,
           const QString& StatusGroupName, int StatusId, const QString& StatusName, const QString& StatusDescription,
           int ErrorGroupId, const QString& ErrorGroupName, int ErrorId, const QString& ErrorName, bool ErrorPermanent,
           const QString& ErrorDescription)
    : m_id(Id), m_matricule(Matricule), m_contactID(ContactID), m_souscription(std::move(Souscription)),
      m_objet(Objet), m_localSentAt(LocalSentAt), m_sendMail(SendMail), m_mailAddress(MailAddress),
      m_mailAttachment(MailAttachment), m_mailContent(MailContent), m_smsGroup(std::move(SmsGroup)), m_from(From),
      m_recipient(Recipient), m_bulkId(BulkId), m_theMessage(std::move(TheMessage)), m_smsCount(SmsCount),
      m_pricePerMessage(PricePerMessage), m_sentAt(SentAt), m_doneAt(DoneAt), m_statusGroupId(StatusGroupId),
      m_statusGroupName(StatusGroupName), m_statusId(StatusId), m_statusName(StatusName),
      m_statusDescription(StatusDescription), m_errorGroupId(ErrorGroupId), m_errorGroupName(ErrorGroupName),
      m_errorId(ErrorId), m_errorName(ErrorName), m_errorPermanent(ErrorPermanent),
      m_errorDescription(ErrorDescription)
{
}

std::shared_ptr<TSMS> TSMS::GetSMSByID(int Id, const QString& Annee)
{
    sms::CheckAnneeIndiquee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), projection(Annee, QStringLiteral("s.id = :id")));
    q.bind(QStringLiteral(":id"), Id);
    return single(Annee, q,
                  Tr::tr("Plus d'un type de SMS ont le meme identifiant : base de données incohérente."));
}

std::shared_ptr<TSMS> TSMS::FindByEleveAndSmsGroupId(const QString& Annee, const QString& Matricule, int SmsGroupId)
{
    sms::CheckAnneeIndiquee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               projection(Annee, QStringLiteral("s.sms_group_id = :groupe AND s.mat_eleve = :matricule")));
    q.bind(QStringLiteral(":groupe"), SmsGroupId).bind(QStringLiteral(":matricule"), textValue(Matricule));
    return single(Annee, q, consistencyEleve());
}

std::shared_ptr<TSMS> TSMS::FindByEleveAndSmsGroupIdAndRecipient(const QString& Annee, const QString& Matricule,
                                                                 const QString& Recipient, int SmsGroupId)
{
    sms::CheckAnneeIndiquee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               projection(Annee, QStringLiteral("s.sms_group_id = :groupe AND s.mat_eleve = :matricule AND s.`to` = :to")));
    q.bind(QStringLiteral(":groupe"), SmsGroupId)
        .bind(QStringLiteral(":matricule"), textValue(Matricule))
        .bind(QStringLiteral(":to"), textValue(Recipient));
    return single(Annee, q, consistencyEleve());
}

TSMSList TSMS::GetNew(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    const int days = sms::IntegerParameter(Annee, QStringLiteral("PARLO_SMS_TTL"), QStringLiteral("5"));
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               projection(Annee, QStringLiteral("s.message_id IS NULL AND ABS(DATEDIFF(s.local_sent_at, NOW())) <= :days")));
    q.bind(QStringLiteral(":days"), days);
    return list(Annee, q);
}

TSMSList TSMS::GetNotSend(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    const int days = sms::IntegerParameter(Annee, QStringLiteral("PARLO_SMS_TTL"), QStringLiteral("5"));
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               projection(Annee, QStringLiteral("s.message_id IS NOT NULL AND ABS(DATEDIFF(s.local_sent_at, NOW())) <= "
                                                ":days AND s.status_name = :status")));
    q.bind(QStringLiteral(":days"), days).bind(QStringLiteral(":status"), WaitingStatusName());
    return list(Annee, q);
}

std::shared_ptr<TSMS> TSMS::ClientDataSetToSMS(const QString& Annee, const QSqlRecord& DataSet,
                                               CampaignCache* Campaigns)
{
    auto text = [&](const char* column) { return DataSet.value(QLatin1String(column)).toString(); };
    auto integer = [&](const char* column) { return DataSet.value(QLatin1String(column)).toInt(); };

    std::shared_ptr<TSouscription> souscription;
    if (!DataSet.value(QStringLiteral("subscription_id")).isNull())
        souscription = TSouscription::getSouscriptionByID(integer("subscription_id"), Annee);

    const int groupId = integer("sms_group_id");
    std::shared_ptr<TSmsGroup> campaign;
    if (Campaigns && Campaigns->contains(groupId)) {
        campaign = Campaigns->value(groupId);
    } else {
        campaign = TSmsGroup::FindById(Annee, groupId);
        if (Campaigns)
            Campaigns->insert(groupId, campaign);
    }

    const QVariant contact = DataSet.value(QStringLiteral("contact_id"));
    return std::make_shared<TSMS>(
        integer("id"), contact.isNull() ? -1 : contact.toInt(), souscription, campaign, text("mat_eleve"),
        text("objet"), dateTimeValue(DataSet, QStringLiteral("local_sent_at")), text("send_mail") == QLatin1String("1"),
        text("mail_addr"), text("mail_att"), text("contenu_mail"), text("from"), text("to"), text("bulk_id"),
        std::make_shared<TMessage>(text("msg_id"), text("message")), integer("sms_count"),
        DataSet.value(QStringLiteral("price_per_message")).toDouble(), dateTimeValue(DataSet, QStringLiteral("sent_at")),
        dateTimeValue(DataSet, QStringLiteral("done_at")), integer("status_group_id"), text("status_group_name"),
        integer("status_id"), text("status_name"), text("status_description"), integer("error_group_id"),
        text("error_group_name"), integer("error_id"), text("error_name"), text("error_permanent") == QLatin1String("1"),
        text("error_description"));
}

QString TSMS::GetUniqBulkId(const QString& Annee, const QString& FormatedDateTime)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT COUNT(*) FROM ") + sms::Table(Annee, QStringLiteral("sms"))
                   + QStringLiteral(" WHERE bulk_id = :bulk"));
    while (true) {
        const QString candidate = QStringLiteral("BULK-ID-") + FormatedDateTime
            + QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000), 3, 10, QLatin1Char('0'));
        q.bind(QStringLiteral(":bulk"), candidate).exec();
        if (q.next() && q.value(0).toLongLong() == 0)
            return candidate;
    }
}

QString TSMS::SummaryText(const SaveSummary& Summary, int LeftOut, const QList<SummaryLine>& OtherLines)
{
    QString text;
    if (LeftOut >= 0 && Summary.recorded == 0)
        text = kNothingStored + QStringLiteral("\r\n\r\n");
    text += Tr::tr("Enregistrés: ") + QString::number(Summary.recorded) + QStringLiteral("\r\n")
        + Tr::tr("Précédemment enregistrés: ") + QString::number(Summary.previous) + QStringLiteral("\r\n")
        + Tr::tr("Numéros de télphone absents ou incorrects : ") + QString::number(Summary.invalid);
    if (LeftOut >= 0)
        text += QStringLiteral("\r\n")
            + Tr::tr("Numéros déjà servis dans cette campagne ou plus haut dans la liste (écartés) : ")
            + QString::number(LeftOut);
    for (const SummaryLine& line : OtherLines)
        text += QStringLiteral("\r\n") + line.Label + QStringLiteral(" : ") + QString::number(line.Count);
    if (Summary.invalid > 0)
        text += QStringLiteral("\r\n\r\n") + kNumbersToFixHint;
    return text;
}

TSMS::SaveSummary TSMS::SaveAll(const QString& Annee, const TSMSList& ListeSMS, int LeftOut,
                                const TaskProgress& Progress, const QList<SummaryLine>& OtherLines,
                                const QDateTime& ServerTime)
{
    sms::CheckAnneeIndiquee(Annee);
    const QString annee = Annee.trimmed();
    const ParametersReadOnce parameters;
    const int bulkSize =
        sms::IntegerParameter(annee, QStringLiteral("PARLO_MAX_MESSAGES_PER_BULK"), QStringLiteral("1000"));
    if (bulkSize < 1)
        throw ParloError(Tr::tr("Le nombre maximal de SMS par lot (PARLO_MAX_MESSAGES_PER_BULK) doit être "
                                "supérieur à 0."));
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase db = dm.YearSQLConnection();

    SaveSummary summary;
    std::vector<Candidate> candidates;
    SaveStart start; // the server's limits, the campaigns that already hold SMS, the first T
    QList<TLeftOutNumber> leftOut;
    if (!ListeSMS.isEmpty()) {
        const TPhoneFormat format = TSMSUtil::PhoneFormat(annee);
        candidates.reserve(static_cast<std::size_t>(ListeSMS.size()));
        for (const std::shared_ptr<TSMS>& s : ListeSMS) {
            if (!s || !s->GetSMSGroup() || !s->GetTheMessage())
                throw ParloError(Tr::tr("Un SMS de la liste n'a pas de campagne ou de message."));
            if (!TSMSUtil::IsValidNumber(format, s->GetRecipient())) {
                ++summary.invalid;
                leftOut.append({s->GetSMSGroup()->GetId(), s->GetMatricule(), s->GetContactID(), s->GetRecipient(),
                                InvalidNumberReason(format, s->GetRecipient())});
                continue;
            }
            Candidate c{s.get(), TSMSUtil::NationalNumber(format, s->GetRecipient())};
            if (isResend(c) && c.recipient == s->GetRenvoiDeNumero())
                c.cle = s->GetRenvoiDe();
            candidates.push_back(c);
        }
        if (!candidates.empty()) {
            const int maxBulks = static_cast<int>((candidates.size() + bulkSize - 1) / bulkSize);
            start = readSaveStart(annee, db, candidates, ServerTime, firstStampWindow(maxBulks));
        }
    }
    const sms::StatementLimits& limits = start.limits;
    // The recipients left out for their number are kept for the secretary whatever the
    // rest of the save does: they are facts about the school's records. A save in one call
    // (below) records them first in that call; otherwise they are recorded now.
    // (The routine's transaction would end one the caller holds: not within one.)
    bool oneCall = !betweenStatementsHook() && !dm.InTransaction() && oneCallAvailable(annee) && !candidates.empty();
    bool numbersToFixPending = !leftOut.isEmpty();
    const auto recordNumbersToFix = [&] {
        if (numbersToFixPending)
            RecordNumbersToFix(annee, leftOut);
        numbersToFixPending = false;
    };
    if (!oneCall)
        recordNumbersToFix();
    // A later SMS of the list with the key of an earlier one is a repeat of it.
    KeyCollations collations;
    std::vector<bool> previous = previouslyRecorded(annee, db, candidates, limits, start.storedCampaigns, collations);
    {
        QSet<QString> keys;
        QSet<int> resent;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const QString key = candidateKey(candidates[i]);
            const int failed = candidates[i].sms->GetRenvoiDe();
            if (keys.contains(key) || (failed > 0 && resent.contains(failed))) {
                previous[i] = true;
            } else {
                keys.insert(key);
                if (failed > 0)
                    resent.insert(failed);
            }
        }
    }

    // The database decides what is stored: the sms rows go in with "ON DUPLICATE KEY
    // UPDATE" no-ops, so a row whose (campaign, student or contact, recipient) another
    // workstation stored meanwhile is left as it is. When the server counts every row as
    // inserted, all are ours; otherwise the rows are read back: a key whose stored row
    // carries our message is ours, any other was recorded before.
    // Message ids (messages' primary key) and gateway ids (sms.message_id, unique) drawn
    // by another workstation in the same millisecond make the save run again with new
    // ones. Nothing here rests on a lock.
    std::vector<bool> ours(candidates.size(), false);
    std::vector<bool> lateRepeat(candidates.size(), false);
    constexpr int kAttempts = 8;
    bool messageIdsTaken = false; // the previous attempt met the primary key of messages
    for (int attempt = 1;; ++attempt) {
        std::fill(ours.begin(), ours.end(), false);
        std::fill(lateRepeat.begin(), lateRepeat.end(), false);
        if (messageIdsTaken) {
            std::vector<TMessage*> messages;
            QSet<const TMessage*> seen;
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                TMessage* m = candidates[i].sms->GetTheMessage().get();
                if (!previous[i] && !seen.contains(m)) {
                    seen.insert(m);
                    messages.push_back(m);
                }
            }
            if (!messages.empty())
                redrawStoredMessageIds(db, sms::Table(annee, QStringLiteral("messages")), messages, limits);
        }

        // Bulks of bulkSize SMS in list order, each with its own T and bulk id; the
        // gateway id of an SMS is its position in the save modulo the bulk size.
        QVariantList messageValues;
        QSet<QString> writtenMessages;
        std::vector<SmsRow> rows;
        std::vector<std::size_t> rowCandidate;
        QString stamp;
        QString bulkId;
        int position = 0;
        const int toRecord = static_cast<int>(std::count(previous.begin(), previous.end(), false));
        const int bulks = (toRecord + bulkSize - 1) / bulkSize;
        const QString smsTable = sms::Table(annee, QStringLiteral("sms"));
        // The first attempt starts from what was read before it; another reads the
        // server's clock and the values used again.
        const QStringList stamps = attempt == 1
            ? stampsFrom(db, smsTable, bulks, start.stamp, start.taken, start.window)
            : bulkTimestamps(db, smsTable, bulks);
        const QStringList ids = bulkIds(stamps);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (previous[i])
                continue;
            const TSMS* s = candidates[i].sms;
            if (position % bulkSize == 0) {
                const int bulk = position / bulkSize;
                ReportStep(Progress, {Tr::tr("Préparation des SMS : bloc %1 / %2").arg(bulk + 1).arg(bulks), bulk,
                                      bulks});
                stamp = stamps[bulk];
                bulkId = ids[bulk];
            }
            const TMessage& message = *s->GetTheMessage();
            if (!writtenMessages.contains(message.GetId())) {
                writtenMessages.insert(message.GetId());
                messageValues << textValue(message.GetId())
                              << textValue(TSMSUtil::NormalizeMessageContent(message.GetContent()));
            }
            rows.push_back({s, candidates[i].recipient, bulkId,
                            QStringLiteral("MESSAGE-ID-") + stamp + QLatin1Char('-')
                                + QStringLiteral("%1").arg(position % bulkSize, 4, 10, QLatin1Char('0'))});
            rowCandidate.push_back(i);
            ++position;
        }
        if (messageValues.isEmpty())
            break;

        // The values of each sms row, students first then contacts (the order of the
        // statements below): the type, the campaign, the student or the contact, the object,
        // the time, the sender, the recipient, the bulk, the gateway id, the text, the state, the time it may leave from.
        const QString insertedAt = QDateTime::fromString(stamps.first(), QStringLiteral("yyyyMMddHHmmsszzz"))
                                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A batch scheduled for later waits until then, for every send.
        const QVariant notBefore = schedule::StoredNotBefore();
        const auto rowValues = [&](const SmsRow& row, bool oneColumnEach) {
            const TSMS* s = row.sms;
            const bool contact = s->GetContactID() != -1;
            const std::shared_ptr<TTypeSMS> type = s->GetSMSGroup()->GetTypeSMS();
            QVariantList values;
            values << (type ? QVariant(type->GetId()) : QVariant(QMetaType(QMetaType::Int)))
                   << QVariant(s->GetSMSGroup()->GetId());
            if (oneColumnEach)
                values << (contact ? QVariant(QMetaType(QMetaType::QString)) : textValue(s->GetMatricule()))
                       << (contact ? QVariant(s->GetContactID()) : QVariant(QMetaType(QMetaType::Int)));
            else
                values << (contact ? QVariant(s->GetContactID()) : textValue(s->GetMatricule()));
            values << textValue(s->GetObjet().trimmed()) << QVariant(insertedAt) << textValue(s->GetFrom())
                   << textValue(row.recipient) << QVariant(row.bulkId) << QVariant(row.messageId)
                   << textValue(s->GetTheMessage()->GetId()) << QVariant(WaitingStatusName())
                   << QVariant(WaitingStatusDescription()) << notBefore;
            return values;
        };

        try {
            ReportStep(Progress, {Tr::tr("Enregistrement de %1 SMS dans la base de données...").arg(position)});
            // The whole transaction runs again when the server (or a Galera cluster at
            // commit) answers 1213.
            RetryOnDeadlock([&] {
                // In one call when the year database can: the usual case stores the batch
                // in one round trip. When a row met a unique key (another workstation
                // stored it meanwhile), nothing of it was kept, and the statements below
                // store it reading back whose rows went in.
                // Second chances name the failed rows they stand for: only the statements
                // store them.
                if (oneCall && std::none_of(rows.begin(), rows.end(),
                                            [](const SmsRow& row) { return row.sms->GetRenvoiDe() > 0; })) {
                    QList<int> campaigns;
                    QVariantList values;
                    for (const bool contacts : {false, true}) {
                        for (const SmsRow& row : rows) {
                            if ((row.sms->GetContactID() != -1) != contacts)
                                continue;
                            values += rowValues(row, true);
                            const int id = row.sms->GetSMSGroup()->GetId();
                            if (!campaigns.contains(id))
                                campaigns.append(id);
                        }
                    }
                    const QByteArray fix = numbersToFixPending ? NumbersToFixJson(leftOut) : QByteArray();
                    OneCall done = OneCall::Unavailable;
                    try {
                        done = storeInOneCall(annee, db, campaigns, messageValues, values, fix, limits);
                    } catch (const DatabaseError& e) {
                        // The routine records the numbers to fix before anything else.
                        if (!IsConnectionLost(e.nativeCode()))
                            numbersToFixPending = false;
                        throw;
                    } catch (const ParloError&) {
                        numbersToFixPending = false;
                        throw;
                    }
                    if (done == OneCall::Stored) {
                        numbersToFixPending = false;
                        for (const std::size_t i : rowCandidate)
                            ours[i] = true;
                        return;
                    }
                    if (done == OneCall::KeysMet)
                        numbersToFixPending = false;
                    oneCall = false;
                }
                recordNumbersToFix();
                TransactionGuard transaction(dm);
                // The campaigns are read with a shared lock: one deleted meanwhile stops
                // the save, and none can be deleted before this save commits.
                {
                    QList<int> campaigns;
                    for (const std::size_t i : rowCandidate) {
                        const int id = candidates[i].sms->GetSMSGroup()->GetId();
                        if (!campaigns.contains(id))
                            campaigns.append(id);
                    }
                    SqlQuery q(db);
                    q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + sms::Table(annee, QStringLiteral("sms_group"))
                              + QStringLiteral(" WHERE id IN (") + QStringLiteral("?, ").repeated(campaigns.size() - 1)
                              + QStringLiteral("?) LOCK IN SHARE MODE"));
                    for (const int id : campaigns)
                        q.addBind(id);
                    q.exec();
                    if (!q.next() || q.value(0).toInt() != campaigns.size())
                        throw ParloError(campaignDeleted());
                }
                sms::InsertRows(db, sms::Table(annee, QStringLiteral("messages")),
                                {QStringLiteral("id"), QStringLiteral("content")}, messageValues, limits);

                QVariantList students;
                QVariantList contacts;
                // Second chances go in statements of their own, which name the failed rows.
                QVariantList resentStudents;
                QVariantList resentContacts;
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    const SmsRow& row = rows[r];
                    const bool contact = row.sms->GetContactID() != -1;
                    const bool resend = row.sms->GetRenvoiDe() > 0;
                    QVariantList& values =
                        resend ? (contact ? resentContacts : resentStudents) : (contact ? contacts : students);
                    values += rowValues(row, false);
                    if (resend)
                        values << QVariant(row.sms->GetRenvoiDe()) << QVariant(candidates[rowCandidate[r]].cle);
                }
                const QString table = sms::Table(annee, QStringLiteral("sms"));
                auto columns = [](const QString& recipientColumn) {
                    return QStringList{QStringLiteral("id_type_sms"), QStringLiteral("sms_group_id"), recipientColumn,
                                       QStringLiteral("objet"), QStringLiteral("local_sent_at"), QStringLiteral("from"),
                                       QStringLiteral("to"), QStringLiteral("bulk_id"), QStringLiteral("message_id"),
                                       QStringLiteral("msg_id"), QStringLiteral("status_name"),
                                       QStringLiteral("status_description"), QStringLiteral("not_before")};
                };
                const QString keepStored = QStringLiteral(" ON DUPLICATE KEY UPDATE id = id");
                qint64 inserted = 0; // a row inserted counts 1, a row that met a key 0
                sms::InsertRows(db, table, columns(QStringLiteral("mat_eleve")), students, limits, keepStored, &inserted);
                sms::InsertRows(db, table, columns(QStringLiteral("contact_id")), contacts, limits, keepStored,
                                &inserted);
                const QStringList resendColumns{QStringLiteral("renvoi_de"), QStringLiteral("cle_renvoi")};
                sms::InsertRows(db, table, columns(QStringLiteral("mat_eleve")) + resendColumns, resentStudents, limits,
                                keepStored, &inserted);
                sms::InsertRows(db, table, columns(QStringLiteral("contact_id")) + resendColumns, resentContacts, limits,
                                keepStored, &inserted);
                if (betweenStatementsHook())
                    betweenStatementsHook()();
                if (inserted == static_cast<qint64>(rows.size())) {
                    // Every row went in: every SMS is ours, and every text written is used.
                    for (const std::size_t i : rowCandidate)
                        ours[i] = true;
                    transaction.commit();
                    return;
                }

                // Some rows met a unique key. Read back: the rows of our gateway ids that
                // carry our messages went in; for any other, whose row holds its key.
                QHash<QString, QString> messageOfGatewayId;
                const qsizetype perRead = inListValues(limits);
                for (std::size_t first = 0; first < rows.size(); first += static_cast<std::size_t>(perRead)) {
                    const std::size_t last = std::min(rows.size(), first + static_cast<std::size_t>(perRead));
                    SqlQuery q(db);
                    q.prepare(QStringLiteral("SELECT message_id, msg_id FROM ") + table
                              + QStringLiteral(" WHERE message_id IN (")
                              + QStringLiteral("?, ").repeated(static_cast<qsizetype>(last - first - 1))
                              + QStringLiteral("?) AND doublon = 0"));
                    for (std::size_t r = first; r < last; ++r)
                        q.addBind(rows[r].messageId);
                    q.exec();
                    while (q.next())
                        messageOfGatewayId.insert(q.value(0).toString(), q.value(1).toString());
                }
                QSet<QString> usedMessages;
                std::vector<std::size_t> others;
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    const QString message = rows[r].sms->GetTheMessage()->GetId();
                    if (messageOfGatewayId.value(rows[r].messageId) == message) {
                        ours[rowCandidate[r]] = true;
                        usedMessages.insert(message);
                    } else {
                        others.push_back(rowCandidate[r]);
                    }
                }
                // A second chance is kept out by the one stored for the same failed row, or
                // (sent to another number) by the key of one SMS per person and number.
                std::vector<std::size_t> byKey;
                for (const std::size_t i : others)
                    if (candidates[i].cle == 0)
                        byKey.push_back(i);
                std::vector<std::optional<QString>> stored =
                    storedForKeys(annee, db, candidates, byKey, limits, collations);
                const std::vector<std::optional<QString>> resentBefore =
                    storedForResends(annee, db, candidates, others, limits);
                for (const std::size_t i : others)
                    if (resentBefore[i])
                        stored[i] = resentBefore[i];
                for (const std::size_t i : others) {
                    if (!stored[i])
                        throw IdsTaken{}; // kept out by another workstation's gateway id
                    if (*stored[i] == candidates[i].sms->GetTheMessage()->GetId()) {
                        ours[i] = true;
                        usedMessages.insert(*stored[i]);
                    } else {
                        lateRepeat[i] = true;
                    }
                }
                // Texts written for SMS that turned out to be recorded already.
                QStringList unused;
                for (const QString& id : std::as_const(writtenMessages))
                    if (!usedMessages.contains(id))
                        unused.append(id);
                const qsizetype perStatement = inListValues(limits);
                for (qsizetype first = 0; first < unused.size(); first += perStatement) {
                    const qsizetype last = std::min(unused.size(), first + perStatement);
                    SqlQuery q(db);
                    q.prepare(QStringLiteral("DELETE FROM ") + sms::Table(annee, QStringLiteral("messages"))
                              + QStringLiteral(" WHERE id IN (") + QStringLiteral("?, ").repeated(last - first - 1)
                              + QStringLiteral("?)"));
                    for (qsizetype n = first; n < last; ++n)
                        q.addBind(unused[n]);
                    q.exec();
                }
                transaction.commit();
            });
            break;
        } catch (const IdsTaken&) {
            dm.RollbackTransaction();
            if (attempt >= kAttempts)
                throw ParloError(Tr::tr("Les identifiants des SMS ont été pris par un autre poste à chaque "
                                        "essai : aucun SMS n'a été enregistré. Veuillez réessayer."));
        } catch (const DatabaseError& e) {
            // A message id another workstation stored meanwhile: drawn again.
            if (e.nativeCode() != QLatin1String("1062") || attempt >= kAttempts)
                throw;
            dm.RollbackTransaction();
            messageIdsTaken = true;
        }
    }
    // A save with nothing new to store still keeps its numbers to fix.
    recordNumbersToFix();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (ours[i])
            ++summary.recorded;
        else if (previous[i] || lateRepeat[i])
            ++summary.previous;
    }
    ReportFinished(Progress);

    platform::dialogs().warning(SummaryText(summary, LeftOut, OtherLines));
    return summary;
}

} // namespace parlo
