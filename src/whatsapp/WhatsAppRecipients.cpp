/*
 * Reads from the year database the people and fees a WhatsApp sending needs and turns the rows
 * into school objects. Each loader checks the year first, then builds a statement whose table
 * names come from that year, runs it and walks the rows. The student and receipt queries join the
 * same tables under the same aliases P, E, C, N and S, which is what lets one shared helper add
 * the section, level and class filters to them. Filter values travel beside the SQL text as named
 * bindings until the statement is run.
 */
#include "whatsapp/WhatsAppRecipients.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"

namespace parlo {

namespace {

QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

// A statement being built, with its bindings. Text and value are added together, so a placeholder
// written by add has its value in the list; conditions go at the end of the text, so the order of
// the calls is the order in the SQL.
struct Query {
    QString sql;
    QList<std::pair<QString, QVariant>> binds;
    void add(const QString& condition, const QString& name, const QVariant& value)
    {
        sql += condition;
        binds.append({name, value});
    }
};

// The joins are inner ones: a student whose class, level or section row does not exist drops out
// of the lists, even when no filter is set.
QString studentJoins(const QString& Annee)
{
    auto t = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    return QStringLiteral(" FROM ") + t("personne") + QStringLiteral(" P INNER JOIN ") + t("eleve")
        + QStringLiteral(" E ON E.mat = P.mat INNER JOIN ") + t("classe") + QStringLiteral(" C ON C.code = E.idclasse INNER JOIN ")
        + t("niveau") + QStringLiteral(" N ON N.code = C.niv INNER JOIN ") + t("section")
        + QStringLiteral(" S ON S.id = N.id_section");
}

// Each condition starts with AND, so the statement must already hold its WHERE clause and end
// there, before any HAVING or ORDER BY. The filters add up: a class chosen together with a level
// it does not belong to gives no row.
void addFilters(Query& q, const TWhatsAppRecipientFiltre& f)
{
    if (f.IdSection > 0)
        q.add(QStringLiteral(" AND S.id = :section"), QStringLiteral(":section"), f.IdSection);
    if (!f.CodeNiveau.isEmpty())
        q.add(QStringLiteral(" AND N.code = :niveau"), QStringLiteral(":niveau"), f.CodeNiveau);
    if (!f.CodeClasse.isEmpty())
        q.add(QStringLiteral(" AND C.code = :classe"), QStringLiteral(":classe"), f.CodeClasse);
}

// Returns the query already executed but placed before the first row, so the caller starts with
// next().
SqlQuery run(const Query& q)
{
    SqlQuery s(yearDb(), q.sql);
    for (const auto& [name, value] : q.binds)
        s.bind(name, value);
    s.exec();
    return s;
}

const QString kStudentColumns = QStringLiteral(
    "SELECT E.mat_nationnal AS IdUnique, E.dnais, E.lnais, P.tel, P.mat, E.idclasse, P.nom, P.pnom, E.sexe");

// Reads the current row by column name. A column renamed or dropped in kStudentColumns must be
// changed here too; both student loaders depend on this pairing.
std::shared_ptr<TCEleve> student(SqlQuery& s)
{
    return std::make_shared<TCEleve>(
        TCPersonne(s.text(QStringLiteral("mat")), s.text(QStringLiteral("nom")), s.text(QStringLiteral("pnom")), QString(),
                   s.text(QStringLiteral("tel")), QString()),
        s.text(QStringLiteral("IdUnique")), QString(), QString(), QString(), QString(), QString(), QString(),
        s.text(QStringLiteral("lnais")), s.text(QStringLiteral("idclasse")), s.text(QStringLiteral("sexe")), 0.0,
        s.value(QStringLiteral("dnais")).toDate());
}

} // namespace

// leftJustified pads but does not cut: a matricule of 4 characters gets 3 spaces, while one of 9
// keeps its full length and pushes the name to the right.
QString StudentItemText(const TCEleve& e)
{
    return e.GetMatricule().leftJustified(7) + QStringLiteral(" - ") + (e.GetNom() + QLatin1Char(' ') + e.GetPrenom()).leftJustified(60);
}

QList<std::shared_ptr<TCEleve>> LoadWhatsAppStudents(const QString& Annee, const TWhatsAppRecipientFiltre& Filtre)
{
    sms::CheckAnneePassee(Annee);
    Query q;
    q.sql = kStudentColumns + studentJoins(Annee) + QStringLiteral(" WHERE E.exclu = '0' ");
    addFilters(q, Filtre);
    q.sql += QStringLiteral(" ORDER BY P.nom ASC, P.pnom ASC");
    SqlQuery s = run(q);
    QList<std::shared_ptr<TCEleve>> result;
    while (s.next())
        result.append(student(s));
    return result;
}

// Computes the balance in SQL with two subqueries tied to the student of the outer row: the valid
// instalments due, and the payments made on them through valid receipts of that same student.
// COALESCE turns the absence of rows into 0, so a student with nothing due still appears, with a
// balance of 0, unless the status filter removes him.
QList<TFraisEleveChoice> LoadWhatsAppStudentsWithBalance(const QString& Annee, const TWhatsAppRecipientFiltre& Filtre,
                                                         const QList<int>& FraisIds, TStatutReglement Statut)
{
    sms::CheckAnneePassee(Annee);
    // Without a ticked fee the list is empty, not the full student list; the early return also
    // avoids "IN ()", which MySQL rejects.
    if (FraisIds.isEmpty())
        return {};
    QStringList ids;
    for (const int id : FraisIds)
        ids.append(QString::number(id));
    // The ids are integers, so they can be written straight into the text: 3 and 7 give "(3, 7)".
    // Both subqueries use the same list, otherwise the amount due and the amount paid would cover
    // different fees.
    const QString list = QLatin1Char('(') + ids.join(QStringLiteral(", ")) + QLatin1Char(')');
    auto t = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    Query q;
    q.sql = kStudentColumns
        + QStringLiteral(", (SELECT COALESCE(SUM(TE.montant), 0) FROM ") + t("tranche_eleve") + QStringLiteral(" TE INNER JOIN ")
        + t("tranche") + QStringLiteral(" T ON T.id = TE.id_tranche WHERE TE.mat_eleve = E.mat AND TE.etat = 'V' AND T.id_frais IN ")
        + list + QStringLiteral(") AS TOTAL_A_VERSE")
        + QStringLiteral(", (SELECT COALESCE(SUM(V.montant), 0) FROM ") + t("versement") + QStringLiteral(" V INNER JOIN ")
        + t("tranche_eleve") + QStringLiteral(" TE ON TE.id = V.id_tranche_eleve AND TE.etat = 'V' AND TE.mat_eleve = E.mat INNER JOIN ")
        + t("tranche") + QStringLiteral(" T ON T.id = TE.id_tranche INNER JOIN ") + t("recu")
        + QStringLiteral(" R ON R.numero = V.numero_recu AND R.mat_eleve = E.mat AND R.etat = 'V' WHERE T.id_frais IN ") + list
        + QStringLiteral(") AS TOTAL_VERSE") + studentJoins(Annee) + QStringLiteral(" WHERE E.exclu = '0' ");
    addFilters(q, Filtre);
    // HAVING is used because the totals are column aliases, which WHERE cannot see. With 50000 due
    // and 30000 paid the difference is 20000, so the student is not settled; 50000 paid, or more,
    // makes him settled. Tous adds no condition.
    if (Statut == TStatutReglement::EnRegle)
        q.sql += QStringLiteral(" HAVING (TOTAL_A_VERSE - TOTAL_VERSE) <= 0.0");
    else if (Statut == TStatutReglement::PasEnRegle)
        q.sql += QStringLiteral(" HAVING (TOTAL_A_VERSE - TOTAL_VERSE) > 0.0");
    q.sql += QStringLiteral(" ORDER BY P.nom ASC, P.pnom ASC");
    SqlQuery s = run(q);
    QList<TFraisEleveChoice> result;
    while (s.next())
        result.append({student(s), s.value(QStringLiteral("TOTAL_A_VERSE")).toDouble()
                                       - s.value(QStringLiteral("TOTAL_VERSE")).toDouble()});
    return result;
}

// Starts from the receipts, so a student with two valid receipts that day appears twice, once per
// receipt. Unlike the student lists, it does not test exclu.
QList<std::shared_ptr<TCRecu>> LoadWhatsAppReceipts(const QString& Annee, const TWhatsAppRecipientFiltre& Filtre,
                                                    const QDate& Date)
{
    sms::CheckAnneePassee(Annee);
    auto t = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    Query q;
    q.sql = QStringLiteral("SELECT P.nom, P.pnom, R.numero, R.net_a_payer, R.montant_du_versement, R.montant_deja_verse, "
                           "R.solde, R.login_utilisateur, R.mat_eleve, R.`date`, R.heure, R.etat, "
                           "COALESCE(R.numero_quitancier, '') AS numero_quitancier, R.reduction FROM ")
        + t("recu") + QStringLiteral(" R INNER JOIN ") + t("eleve") + QStringLiteral(" E ON E.mat = R.mat_eleve INNER JOIN ")
        + t("personne") + QStringLiteral(" P ON P.mat = E.mat INNER JOIN ") + t("classe")
        + QStringLiteral(" C ON C.code = E.idclasse INNER JOIN ") + t("niveau") + QStringLiteral(" N ON N.code = C.niv INNER JOIN ")
        + t("section") + QStringLiteral(" S ON S.id = N.id_section WHERE R.etat = 'V' AND R.`date` = :date_paiement ");
    // The condition on the date is already in the text above, so only its value is added here.
    q.binds.append({QStringLiteral(":date_paiement"), Date});
    addFilters(q, Filtre);
    q.sql += QStringLiteral(" ORDER BY P.nom ASC, P.pnom ASC");
    SqlQuery s = run(q);
    QList<std::shared_ptr<TCRecu>> result;
    while (s.next()) {
        auto number = [&](const char* c) { return s.value(QLatin1String(c)).toDouble(); };
        auto recu = std::make_shared<TCRecu>(
            s.text(QStringLiteral("numero")), number("net_a_payer"), number("montant_du_versement"),
            number("montant_deja_verse"), number("solde"), s.text(QStringLiteral("login_utilisateur")),
            s.text(QStringLiteral("mat_eleve")), s.value(QStringLiteral("date")).toDate(),
            s.value(QStringLiteral("heure")).toTime(), s.text(QStringLiteral("etat")),
            s.text(QStringLiteral("numero_quitancier")), number("reduction"));
        // A receipt whose student cannot be read has nobody to write to.
        if (recu->GetEleve())
            result.append(recu);
    }
    return result;
}

// The level takes precedence: when CodeNiveau is given, IdSection is ignored. DISTINCT is needed
// because a fee linked to three levels comes out of the join three times.
QList<std::shared_ptr<TCFrais>> LoadWhatsAppFrais(const QString& Annee, int IdSection, const QString& CodeNiveau)
{
    sms::CheckAnneePassee(Annee);
    auto t = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    Query q;
    q.sql = QStringLiteral("SELECT DISTINCT F.id, F.libelle, F.montant, F.priorite FROM ") + t("frais")
        + QStringLiteral(" F INNER JOIN ") + t("frais_niveau") + QStringLiteral(" FN ON FN.id_frais = F.id AND FN.optionnel = '0' ");
    // The two branches complete the statement differently, one with a WHERE and the other with a
    // further JOIN. They must stay exclusive, since a JOIN cannot follow a WHERE.
    if (!CodeNiveau.isEmpty())
        q.add(QStringLiteral("WHERE FN.code_niveau = :niveau "), QStringLiteral(":niveau"), CodeNiveau);
    else if (IdSection > 0)
        q.add(QStringLiteral("INNER JOIN ") + t("niveau") + QStringLiteral(" N ON N.code = FN.code_niveau AND N.id_section = :section "),
              QStringLiteral(":section"), IdSection);
    q.sql += QStringLiteral("ORDER BY priorite DESC, libelle ASC");
    SqlQuery s = run(q);
    QList<std::shared_ptr<TCFrais>> result;
    // Values are read by position, so the order of the SELECT list (id, libelle, montant,
    // priorite) must not change alone.
    while (s.next())
        result.append(std::make_shared<TCFrais>(s.value(0).toInt(), s.value(1).toString(), s.value(2).toDouble(),
                                                s.value(3).toInt()));
    return result;
}

QString LoadSchoolName(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery s(yearDb(), QStringLiteral("SELECT nom_fr FROM ") + sms::Table(Annee, QStringLiteral("configuration"))
                             + QStringLiteral(" ORDER BY id LIMIT 1"));
    s.exec();
    return s.next() ? s.value(0).toString() : QString();
}

} // namespace parlo
