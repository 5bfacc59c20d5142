#include "sms/SMS.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/serverlock.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "sms/BatchInsert.h"
#include "sms/SmsCommon.h"
#include "sms/UnitSMSUtil.h"

#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <optional>
#include <QSet>
#include <QSqlRecord>
#include <vector>

namespace parlo {

namespace {

// Texts are stored as typed; an absent text is stored empty, never NULL.
QVariant textValue(const QString& text) { return QVariant(text.isNull() ? QStringLiteral("") : text); }

const QString kConsistencyEleve =
    QStringLiteral("Plusieurs SMS ont le meme groupe et le même élève : base de données incohérente.");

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
    const QSqlRecord row = q.raw().record();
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
        result.append(TSMS::ClientDataSetToSMS(Annee, q.raw().record(), &campaigns));
    return result;
}

QDateTime dateTimeValue(const QSqlRecord& row, const QString& column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? QDateTime() : value.toDateTime();
}

// T: the database server's time, "yyyymmddhhnnsszzz". Successive values of one save
// always differ, and a value already used in a gateway id of the table (another
// workstation saving in the same millisecond) is passed over, so that the bulk ids and
// gateway ids of two bulks never meet. The caller holds the save lock.
QString nextTimestamp(const QSqlDatabase& db, const QString& table, const QString& previous)
{
    SqlQuery q(db, QStringLiteral("SELECT DATE_FORMAT(NOW(3), '%Y%m%d%H%i%s%f')"));
    q.exec();
    QString stamp = q.next() ? q.value(0).toString().left(17) : QString();
    SqlQuery used(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE message_id LIKE :prefix LIMIT 1"));
    const QString format = QStringLiteral("yyyyMMddHHmmsszzz");
    auto following = [&](const QString& value) {
        QDateTime last = QDateTime::fromString(value, format);
        last.setTimeSpec(Qt::UTC); // plain arithmetic, no daylight-saving gap
        return last.addMSecs(1).toString(format);
    };
    if (!previous.isEmpty() && stamp <= previous)
        stamp = following(previous);
    while (true) {
        // The stamp is made of digits only: no LIKE wildcard.
        used.bind(QStringLiteral(":prefix"), QStringLiteral("MESSAGE-ID-") + stamp + QStringLiteral("-%")).exec();
        if (!used.next())
            return stamp;
        stamp = following(stamp);
    }
}

// A server-wide named lock held from the drawing of the ids of a save to its commit, so
// that two workstations never draw the same ids; released on exit (and by the server
// when the connection is lost).
class SaveLock {
public:
    SaveLock(const QSqlDatabase& db, const QString& database)
        : m_lock(db, QStringLiteral("parlo_sms_save:") + database, 30)
    {
        if (m_lock.state() == ServerNamedLock::State::Busy)
            throw ParloError(QStringLiteral("Un autre poste enregistre des SMS en ce moment. Veuillez réessayer dans "
                                            "quelques instants."));
    }

private:
    ServerNamedLock m_lock;
};

std::function<void()>& betweenStatementsHook()
{
    static std::function<void()> hook;
    return hook;
}

// A generated SMS kept for storage, with its recipient without blanks.
struct Candidate {
    const TSMS* sms;
    QString recipient;
};

// Message ids are drawn on each workstation from the server's clock and a random part, so
// two workstations generating in the same millisecond may draw the same one. Called under
// the save lock, which every storing of messages takes: an id already stored gets a new
// random part (its time kept, so the format and the order stay), checked again.
void redrawStoredMessageIds(const QSqlDatabase& db, const QString& table, const std::vector<TMessage*>& messages,
                            const sms::StatementLimits& limits)
{
    QSet<QString> taken;
    for (const TMessage* m : messages)
        taken.insert(m->GetId());
    const qsizetype perStatement = std::max<qsizetype>(1, sms::ValuesTableRows(1, limits));
    std::vector<TMessage*> pending = messages;
    while (!pending.empty()) {
        QSet<QString> stored;
        for (std::size_t first = 0; first < pending.size(); first += static_cast<std::size_t>(perStatement)) {
            const std::size_t last = std::min(pending.size(), first + static_cast<std::size_t>(perStatement));
            SqlQuery q(db);
            q.prepare(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE id IN (")
                      + QStringLiteral("?, ").repeated(static_cast<qsizetype>(last - first - 1)) + QStringLiteral("?)"));
            for (std::size_t n = first; n < last; ++n)
                q.raw().addBindValue(textValue(pending[n]->GetId()));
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

// For each candidate, whether its campaign already holds an SMS for the same student and
// recipient: the look-up of FindByEleveAndSmsGroupIdAndRecipient, made for the whole list
// at once. The keys are sent as a table of values compared in the stored columns' own
// collations, so the server compares them exactly as it compares the finder's values with
// the stored ones, whatever collation the school's tables use and without any temporary
// table. Two stored rows for one key raise the consistency exception.
std::vector<bool> previouslyRecorded(const QString& Annee, const QSqlDatabase& db,
                                     const std::vector<Candidate>& candidates, const sms::StatementLimits& limits)
{
    std::vector<bool> found(candidates.size(), false);
    if (candidates.empty())
        return found;

    // Only a campaign that already holds SMS can hold a repeat; a campaign's first
    // generation needs no look-up at all.
    QList<int> campaigns;
    for (const Candidate& c : candidates) {
        const int id = c.sms->GetSMSGroup()->GetId();
        if (!campaigns.contains(id))
            campaigns.append(id);
    }
    QList<int> stored;
    {
        SqlQuery q(db);
        q.prepare(QStringLiteral("SELECT DISTINCT sms_group_id FROM ") + sms::Table(Annee, QStringLiteral("sms"))
                  + QStringLiteral(" WHERE sms_group_id IN (") + QStringLiteral("?, ").repeated(campaigns.size() - 1)
                  + QStringLiteral("?)"));
        for (const int id : campaigns)
            q.raw().addBindValue(id);
        q.exec();
        while (q.next())
            stored.append(q.value(0).toInt());
    }
    if (stored.isEmpty())
        return found;

    const QString schema = YearDatabaseName(Annee);
    const QString collateMatricule = sms::CollateAs(db, schema, QStringLiteral("sms"), QStringLiteral("mat_eleve"));
    const QString collateTo = sms::CollateAs(db, schema, QStringLiteral("sms"), QStringLiteral("to"));
    const QString collateMessage = sms::CollateToMatch(db, schema, QStringLiteral("messages"), QStringLiteral("id"),
                                                       QStringLiteral("sms"), QStringLiteral("msg_id"));
    const qsizetype perStatement = sms::ValuesTableRows(3, limits);
    for (const int campaign : stored) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i].sms->GetSMSGroup()->GetId() == campaign)
                members.push_back(i);
        }
        for (std::size_t first = 0; first < members.size(); first += static_cast<std::size_t>(perStatement)) {
            const std::size_t last = std::min(members.size(), first + static_cast<std::size_t>(perStatement));
            SqlQuery q(db);
            q.prepare(QStringLiteral("SELECT k.i, COUNT(*) FROM (")
                      + sms::ValuesTable({QStringLiteral("i"), QStringLiteral("m"), QStringLiteral("t")},
                                         static_cast<qsizetype>(last - first))
                      + QStringLiteral(") k INNER JOIN ") + sms::Table(Annee, QStringLiteral("sms"))
                      + QStringLiteral(" s ON s.sms_group_id = ? AND s.mat_eleve = k.m") + collateMatricule
                      + QStringLiteral(" AND s.`to` = k.t") + collateTo + QStringLiteral(" INNER JOIN ")
                      + sms::Table(Annee, QStringLiteral("sms_group"))
                      + QStringLiteral(" g ON g.id = s.sms_group_id INNER JOIN ")
                      + sms::Table(Annee, QStringLiteral("messages")) + QStringLiteral(" m ON m.id = s.msg_id")
                      + collateMessage + QStringLiteral(" GROUP BY k.i"));
            for (std::size_t n = first; n < last; ++n) {
                const std::size_t i = members[n];
                q.raw().addBindValue(static_cast<qlonglong>(i));
                q.raw().addBindValue(textValue(candidates[i].sms->GetMatricule()));
                q.raw().addBindValue(textValue(candidates[i].recipient));
            }
            q.raw().addBindValue(campaign);
            q.exec();
            while (q.next()) {
                if (q.value(1).toLongLong() > 1)
                    throw ParloError(kConsistencyEleve);
                const qlonglong i = q.value(0).toLongLong();
                if (i >= 0 && i < static_cast<qlonglong>(found.size()))
                    found[static_cast<std::size_t>(i)] = true;
            }
        }
    }
    return found;
}

// One sms row to insert.
struct SmsRow {
    const TSMS* sms;
    QString recipient;
    QString bulkId;
    QString messageId;
};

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
                  QStringLiteral("Plus d'un type de SMS ont le meme identifiant : base de données incohérente."));
}

