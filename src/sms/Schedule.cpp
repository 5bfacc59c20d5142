/*
 * Keeps the not-before time that applies to messages being stored on a thread, and writes the SQL
 * that tells waiting rows from those due. A ScheduledStorage puts its time in a per-thread slot,
 * which StoredNotBefore turns into the column's value. Counting and moving scheduled rows share
 * one WHERE clause, so both pick rows by the same rule: waiting state, a later time and no claim
 * on the bulk. The statements compare times with NOW(), so the database's clock decides, not this
 * computer's.
 */
#include "sms/Schedule.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"

#include <QCoreApplication>
#include <algorithm>

namespace parlo::schedule {

namespace {

std::optional<QDateTime>& current()
{
    // One slot per thread, so a scheduled run does not delay messages stored on another thread.
    static thread_local std::optional<QDateTime> notBefore;
    return notBefore;
}

struct Target {
    QString table;
    QString state;   // the waiting state's column
    QString channel; // send_claim.channel
};

Target target(const QString& Annee, Channel Which)
{
    if (Which == Channel::Sms)
        return {sms::Table(Annee, QStringLiteral("sms")), QStringLiteral("status_name"), QStringLiteral("sms")};
    return {sms::Table(Annee, QStringLiteral("whatsapp_message")), QStringLiteral("msg_status"),
            QStringLiteral("whatsapp")};
}

// " WHERE ..." over the scheduled rows of the bulks not claimed, with one "?" per bulk.
QString scheduledOfBulks(const Target& t, qsizetype Bulks)
{
    // For three bulks, repeated(2) gives two placeholders and the closing one makes three. Bulks
    // must be at least 1, and callers bind the bulk ids first, then the channel.
    return QStringLiteral(" WHERE R.bulk_id IN (") + QStringLiteral("?, ").repeated(Bulks - 1) + QStringLiteral("?) AND ")
        + ScheduledCondition(QStringLiteral("R"), t.state)
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM send_claim C WHERE C.channel = ? AND C.bulk_id = R.bulk_id)");
}

} // namespace

ScheduledStorage::ScheduledStorage(const QDateTime& NotBefore)
    : m_previous(current())
{
    // The earlier value is already in m_previous, so storages can nest: an invalid time inside a
    // scheduled block clears the slot until the inner object is destroyed, then the outer time
    // applies again.
    if (NotBefore.isValid())
        current() = NotBefore;
    else
        current().reset();
}

ScheduledStorage::~ScheduledStorage() { current() = m_previous; }

QString SqlDateTime(const QDateTime& At) { return At.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QVariant StoredNotBefore()
{
    if (!current())
        return QVariant(QMetaType(QMetaType::QString));
    return QVariant(SqlDateTime(*current()));
}

std::optional<QString> NotBeforeRefusal(const QDateTime& NotBefore)
{
    if (!NotBefore.isValid())
        return QCoreApplication::translate("Schedule", "Choisissez la date et l'heure d'envoi.");
    // One statement gives both the verdict and the time shown, so the message cannot contradict
    // the refusal. The comparison is strict: a time equal to the server's present second is
    // refused.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT CAST(:at AS DATETIME) > NOW(), DATE_FORMAT(NOW(), '%d/%m/%Y à %H:%i')"));
    q.bind(QStringLiteral(":at"), SqlDateTime(NotBefore)).exec();
    QString now;
    if (q.next()) {
        if (q.value(0).toInt() == 1)
            return std::nullopt;
        now = q.value(1).toString();
    }
    return QCoreApplication::translate("Schedule",
                                       "La date et l'heure d'envoi choisies sont déjà passées (il est %1 à l'horloge "
                                       "du serveur) : choisissez un moment à venir, ou « Envoyer maintenant ».")
        .arg(now);
}

QString DueCondition(const QString& Alias)
{
    const QString column = Alias.isEmpty() ? QStringLiteral("not_before") : Alias + QStringLiteral(".not_before");
    // The outer parentheses keep the OR together when a caller adds this after an AND.
    return QLatin1Char('(') + column + QStringLiteral(" IS NULL OR ") + column + QStringLiteral(" <= NOW())");
}

QString ScheduledCondition(const QString& Alias, const QString& StateColumn)
{
    // A row whose not_before is NULL fails this comparison, so it does not count as scheduled.
    return QLatin1Char('(') + Alias + QLatin1Char('.') + StateColumn + QStringLiteral(" = 'W' AND ") + Alias
        + QStringLiteral(".not_before > NOW())");
}

int CountScheduled(const QString& Annee, Channel Which, const QStringList& BulkIds)
{
    sms::CheckAnneePassee(Annee);
    QStringList bulks = BulkIds;
    bulks.removeDuplicates();
    // The shared condition writes at least one bulk placeholder, so an empty list must stop here.
    if (bulks.isEmpty())
        return 0;
    const Target t = target(Annee, Which);
    SqlQuery q(TMainDataModule::current().YearSQLConnection());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + t.table + QStringLiteral(" R") + scheduledOfBulks(t, bulks.size()));
    for (const QString& bulk : std::as_const(bulks))
        q.addBind(bulk);
    q.addBind(t.channel);
    q.exec();
    return q.next() ? q.value(0).toInt() : 0;
}

int Reschedule(const QString& Annee, Channel Which, const QStringList& BulkIds, const QDateTime& NotBefore)
{
    sms::CheckAnneePassee(Annee);
    QStringList bulks = BulkIds;
    bulks.removeDuplicates();
    if (bulks.isEmpty())
        return 0;
    const Target t = target(Annee, Which);
    int changed = 0;
    // One statement: the rows still scheduled and not being sent at that moment change,
    // whatever another workstation did since they were counted.
    RetryOnDeadlock([&] {
        // Built inside the lambda so that a retry prepares and binds afresh; changed is assigned,
        // not added to, so a retry does not count rows twice.
        SqlQuery q(TMainDataModule::current().YearSQLConnection());
        q.prepare(QStringLiteral("UPDATE ") + t.table + QStringLiteral(" R SET R.not_before = ?")
                  + scheduledOfBulks(t, bulks.size()));
        // The SET placeholder comes first in the text, so it is bound before the bulks. NULL makes
        // the rows due at once under DueCondition.
        q.addBind(NotBefore.isValid() ? QVariant(SqlDateTime(NotBefore)) : QVariant(QMetaType(QMetaType::QString)));
        for (const QString& bulk : std::as_const(bulks))
            q.addBind(bulk);
        q.addBind(t.channel);
        q.exec();
        changed = q.numRowsAffected();
    }, 3);
    return changed;
}

} // namespace parlo::schedule
