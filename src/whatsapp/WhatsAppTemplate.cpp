/*
 * Keeps a year's local copy of the gateway's WhatsApp templates and decides which of them may be
 * used. SyncWhatsAppTemplates fetches the gateway's JSON list, ReadWhatsAppTemplatesAnswer turns
 * it into templates, and each one gets its reason by comparison with the built-in table kKnown.
 * Upsert then stores the rows and MarkMissing flags those that the gateway no longer lists, all in
 * one transaction. A NULL inactive_reason marks a stored row as active, and GetActiveNames selects
 * on it.
 */
#include "whatsapp/WhatsAppTemplate.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "net/UnitHttpRequestUtils.h"
#include "platform/dialogs.h"
#include "sms/SmsCommon.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // This context must stay equal to the one in the QT_TRANSLATE_NOOP entries below.
    // LookupTemplateLabel translates those labels through Tr::tr, and under another context Qt
    // would find no translation and show the source text.
    Q_DECLARE_TR_FUNCTIONS(WhatsAppTemplate)
};
} // namespace

namespace {

// ExpectedParams is compared with the count reported by the gateway, so changing a number here
// turns templates active or inactive, but only at the next synchronisation, because the result is
// stored. A name absent from the table becomes NOT_CONFIGURED. Labels are only marked for
// translation here and are translated at lookup.
constexpr TKnownWhatsAppTemplate kKnown[] = {
    {"tovia_parent_meeting", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Reunion des parents")},
    {"tovia_parent_meeting_en", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Reunion des parents (message en anglais)")},
    {"tovia_student_average", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Moyenne d'un eleve (Sequence / Trimestre / Annee)")},
    {"tovia_student_average_en", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Moyenne d'un eleve (Sequence / Trimestre / Annee) (message en anglais)")},
    {"tovia_student_absent", 3, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Absence d'un eleve")},
    {"tovia_student_absent_en", 3, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Absence d'un eleve (message en anglais)")},
    {"tovia_student_come_late", 4, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Retard d'un eleve")},
    {"tovia_student_come_late_en", 4, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Retard d'un eleve (message en anglais)")},
    {"tovia_student_fees_not_access_to_school", 2, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Rappel frais impayes (acces refuse au lycee) [OBSOLETE]")},
    {"school_fees_deadline", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Rappel date limite de reglement des frais")},
    {"school_fees_deadline_en", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Rappel date limite de reglement des frais (message en anglais)")},
    {"tovia_student_school_fees_payement", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Confirmation de paiement de frais")},
    {"tovia_student_school_fees_payement_en", 6, QT_TRANSLATE_NOOP("WhatsAppTemplate", "Confirmation de paiement de frais (message en anglais)")},
};

// Returns a pointer into the static table, valid for the whole run and not to be freed, or null
// for an unknown name. The public lookups below turn that null into their own fallback.
const TKnownWhatsAppTemplate* lookup(const QString& identifier)
{
    for (const TKnownWhatsAppTemplate& k : kKnown)
        if (identifier.compare(QLatin1String(k.Identifier), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

// Qt binds a null QString as SQL NULL. Turning it into an empty, non-null string keeps the text
// columns and the NOT IN list of MarkMissing free of NULL.
QVariant textValue(const QString& text) { return QVariant(text.isNull() ? QStringLiteral("") : text); }

// Empty after removing spaces and control characters at both ends.
bool blank(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

} // namespace

QList<TKnownWhatsAppTemplate> KnownWhatsAppTemplates() { return QList<TKnownWhatsAppTemplate>(std::begin(kKnown), std::end(kKnown)); }

int LookupExpectedParamCount(const QString& identifier)
{
    const TKnownWhatsAppTemplate* k = lookup(identifier);
    // -1 rather than 0 for an unknown name, since 0 would be a legitimate number of parameters.
    // WhatsAppTemplateReason tests for exactly this value.
    return k ? k->ExpectedParams : -1;
}

QString LookupTemplateLabel(const QString& identifier)
{
    const TKnownWhatsAppTemplate* k = lookup(identifier);
    return k ? Tr::tr(k->Label) : identifier;
}

// The first failing test gives the reason, so an unknown template is NOT_CONFIGURED whatever its
// status. The status must match APPROVED in the same letter case. For tovia_student_absent, which
// expects 3, an approved template with 3 parameters gives an empty reason and one with 2 gives
// PARAM_MISMATCH.
QString WhatsAppTemplateReason(int expected, const QString& status, int paramCount)
{
    if (expected == -1)
        return QStringLiteral("NOT_CONFIGURED");
    if (status != QLatin1String("APPROVED"))
        return QStringLiteral("NOT_APPROVED");
    return paramCount == expected ? QString() : QStringLiteral("PARAM_MISMATCH");
}

TWhatsAppTemplate::TWhatsAppTemplate(const QString& TemplateName, int ParamCount, const QString& Body,
                                     const QString& Status, const QString& LanguageCode, int ExpectedParamCount,
                                     const QString& InactiveReason, const QDateTime& LastSyncedAt)
    : m_templateName(TemplateName), m_paramCount(ParamCount), m_expectedParamCount(ExpectedParamCount), m_body(Body),
      m_status(Status), m_languageCode(LanguageCode), m_inactiveReason(InactiveReason), m_lastSyncedAt(LastSyncedAt)
{
}

// A reason made only of spaces or control characters counts as none. Upsert relies on this to
// choose between NULL and a text.
bool TWhatsAppTemplate::IsActive() const { return blank(m_inactiveReason); }

void TWhatsAppTemplate::Upsert(const QString& Annee, const TWhatsAppTemplate& Template)
{
    // The year is checked before it is used to form the table name, which SQL does not allow as a
    // bound parameter. The other methods that build a query follow the same order.
    sms::CheckAnneePassee(Annee);
    // The update branch relies on a unique key on the template name. It overwrites inactive_reason
    // too, so a row once marked MISSING_FROM_SERVER becomes active again when the gateway lists it
    // in usable form.
    SqlQuery q(yearDb(),
               QStringLiteral("INSERT INTO ") + whatsapp::TemplateTable(Annee)
                   + QStringLiteral(" (template_name, param_count, expected_param_count, body, status, language_code, "
                                    "inactive_reason, last_synced_at) VALUES (:name, :params, :expected, :body, :status, "
                                    ":language, :reason, NOW()) ON DUPLICATE KEY UPDATE param_count = VALUES(param_count), "
                                    "expected_param_count = VALUES(expected_param_count), body = VALUES(body), "
                                    "status = VALUES(status), language_code = VALUES(language_code), "
                                    "inactive_reason = VALUES(inactive_reason), last_synced_at = VALUES(last_synced_at)"));
    // Two values are stored as typed NULLs: an expected count below 0, which GetAll reads back as
    // -1, and the reason of an active template, which GetActiveNames looks for with IS NULL.
    // Storing an empty reason instead would hide the template from GetActiveNames.
    q.bind(QStringLiteral(":name"), textValue(Template.GetTemplateName()))
        .bind(QStringLiteral(":params"), Template.GetParamCount())
        .bind(QStringLiteral(":expected"), Template.GetExpectedParamCount() < 0 ? QVariant(QMetaType(QMetaType::Int))
                                                                                 : QVariant(Template.GetExpectedParamCount()))
        .bind(QStringLiteral(":body"), textValue(Template.GetBody()))
        .bind(QStringLiteral(":status"), textValue(Template.GetStatus()))
        .bind(QStringLiteral(":language"), textValue(Template.GetLanguageCode()))
        .bind(QStringLiteral(":reason"), Template.IsActive() ? QVariant(QMetaType(QMetaType::QString))
                                                             : QVariant(Template.GetInactiveReason().trimmed()))
        .exec();
}

void TWhatsAppTemplate::MarkMissing(const QString& Annee, const QStringList& KnownNames)
{
    sms::CheckAnneePassee(Annee);
    // An empty list still needs one element, as NOT IN () is not valid MySQL. The single empty
    // name then stands in the list, so every row with a non-empty name is marked.
    const QStringList names = KnownNames.isEmpty() ? QStringList{QString()} : KnownNames;
    SqlQuery q(yearDb());
    // One placeholder per name: for 3 names, "?, " is repeated twice and "?)" closes the list,
    // giving (?, ?, ?). The names are bound below in the same order.
    q.prepare(QStringLiteral("UPDATE ") + whatsapp::TemplateTable(Annee)
              + QStringLiteral(" SET inactive_reason = 'MISSING_FROM_SERVER' WHERE template_name NOT IN (")
              + QStringLiteral("?, ").repeated(names.size() - 1) + QStringLiteral("?)"));
    for (const QString& n : names)
        q.addBind(textValue(n));
    q.exec();
}

TWhatsAppTemplateList TWhatsAppTemplate::GetAll(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(yearDb(), QStringLiteral("SELECT template_name, param_count, expected_param_count, body, status, "
                                        "language_code, inactive_reason, last_synced_at FROM ")
                             + whatsapp::TemplateTable(Annee) + QStringLiteral(" ORDER BY template_name ASC"));
    q.exec();
    TWhatsAppTemplateList result;
    while (q.next()) {
        // NULL must be told apart before toInt(), which would turn it into 0, a valid count,
        // instead of the -1 used for an unknown template.
        const QVariant expected = q.value(QStringLiteral("expected_param_count"));
        result.append(std::make_shared<TWhatsAppTemplate>(
            q.text(QStringLiteral("template_name")), q.value(QStringLiteral("param_count")).toInt(),
            q.text(QStringLiteral("body")), q.text(QStringLiteral("status")), q.text(QStringLiteral("language_code")),
            expected.isNull() ? -1 : expected.toInt(), q.text(QStringLiteral("inactive_reason")),
            q.value(QStringLiteral("last_synced_at")).toDateTime()));
    }
    return result;
}

QStringList TWhatsAppTemplate::GetActiveNames(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    // Only NULL is accepted as active here, which matches what Upsert writes for an active
    // template.
    SqlQuery q(yearDb(), QStringLiteral("SELECT template_name FROM ") + whatsapp::TemplateTable(Annee)
                             + QStringLiteral(" WHERE inactive_reason IS NULL ORDER BY template_name ASC"));
    q.exec();
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

QString WhatsAppTemplateListSql(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    // Returns the text of the query without running it. The CASE shows both a NULL and an empty
    // reason as Actif.
    return QStringLiteral("SELECT template_name AS modele, param_count AS parametres_recus, "
                          "expected_param_count AS parametres_attendus, status AS statut_serveur, "
                          "CASE WHEN inactive_reason IS NULL OR inactive_reason = '' THEN 'Actif' "
                          "ELSE inactive_reason END AS raison_inactivite, last_synced_at AS derniere_synchro FROM ")
        + whatsapp::TemplateTable(Annee) + QStringLiteral(" ORDER BY template_name ASC");
}

// Checks the shape of each element before reading it and throws on the first bad one, so the
// caller gets either one template per element, in order, or none. The templates carry no
// synchronisation date, since Upsert stores the database's own NOW().
QList<TWhatsAppTemplate> ReadWhatsAppTemplatesAnswer(const QJsonArray& Answer)
{
    // An element of another shape or with members of other types would store a wrong
    // template: the whole answer is refused, nothing is written.
    auto unreadable = [](qsizetype index) {
        // The index counts from 0 but the message counts from 1: a fault in the first element is
        // reported as number 1.
        return ParloError(Tr::tr("Réponse inattendue du serveur : le modèle n° %1 de la liste est illisible.")
                              .arg(index + 1));
    };
    QList<TWhatsAppTemplate> templates;
    for (qsizetype i = 0; i < Answer.size(); ++i) {
        const QJsonValue v = Answer.at(i);
        if (!v.isObject())
            throw unreadable(i);
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("templateName")).isString())
            throw unreadable(i);
        // These three members may be absent or null, unlike templateName, which must be a string.
        // Only a value of another type is refused.
        for (const char* text : {"status", "body", "languageCode"}) {
            const QJsonValue member = o.value(QLatin1String(text));
            if (!member.isUndefined() && !member.isNull() && !member.isString())
                throw unreadable(i);
        }
        const QJsonValue count = o.value(QStringLiteral("paramCount"));
        // The count may come as a JSON number or as a string holding an integer: " 6 " passes,
        // "six" is refused. The converted value is dropped here, as only its validity matters; an
        // absent or null count falls back to 0 below.
        bool numeric = count.isDouble();
        if (count.isString())
            count.toString().trimmed().toInt(&numeric);
        if (!count.isUndefined() && !count.isNull() && !numeric)
            throw unreadable(i);
        const QString name = GetJsonText(o, QStringLiteral("templateName"));
        const int paramCount = GetJsonInt(o, QStringLiteral("paramCount"), 0);
        const QString status = GetJsonText(o, QStringLiteral("status"));
        const int expected = LookupExpectedParamCount(name);
        templates.append(TWhatsAppTemplate(name, paramCount, GetJsonText(o, QStringLiteral("body")), status,
                                           GetJsonText(o, QStringLiteral("languageCode")), expected,
                                           WhatsAppTemplateReason(expected, status, paramCount)));
    }
    return templates;
}

// Each missing setting is reported in a dialog and ends the run before any request is made.
// Failures raised as ParloError, such as an unreadable element, are not caught here and reach the
// caller.
void SyncWhatsAppTemplates(const QString& Annee, const TaskProgress& Progress)
{
    auto& ui = platform::dialogs();
    const QString token = GetWhatsAppApiToken(Annee);
    if (token.isEmpty()) {
        ui.error(Tr::tr("Erreur.\r\nLe jeton d'authentification WhatsApp n'est pas configure."));
        return;
    }
    if (GetWhatsAppApiBaseUrl(Annee).isEmpty()) {
        ui.error(Tr::tr("Erreur.\r\nL'URL de base de l'API WhatsApp n'est pas configuree."));
        return;
    }
    const QString reference = GetWhatsAppEndAccountRef(Annee);
    if (reference.isEmpty()) {
        ui.error(Tr::tr("Erreur.\r\nLa reference de sous-compte (endAccountRef) n'est pas configuree. Elle est "
                        "obligatoire pour cette application."));
        return;
    }
    ReportStep(Progress, {Tr::tr("Réception des modèles WhatsApp...")});
    const TKolvarClientResponse response =
        TKolvarClient::CreateWithToken(token, HttpTimeoutSeconds(Annee.trimmed()))
            ->Get(whatsapp::GatewayUrl(Annee, QStringLiteral("templates?endAccountRef=") + whatsapp::UrlValue(reference)));
    // Parsed before the success test because a failed answer may also carry JSON: an object gives
    // its error member to the dialog, and anything else falls back to the HTTP status code.
    const QJsonDocument doc = QJsonDocument::fromJson(response.ResponseData.toUtf8());
    if (!response.Success) {
        if (doc.isObject())
            ui.information(Tr::tr("Erreur durant la synchronisation des modeles WhatsApp : \r\n")
                           + GetJsonText(doc.object(), QStringLiteral("error")));
        else
            ui.information(QStringLiteral("HTTP Status = ") + QString::number(response.HTTPResponse.StatusCode));
        return;
    }
    if (!doc.isArray()) {
        ui.error(Tr::tr("Erreur durant la synchronisation des modeles WhatsApp : \r\n")
                 + Tr::tr("Réponse inattendue du serveur : un tableau JSON était attendu."));
        return;
    }
    const QJsonArray array = doc.array();
    // The whole answer is read before the transaction opens, so an unreadable element stops the
    // run without a single write.
    const QList<TWhatsAppTemplate> read = ReadWhatsAppTemplatesAnswer(array);
    // The catalogue is replaced whole or not at all.
    TransactionGuard transaction(TMainDataModule::current());
    QStringList received;
    const int total = static_cast<int>(read.size());
    for (const TWhatsAppTemplate& t : read) {
        // Equals the number already stored, so with 3 templates the first step shows 1 of 3 while
        // the progress stands at 0.
        const int done = static_cast<int>(received.size());
        ReportStep(Progress,
                   {Tr::tr("Enregistrement du modèle %1 sur %2...").arg(done + 1).arg(total), done, total});
        TWhatsAppTemplate::Upsert(Annee, t);
        received.append(t.GetTemplateName());
    }
    // Must follow the loop, when received holds the complete list; run with a partial list, it
    // would mark templates that the gateway does offer. It stays before the commit so that both
    // changes appear together.
    TWhatsAppTemplate::MarkMissing(Annee, received);
    transaction.commit();
    ReportFinished(Progress);
    ui.information(Tr::tr("Synchronisation des modeles WhatsApp terminee.\r\nNombre de modeles recus : ")
                   + QString::number(array.size()));
}

} // namespace parlo