std::shared_ptr<TSMS> TSMS::FindByEleveAndSmsGroupId(const QString& Annee, const QString& Matricule, int SmsGroupId)
{
    sms::CheckAnneeIndiquee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               projection(Annee, QStringLiteral("s.sms_group_id = :groupe AND s.mat_eleve = :matricule")));
    q.bind(QStringLiteral(":groupe"), SmsGroupId).bind(QStringLiteral(":matricule"), textValue(Matricule));
    return single(Annee, q, kConsistencyEleve);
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
    return single(Annee, q, kConsistencyEleve);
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

QString TSMS::SummaryText(const SaveSummary& Summary, int LeftOut)
{
    QString text;
    if (LeftOut >= 0 && Summary.recorded == 0)
        text = kNothingStored + QStringLiteral("\r\n\r\n");
    text += QStringLiteral("Enregistrés: ") + QString::number(Summary.recorded) + QStringLiteral("\r\n")
        + QStringLiteral("Précédemment enregistrés: ") + QString::number(Summary.previous) + QStringLiteral("\r\n")
        + QStringLiteral("Numéros de télphone absents ou incorrects : ") + QString::number(Summary.invalid);
    if (LeftOut >= 0)
        text += QStringLiteral("\r\n")
            + QStringLiteral("Numéros déjà servis dans cette campagne ou plus haut dans la liste (écartés) : ")
            + QString::number(LeftOut);
    return text;
}

