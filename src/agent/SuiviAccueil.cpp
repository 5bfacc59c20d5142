/*
 * Builds one SQL statement that yields a single row of figures for a year, then copies that row
 * into a TSuiviAccueil. canal() writes one aggregate subquery per message source; LireSuiviAccueil
 * joins the three and adds the numbers to fix and two parameters of the sending agent. Columns are
 * named by a prefix (s, p or w) plus the numeric value of the view, and the reading side rebuilds
 * the same names, so the two must change together. Valeur and De then pick a figure by view and by
 * list.
 */
#include "agent/SuiviAccueil.h"

#include "agent/Agent.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/NumerosACorriger.h"
#include "sms/SmsGateway.h"

#include <QStringList>

namespace parlo {

namespace {

constexpr TSuivi kVues[] = {TSuivi::EnAttente, TSuivi::Programmes, TSuivi::EnvoyesAujourdhui,
                            TSuivi::RemisAujourdhui, TSuivi::EchecsSeptJours, TSuivi::Incertains};

// One pass over the rows a list shows (Source: " FROM ... WHERE ...", the message row
// under Alias): a count per view, the bulks for the unknown outcome, the latest state and,
// for SMS, those whose follow-up has stopped.
QString canal(const QString& source, const QString& alias, bool sms, const QString& prefix)
{
    // There is no GROUP BY: such an aggregate subquery gives one row even over an empty source, so
    // the CROSS JOIN of three of them is one row too.
    QStringList columns;
    for (TSuivi vue : kVues) {
        const QString condition = SuiviCondition(vue, sms, alias);
        // CASE gives NULL for rows outside the view and COUNT(DISTINCT) skips NULL: three
        // uncertain messages of one bulk count 1. SUM without a match is NULL, which COALESCE
        // turns into 0.
        columns.append(vue == TSuivi::Incertains
                           ? QStringLiteral("COUNT(DISTINCT CASE WHEN ") + condition + QStringLiteral(" THEN ") + alias
                               + QStringLiteral(".bulk_id END)")
                           : QStringLiteral("COALESCE(SUM(CASE WHEN ") + condition + QStringLiteral(" THEN 1 END), 0)"));
        columns.last() += QStringLiteral(" AS ") + prefix + QString::number(static_cast<int>(vue));
    }
    columns.append(QStringLiteral("MAX(") + alias + QStringLiteral(".done_at) AS ") + prefix + QStringLiteral("maj"));
    if (sms)
        columns.append(QStringLiteral("COALESCE(SUM(CASE WHEN ") + smsgateway::FollowUpStoppedCondition(alias)
                       + QStringLiteral(" THEN 1 END), 0) AS ") + prefix + QStringLiteral("arrete"));
    return QStringLiteral("(SELECT ") + columns.join(QStringLiteral(", ")) + source + QLatin1Char(')');
}

// An invalid date loses to a valid one. With both invalid the result is invalid too, so a year
// without any state received keeps a null date.
QDateTime latest(const QDateTime& a, const QDateTime& b)
{
    return !a.isValid() ? b : (!b.isValid() || a > b ? a : b);
}

} // namespace

int TSuiviAccueil::Canal::Valeur(TSuivi Suivi) const
{
    switch (Suivi) {
    case TSuivi::EnAttente:
        return EnAttente;
    case TSuivi::EnvoyesAujourdhui:
        return EnvoyesAujourdhui;
    case TSuivi::RemisAujourdhui:
        return RemisAujourdhui;
    case TSuivi::EchecsSeptJours:
        return EchecsSeptJours;
    case TSuivi::Incertains:
        return LotsIncertains;
    case TSuivi::Programmes:
        return Programmes;
    case TSuivi::Aucun:
        break;
    }
    return 0;
}

const TSuiviAccueil::Canal& TSuiviAccueil::De(TCanalSuivi Liste) const
{
    // Without a default case, a compiler that checks enum switches can report a list added later.
    // The reference returned points into this object and must not outlive it.
    switch (Liste) {
    case TCanalSuivi::SmsEleves:
        return Sms;
    case TCanalSuivi::SmsPersonnel:
        return SmsPersonnel;
    case TCanalSuivi::WhatsApp:
        break;
    }
    return WhatsApp;
}

TSuiviAccueil LireSuiviAccueil(const QString& Annee)
{
    const QString parametres = YearTable(Annee, QStringLiteral("parametres"));
    // The numbers to fix: the lines of their list.
    const QString sql = QStringLiteral("SELECT s.*, p.*, w.*, (SELECT COUNT(*) FROM (") + NumbersToFixRows(Annee)
        + QStringLiteral(") n) AS numeros, (SELECT valeur_text FROM ") + parametres
        + QStringLiteral(" WHERE nom = :may) AS may_send, (SELECT valeur_text FROM ") + parametres
        + QStringLiteral(" WHERE nom = :last) AS last_run FROM ")
        + canal(ListeMessageSource(Annee), QStringLiteral("S"), true, QStringLiteral("s")) + QStringLiteral(" s CROSS JOIN ")
        + canal(ListeMessagePersonnelSource(Annee), QStringLiteral("S"), true, QStringLiteral("p"))
        + QStringLiteral(" p CROSS JOIN ")
        + canal(QStringLiteral(" FROM ") + YearTable(Annee, QStringLiteral("whatsapp_message")) + QStringLiteral(" T"),
                QStringLiteral("T"), false, QStringLiteral("w"))
        + QStringLiteral(" w");
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), sql);
    q.bind(QStringLiteral(":may"), agent::kMaySendParameter)
        .bind(QStringLiteral(":last"), agent::kLastRunParameter)
        .exec();
    TSuiviAccueil f;
    if (!q.next())
        return f;
    // Reads the current row of q, so it must run after next(). Fills the counts of one channel and
    // returns the date of its latest state.
    const auto lire = [&q](TSuiviAccueil::Canal& c, const QString& prefix) {
        const auto v = [&](TSuivi vue) { return q.value(prefix + QString::number(static_cast<int>(vue))).toInt(); };
        c.EnAttente = v(TSuivi::EnAttente);
        c.EnvoyesAujourdhui = v(TSuivi::EnvoyesAujourdhui);
        c.RemisAujourdhui = v(TSuivi::RemisAujourdhui);
        c.EchecsSeptJours = v(TSuivi::EchecsSeptJours);
        c.LotsIncertains = v(TSuivi::Incertains);
        c.Programmes = v(TSuivi::Programmes);
        return q.value(prefix + QStringLiteral("maj")).toDateTime();
    };
    const QDateTime smsMaj = lire(f.Sms, QStringLiteral("s"));
    const QDateTime personnelMaj = lire(f.SmsPersonnel, QStringLiteral("p"));
    const QDateTime waMaj = lire(f.WhatsApp, QStringLiteral("w"));
    f.DerniereMiseAJour = latest(latest(smsMaj, personnelMaj), waMaj);
    // canal() writes the "arrete" column for SMS alone, so there is no "warrete" to add.
    f.SuiviArrete = q.value(QStringLiteral("sarrete")).toInt() + q.value(QStringLiteral("parrete")).toInt();
    f.NumerosACorriger = q.value(QStringLiteral("numeros")).toInt();
    // Anything but "1" means no, a missing parameter included.
    f.AgentPeutEnvoyer = q.value(QStringLiteral("may_send")).toString().trimmed() == QLatin1String("1");
    f.DernierPassageAgent
        = QDateTime::fromString(q.value(QStringLiteral("last_run")).toString().trimmed(), agent::kLastRunFormat);
    return f;
}

} // namespace parlo
