#pragma once
// Messages stored now and sent later. A generation run inside a ScheduledStorage stores
// its SMS and WhatsApp messages waiting, with the chosen not-before time (column
// not_before, the database server's clock); every send (the workstations' and the
// agent's) leaves them until then, by a condition of the statement that selects what it
// sends, so the database decides. From the lists, a scheduled batch may be moved to
// another time or released to the next send.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace parlo::schedule {

// While it lives, the messages stored on this thread (TSMS::SaveAll,
// TWhatsAppMessage::SaveAll) wait until NotBefore; an invalid time stores them as usual.
class ScheduledStorage {
public:
    explicit ScheduledStorage(const QDateTime& NotBefore);
    ~ScheduledStorage();
    ScheduledStorage(const ScheduledStorage&) = delete;
    ScheduledStorage& operator=(const ScheduledStorage&) = delete;

private:
    std::optional<QDateTime> m_previous;
};

// The value the storage writes in not_before: "yyyy-MM-dd hh:mm:ss", or NULL outside a
// ScheduledStorage.
QVariant StoredNotBefore();

// A not-before time as the statements bind it (the server's clock, no time zone).
QString SqlDateTime(const QDateTime& At);

// The reason a chosen time is refused (not later than the server's present time, read
// on the year connection); none when it may be used.
std::optional<QString> NotBeforeRefusal(const QDateTime& NotBefore);

// The condition, over the rows of Alias (an sms or whatsapp_message row; empty: the
// statement's only table), that a send may take the row now.
QString DueCondition(const QString& Alias);
// The condition that a waiting row of Alias is scheduled for later (the lists' "Programmé
// pour le ..."). StateColumn is the row's state column.
QString ScheduledCondition(const QString& Alias, const QString& StateColumn);

enum class Channel { Sms, WhatsApp };

// The messages of these bulks still scheduled for later and not being sent (no claim on
// their bulk): what a move would change.
int CountScheduled(const QString& Annee, Channel Which, const QStringList& BulkIds);
// Moves the messages of these bulks still scheduled for later to NotBefore, or, when it
// is invalid, releases them to the next send. A bulk being sent (claimed) is left alone.
// Returns the number of messages changed.
int Reschedule(const QString& Annee, Channel Which, const QStringList& BulkIds, const QDateTime& NotBefore);

} // namespace parlo::schedule
