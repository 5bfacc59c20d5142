#include "data/sendclaim.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/transaction.h"

#include <QSet>
#include <QUuid>
#include <algorithm>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SendClaim)
};
} // namespace

namespace {

QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

std::function<void()>& claimedHook()
{
    static std::function<void()> hook;
    return hook;
}

QString channelName(SendClaims::Channel channel)
{
    return channel == SendClaims::Channel::Sms ? QStringLiteral("sms") : QStringLiteral("whatsapp");
}

// Runs a claiming statement ("INSERT … SELECT … ON DUPLICATE KEY UPDATE … RETURNING bulk_id,
// mine, read") and gives the rows it held. What a claim reads of its bulk may be long
// (every message of a bulk as one JSON array): the statement lifts the server's limit on
// an aggregated text for itself only. A conflict (1213 on a cluster) makes the whole
// statement again; it then meets the other's committed rows.
QList<SendClaims::ClaimedBulk> runClaim(const QString& Sql, const QVariantList& Binds)
{
    QList<SendClaims::ClaimedBulk> held;
    RetryOnDeadlock(
        [&] {
            held.clear();
            SqlQuery q(yearDb());
            q.prepare(QStringLiteral("SET STATEMENT group_concat_max_len = 67108864 FOR ") + Sql);
            for (const QVariant& value : Binds)
                q.addBind(value);
            q.exec();
            while (q.next())
                if (q.value(1).toInt() == 1)
                    held.append({q.value(0).toString(), q.value(2)});
        },
        3);
    return held;
}


} // namespace

void SendClaims::SetClaimedHookForTests(std::function<void()> Hook) { claimedHook() = std::move(Hook); }

SendClaims::SendClaims(Channel channel)
    : m_channel(channelName(channel))
    , m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

SendClaims::~SendClaims()
{
    try {
        releaseAll();
    } catch (...) {
        // A claim that could not be given up becomes stale and is taken over later.
    }
}

bool SendClaims::claim(const QString& BulkId)
{
    TMainDataModule& dm = TMainDataModule::current();
    if (dm.InTransaction())
        throw ParloError(Tr::tr("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    // A cluster may refuse one of two claims made at once on two nodes (1213): the claim
    // is simply made again, and then meets the other's committed row.
    for (int attempt = 1;; ++attempt) {
        try {
            try {
                ExecSql(yearDb(),
                        QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc, renewals) "
                                       "VALUES (:channel, :bulk, :token, UTC_TIMESTAMP(), 0)"),
                        {{QStringLiteral(":channel"), m_channel},
                         {QStringLiteral(":bulk"), BulkId},
                         {QStringLiteral(":token"), m_token}});
            } catch (const DatabaseError& e) {
                if (e.nativeCode() != QLatin1String("1062"))
                    throw;
                // Held by another claim: taken over only when it has not been renewed for
                // StaleSeconds; the affected-row count says who won.
                const int taken = ExecSql(
                    yearDb(),
                    QStringLiteral("UPDATE send_claim SET token = :token, claimed_utc = UTC_TIMESTAMP(), "
                                   "renewals = renewals + 1 WHERE channel = :channel AND bulk_id = :bulk AND "
                                   "token <> :token2 AND claimed_utc < UTC_TIMESTAMP() - INTERVAL :stale SECOND"),
                    {{QStringLiteral(":token"), m_token},
                     {QStringLiteral(":channel"), m_channel},
                     {QStringLiteral(":bulk"), BulkId},
                     {QStringLiteral(":token2"), m_token},
                     {QStringLiteral(":stale"), StaleSeconds}});
                if (taken != 1)
                    return false;
            }
            if (!m_held.contains(BulkId))
                m_held.append(BulkId);
            return true;
        } catch (const DatabaseError& e) {
            if (!IsTransactionConflict(e) || attempt >= 3) {
                m_unsure = true;
                throw;
            }
        }
    }
}

