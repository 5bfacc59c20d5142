#include "data/sendclaim.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/transaction.h"

#include <QSet>
#include <QUuid>
#include <algorithm>

namespace parlo {

namespace {

QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

std::function<void()>& claimedHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SendClaims::SetClaimedHookForTests(std::function<void()> Hook) { claimedHook() = std::move(Hook); }

SendClaims::SendClaims(Channel channel)
    : m_channel(channel == Channel::Sms ? QStringLiteral("sms") : QStringLiteral("whatsapp"))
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
        throw ParloError(QStringLiteral("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    // A cluster may refuse one of two claims made at once on two nodes (1213): the claim
    // is simply made again, and then meets the other's committed row.
    for (int attempt = 1;; ++attempt) {
        try {
            try {
                ExecSql(yearDb(),
                        QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_at, renewals) "
                                       "VALUES (:channel, :bulk, :token, NOW(), 0)"),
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
                    QStringLiteral("UPDATE send_claim SET token = :token, claimed_at = NOW(), renewals = renewals + 1 "
                                   "WHERE channel = :channel AND bulk_id = :bulk AND token <> :token2 "
                                   "AND claimed_at < NOW() - INTERVAL :stale SECOND"),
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
        throw ParloError(QStringLiteral("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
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
        const QString sql = QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_at, renewals) VALUES ")
            + QStringLiteral("(?, ?, ?, NOW(), 0), ").repeated(count - 1)
            + QStringLiteral("(?, ?, ?, NOW(), 0) ON DUPLICATE KEY UPDATE "
                             "renewals = IF(claimed_at < NOW() - INTERVAL ? SECOND, renewals + 1, renewals), "
                             "token = IF(claimed_at < NOW() - INTERVAL ? SECOND, VALUES(token), token), "
                             "claimed_at = IF(token = VALUES(token), NOW(), claimed_at)");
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
    // Started once the claims are committed: the server stamped them no later than now.
    m_claimedTogether.start();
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

bool SendClaims::renew(const QString& BulkId)
{
    const int renewed = ExecSql(yearDb(),
                                QStringLiteral("UPDATE send_claim SET claimed_at = NOW(), renewals = renewals + 1 "
                                               "WHERE channel = :channel AND bulk_id = :bulk AND token = :token"),
                                {{QStringLiteral(":channel"), m_channel},
                                 {QStringLiteral(":bulk"), BulkId},
                                 {QStringLiteral(":token"), m_token}});
    if (renewed != 1)
        m_held.removeAll(BulkId);
    return renewed == 1;
}

bool SendClaims::renewAll()
{
    if (m_held.isEmpty())
        return true;
    const int renewed = ExecSql(yearDb(),
                                QStringLiteral("UPDATE send_claim SET claimed_at = NOW(), renewals = renewals + 1 "
                                               "WHERE channel = :channel AND token = :token"),
                                {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":token"), m_token}});
    if (renewed == m_held.size()) {
        m_claimedTogether.start();
        return true;
    }
    m_claimedTogether.invalidate();
    return false;
}

bool SendClaims::confirm(const QString& BulkId)
{
    if (!m_held.contains(BulkId))
        return false;
    if (m_claimedTogether.isValid() && m_claimedTogether.elapsed() < qint64(StaleSeconds) * 1000 / 4)
        return true;
    return renew(BulkId);
}

void SendClaims::release(const QString& BulkId)
{
    if (!m_held.contains(BulkId))
        return;
    m_held.removeAll(BulkId);
    ExecSql(yearDb(),
            QStringLiteral("DELETE FROM send_claim WHERE channel = :channel AND bulk_id = :bulk AND token = :token"),
            {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":bulk"), BulkId}, {QStringLiteral(":token"), m_token}});
}

void SendClaims::releaseAll()
{
    if (m_held.isEmpty() && !m_unsure)
        return;
    // Never inside a transaction (it could be rolled back); after a lost link the
    // connection is opened again for this: the claims of the lost link are given up.
    if (TMainDataModule::current().InTransaction())
        return;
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
    m_held.clear();
    m_unsure = false;
}

void SendClaims::keep(const QString& BulkId)
{
    m_held.removeAll(BulkId);
    if (!m_kept.contains(BulkId))
        m_kept.append(BulkId);
}

} // namespace parlo
