#pragma once
// One WhatsApp template message to one number (table whatsapp_message), the batch writer
// that splits a generation into bulks, the bulk documents sent to the gateway and the
// application of its answers. Every operation takes the school-year code first and works
// on the year connection of the data module.

#include "data/errors.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace parlo {

class TWhatsAppMessage;
using TWhatsAppMessageList = QList<std::shared_ptr<TWhatsAppMessage>>;

// An answer of the gateway that cannot be read (wrong shape or types): nothing of it is
// stored.
class WhatsAppAnswerError : public ParloError {
public:
    using ParloError::ParloError;
    // Shown in the user's language, stored in French.
    WhatsAppAnswerError(QString message, QString french) : ParloError(std::move(message))
    {
        setFrenchMessage(std::move(french));
    }
};

// A gateway date-time whose fields are out of range ("2025-13-01 00:00:00").
class WhatsAppDateError : public WhatsAppAnswerError {
public:
    using WhatsAppAnswerError::WhatsAppAnswerError;
};

class TWhatsAppMessage {
public:
    TWhatsAppMessage(int IdTypeSMS, const QString& MatEleve, int ContactID, const QString& Recipient,
                     const QString& TemplateName, const QString& TemplateParams, const QString& OccasionRef);

    int GetId() const { return m_id; }
    int GetIdTypeSMS() const { return m_idTypeSMS; }
    QString GetMatEleve() const { return m_matEleve; }
    int GetContactID() const { return m_contactID; }
    QString GetRecipient() const { return m_recipient; }
    QString GetTemplateName() const { return m_templateName; }
    QString GetTemplateParams() const { return m_templateParams; }
    QString GetOccasionRef() const { return m_occasionRef; }
    QString GetBulkId() const { return m_bulkId; }
    QString GetExternalMsgId() const { return m_externalMsgId; }
    QString GetMsgStatus() const { return m_msgStatus; }
    QString GetErrorMessage() const { return m_errorMessage; }
    QDateTime GetSentAt() const { return m_sentAt; }
    QDateTime GetDoneAt() const { return m_doneAt; }

    // True when a stored row has this occasion and this number.
    static bool AlreadyExists(const QString& Annee, const QString& OccasionRef, const QString& Recipient);
    // Stores the messages not already stored for their occasion and number, in bulks of
    // MaxMessagesPerBulk (below 1 counts as 1000), in one transaction; fills BulkId and
    // ExternalMsgId of each stored message and adds each new bulk id to CreatedBulkIds.
    // Returns the number of messages stored.
    static int SaveAll(const QString& Annee, const TWhatsAppMessageList& ListeMessages, int MaxMessagesPerBulk,
                       QStringList* CreatedBulkIds = nullptr);
    // One send request body per bulk that still has waiting rows: the given bulks in their
    // order, or every bulk with a waiting row when BulkIds is null.
    static QStringList BuildJsonBulkMessages(const QString& Annee, const QStringList* BulkIds = nullptr);
    // The bulks that still have waiting rows.
    static QStringList GetWaitingBulkIds(const QString& Annee);
    // Writes the gateway's answer to the send of bulk BulkId (bulk id, state, error text,
    // sent_at) in one transaction. Only rows of that bulk change: an element naming a
    // message of another bulk (or none) is left out; their number is returned. A message
    // takes the bulk id of its element only when it is a new id no other bulk carries;
    // otherwise (another bulk's id, or none) it stays in BulkId.
    static int ApplySendResponse(const QString& Annee, const QString& BulkId, const QJsonArray& ResponseArray);
    // Bulks (by a non-empty id) with rows in "C" or "S" created within 15 days of today.
    static QStringList GetNotCompletedBulkId(const QString& Annee);
    // Writes the status answer about bulk BulkId (state, error text, done_at) in one
    // transaction, to that bulk's rows only; returns the number of elements left out. A
    // "statusdate" out of range raises WhatsAppDateError and nothing of the answer is kept.
    static int ApplyStatusResponse(const QString& Annee, const QString& BulkId, const QJsonArray& ResponseArray);