QStringList SendClaims::claimAll(const QStringList& BulkIds)
{
    TMainDataModule& dm = TMainDataModule::current();
    if (dm.InTransaction())
        throw ParloError(Tr::tr("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    QStringList wanted = BulkIds;
    wanted.removeDuplicates();
    if (wanted.isEmpty())
        return {};
    const QSqlDatabase db = yearDb();
    // A free bulk gets a new row; a stale claim is taken over by the same statement (the
    // assignments run left to right: the token changes only when the old time is stale,
    // and the time follows the token). The rows go in sorted, so that two workstations
    // claiming overlapping lists lock them in the same order; a cluster may still refuse
    // one of two claims made at once (1213): it is simply made again.
    QStringList sorted = wanted;
    sorted.sort();
    // Until the claims are read back, a failure (the link lost during a statement) leaves
    // it unknown whether some were committed: they are then given up by token.
    const bool wasUnsure = m_unsure;
    m_unsure = true;
    constexpr qsizetype kPerStatement = 1000;
    for (qsizetype first = 0; first < sorted.size(); first += kPerStatement) {
        const qsizetype count = std::min<qsizetype>(kPerStatement, sorted.size() - first);
        const QString sql = QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc, renewals) VALUES ")
            + QStringLiteral("(?, ?, ?, UTC_TIMESTAMP(), 0), ").repeated(count - 1)
            + QStringLiteral("(?, ?, ?, UTC_TIMESTAMP(), 0) ON DUPLICATE KEY UPDATE "
                             "renewals = IF(claimed_utc < UTC_TIMESTAMP() - INTERVAL ? SECOND, renewals + 1, renewals), "
                             "token = IF(claimed_utc < UTC_TIMESTAMP() - INTERVAL ? SECOND, VALUES(token), token), "
                             "claimed_utc = IF(token = VALUES(token), UTC_TIMESTAMP(), claimed_utc)");
        RetryOnDeadlock(
            [&] {
                SqlQuery q(db);
                q.prepare(sql);
                for (qsizetype i = first; i < first + count; ++i) {
                    q.addBind(m_channel);
                    q.addBind(sorted.at(i));
                    q.addBind(m_token);
                }
                q.addBind(StaleSeconds);
                q.addBind(StaleSeconds);
                q.exec();
            },
            3);
    }
    if (claimedHook())
        claimedHook()();
    SqlQuery q(db, QStringLiteral("SELECT bulk_id FROM send_claim WHERE channel = :channel AND token = :token"));
    q.bind(QStringLiteral(":channel"), m_channel).bind(QStringLiteral(":token"), m_token).exec();
    QSet<QString> mine;
    while (q.next())
        mine.insert(q.value(0).toString());
    QStringList held;
    for (const QString& bulk : std::as_const(wanted)) {
        if (!mine.contains(bulk))
            continue;
        held.append(bulk);
        if (!m_held.contains(bulk))
            m_held.append(bulk);
    }
    // Claims of an earlier statement whose outcome was unknown are held as well, to be
    // given up with the others.
    if (wasUnsure)
        for (const QString& bulk : std::as_const(mine))
            if (!m_held.contains(bulk))
                m_held.append(bulk);
    m_unsure = false;
    return held;
}

QList<SendClaims::ClaimedBulk> SendClaims::claimSelected(const QString& Bulks, const QVariantList& Binds,
                                                        const QString& Read, const QString& BulkCollate)
{
    if (TMainDataModule::current().InTransaction())
        throw ParloError(QStringLiteral("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    // As claimAll does, row by row: a stale claim is taken over (the token changes only when
    // the old time is stale, and the time follows the token), in bulk_id order so that two
    // workstations lock overlapping rows in the same order. Only the bulks that look free
    // (no claim, a stale one, or one of ours) are written: a live claim of another
    // workstation is not even locked, so that sends running at once neither wait for one
    // another on rows none of them takes nor claim, once its sender has given it up, a bulk
    // this statement saw waiting before it was posted; the row itself decides for the others.
    const QString sql =
        QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc, renewals) "
                       "SELECT DISTINCT ?, b.bulk_id, ?, UTC_TIMESTAMP(), 0 FROM (")
        + Bulks + QStringLiteral(") b LEFT JOIN send_claim sc ON sc.channel = ? AND sc.bulk_id = b.bulk_id") + BulkCollate
        + QStringLiteral(" WHERE sc.bulk_id IS NULL OR sc.token = ? "
                         "OR sc.claimed_utc < UTC_TIMESTAMP() - INTERVAL ? SECOND "
                         "ORDER BY b.bulk_id ON DUPLICATE KEY UPDATE "
                         "send_claim.renewals = IF(send_claim.claimed_utc < UTC_TIMESTAMP() - INTERVAL ? SECOND, "
                         "send_claim.renewals + 1, send_claim.renewals), "
                         "send_claim.token = IF(send_claim.claimed_utc < UTC_TIMESTAMP() - INTERVAL ? SECOND, "
                         "VALUES(token), send_claim.token), "
                         "send_claim.claimed_utc = IF(send_claim.token = VALUES(token), UTC_TIMESTAMP(), "
                         "send_claim.claimed_utc) "
                         "RETURNING bulk_id, token = ?, IF(token = ?, (")
        + Read + QStringLiteral("), NULL)");
    QVariantList binds{m_channel, m_token};
    binds += Binds;
    binds += QVariantList{m_channel, m_token, StaleSeconds, StaleSeconds, StaleSeconds, m_token, m_token};
    // Until the statement answers, a failure (the link lost during it) leaves it unknown
    // whether claims were committed: they are then given up by token.
    m_unsure = true;
    const QList<ClaimedBulk> held = runClaim(sql, binds);
    for (const ClaimedBulk& c : held)
        if (!m_held.contains(c.bulk))
            m_held.append(c.bulk);
    m_unsure = false;
    if (claimedHook())
        claimedHook()();
    return held;
}

QStringList SendClaims::confirmAll(const QStringList& BulkIds)
{
    m_renewedForPost.clear();
    QStringList ours;
    for (const QString& bulk : BulkIds)
        if (m_held.contains(bulk) && !ours.contains(bulk))
            ours.append(bulk);
    if (ours.isEmpty())
        return ours;
    // Every claim held is renewed at once (those of later posts too): when all are still
    // ours, so are these.
    const int renewed = ExecSql(yearDb(),
                                QStringLiteral("UPDATE send_claim SET claimed_utc = UTC_TIMESTAMP(), renewals = renewals + 1 "
                                               "WHERE channel = :channel AND token = :token"),
                                {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":token"), m_token}});
    if (renewed == m_held.size())
        return ours;
    // Some were taken over meanwhile: each of these is asked on its own.
    QStringList still;
    for (const QString& bulk : std::as_const(ours))
        if (renew(bulk))
            still.append(bulk);
    return still;
}

