/*
 * Tells the user when waiting messages will leave, working from what the sending agent records in
 * the year database. AgentSendingNotice reads the run record through ReadAgentRunInfo and turns it
 * into one sentence, going from "not allowed" to "never ran", "no known interval", "late" and
 * finally "on time". ReadAgentRunInfo takes the values either from the parameters a running
 * command holds or from one query of its own. The count of bulks in the unknown state is a
 * separate query on the same year connection.
 */
#include "data/AgentStatus.h"

#include "data/errors.h"
#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/parametersreadonce.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"

#include <algorithm>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AgentStatus)
};
} // namespace

int CountUnknownBulks(const QString& Annee)
{
    // DISTINCT counts a bulk once however many rows carry it, and rows with a NULL bulk_id are
    // left out: one SMS bulk over three rows plus two WhatsApp bulks gives 3.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT (SELECT COUNT(DISTINCT bulk_id) FROM ") + YearTable(Annee, QStringLiteral("sms"))
                   + QStringLiteral(" WHERE status_name = :sms) + (SELECT COUNT(DISTINCT bulk_id) FROM ")
                   + YearTable(Annee, QStringLiteral("whatsapp_message")) + QStringLiteral(" WHERE msg_status = :wa)"));
    q.bind(QStringLiteral(":sms"), agent::kUnknownState).bind(QStringLiteral(":wa"), agent::kUnknownState).exec();
    return q.next() ? q.value(0).toInt() : 0;
}

AgentRunInfo ReadAgentRunInfo(const QString& Annee)
{
    AgentRunInfo info;
    // Both reading paths end here. Any name other than the first two is taken as the interval, so
    // only the three agent parameters may be passed. Text that is not a number, or a negative one,
    // gives 0; a date in another format gives an invalid lastRun.
    const auto take = [&info](const QString& name, const QString& value) {
        if (name == agent::kMaySendParameter)
            info.maySend = value == QLatin1String("1");
        else if (name == agent::kLastRunParameter)
            info.lastRun = QDateTime::fromString(value, agent::kLastRunFormat);
        else
            info.intervalMinutes = std::max(value.toInt(), 0);
    };
    if (ParametersReadOnce::Active()) {
        // Within a command that read the year's parameters already.
        for (const QString& name : {agent::kMaySendParameter, agent::kLastRunParameter, agent::kIntervalParameter}) {
            // A parameter without a row keeps its default: may not send, no last run, interval 0.
            if (const auto row = TParametre::GetByNom(Annee, name))
                take(name, row->GetValeurText().trimmed());
        }
        return info;
    }
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT nom, valeur_text FROM ") + YearTable(Annee, QStringLiteral("parametres"))
                   + QStringLiteral(" WHERE nom IN (:may, :last, :interval)"));
    q.bind(QStringLiteral(":may"), agent::kMaySendParameter)
        .bind(QStringLiteral(":last"), agent::kLastRunParameter)
        .bind(QStringLiteral(":interval"), agent::kIntervalParameter)
        .exec();
    while (q.next())
        take(q.value(0).toString(), q.value(1).toString().trimmed());
    return info;
}

QString AgentSendingNotice(const QString& Annee)
{
    const AgentRunInfo info = ReadAgentRunInfo(Annee);
    const QString byHand = Tr::tr("Ils partiront quand vous choisirez « Message › Envoyer les SMS créés ».");
    if (!info.maySend)
        return Tr::tr("L'envoi automatique n'est pas activé : rien n'est transmis tant que personne ne "
                      "l'a demandé. ") + byHand;
    if (!info.lastRun.isValid())
        return Tr::tr("L'agent d'envoi est autorisé à transmettre les messages, mais il n'a encore jamais "
                      "fonctionné sur cette année. ") + byHand;
    const QString last = info.lastRun.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // With interval 0 no next time can be worked out, so only the last run is given.
    if (info.intervalMinutes <= 0)
        return Tr::tr("L'agent d'envoi transmettra ces messages à son prochain passage (dernier passage : %1).")
            .arg(last);
    // Last run 10:00 with interval 60 gives 11:00. The product is made in 64 bits so that a large
    // interval cannot overflow an int.
    QDateTime next = info.lastRun.addSecs(qint64(info.intervalMinutes) * 60);
    QDateTime now;
    try {
        now = GetServerDateTime();
    } catch (const ParloError&) {
        // Without the server's clock the next run is told as planned.
    }
    // An invalid now, left when the clock could not be read, skips this branch. With a next run at
    // 11:00, 11:00 exactly is still on time and 11:01 is late.
    if (now.isValid() && next < now) {
        // Late: the agent should have come by already; say so rather than give a time past.
        return Tr::tr("L'agent d'envoi devait repasser à %1 (dernier passage : %2) et ne l'a pas fait : "
                      "vérifiez qu'il fonctionne. ")
                   .arg(next.toString(QStringLiteral("HH:mm")), last)
            + byHand;
    }
    return Tr::tr("L'agent d'envoi les transmettra à son prochain passage, vers %1 (dernier passage : %2).")
        .arg(next.toString(QStringLiteral("HH:mm")), last);
}

} // namespace parlo
