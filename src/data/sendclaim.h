#pragma once
// Claims on the bulks a workstation is sending: one committed row of table send_claim per
// (channel, bulk), so that the database decides who sends a bulk, on any node of a
// cluster. A claim does not hang on the connection that made it: it stays until it is
// released, and one left by a workstation that stopped answering may be taken over once
// it is older than StaleSeconds. Each post renews its claim first, in a statement whose
// answer says whether the claim is still ours. A claim's time is the server's clock
// in UTC (column claimed_utc): a change of the server's offset from UTC (summer time, a
// new time zone) neither ages nor rejuvenates a claim.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace parlo {

class SendClaims {
public:
    enum class Channel { Sms, WhatsApp };
    // A claim not renewed for this long belongs to a workstation that stopped: it may be
    // taken over. Every post renews its claim just before it leaves, and a post never
    // lasts more than half of this (the gateways' deadline is bounded below it).
    static constexpr int StaleSeconds = 600;

    explicit SendClaims(Channel channel);
    // Releases the claims still held; one that cannot be released (server unreachable)
    // waits until it is stale.
    ~SendClaims();
    SendClaims(const SendClaims&) = delete;
    SendClaims& operator=(const SendClaims&) = delete;

    // Claims a bulk with a committed row: true when this object now holds it (a new claim
    // or a stale one taken over), false when another workstation holds it. Must be called
    // outside any transaction. Database failures raise DatabaseError.
    bool claim(const QString& BulkId);
    // Claims several bulks in two statements, whatever their number: each free or stale
    // claim becomes this object's. Returns the bulks this object now holds, in the given
    // order. Must be called outside any transaction.
    QStringList claimAll(const QStringList& BulkIds);

    // A bulk claimed by claimSelected, with what was read of it.
    struct ClaimedBulk {
        QString bulk;
        QVariant read; // the value of Read for this bulk
    };
    // Claims, in one statement, every bulk Bulks selects and reads what the caller needs of
    // the bulks it now holds in the same statement. Bulks: a SELECT of one column bulk_id
    // (its "?" bound in order from Binds); Read: an SQL expression over the claim row, the
    // table send_claim (a scalar subquery on its bulk_id), evaluated only for the claims
    // this object holds. A free bulk is claimed, a stale claim taken over, a live claim of
    // another workstation left to it. BulkCollate: " COLLATE …" (send_claim.bulk_id's) to put
    // on the bulk ids Bulks gives when they differ, so that the claims' key serves the
    // comparison. Returns the bulks held, in bulk_id order. Must be called outside any
    // transaction.
    QList<ClaimedBulk> claimSelected(const QString& Bulks, const QVariantList& Binds, const QString& Read,
                                     const QString& BulkCollate = QString());
    // True when the claim is still this object's (its time is renewed); false when it was
    // taken over meanwhile.
    bool renew(const QString& BulkId);
    // Called just before the post of a bulk: true when its claim is still this object's,
    // found out by a renewal made for this post. That renewal is the one renewAll() or a
    // carried renewal (below) made for this bulk since the previous confirm(), when there
    // was one, and otherwise renew() here. No clock of this computer is trusted for it: a
    // computer suspended for an hour finds its claims taken over, not fresh.
    bool confirm(const QString& BulkId);
    // Renews every claim held in one statement (after a pause of unknown length, such as a
    // dialog waiting for the user): true when all are still this object's, and then the
    // renewal stands for the confirm() of NextBulk, the bulk posted next; false when some
    // were taken over meanwhile. Database failures raise DatabaseError (a lost link is
    // found here, before any post).
    bool renewAll(const QString& NextBulk = QString());
    // Called just before several bulks are posted at once: the bulks whose claim is still
    // this object's, found out by a renewal made for these posts, as confirm() does for one:
    // one statement renewing every claim held (and each of these on its own when some were
    // taken over). Database failures raise DatabaseError (a lost link is found here, before
    // the posts).
    QStringList confirmAll(const QStringList& BulkIds);

    // The renewal of one claim carried by another statement, so that the post it precedes
    // costs no statement of its own: the statement joins send_claim under Alias with
    // `join` (its values bound, in order, where the join stands) and sets `assignments`.
    // Its insert id is then the claim's renewal count when the claim was still this
    // object's, and none otherwise; noteCarriedRenewal() reads it.
    struct CarriedRenewal {
        QString join;        // " LEFT JOIN send_claim <alias> ON …" with three "?"
        QVariantList binds;  // the values of those "?"
        QString assignments; // "<alias>.claimed_utc = …, <alias>.renewals = …"
    };
    CarriedRenewal carriedRenewal(const QString& BulkId, const QString& Alias) const;
    // After the statement carrying the renewal of BulkId's claim ran: its insert id.
    void noteCarriedRenewal(const QString& BulkId, const QVariant& InsertId);

    // Gives a claim up.
    void release(const QString& BulkId);
    // Gives every claim of this object up, by its token. A link with the server lost
    // without anyone noticing yet (killed while the gateway was being asked) is found out
    // by the statement, and the claims are given up on the connection opened again.
    void releaseAll();
    // Leaves a claim in place past this object: it is no longer held, renewed or given up
    // by it (releaseAll spares it), for whoever keeps its token to give it up later; left
    // alone, it becomes stale.
    void keep(const QString& BulkId);

    // Called by claimAll once its claims are committed and before they are read back.
    static void SetClaimedHookForTests(std::function<void()> Hook);

    const QString& token() const { return m_token; }
    // The channel's name in send_claim ("sms", "whatsapp").
    const QString& channel() const { return m_channel; }
    const QStringList& held() const { return m_held; }

private:
    QString m_channel;
    QString m_token;
    QStringList m_held;
    // The bulk whose claim a renewal made for its coming post has just confirmed.
    QString m_renewedForPost;
    QStringList m_kept;
    // A claim statement failed without telling whether the server committed it (the link
    // lost during it): rows of this token may exist that m_held does not list.
    bool m_unsure = false;
};

// The follow-up of bulks in progress shared by every workstation and agent of a school: one
// row of table poll_claim per (channel, bulk) with the time (the server's clock in UTC) it
// was last taken to be asked about at the gateway. A bulk is taken by one poll at a time,
// and not again before the minimum delay has passed since it was last taken, whoever took
// it: the database decides, in the statement that takes it.
class PollClaims {
public:
    explicit PollClaims(SendClaims::Channel channel);
    PollClaims(const PollClaims&) = delete;
    PollClaims& operator=(const PollClaims&) = delete;

    // Takes, in one statement, every bulk Bulks selects (as for SendClaims::claimSelected)
    // that no poll took during the last DelaySeconds, and reads Read (an expression over the
    // table poll_claim) for each bulk taken. BulkCollate: " COLLATE …" (poll_claim.bulk_id's) to
    // put on the bulk ids Bulks gives when they are compared with the claims' keys. Returns the bulks taken, in bulk_id
    // order.
    QList<SendClaims::ClaimedBulk> takeDue(const QString& Bulks, const QVariantList& Binds, int DelaySeconds,
                                           const QString& Read, const QString& BulkCollate = QString());
    // Gives the bulks taken back (no request of the poll reached the gateway): the next
    // poll, on any workstation, may ask about them at once.
    void giveBack();

private:
    QString m_channel;
    QString m_token;
};

} // namespace parlo
