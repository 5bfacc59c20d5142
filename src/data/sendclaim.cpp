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

} // namespace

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
            if (!IsTransactionConflict(e) || attempt >= 3)
                throw;
        }
    }
}

QStringList SendClaims::claimAll(const QStringList& BulkIds)
{
    TMainDataModule& dm = TMainDataModule::current();
    if (dm.InTransaction())
        throw ParloError(QStringLiteral("Un envoi ne peut pas réserver un lot à l'intérieur d'une transaction."));
    if (BulkIds.isEmpty())
        return {};
    constexpr qsizetype kChunk = 1000;
    for (qsizetype start = 0; start < BulkIds.size(); start += kChunk) {
        const qsizetype n = std::min(kChunk, BulkIds.size() - start);
        QStringList rows;
        rows.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            rows.append(QStringLiteral("(?, ?, ?, NOW(), 0)"));
        // A row held by another claim is taken over only when it has not been renewed for
        // StaleSeconds. The assignments run from left to right: the token first, then the
        // time and the count of the rows that are now ours.
        const QString sql =
            QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_at, renewals) VALUES ")
            + rows.join(QStringLiteral(", "))
            + QStringLiteral(" ON DUPLICATE KEY UPDATE "
                             "token = IF(token <> VALUES(token) AND claimed_at < NOW() - INTERVAL ? SECOND, "
                             "VALUES(token), token), "
                             "renewals = IF(token = VALUES(token), renewals + 1, renewals), "
                             "claimed_at = IF(token = VALUES(token), NOW(), claimed_at)");
        // A cluster may refuse claims made at once on two nodes (1213): the statement is
        // simply run again, and then meets the other's committed rows.
        for (int attempt = 1;; ++attempt) {
            try {
                SqlQuery q(yearDb(), sql);
                QSqlQuery& raw = q.raw();
                for (qsizetype i = start; i < start + n; ++i) {
                    raw.addBindValue(m_channel);
                    raw.addBindValue(BulkIds.at(i));
                    raw.addBindValue(m_token);
                }
                raw.addBindValue(StaleSeconds);
                q.exec();
                break;
            } catch (const DatabaseError& e) {
                if (!IsTransactionConflict(e) || attempt >= 3)
                    throw;
            }
        }
    }
    // Started once the claims are committed: the server stamped them no later than now.
    m_claimedTogether.start();
    SqlQuery q(yearDb(), QStringLiteral("SELECT bulk_id FROM send_claim WHERE channel = :channel AND token = :token"));
    q.bind(QStringLiteral(":channel"), m_channel).bind(QStringLiteral(":token"), m_token).exec();
    QSet<QString> ours;
    while (q.next())
        ours.insert(q.text(QStringLiteral("bulk_id")));
    QStringList claimed;
    for (const QString& bulk : BulkIds) {
        if (!ours.remove(bulk))
            continue;
        claimed.append(bulk);
        if (!m_held.contains(bulk))
            m_held.append(bulk);
    }
    return claimed;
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
    if (m_held.isEmpty())
        return;
    // Never inside a transaction (it could be rolled back); after a lost link the
    // connection is opened again for this: the claims of the lost link are given up.
    if (TMainDataModule::current().InTransaction())
        return;
    ExecSql(yearDb(), QStringLiteral("DELETE FROM send_claim WHERE channel = :channel AND token = :token"),
            {{QStringLiteral(":channel"), m_channel}, {QStringLiteral(":token"), m_token}});
    m_held.clear();
}

} // namespace parlo