    // Sending with an uncertain outcome. Rows are moved out of "W" into UnknownStatus
    // just before their post leaves, in a committed statement, and leave it only by the
    // gateway's answer: a post whose answer is lost (time-out, reset, answer that cannot
    // be stored, stopped workstation) leaves them there, out of the automatic send.
    static QString UnknownStatus() { return QStringLiteral("U"); }
    // Gives rows whose post certainly did not reach the gateway back to "W".
    static void ReturnToWaiting(const QString& Annee, const QList<qlonglong>& Ids);
    // Notes on rows left in UnknownStatus why their outcome is not known.
    static void NoteUnknown(const QString& Annee, const QList<qlonglong>& Ids, const QString& Reason);
    // The user's explicit choice to post again rows of uncertain outcome: those of Ids
    // still in UnknownStatus go back to "W" (each by one workstation only); returns their
    // bulks, to be sent at once.
    // How many messages of the given bulks are in Status.
    static int CountInBulks(const QString& Annee, const QStringList& BulkIds, const QString& Status);
    static QStringList ReleaseUnknownForResend(const QString& Annee, const QList<qlonglong>& Ids, int* Released = nullptr);

private:
    int m_id = -1;
    int m_idTypeSMS = -1;
    QString m_matEleve;
    int m_contactID = -1;
    QString m_recipient;
    QString m_templateName;
    QString m_templateParams;
    QString m_occasionRef;
    QString m_bulkId;
    QString m_externalMsgId;
    QString m_msgStatus = QStringLiteral("W");
    QString m_errorMessage;
    QDateTime m_sentAt;
    QDateTime m_doneAt;
};

// One row's new values read from a gateway answer, keyed by external_msg_id.
struct TWhatsAppRowUpdate {
    QString externalId;
    QString bulkId;
    QString status;
    QString error;
    QDateTime doneAt; // null: the server's clock
};
// The reading of a send answer (bulk id, state, error text) and of a status answer
// (state, error text, done_at), without touching the database. An element that is not an
// object reads as an empty one; ReadWhatsAppStatusAnswer raises WhatsAppDateError for a
// "statusdate" out of range.
QList<TWhatsAppRowUpdate> ReadWhatsAppSendAnswer(const QJsonArray& ResponseArray);
QList<TWhatsAppRowUpdate> ReadWhatsAppStatusAnswer(const QJsonArray& ResponseArray);

// "WA-BULK-" + stamp + three random digits, drawn again until no stored row carries it.
QString GetUniqWhatsAppBulkId(const QString& Annee, const QString& stamp);
// "YYYY-MM-DD hh:mm:ss" read at fixed positions; a null date-time when the text is shorter
// or its year, month or day is 0; WhatsAppDateError when a field is out of range.
QDateTime ParseWhatsAppDateTime(const QString& text);
// The member as text: empty when missing or null, a number as its digits.
QString GetJsonText(const QJsonObject& object, const QString& key);
// The member's text as an integer; Default when missing, null or not an integer.
int GetJsonInt(const QJsonObject& object, const QString& key, int Default);

