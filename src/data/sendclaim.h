#pragma once
// Claims on the bulks a workstation is sending: one committed row of table send_claim per
// (channel, bulk), so that the database decides who sends a bulk, on any node of a
// cluster. A claim does not hang on the connection that made it: it stays until it is
// released, and one left by a workstation that stopped answering may be taken over once
// it is older than StaleSeconds. Each post re-checks its claim first.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

namespace parlo {

class SendClaims {
public:
    enum class Channel { Sms, WhatsApp };
    // A claim not renewed for this long belongs to a workstation that stopped: it may be
    // taken over. Every post renews its claim just before it leaves.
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
    // True when the claim is still this object's (its time is renewed); false when it was
    // taken over meanwhile.
    bool renew(const QString& BulkId);
    // True when the claim is still this object's. While the claims made by claimAll are
    // younger than a quarter of StaleSeconds (measured on this computer's monotonic clock
    // from their commit), no other workstation may have taken them over, and this costs no
    // statement; later, each call renews the claim as renew() does.
    bool confirm(const QString& BulkId);
    // Renews every claim held in one statement (after a pause of unknown length, such as a
    // dialog waiting for the user): true when all are still this object's, and then
    // confirm() costs no statement again for a while; false when some were taken over
    // meanwhile, and then each later confirm() renews its own claim to find out which.
    // Database failures raise DatabaseError (a lost link is found here, before any post).
    bool renewAll();
    // Gives a claim up.
    void release(const QString& BulkId);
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
    QStringList m_kept;
    QElapsedTimer m_claimedTogether; // since claimAll's claims were committed
    // A claim statement failed without telling whether the server committed it (the link
    // lost during it): rows of this token may exist that m_held does not list.
    bool m_unsure = false;
};

} // namespace parlo