TSMS::SaveSummary TSMS::SaveAll(const QString& Annee, const TSMSList& ListeSMS, int LeftOut,
                                const TaskProgress& Progress)
{
    sms::CheckAnneeIndiquee(Annee);
    const QString annee = Annee.trimmed();
    const int bulkSize =
        sms::IntegerParameter(annee, QStringLiteral("PARLO_MAX_MESSAGES_PER_BULK"), QStringLiteral("1000"));
    if (bulkSize < 1)
        throw ParloError(QStringLiteral("Le nombre maximal de SMS par lot (PARLO_MAX_MESSAGES_PER_BULK) doit être "
                                        "supérieur à 0."));
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase db = dm.YearSQLConnection();

    SaveSummary summary;
    std::vector<Candidate> candidates;
    sms::StatementLimits limits;
    if (!ListeSMS.isEmpty()) {
        const TPhoneFormat format = TSMSUtil::PhoneFormat(annee);
        candidates.reserve(static_cast<std::size_t>(ListeSMS.size()));
        for (const std::shared_ptr<TSMS>& s : ListeSMS) {
            if (!s || !s->GetSMSGroup() || !s->GetTheMessage())
                throw ParloError(QStringLiteral("Un SMS de la liste n'a pas de campagne ou de message."));
            if (!TSMSUtil::IsValidNumber(format, s->GetRecipient())) {
                ++summary.invalid;
                continue;
            }
            candidates.push_back({s.get(), TSMSUtil::NationalNumber(format, s->GetRecipient())});
        }
        if (!candidates.empty())
            limits = sms::ServerStatementLimits(db);
    }
    const std::vector<bool> previous = previouslyRecorded(annee, db, candidates, limits);
    std::optional<SaveLock> lock;
    if (!candidates.empty())
        lock.emplace(db, YearDatabaseName(annee));
    {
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

    // Bulks of bulkSize SMS in list order, each with its own T and bulk id; the gateway id
    // of an SMS is its position in the save modulo the bulk size.
    QVariantList messageValues;
    QSet<QString> writtenMessages;
    std::vector<SmsRow> rows;
    QString stamp;
    QString bulkId;
    const int toRecord = static_cast<int>(std::count(previous.begin(), previous.end(), false));
    const int bulks = (toRecord + bulkSize - 1) / bulkSize;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (previous[i]) {
            ++summary.previous;
            continue;
        }
        const TSMS* s = candidates[i].sms;
        if (summary.recorded % bulkSize == 0) {
            const int bulk = summary.recorded / bulkSize;
            ReportStep(Progress, {QStringLiteral("Préparation des SMS : bloc %1 / %2").arg(bulk + 1).arg(bulks), bulk,
                                  bulks});
            stamp = nextTimestamp(db, sms::Table(annee, QStringLiteral("sms")), stamp);
            bulkId = GetUniqBulkId(annee, stamp);
        }
        const TMessage& message = *s->GetTheMessage();
        if (!writtenMessages.contains(message.GetId())) {
            writtenMessages.insert(message.GetId());
            messageValues << textValue(message.GetId())
                          << textValue(TSMSUtil::NormalizeMessageContent(message.GetContent()));
        }
        rows.push_back({s, candidates[i].recipient, bulkId,
                        QStringLiteral("MESSAGE-ID-") + stamp + QLatin1Char('-')
                            + QStringLiteral("%1").arg(summary.recorded % bulkSize, 4, 10, QLatin1Char('0'))});
        ++summary.recorded;
    }

    if (!messageValues.isEmpty()) {
        ReportStep(Progress, {QStringLiteral("Enregistrement de %1 SMS dans la base de données...").arg(summary.recorded)});
        TransactionGuard transaction(dm);
        const QString insertedAt = GetServerDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        sms::InsertRows(db, sms::Table(annee, QStringLiteral("messages")), {QStringLiteral("id"), QStringLiteral("content")},
                        messageValues, limits);
        if (betweenStatementsHook())
            betweenStatementsHook()();

        QVariantList students;
        QVariantList contacts;
        for (const SmsRow& row : rows) {
            const TSMS* s = row.sms;
            const bool contact = s->GetContactID() != -1;
            QVariantList& values = contact ? contacts : students;
            const std::shared_ptr<TTypeSMS> type = s->GetSMSGroup()->GetTypeSMS();
            values << (type ? QVariant(type->GetId()) : QVariant(QMetaType(QMetaType::Int)))
                   << QVariant(s->GetSMSGroup()->GetId())
                   << (contact ? QVariant(s->GetContactID()) : textValue(s->GetMatricule()))
                   << textValue(s->GetObjet().trimmed()) << QVariant(insertedAt) << textValue(s->GetFrom())
                   << textValue(row.recipient) << QVariant(row.bulkId) << QVariant(row.messageId)
                   << textValue(s->GetTheMessage()->GetId()) << QVariant(WaitingStatusName())
                   << QVariant(WaitingStatusDescription());
        }
        const QString table = sms::Table(annee, QStringLiteral("sms"));
        auto columns = [](const QString& recipientColumn) {
            return QStringList{QStringLiteral("id_type_sms"), QStringLiteral("sms_group_id"), recipientColumn,
                               QStringLiteral("objet"), QStringLiteral("local_sent_at"), QStringLiteral("from"),
                               QStringLiteral("to"), QStringLiteral("bulk_id"), QStringLiteral("message_id"),
                               QStringLiteral("msg_id"), QStringLiteral("status_name"),
                               QStringLiteral("status_description")};
        };
        sms::InsertRows(db, table, columns(QStringLiteral("mat_eleve")), students, limits);
        sms::InsertRows(db, table, columns(QStringLiteral("contact_id")), contacts, limits);
        transaction.commit();
    }
    lock.reset(); // before the summary dialog, which waits for the user
    ReportFinished(Progress);

    platform::dialogs().warning(SummaryText(summary, LeftOut));
    return summary;
}

} // namespace parlo