namespace whatsapp {

// The waiting messages of one bulk as read for its post: row ids, external ids and the
// message objects of the request body, in the same order.
struct BulkPost {
    QString bulkId;
    QList<qlonglong> ids;
    QStringList externalIds;
    QStringList messages;
};
// Claims for the token (ClaimChannel, ClaimToken), in one statement, the bulks that have
// waiting rows: those of BulkIds when given, every one otherwise. A free bulk gets a new
// claim and a stale one is taken over (see SendClaims); one another workstation holds is
// left to it. Must be called outside any transaction.
void ClaimWaitingBulks(const QString& Annee, const QStringList* BulkIds, const QString& ClaimChannel,
                       const QString& ClaimToken);
// The waiting rows of every bulk the token holds, read in one statement: one post per bulk,
// in the order of BulkIds when given, otherwise in the order of their first row.
QList<BulkPost> ReadClaimedPosts(const QString& Annee, const QStringList* BulkIds, const QString& ClaimChannel,
                                 const QString& ClaimToken);
// Under their claims: moves the rows of the posts still waiting to the uncertain state and
// renews the claims, in one committed statement. Returns the posts with the rows moved
// only (a post whose claim was taken over meanwhile, or none of whose rows waits any more,
// is left out). Must be called outside any transaction.
QList<BulkPost> TakeForPosts(const QString& Annee, const QList<BulkPost>& Posts, const QString& ClaimChannel,
                             const QString& ClaimToken);
// Under their claims: the rows of posts taken and never posted go back to "W", in one
// statement.
void RestoreUnposted(const QString& Annee, const QList<BulkPost>& Posts, const QString& ClaimChannel,
                    const QString& ClaimToken);
// The request body for the rows Ids of a post.
QString PostDocument(const BulkPost& Post, const QList<qlonglong>& Ids, const QString& Reference);
// An answer about one bulk: its elements, and the rows it may speak of (external id ->
// row id; the others are left out).
struct BulkAnswer {
    QString bulkId;
    QHash<QString, qlonglong> rowOf;
    QList<TWhatsAppRowUpdate> updates;
};
// Writes answers about several bulks: to their posts when SendAnswer, otherwise to polls.
// All of them in one statement while they fit in it (a pass of a whole school's bulks),
// in one transaction of several statements beyond. Returns the number of elements left
// out. A send answer's new bulk id is taken only as AcceptedBulkId decides it, under the
// token (ClaimChannel, ClaimToken) of the send.
int ApplyAnswers(const QString& Annee, const QList<BulkAnswer>& Answers, bool SendAnswer,
                 const QString& ClaimChannel = QString(), const QString& ClaimToken = QString());
// A bulk to poll with its rows (external id -> row id).
struct PolledBulk {
    QString bulkId;
    QHash<QString, qlonglong> rowOf;
    bool uncertain = false; // only rows of uncertain outcome: asked under the id it was posted with
};
// The bulks to poll (as TWhatsAppMessage::GetNotCompletedBulkId), then the bulks having
// rows of uncertain outcome and none in progress, created within 15 days, with all their
// rows, in one statement; each group in the order of its first row.
QList<PolledBulk> ReadBulksToPoll(const QString& Annee);
// The parameter holding the time the uncertain bulks were last asked about.
inline const QString kUncertainCheckParameter = QStringLiteral("PARLO_WHATSAPP_UNCERTAIN_CHECKED_AT");
// True when the uncertain bulks may be asked about now: their last check is at least
// DelaySeconds old (or there was none), and this call has just recorded the new one, in
// one statement, so that of several workstations asking at once one only does it.
bool TakeUncertainCheckTurn(const QString& Annee, int DelaySeconds);
// The bulk id to store for messages posted in bulk BulkId that the gateway files under
// GatewayBulkId: the gateway's when it is a new id no stored message carries, otherwise
// the posted one (never an empty id). The database decides, in one statement: the new id
// is claimed for the token (ClaimChannel, ClaimToken) only while no row carries it and no
// other send holds it, so that two sends told the same new id never both move their
// messages to it; that claim is given up with the token's others, once the messages
// carry the id. Must be called outside any transaction.
QString AcceptedBulkId(const QString& Annee, const QString& BulkId, const QString& GatewayBulkId,
                       const QString& ClaimChannel, const QString& ClaimToken);
// The gateway says it already holds bulk BulkId: its rows Ids still uncertain count as
// received ("C", followed by the polls) under AcceptedBulkId(BulkId, GatewayBulkId).
// Returns their number.
int SettleReceived(const QString& Annee, const QString& BulkId, const QList<qlonglong>& Ids,
                   const QString& GatewayBulkId, const QString& ClaimChannel, const QString& ClaimToken);
// Under the claim (ClaimChannel, ClaimToken) of the post's bulk: its rows made uncertain
// for a post that never left go back to "W". Returns their number.
int RestoreUntaken(const QString& Annee, const BulkPost& Post, const QString& ClaimChannel, const QString& ClaimToken);
// Rows of a post that never left which could not be given back to "W" (the link with the
// database lost): this process remembers them, with the claim (ClaimChannel, ClaimToken)
// kept on their bulk, until RestoreRemembered gives them back.
void RememberUntaken(const QString& Annee, const BulkPost& Post, const QString& ClaimChannel, const QString& ClaimToken);
// Run first by every WhatsApp command on the year: the rows remembered for it that are
// still uncertain in their bulk, under the claim kept, wait again, and that claim is given
// up. A claim taken over meanwhile means another workstation may have moved them since:
// they are left as they are. Those the database cannot reach yet are kept for the next
// command; nothing is raised. Returns the number of rows that wait again.
int RestoreRemembered(const QString& Annee);

// One JSON string (quotes included), every character that JSON requires escaped.
QString JsonString(const QString& value);
// The qualified whatsapp_message / whatsapp_template table of a year.
QString MessageTable(const QString& Annee);
QString TemplateTable(const QString& Annee);
} // namespace whatsapp

} // namespace parlo
