/*
 * Builds the SQL text and bound values of the two SMS lists, names their columns and states, and
 * deletes listed rows. Both builders work alike: they check the year, turn field tables into a
 * select list, append a source that ends in an open WHERE 1, add one AND per filter in force, and
 * put the order last. The field tables feed the select list and the list of names together, so the
 * sort field is tested against the very columns selected. A caller must bind every returned pair
 * before it runs the statement. The deletion stands apart and works in a transaction of the data
 * module.
 */
#include "sms/ListeMessageQuery.h"

#include "data/AgentStatus.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/Schedule.h"
#include "sms/SmsCommon.h"
#include "sms/SmsGateway.h"
#include <QCoreApplication>


namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // The name is the translation context: changing it would detach the existing translations of
    // these texts.
    Q_DECLARE_TR_FUNCTIONS(ListeMessageQuery)
};
} // namespace

namespace {

// The expression is raw SQL copied into the statement, so it must stay a constant of the program;
// the alias is both the result column and the accepted sort field.
struct Field {
    const char* expression;
    const char* alias;
};

// The sms columns both lists show, after their own leading columns. The row's old text
// column `message` is left out: the list's `message` is the text of record.
constexpr Field kSmsFields[] = {
    {"S.objet", "objet"},
    {"S.local_sent_at", "local_sent_at"},
    {"S.send_mail", "send_mail"},
    {"S.mail_addr", "mail_addr"},
    {"S.mail_att", "mail_att"},
    {"S.contenu_mail", "contenu_mail"},
    {"S.`from`", "from"},
    {"S.`to`", "to"},
    {"S.bulk_id", "bulk_id"},
    {"S.message_id", "message_id"},
    {"S.msg_id", "msg_id"},
    {"S.sms_count", "sms_count"},
    {"S.price_per_message", "price_per_message"},
    {"S.sent_at", "sent_at"},
    {"S.done_at", "done_at"},
    {"S.status_group_id", "status_group_id"},
    {"S.status_group_name", "status_group_name"},
    {"S.status_id", "status_id"},
    {"S.status_name", "status_name"},
    {"S.status_description", "status_description"},
    {"S.error_group_id", "error_group_id"},
    {"S.error_group_name", "error_group_name"},
    {"S.error_id", "error_id"},
    {"S.error_name", "error_name"},
    {"S.error_permanent", "error_permanent"},
    {"S.error_description", "error_description"},
    {"TS.id", "id_type_sms"},
    {"TS.intitule", "intitule_type_sms"},
    {"SG.id", "sms_group_id"},
    {"SG.intitule", "intitule_sms_group"},
    {"CASE S.status_name WHEN 'W' THEN 'Not yet send' WHEN 'C' THEN 'Send to the server'"
     " WHEN 'S' THEN 'Send to user' WHEN 'R' THEN 'Received' ELSE 'Error' END",
     "msg_status"},
};

// The aliases E, P, C and SS exist only in ListeMessageSource. CONCAT gives NULL as soon as one
// part is NULL, hence the COALESCE on the first name: number 12, name NGA and no first name give
// "12 -- NGA", TRIM removing the last space.
constexpr Field kStudentFields[] = {
    {"S.id", "id"},
    {"TRIM(CONCAT(E.mat, ' -- ', P.nom, ' ', COALESCE(P.pnom, '')))", "eleve"},
    {"E.mat", "matricule_eleve"},
    {"P.nom", "nom_eleve"},
    {"P.pnom", "prenom_eleve"},
    {"TRIM(CONCAT(C.lib, ' -- ', C.code))", "classe"},
    {"SS.id", "id_souscription"},
    {"M.content", "message"},
};

constexpr Field kContactFields[] = {
    {"S.id", "id"},
    {"S.contact_id", "contact_id"},
    {"CT.name", "contact_name"},
    {"M.content", "message"},
};

// N is deduced from the array, so a row added to a table needs no other change here. Both lists
// grow together, which keeps a name at the position of its column.
template <std::size_t N>
void appendFields(const Field (&fields)[N], QStringList& select, QStringList& names)
{
    // The alias is quoted because some of them, such as from and to, are SQL keywords.
    for (const Field& f : fields) {
        select.append(QLatin1String(f.expression) + QStringLiteral(" AS ") + QuoteIdentifier(QLatin1String(f.alias)));
        names.append(QLatin1String(f.alias));
    }
}

// The sms columns, then what the list says of an SMS whose follow-up has stopped (empty
// for the others).
void appendSmsFields(QStringList& select, QStringList& names)
{
    appendFields(kSmsFields, select, names);
    // The text is the program's own constant, without a quote.
    select.append(QStringLiteral("CASE WHEN ") + smsgateway::FollowUpStoppedCondition(QStringLiteral("S"))
                  + QStringLiteral(" THEN '") + smsgateway::FollowUpStoppedText() + QStringLiteral("' ELSE '' END AS `suivi`"));
    // Added by hand since its expression is computed at run time; the name must follow its
    // expression at once, or the names would no longer match the column order.
    names.append(QStringLiteral("suivi"));
    // The time a waiting SMS scheduled for later leaves from; NULL for the others.
    select.append(QStringLiteral("CASE WHEN ") + schedule::ScheduledCondition(QStringLiteral("S"), QStringLiteral("status_name"))
                  + QStringLiteral(" THEN S.not_before END AS `programme_pour`"));
    names.append(QStringLiteral("programme_pour"));
}

// Runs the same appends in the same order as BuildListeMessageQuery and keeps only the names. A
// column added to one must be added to the other.
QStringList studentFieldNames()
{
    QStringList select, names;
    appendFields(kStudentFields, select, names);
    appendSmsFields(select, names);
    return names;
}

// Must repeat the append order of BuildListeMessagePersonnelQuery for the same reason.
QStringList contactFieldNames()
{
    QStringList select, names;
    appendFields(kContactFields, select, names);
    appendSmsFields(select, names);
    return names;
}

QString containsPattern(const QString& text) { return LikeContainsPattern(text); }

// The stored date-times of the period: from the first day's midnight to the end of the
// last day (the bounds are dates, the column holds date-times).
void addPeriod(TSmsListQuery& q, bool periode, const QDate& debut, const QDate& fin)
{
    if (!periode)
        return;
    // The end is exclusive: for 7 to 14 December the bounds are the 7th at 00:00 and the 15th at
    // 00:00, so an SMS of the 14th at 23:59 is kept. The same day twice gives that whole day; an
    // end before the start gives no row.
    q.Sql += QStringLiteral(" AND S.local_sent_at >= :debut AND S.local_sent_at < :fin");
    q.Binds.append({QStringLiteral(":debut"), QDateTime(debut, QTime(0, 0))});
    q.Binds.append({QStringLiteral(":fin"), QDateTime(fin.addDays(1), QTime(0, 0))});
}

void addStatus(TSmsListQuery& q, const QString& statut)
{
    if (statut.isEmpty())
        return;
    q.Sql += QStringLiteral(" AND S.status_name = :statut");
    q.Binds.append({QStringLiteral(":statut"), statut});
}

// The requested order when its field is one of the list's own, else the default order.
QString orderBy(const QStringList& fields, const QString& trich, const QString& trisens, const QString& defaultOrder)
{
    // A column name cannot be bound as a value, so only a name found in the list reaches the
    // statement. The test is case-sensitive: "Eleve" falls back to the default order.
    if (trich.isEmpty() || !fields.contains(trich))
        return defaultOrder;
    // Anything but "desc", an empty text included, sorts in ascending order.
    const bool desc = trisens.trimmed().compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
    return QStringLiteral(" ORDER BY ") + QuoteIdentifier(trich) + (desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

// The joins shared by both lists: type, text and campaign of each SMS.
QString commonJoins(const QString& annee)
{
    // The inner joins decide which rows exist for both lists: an SMS without a text, without a
    // campaign, or whose type differs from its campaign's type is not listed.
    return QStringLiteral(" FROM ") + sms::Table(annee, QStringLiteral("sms")) + QStringLiteral(" S")
        + QStringLiteral(" INNER JOIN ") + sms::Table(annee, QStringLiteral("type_sms")) + QStringLiteral(" TS ON TS.id = S.id_type_sms")
        + QStringLiteral(" INNER JOIN ") + sms::Table(annee, QStringLiteral("messages")) + QStringLiteral(" M ON M.id = S.msg_id")
        + QStringLiteral(" INNER JOIN ") + sms::Table(annee, QStringLiteral("sms_group"))
        + QStringLiteral(" SG ON SG.id = S.sms_group_id AND SG.id_type_sms = TS.id");
}

} // namespace

// The two tables name their state and creation columns differently but share sent_at and done_at.
// The result carries no placeholder, so it can be joined after an AND without touching the binds;
// Alias is copied as it stands and must be a constant of the program.
QString SuiviCondition(TSuivi Suivi, bool Sms, const QString& Alias)
{
    const QString a = Alias + QLatin1Char('.');
    const QString state = a + (Sms ? QStringLiteral("status_name") : QStringLiteral("msg_status"));
    const QString created = a + (Sms ? QStringLiteral("local_sent_at") : QStringLiteral("created_at"));
    const QString sent = a + QStringLiteral("sent_at");
    const QString done = a + QStringLiteral("done_at");
    // A half-open range on the bare column keeps all of today up to midnight and leaves an index
    // on it usable. A NULL date does not satisfy it, so an undated row is not counted.
    const auto today = [](const QString& column) {
        return column + QStringLiteral(" >= CURDATE() AND ") + column + QStringLiteral(" < CURDATE() + INTERVAL 1 DAY");
    };
    // The state codes are the program's own constants, never a user's text.
    switch (Suivi) {
    case TSuivi::Aucun:
        return QStringLiteral("1");
    case TSuivi::EnAttente:
        // Waiting for the next send; those scheduled for later are counted apart.
        return QLatin1Char('(') + state + QStringLiteral(" = 'W' AND ") + schedule::DueCondition(Alias) + QLatin1Char(')');
    case TSuivi::Programmes:
        return schedule::ScheduledCondition(Alias, Sms ? QStringLiteral("status_name") : QStringLiteral("msg_status"));
    case TSuivi::EnvoyesAujourdhui:
        // Handed over to the gateway today (the send answer dates the row), whatever came
        // of it since: delivered, in progress, failed or expired. A row waiting again, or
        // whose post got no answer, has not been handed over.
        return QLatin1Char('(') + state + QStringLiteral(" NOT IN ('W', '") + agent::kUnknownState
            + QStringLiteral("') AND ") + today(sent) + QLatin1Char(')');
    case TSuivi::RemisAujourdhui:
        return QLatin1Char('(') + state + QStringLiteral(" = 'R' AND ") + today(done) + QLatin1Char(')');
    case TSuivi::EchecsSeptJours:
        // A failure is dated by the first date present among done, sent and created, so a row that
        // failed before it was sent still counts from its creation. The seven days run back from
        // the current time, not from midnight.
        return QLatin1Char('(') + state + QStringLiteral(" IN ('E', 'Ex') AND COALESCE(") + done + QStringLiteral(", ")
            + sent + QStringLiteral(", ") + created + QStringLiteral(") >= NOW() - INTERVAL 7 DAY)");
    case TSuivi::Incertains:
        return QLatin1Char('(') + state + QStringLiteral(" = '") + agent::kUnknownState + QStringLiteral("')");
    }
    // Reached only by a value outside the enumeration; the neutral condition then filters nothing.
    // Without a default case, the compiler can warn when a new view is not handled.
    return QStringLiteral("1");
}

QString SuiviLibelle(TSuivi Suivi)
{
    switch (Suivi) {
    case TSuivi::Aucun:
        break;
    case TSuivi::EnAttente:
        return Tr::tr("En attente d'envoi");
    case TSuivi::EnvoyesAujourdhui:
        return Tr::tr("Envoyés aujourd'hui");
    case TSuivi::RemisAujourdhui:
        return Tr::tr("Remis aujourd'hui");
    case TSuivi::EchecsSeptJours:
        return Tr::tr("Échecs des 7 derniers jours");
    case TSuivi::Incertains:
        return Tr::tr("Envoi incertain");
    case TSuivi::Programmes:
        // Looked up in the context "TSuivi", unlike the other labels, so its translation has to be
        // stored there.
        return QCoreApplication::translate("TSuivi", "Programmés pour plus tard");
    }
    return QString();
}

QString LikeContainsPattern(const QString& text)
{
    QString escaped = text.toUpper();
    // The backslash must be doubled first. "50%" becomes "%50\%%"; were the percent sign escaped
    // first, its new backslash would be doubled in turn and the sign would be a wildcard again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // An empty text would give "%%", which matches every non-NULL value; the builders test for a
    // blank search before they call this.
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QStringList ListeMessageFields()
{
    // Built once, on the first call: the names depend neither on the year nor on the filters.
    static const QStringList names = studentFieldNames();
    return names;
}

QStringList ListeMessagePersonnelFields()
{
    static const QStringList names = contactFieldNames();
    return names;
}

// Repeats the cases of the msg_status expression in kSmsFields, but with translated labels; a
// state code added to one must be added to the other. An empty code gives the "Error" label.
QString SmsListStatusLabel(const QString& StatusName)
{
    if (StatusName == QLatin1String("W"))
        return Tr::tr("Not yet send");
    if (StatusName == QLatin1String("C"))
        return Tr::tr("Send to the server");
    if (StatusName == QLatin1String("S"))
        return Tr::tr("Send to user");
    if (StatusName == QLatin1String("R"))
        return Tr::tr("Received");
    return Tr::tr("Error");
}

// The inner joins drop an SMS whose student, person, class, level or section row is absent. The
// subscription is a left join, so an SMS without one stays, with id_souscription NULL.
QString ListeMessageSource(const QString& Annee)
{
    return commonJoins(Annee)
        + QStringLiteral(" INNER JOIN ") + sms::Table(Annee, QStringLiteral("eleve")) + QStringLiteral(" E ON E.mat = S.mat_eleve")
        + QStringLiteral(" INNER JOIN ") + sms::Table(Annee, QStringLiteral("personne")) + QStringLiteral(" P ON P.mat = E.mat")
        + QStringLiteral(" INNER JOIN ") + sms::Table(Annee, QStringLiteral("classe")) + QStringLiteral(" C ON C.code = E.idclasse")
        + QStringLiteral(" INNER JOIN ") + sms::Table(Annee, QStringLiteral("niveau")) + QStringLiteral(" N ON N.code = C.niv")
        + QStringLiteral(" INNER JOIN ") + sms::Table(Annee, QStringLiteral("section")) + QStringLiteral(" SC ON SC.id = N.id_section")
        + QStringLiteral(" LEFT JOIN ") + sms::Table(Annee, QStringLiteral("souscription"))
        + QStringLiteral(" SS ON SS.id = S.subscription_id AND SS.mat_eleve = S.mat_eleve AND SS.id_type_sms = S.id_type_sms")
        + QStringLiteral(" WHERE 1 ");
}

// An SMS is kept only if its contact exists. Groups are not joined here; the builder filters on
// them with a subquery.
QString ListeMessagePersonnelSource(const QString& Annee)
{
    return commonJoins(Annee)
        + QStringLiteral(" INNER JOIN ") + sms::Table(Annee, QStringLiteral("contact")) + QStringLiteral(" CT ON CT.id = S.contact_id")
        + QStringLiteral(" WHERE 1 ");
}

TSmsListQuery BuildListeMessageQuery(const QString& Annee, const TListeMessageFiltre& Filtre)
{
    // The year enters the statement text through the table names, not through a bind, so it is
    // checked before any SQL is built.
    sms::CheckAnneePassee(Annee);
    QStringList select, names;
    appendFields(kStudentFields, select, names);
    appendSmsFields(select, names);

    TSmsListQuery q;
    q.Sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + ListeMessageSource(Annee);

    const QString recherche = Filtre.Recherche.trimmed();
    if (!recherche.isEmpty()) {
        switch (Filtre.CritereRecherche) {
        case TListeMessageFiltre::Identifiant:
            q.Sql += QStringLiteral(" AND UPPER(TRIM(S.message_id)) LIKE :recherche");
            break;
        case TListeMessageFiltre::Eleve:
            q.Sql += QStringLiteral(" AND UPPER(TRIM(CONCAT(E.mat, '', P.nom, ' ', COALESCE(P.pnom, '')))) LIKE :recherche");
            break;
        // Takes Contenu and also any value outside the enumeration.
        default:
            // The row's old text column, and the text of record that the generators write.
            q.Sql += QStringLiteral(" AND (UPPER(TRIM(S.message)) LIKE :recherche OR UPPER(TRIM(M.content)) LIKE :recherche2)");
            // The same pattern under a second name, so that each placeholder occurs once in the
            // statement and has its own value.
            q.Binds.append({QStringLiteral(":recherche2"), containsPattern(recherche)});
            break;
        }
        q.Binds.append({QStringLiteral(":recherche"), containsPattern(recherche)});
    }
    addStatus(q, Filtre.Statut);
    if (Filtre.IdSection != 0) {
        q.Sql += QStringLiteral(" AND SC.id = :id_section");
        q.Binds.append({QStringLiteral(":id_section"), Filtre.IdSection});
    }
    if (!Filtre.CodeNiveau.isEmpty()) {
        q.Sql += QStringLiteral(" AND N.code = :code_niveau");
        q.Binds.append({QStringLiteral(":code_niveau"), Filtre.CodeNiveau});
    }
    if (!Filtre.CodeClasse.isEmpty()) {
        q.Sql += QStringLiteral(" AND C.code = :code_classe");
        q.Binds.append({QStringLiteral(":code_classe"), Filtre.CodeClasse});
    }
    if (!Filtre.Numero.trimmed().isEmpty()) {
        q.Sql += QStringLiteral(" AND S.`to` LIKE :numero");
        // Spaces typed inside the number are removed too: "6 99 12" searches for "%69912%".
        q.Binds.append({QStringLiteral(":numero"), containsPattern(Filtre.Numero.trimmed().remove(QLatin1Char(' ')))});
    }
    if (Filtre.IdSmsGroup != 0) {
        q.Sql += QStringLiteral(" AND SG.id = :id_sms_group");
        q.Binds.append({QStringLiteral(":id_sms_group"), Filtre.IdSmsGroup});
    }
    addPeriod(q, Filtre.Periode, Filtre.Debut, Filtre.Fin);
    // Added to the state filter, not in place of it: Statut "R" with EchecsSeptJours gives an
    // empty list.
    if (Filtre.Suivi != TSuivi::Aucun)
        q.Sql += QStringLiteral(" AND ") + SuiviCondition(Filtre.Suivi, true, QStringLiteral("S"));
    q.Sql += orderBy(names, Filtre.Trich, Filtre.Trisens, QStringLiteral(" ORDER BY local_sent_at DESC, eleve ASC"));
    return q;
}

TSmsListQuery BuildListeMessagePersonnelQuery(const QString& Annee, const TListeMessagePersonnelFiltre& Filtre)
{
    sms::CheckAnneePassee(Annee);
    QStringList select, names;
    appendFields(kContactFields, select, names);
    appendSmsFields(select, names);

    TSmsListQuery q;
    q.Sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + ListeMessagePersonnelSource(Annee);

    // Here -1 means every group; 0 would be searched as a group number. The IN subquery keeps one
    // row per SMS even if the contact is found several times in contactgroup, where a join would
    // repeat it.
    if (Filtre.IdGroupe != -1) {
        q.Sql += QStringLiteral(" AND CT.id IN (SELECT CG.contact_id FROM ") + sms::Table(Annee, QStringLiteral("contactgroup"))
            + QStringLiteral(" CG WHERE CG.group_id = :id_groupe)");
        q.Binds.append({QStringLiteral(":id_groupe"), Filtre.IdGroupe});
    }
    const QString recherche = Filtre.Recherche.trimmed();
    if (!recherche.isEmpty()) {
        // Both conditions use the same placeholder, so the single bind below serves either one.
        // Any criterion but NumeroContact searches the name.
        q.Sql += Filtre.CritereRecherche == TListeMessagePersonnelFiltre::NumeroContact
            ? QStringLiteral(" AND S.`to` LIKE :recherche")
            : QStringLiteral(" AND UPPER(TRIM(CT.name)) LIKE :recherche");
        q.Binds.append({QStringLiteral(":recherche"), containsPattern(recherche)});
    }
    addStatus(q, Filtre.Statut);
    addPeriod(q, Filtre.Periode, Filtre.Debut, Filtre.Fin);
    if (Filtre.Suivi != TSuivi::Aucun)
        q.Sql += QStringLiteral(" AND ") + SuiviCondition(Filtre.Suivi, true, QStringLiteral("S"));
    q.Sql += orderBy(names, Filtre.Trich, Filtre.Trisens, QStringLiteral(" ORDER BY local_sent_at DESC, contact_name ASC"));
    return q;
}

int DeleteSmsAndOrphanMessages(const QString& Annee, const QList<int>& Ids)
{
    sms::CheckAnneePassee(Annee);
    // Must return before the statement is built: "IN ()" is not valid SQL.
    if (Ids.isEmpty())
        return 0;
    // The ids are integers written as digits, so joining them into the text can bring in no other
    // SQL: 4 and 9 give "4,9".
    QStringList ids;
    for (int id : Ids)
        ids.append(QString::number(id));

    TMainDataModule& dm = TMainDataModule::current();
    // Covers both deletions: an error raised before the commit undoes them together.
    TransactionGuard transaction(dm);
    const QSqlDatabase db = dm.YearSQLConnection();
    // The SMS go first, since a text they still refer to would not count as orphaned. The clean-up
    // then covers the whole messages table, not just the texts of these ids, and a text shared
    // with a remaining SMS stays. Only the SMS rows are counted.
    const int deleted =
        ExecSql(db, QStringLiteral("DELETE FROM ") + sms::Table(Annee, QStringLiteral("sms")) + QStringLiteral(" WHERE id IN (")
                        + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    // NOT EXISTS rather than NOT IN: an SMS without text (msg_id NULL) must not stop the
    // clean-up, which NOT IN over a list holding NULL would.
    ExecSql(db, QStringLiteral("DELETE M FROM ") + sms::Table(Annee, QStringLiteral("messages"))
                    + QStringLiteral(" M WHERE NOT EXISTS (SELECT 1 FROM ") + sms::Table(Annee, QStringLiteral("sms"))
                    + QStringLiteral(" S WHERE S.msg_id = M.id)"));
    transaction.commit();
    return deleted;
}

} // namespace parlo
