#pragma once
// One SMS to one recipient (table sms), its finders and lists, and the batch writer used
// by every generator.

#include "data/translatedtext.h"
#include "sms/SmsGroup.h"
#include "sms/Souscription.h"
#include "sms/UniteMessage.h"

#include "data/progress.h"
#include "data/session.h"

#include <QDateTime>
#include <QStringList>
#include <optional>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QSqlRecord;

namespace parlo {

class SendClaims;

namespace smsgateway {
// Bulks a send run kept back because the gateway gave no state for them, and the first error.
// Claims: the bulks this workstation is sending, each claimed by a committed row, held until
// the check is destroyed so that no other workstation posts them meanwhile. Bulks: the bulk
// of each document built, in the same order. Ignored: answer elements left out because
// they spoke of another bulk.
struct BulkCheck {
    int waiting = 0;
    QString error;
    std::shared_ptr<SendClaims> claims;
    QStringList bulks;
    int ignored = 0;
};
} // namespace smsgateway

class TSMS;
using TSMSList = QList<std::shared_ptr<TSMS>>;

class TSMS {
public:
    // Student SMS.
    TSMS(std::shared_ptr<TSouscription> Souscription, std::shared_ptr<TSmsGroup> SmsGroup, const QString& Matricule,
         const QString& Objet, const QDateTime& LocalSentAt, std::shared_ptr<TMessage> TheMessage, const QString& From,
         const QString& Recipient);
    // Contact SMS.
    TSMS(std::shared_ptr<TSouscription> Souscription, std::shared_ptr<TSmsGroup> SmsGroup, int ContactID,
         const QString& Objet, const QDateTime& LocalSentAt, std::shared_ptr<TMessage> TheMessage, const QString& From,
         const QString& Recipient);
    // Every field.
    TSMS(int Id, int ContactID, std::shared_ptr<TSouscription> Souscription, std::shared_ptr<TSmsGroup> SmsGroup,
         const QString& Matricule, const QString& Objet, const QDateTime& LocalSentAt, bool SendMail,
         const QString& MailAddress, const QString& MailAttachment, const QString& MailContent, const QString& From,
         const QString& Recipient, const QString& BulkId, std::shared_ptr<TMessage> TheMessage, int SmsCount,
         double PricePerMessage, const QDateTime& SentAt, const QDateTime& DoneAt, int StatusGroupId,
         const QString& StatusGroupName, int StatusId, const QString& StatusName, const QString& StatusDescription,
         int ErrorGroupId, const QString& ErrorGroupName, int ErrorId, const QString& ErrorName, bool ErrorPermanent,
         const QString& ErrorDescription);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    int GetContactID() const { return m_contactID; }
    QString GetMatricule() const { return m_matricule; }
    void SetMatricule(const QString& v) { m_matricule = v; }
    std::shared_ptr<TSouscription> GetSouscription() const { return m_souscription; }
    void SetSouscription(std::shared_ptr<TSouscription> v) { m_souscription = std::move(v); }
    QString GetObjet() const { return m_objet; }
    void SetObjet(const QString& v) { m_objet = v; }
    QDateTime GetLocalSentAt() const { return m_localSentAt; }
    void SetLocalSentAt(const QDateTime& v) { m_localSentAt = v; }
    bool GetSendMail() const { return m_sendMail; }
    void SetSendMail(bool v) { m_sendMail = v; }
    QString GetMailAddress() const { return m_mailAddress; }
    void SetMailAddress(const QString& v) { m_mailAddress = v; }
    QString GetMailAttachment() const { return m_mailAttachment; }
    void SetMailAttachment(const QString& v) { m_mailAttachment = v; }
    QString GetMailContent() const { return m_mailContent; }
    void SetMailContent(const QString& v) { m_mailContent = v; }
    std::shared_ptr<TSmsGroup> GetSMSGroup() const { return m_smsGroup; }
    void SetSMSGroup(std::shared_ptr<TSmsGroup> v) { m_smsGroup = std::move(v); }
    QString GetFrom() const { return m_from; }
    void SetFrom(const QString& v) { m_from = v; }
    QString GetRecipient() const { return m_recipient; }
    void SetRecipient(const QString& v) { m_recipient = v; }
    QString GetBulkId() const { return m_bulkId; }
    void SetBulkId(const QString& v) { m_bulkId = v; }
    std::shared_ptr<TMessage> GetTheMessage() const { return m_theMessage; }
    void SetTheMessage(std::shared_ptr<TMessage> v) { m_theMessage = std::move(v); }
    int GetSmsCount() const { return m_smsCount; }
    void SetSmsCount(int v) { m_smsCount = v; }
    double GetPricePerMessage() const { return m_pricePerMessage; }
    void SetPricePerMessage(double v) { m_pricePerMessage = v; }
    QDateTime GetSentAt() const { return m_sentAt; }
    void SetSentAt(const QDateTime& v) { m_sentAt = v; }
    QDateTime GetDoneAt() const { return m_doneAt; }
    void SetDoneAt(const QDateTime& v) { m_doneAt = v; }
    int GetStatusGroupId() const { return m_statusGroupId; }
    void SetStatusGroupId(int v) { m_statusGroupId = v; }
    QString GetStatusGroupName() const { return m_statusGroupName; }
    void SetStatusGroupName(const QString& v) { m_statusGroupName = v; }
    int GetStatusId() const { return m_statusId; }
    void SetStatusId(int v) { m_statusId = v; }
    QString GetStatusName() const { return m_statusName; }
    void SetStatusName(const QString& v) { m_statusName = v; }
    QString GetStatusDescription() const { return m_statusDescription; }
    void SetStatusDescription(const QString& v) { m_statusDescription = v; }
    int GetErrorGroupId() const { return m_errorGroupId; }
    void SetErrorGroupId(int v) { m_errorGroupId = v; }
    QString GetErrorGroupName() const { return m_errorGroupName; }
    void SetErrorGroupName(const QString& v) { m_errorGroupName = v; }
    int GetErrorId() const { return m_errorId; }
    void SetErrorId(int v) { m_errorId = v; }
    QString GetErrorName() const { return m_errorName; }
    void SetErrorName(const QString& v) { m_errorName = v; }
    bool GetErrorPermanent() const { return m_errorPermanent; }
    void SetErrorPermanent(bool v) { m_errorPermanent = v; }
    QString GetErrorDescription() const { return m_errorDescription; }
    void SetErrorDescription(const QString& v) { m_errorDescription = v; }
    // A second chance of a failed SMS: the failed row's id and the number it was sent to
    // (-1 and empty for any other SMS). SaveAll stores at most one SMS per failed row:
    // a second one is counted as previously recorded.
    int GetRenvoiDe() const { return m_renvoiDe; }
    QString GetRenvoiDeNumero() const { return m_renvoiDeNumero; }
    void SetRenvoiDe(int FailedId, const QString& FailedNumber)
    {
        m_renvoiDe = FailedId;
        m_renvoiDeNumero = FailedNumber;
    }

