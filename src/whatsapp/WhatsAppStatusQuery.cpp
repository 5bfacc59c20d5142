/*
 * Prepares the WhatsApp status list and carries out deletions from it. BuildWhatsAppStatusQuery
 * runs nothing: it returns the SQL text together with its named values, and each placeholder
 * written into the text needs its entry in Binds. The kFields table feeds both the selected
 * columns and the names accepted for sorting, while WhatsAppStatusLabel supplies the state texts
 * that the query binds. The template names and the deletion run directly on the year's connection.
 */
#include "whatsapp/WhatsAppStatusQuery.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"
#include "whatsapp/WhatsAppMessage.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Gives the free functions below a static tr(). The name in the macro is the translation
    // context, so changing it would detach the existing translations.
    Q_DECLARE_TR_FUNCTIONS(WhatsAppStatusQuery)
};
} // namespace

namespace {

struct Field {
    const char* expression;
    const char* alias;
};

// The order here is the column order of the result. An alias is also the value Trich must carry to
// sort on that column.
constexpr Field kFields[] = {
    {"WM.id", "id"},
    {"CONCAT_WS(' ', P.nom, P.pnom)", "eleve_nom"},
    {"E.mat", "matricule"},
    {"WM.`to`", "destinataire"},
    {"WM.template_name", "modele"},
    {"WM.occasion_ref", "occasion"},
    {"WM.msg_status", "statut"}, // named by WhatsAppStatusLabel (BuildWhatsAppStatusQuery)
    {"WM.errormessage", "erreur"},
    {"WM.created_at", "cree_le"},
    {"WM.sent_at", "envoye_le"},
    {"WM.done_at", "termine_le"},
};

// "%TEXT%" with the LIKE wildcards of the text taken literally.
QString containsPattern(const QString& text)
{
    // Upper case because the columns are compared through UPPER(). The backslash is escaped first;
    // done later, it would double the ones added before % and _. "50%_a" becomes "%50\%\_A%".
    QString escaped = text.toUpper();
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

QStringList WhatsAppStatusFields()
{
    QStringList names;
    for (const Field& f : kFields)
        names.append(QLatin1String(f.alias));
    return names;
}

// A new state must be added here, in the CASE list of BuildWhatsAppStatusQuery and in
// StatusCodeForIndex. Until then its bare code is shown, as the CASE does with its ELSE.
QString WhatsAppStatusLabel(const QString& code)
{
    if (code == QLatin1String("W"))
        return Tr::tr("En attente");
    if (code == QLatin1String("C"))
        return Tr::tr("Cree");
    if (code == QLatin1String("S"))
        return Tr::tr("Envoye");
    if (code == QLatin1String("R"))
        return Tr::tr("Recu");
    if (code == QLatin1String("E"))
        return Tr::tr("Erreur");
    if (code == QLatin1String("U"))
        return Tr::tr("Envoi incertain : vérifiez avant de renvoyer");
    return code;
}

QString StatusCodeForIndex(int index)
{
    // The positions must match the items of the status filter. Index 0 and any index outside 0 to
    // 6 give an empty text, which the query takes as no filter; the 7 below is the length of this
    // array.
    static const char* const codes[] = {"", "W", "C", "S", "R", "E", "U"};
    return index >= 0 && index < 7 ? QLatin1String(codes[index]) : QString();
}

TSmsListQuery BuildWhatsAppStatusQuery(const QString& Annee, const TWhatsAppStatusFiltre& Filtre)
{
    sms::CheckAnneePassee(Annee);
    TSmsListQuery q;
    QStringList select;
    for (const Field& f : kFields) {
        QString expression = QString::fromUtf8(f.expression);
        // Replaces the table's expression for this one column, for example WHEN 'W' THEN
        // :statut_W. The suffix keeps these names apart from the filter's :statut. As the alias
        // covers the whole CASE, sorting on it follows the translated labels, not the codes.
        if (qstrcmp(f.alias, "statut") == 0) {
            // The states as WhatsAppStatusLabel names them, in the user's language: bound
            // values, the statement's text stays the same.
            expression = QStringLiteral("CASE WM.msg_status");
            for (const char* code : {"W", "C", "S", "R", "E", "U"}) {
                const QString placeholder = QStringLiteral(":statut_") + QLatin1String(code);
                expression += QStringLiteral(" WHEN '") + QLatin1String(code) + QStringLiteral("' THEN ") + placeholder;
                q.Binds.append({placeholder, WhatsAppStatusLabel(QLatin1String(code))});
            }
            expression += QStringLiteral(" ELSE WM.msg_status END");
        }
        select.append(expression + QStringLiteral(" AS ") + QuoteIdentifier(QLatin1String(f.alias)));
    }
    auto table = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };

    // The LEFT JOINs keep messages that have no student, with NULL in the school columns. A
    // section, level or class filter then drops them, since a comparison with NULL is not true.
    // "WHERE 1" lets each condition below start with AND.
    q.Sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + whatsapp::MessageTable(Annee) + QStringLiteral(" WM")
        + QStringLiteral(" LEFT JOIN ") + table("eleve") + QStringLiteral(" E ON E.mat = WM.mat_eleve")
        + QStringLiteral(" LEFT JOIN ") + table("personne") + QStringLiteral(" P ON P.mat = E.mat")
        + QStringLiteral(" LEFT JOIN ") + table("classe") + QStringLiteral(" C ON C.code = E.idClasse")
        + QStringLiteral(" LEFT JOIN ") + table("niveau") + QStringLiteral(" N ON N.code = C.niv")
        + QStringLiteral(" LEFT JOIN ") + table("section") + QStringLiteral(" S ON S.id = N.id_section")
        + QStringLiteral(" WHERE 1 ");
    // Adds a condition and its value in one step, so that the text and Binds cannot drift apart.
    auto add = [&](const QString& condition, const QString& placeholder, const QVariant& value) {
        q.Sql += condition;
        q.Binds.append({placeholder, value});
    };
    if (Filtre.IdSection > 0)
        add(QStringLiteral(" AND S.id = :section"), QStringLiteral(":section"), Filtre.IdSection);
    if (!Filtre.CodeNiveau.isEmpty())
        add(QStringLiteral(" AND N.code = :niveau"), QStringLiteral(":niveau"), Filtre.CodeNiveau);
    if (!Filtre.CodeClasse.isEmpty())
        add(QStringLiteral(" AND C.code = :classe"), QStringLiteral(":classe"), Filtre.CodeClasse);
    if (!Filtre.Statut.isEmpty())
        add(QStringLiteral(" AND WM.msg_status = :statut"), QStringLiteral(":statut"), Filtre.Statut);
    if (!Filtre.Modele.isEmpty())
        add(QStringLiteral(" AND WM.template_name = :modele"), QStringLiteral(":modele"), Filtre.Modele);
    if (Filtre.Periode) {
        // The bounds are days; the column holds date-times: the whole last day is included.
        add(QStringLiteral(" AND WM.created_at >= :debut"), QStringLiteral(":debut"), QDateTime(Filtre.Debut, QTime(0, 0)));
        // With Debut and Fin both on 4 January, the range runs from the 4th at 00:00 up to but not
        // including the 5th at 00:00, so a message of 23:59:59 is kept.
        add(QStringLiteral(" AND WM.created_at < :fin"), QStringLiteral(":fin"), QDateTime(Filtre.Fin.addDays(1), QTime(0, 0)));
    }
    if (Filtre.Suivi != TSuivi::Aucun)
        q.Sql += QStringLiteral(" AND ") + SuiviCondition(Filtre.Suivi, false, QStringLiteral("WM"));
    const QString recherche = Filtre.Recherche.trimmed();
    // The parentheses keep the ORs together beside the other AND conditions. A search made only of
    // spaces filters nothing.
    if (!recherche.isEmpty())
        add(QStringLiteral(" AND (UPPER(P.nom) LIKE :recherche OR UPPER(P.pnom) LIKE :recherche2 OR UPPER(E.mat) LIKE "
                           ":recherche3 OR UPPER(WM.`to`) LIKE :recherche4)"),
            QStringLiteral(":recherche"), containsPattern(recherche));
    // The same pattern under the three remaining names: add() binds one value, and the condition
    // has four placeholders.
    if (!recherche.isEmpty()) {
        for (const char* p : {":recherche2", ":recherche3", ":recherche4"})
            q.Binds.append({QLatin1String(p), containsPattern(recherche)});
    }
    // A column name cannot be a bound value, so it goes into the text only after matching an
    // alias. Any direction other than "desc", in either letter case, sorts ascending.
    if (!Filtre.Trich.isEmpty() && WhatsAppStatusFields().contains(Filtre.Trich)) {
        const bool desc = Filtre.Trisens.trimmed().compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
        q.Sql += QStringLiteral(" ORDER BY ") + QuoteIdentifier(Filtre.Trich)
            + (desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    } else {
        q.Sql += QStringLiteral(" ORDER BY WM.created_at DESC");
    }
    return q;
}

QStringList WhatsAppMessageTemplateNames(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    // Covers the whole message table, whatever filters the list has.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT DISTINCT template_name FROM ") + whatsapp::MessageTable(Annee)
                   + QStringLiteral(" ORDER BY template_name"));
    q.exec();
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

void DeleteWhatsAppMessages(const QString& Annee, const QList<int>& Ids)
{
    sms::CheckAnneePassee(Annee);
    // An empty list would produce "IN ()", which is a syntax error.
    if (Ids.isEmpty())
        return;
    QStringList list;
    // The ids are integers, so their text holds only digits and perhaps a sign, and can be joined
    // into the statement without binding.
    for (const int id : Ids)
        list.append(QString::number(id));
    TMainDataModule& dm = TMainDataModule::current();
    // If the DELETE throws, commit is not reached. Ids that match no row are no error.
    TransactionGuard transaction(dm);
    ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM ") + whatsapp::MessageTable(Annee)
                                        + QStringLiteral(" WHERE id IN (") + list.join(QLatin1Char(',')) + QLatin1Char(')'));
    transaction.commit();
}

} // namespace parlo