bool SendClaims::renew(const QString& BulkId)
{
    if (m_renewedForPost == BulkId)
        m_renewedForPost.clear();
    const int renewed = ExecSql(yearDb(),
                                QStringLiteral("UPDATE send_claim SET claimed_utc = UTC_TIMESTAMP(), renewals = renewals + 1 "
                                               "WHERE channel = :channel AND bulk_id = :bulk AND token = :token"),
                                {{QStringLiteral(":channel"), m_channel},
                                 {QStringLiteral(":bulk"), BulkId},
                                 {QStringLiteral(":token"), m_token}});
    if (renewed != 1)
        m_held.removeAll(BulkId);
    return renewed == 1;
}

bool SendClaims::renewAll(const QString& NextBulk)
{
    m_renewedForPost.clear();
    if (m_held.isEmpty())
        return true;
    const int renewed = ExecSql(yearDb(),
                                QStringLiteral("UPDATE send_claim SET claimed_utc = UTC_TIMESTAMP(), renewals = renewals + 1 "
                                               "WHERE channel = :channel AND token = :token"),
                                {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":token"), m_token}});
    if (renewed != m_held.size())
        return false;
    if (m_held.contains(NextBulk))
        m_renewedForPost = NextBulk;
    return true;
}

bool SendClaims::confirm(const QString& BulkId)
{
    // A renewal made for this very post stands for it, once; any other is spent.
    const bool renewedForThis = !BulkId.isEmpty() && m_renewedForPost == BulkId;
    m_renewedForPost.clear();
    if (!m_held.contains(BulkId))
        return false;
    return renewedForThis || renew(BulkId);
}

SendClaims::CarriedRenewal SendClaims::carriedRenewal(const QString& BulkId, const QString& Alias) const
{
    // A left join: the statement does its own work whether or not the claim is still ours.
    // LAST_INSERT_ID(expr) hands the new count back in the statement's answer; it is
    // evaluated only for a row of the claim that matched.
    CarriedRenewal r;
    r.join = QStringLiteral(" LEFT JOIN send_claim %1 ON %1.channel = ? AND %1.bulk_id = ? AND %1.token = ?").arg(Alias);
    r.binds = {m_channel, BulkId, m_token};
    r.assignments =
        QStringLiteral("%1.claimed_utc = UTC_TIMESTAMP(), %1.renewals = LAST_INSERT_ID(%1.renewals + 1)").arg(Alias);
    return r;
}

void SendClaims::noteCarriedRenewal(const QString& BulkId, const QVariant& InsertId)
{
    // The renewal count is at least 1 after a renewal; no insert id: the claim was not ours
    // (or the statement had no row to join it with), and confirm() asks on its own.
    if (m_held.contains(BulkId) && InsertId.isValid() && InsertId.toULongLong() > 0)
        m_renewedForPost = BulkId;
    else if (m_renewedForPost == BulkId)
        m_renewedForPost.clear();
}

