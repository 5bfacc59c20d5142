#include "agent/SuiviAccueil.h"

#include "agent/Agent.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsGateway.h"

#include <QStringList>

namespace parlo {

namespace {

constexpr TSuivi kVues[] = {TSuivi::EnAttente, TSuivi::EnvoyesAujourdhui, TSuivi::RemisAujourdhui,
                            TSuivi::EchecsSeptJours, TSuivi::Incertains};

// One pass over a message table: a count per view, the bulks for the unknown outcome.
QString canal(const QString& table, bool sms, const QString& prefix)
{
    QStringList columns;
    for (TSuivi vue : kVues) {
        const QString condition = SuiviCondition(vue, sms, QStringLiteral("T"));
        columns.append(vue == TSuivi::Incertains
                           ? QStringLiteral("COUNT(DISTINCT CASE WHEN ") + condition + QStringLiteral(" THEN T.bulk_id END)")
                           : QStringLiteral("COALESCE(SUM(CASE WHEN ") + condition + QStringLiteral(" THEN 1 END), 0)"));
        columns.last() += QStringLiteral(" AS ") + prefix + QString::number(static_cast<int>(vue));
    }
    columns.append(QStringLiteral("MAX(T.done_at) AS ") + prefix + QStringLiteral("maj"));
    return QStringLiteral("(SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
        + QStringLiteral(" T)");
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
    case TSuivi::Aucun:
        break;
    }
    return 0;
}

TSuiviAccueil LireSuiviAccueil(const QString& Annee)
{
    const QString parametres = YearTable(Annee, QStringLiteral("parametres"));
    const QString sms = YearTable(Annee, QStringLiteral("sms"));
    const QString sql = QStringLiteral("SELECT s.*, w.*, (SELECT COUNT(*) FROM ")
        + YearTable(Annee, QStringLiteral("sms_numero_a_corriger"))
        + QStringLiteral(") + (SELECT COUNT(*) FROM ") + sms
        + QStringLiteral(" WHERE status_description = :refused) AS numeros, (SELECT valeur_text FROM ") + parametres
        + QStringLiteral(" WHERE nom = :may) AS may_send, (SELECT valeur_text FROM ") + parametres
        + QStringLiteral(" WHERE nom = :last) AS last_run FROM ") + canal(sms, true, QStringLiteral("s"))
        + QStringLiteral(" s CROSS JOIN ") + canal(YearTable(Annee, QStringLiteral("whatsapp_message")), false, QStringLiteral("w"))
        + QStringLiteral(" w");
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), sql);
    q.bind(QStringLiteral(":refused"), smsgateway::kRecipientRefused)
        .bind(QStringLiteral(":may"), agent::kMaySendParameter)
        .bind(QStringLiteral(":last"), agent::kLastRunParameter)
        .exec();
    TSuiviAccueil f;
    if (!q.next())
        return f;
    const auto lire = [&q](TSuiviAccueil::Canal& c, const QString& prefix) {
        const auto v = [&](TSuivi vue) { return q.value(prefix + QString::number(static_cast<int>(vue))).toInt(); };
        c.EnAttente = v(TSuivi::EnAttente);
        c.EnvoyesAujourdhui = v(TSuivi::EnvoyesAujourdhui);
        c.RemisAujourdhui = v(TSuivi::RemisAujourdhui);
        c.EchecsSeptJours = v(TSuivi::EchecsSeptJours);
        c.LotsIncertains = v(TSuivi::Incertains);
        return q.value(prefix + QStringLiteral("maj")).toDateTime();
    };
    const QDateTime smsMaj = lire(f.Sms, QStringLiteral("s"));
    const QDateTime waMaj = lire(f.WhatsApp, QStringLiteral("w"));
    f.DerniereMiseAJour = !smsMaj.isValid() ? waMaj : (!waMaj.isValid() || smsMaj > waMaj ? smsMaj : waMaj);
    f.NumerosACorriger = q.value(QStringLiteral("numeros")).toInt();
    f.AgentPeutEnvoyer = q.value(QStringLiteral("may_send")).toString().trimmed() == QLatin1String("1");
    f.DernierPassageAgent
        = QDateTime::fromString(q.value(QStringLiteral("last_run")).toString().trimmed(), agent::kLastRunFormat);
    return f;
}

} // namespace parlo