    // Finders: one SMS or none; two rows raise the consistency exception.
    static std::shared_ptr<TSMS> GetSMSByID(int Id, const QString& Annee);
    static std::shared_ptr<TSMS> FindByEleveAndSmsGroupId(const QString& Annee, const QString& Matricule,
                                                          int SmsGroupId);
    static std::shared_ptr<TSMS> FindByEleveAndSmsGroupIdAndRecipient(const QString& Annee, const QString& Matricule,
                                                                      const QString& Recipient, int SmsGroupId);
    // SMS without gateway id, inserted within PARLO_SMS_TTL days.
    static TSMSList GetNew(const QString& Annee);
    // SMS with a gateway id still in state "W", inserted within PARLO_SMS_TTL days.
    static TSMSList GetNotSend(const QString& Annee);

    // Campaigns already read while mapping the rows of one list.
    using CampaignCache = QHash<int, std::shared_ptr<TSmsGroup>>;
    // The SMS of one row of the SMS projection (sms columns, intitule_groupe, info_groupe
    // and the message text as message).
    static std::shared_ptr<TSMS> ClientDataSetToSMS(const QString& Annee, const QSqlRecord& DataSet,
                                                    CampaignCache* Campaigns = nullptr);

    // The three counts of a save.
    struct SaveSummary {
        int recorded = 0;
        int previous = 0;
        int invalid = 0;
    };
    // Stores a generated list (student SMS or contact SMS) in one transaction, in bulks of
    // PARLO_MAX_MESSAGES_PER_BULK, skipping invalid numbers and what the campaign already
    // holds for the same student and recipient, then shows the summary dialog. LeftOut, when
    // not negative, is the number of recipients the generation left out before the list was
    // built (number already served): the summary gives it on one more line, and when nothing
    // was stored it opens with kNothingStored.
    // Progress is told the bulks being prepared and the storage (steps that cannot stop),
    // then that the work is over, before the summary dialog.
    // OtherLines are the recipients the generation left out for reasons of its own, each
    // on a line of its own after LeftOut's ("label : count").
    // ServerTime, when valid, is the database server's time as the generation's own clock
    // gives it (read from the server during the run): the bulks' T start from it rather
    // than from a second reading of the server's clock.
    struct SummaryLine {
        QString Label;
        int Count = 0;
    };
    static SaveSummary SaveAll(const QString& Annee, const TSMSList& ListeSMS, int LeftOut = -1,
                               const TaskProgress& Progress = {}, const QList<SummaryLine>& OtherLines = {},
                               const QDateTime& ServerTime = QDateTime());
    // The summary dialog's text.
    static QString SummaryText(const SaveSummary& Summary, int LeftOut = -1,
                               const QList<SummaryLine>& OtherLines = {});
    // Where the summary sends the secretary when numbers were refused.
    static constexpr TranslatedText kNumbersToFixHint{"TSMS", QT_TRANSLATE_NOOP("TSMS", "Liste des destinataires à corriger : menu « Message › Numéros à corriger... ».")};
    static constexpr TranslatedText kNothingStored{"TSMS", QT_TRANSLATE_NOOP("TSMS", "Aucun nouveau SMS n'a été enregistré.")};
    // Test seam: called inside SaveAll's transaction, between the insertion of the messages
    // and that of the SMS rows (empty: nothing).
    static void SetSaveAllHookForTests(std::function<void()> Hook);
    // "BULK-ID-" + FormatedDateTime + 3 random digits, drawn until no sms row carries it.
    static QString GetUniqBulkId(const QString& Annee, const QString& FormatedDateTime);