void SendClaims::release(const QString& BulkId)
{
    if (!m_held.contains(BulkId))
        return;
    if (m_renewedForPost == BulkId)
        m_renewedForPost.clear();
    ExecSql(yearDb(),
            QStringLiteral("DELETE FROM send_claim WHERE channel = :channel AND bulk_id = :bulk AND token = :token"),
            {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":bulk"), BulkId}, {QStringLiteral(":token"), m_token}});
    // Only once the row is gone: a claim whose release failed is given up with the others.
    m_held.removeAll(BulkId);
}

void SendClaims::releaseAll()
{
    m_renewedForPost.clear();
    if (m_held.isEmpty() && !m_unsure)
        return;
    // Never inside a transaction (it could be rolled back); after a lost link the
    // connection is opened again for this: the claims of the lost link are given up.
    if (TMainDataModule::current().InTransaction())
        return;
    // The link may be lost without anyone knowing yet (killed while the gateway was being
    // asked): the statement that finds it out fails, and the claims are given up on the
    // connection opened again by the next attempt. Kept claims are spared.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            if (m_kept.isEmpty()) {
                ExecSql(yearDb(), QStringLiteral("DELETE FROM send_claim WHERE channel = :channel AND token = :token"),
                        {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":token"), m_token}});
            } else {
                SqlQuery q(yearDb());
                q.prepare(QStringLiteral("DELETE FROM send_claim WHERE channel = ? AND token = ? AND bulk_id NOT IN (")
                          + QStringLiteral("?, ").repeated(m_kept.size() - 1) + QStringLiteral("?)"));
                q.addBind(m_channel);
                q.addBind(m_token);
                for (const QString& bulk : std::as_const(m_kept))
                    q.addBind(bulk);
                q.exec();
            }
            break;
        } catch (const DatabaseError& e) {
            if (!IsConnectionLost(e.nativeCode()) || attempt >= kAttempts)
                throw;
        }
    }
    m_held.clear();
    m_unsure = false;
}

void SendClaims::keep(const QString& BulkId)
{
    m_held.removeAll(BulkId);
    if (!m_kept.contains(BulkId))
        m_kept.append(BulkId);
}

PollClaims::PollClaims(SendClaims::Channel channel)
    : m_channel(channelName(channel))
    , m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

QList<SendClaims::ClaimedBulk> PollClaims::takeDue(const QString& Bulks, const QVariantList& Binds, int DelaySeconds,
                                                   const QString& Read, const QString& BulkCollate)
{
    // A bulk is taken when no poll took it during the delay: its row gets this poll's token
    // and the time follows the token. Two polls at once meet on the row, and the second
    // finds it taken.
    // Only the bulks that look due are written (and locked): a bulk another poll took
    // recently is left alone, so that polls running at once do not wait for one another on
    // rows none of them takes; the row itself decides for those that look due.
    const QString sql = QStringLiteral("INSERT INTO poll_claim (channel, bulk_id, token, polled_utc) "
                                       "SELECT DISTINCT ?, b.bulk_id, ?, UTC_TIMESTAMP() FROM (")
        + Bulks
        + QStringLiteral(") b LEFT JOIN poll_claim pc ON pc.channel = ? AND pc.bulk_id = b.bulk_id") + BulkCollate
        + QStringLiteral(" WHERE pc.bulk_id IS NULL OR pc.polled_utc <= UTC_TIMESTAMP() - INTERVAL ? SECOND "
                         "ORDER BY b.bulk_id ON DUPLICATE KEY UPDATE "
                         "poll_claim.token = IF(poll_claim.polled_utc <= UTC_TIMESTAMP() - INTERVAL ? SECOND, "
                         "VALUES(token), poll_claim.token), "
                         "poll_claim.polled_utc = IF(poll_claim.token = VALUES(token), VALUES(polled_utc), "
                         "poll_claim.polled_utc) "
                         "RETURNING bulk_id, token = ?, IF(token = ?, (")
        + Read + QStringLiteral("), NULL)");
    QVariantList binds{m_channel, m_token};
    binds += Binds;
    binds += QVariantList{m_channel, std::max(DelaySeconds, 0), std::max(DelaySeconds, 0), m_token, m_token};
    return runClaim(sql, binds);
}

void PollClaims::giveBack()
{
    ExecSql(yearDb(), QStringLiteral("DELETE FROM poll_claim WHERE channel = :channel AND token = :token"),
            {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":token"), m_token}});
}

} // namespace parlo