    // The state of a freshly stored SMS.
    static QString WaitingStatusName() { return QStringLiteral("W"); }
    static QString WaitingStatusDescription() { return QStringLiteral("Message en attente de transmission au serveur"); }

private:
    int m_id = -1;
    QString m_matricule;
    int m_contactID = -1;
    std::shared_ptr<TSouscription> m_souscription;
    QString m_objet;
    QDateTime m_localSentAt;
    bool m_sendMail = false;
    QString m_mailAddress;
    QString m_mailAttachment;
    QString m_mailContent;
    std::shared_ptr<TSmsGroup> m_smsGroup;
    QString m_from;
    QString m_recipient;
    QString m_bulkId;
    std::shared_ptr<TMessage> m_theMessage;
    int m_smsCount = 0;
    double m_pricePerMessage = 0;
    QDateTime m_sentAt;
    QDateTime m_doneAt;
    int m_statusGroupId = -1;
    QString m_statusGroupName;
    int m_statusId = -1;
    QString m_statusName;
    QString m_statusDescription;
    int m_errorGroupId = -1;
    QString m_errorGroupName;
    int m_errorId = -1;
    QString m_errorName;
    bool m_errorPermanent = false;
    QString m_errorDescription;
    int m_renvoiDe = -1;
    QString m_renvoiDeNumero;

public:
    // Gateway side (bulk-SMS client): the bulk documents to send, one per bulk (nothing
    // when the status path setting is empty), and the bulks whose states are still moving.
    // Check (when given) counts the bulks kept back because their state could not be had.
    static std::optional<QStringList> BuildJsonBulkMessages(SessionState& Session, const QString& Annee,
                                                            smsgateway::BulkCheck* Check = nullptr);
    static QStringList GetNotCompletedBulkId(const QString& Annee);
};

} // namespace parlo
