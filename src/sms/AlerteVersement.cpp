/*
 * Selects the pupils to alert by SMS about fee payments and writes their messages from a mask. For
 * payments made, GetRecusVersement reads the valid receipts of a period and FillMaskRecu fills the
 * mask with the amounts stored on each one. For reminders, GetElevesRappel lists the pupils who
 * still owe something on the chosen fees, and RecipientsRappel works out their amounts again
 * through GetMontantsRappel before filling the mask. Both reminder queries compute the balance
 * from the same instalments and payments, so a change to one must be made in the other. The
 * statements name tables as "@table", which yearSql resolves for the year.
 */
#include "sms/AlerteVersement.h"

#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"
#include "sms/UnitSMSUtil.h"

#include <QRegularExpression>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Gives the free functions of this file a tr(). The name is the context under which the
    // translations are looked up, so renaming it would lose them.
    Q_DECLARE_TR_FUNCTIONS(AlerteVersement)
};
} // namespace

namespace {

// The statement with every "@table" replaced by that table of the year database.
QString yearSql(const QString& Annee, const QString& sql)
{
    // The pattern takes the longest run of letters, digits and underscores, so "@tranche_eleve" is
    // one table and not "@tranche" with a tail. Any other "@word" in a statement would be replaced
    // too; bound values are not touched, as they are added later.
    static const QRegularExpression table(QStringLiteral("@(\\w+)"));
    QString result;
    qsizetype last = 0;
    for (auto it = table.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text since the previous match, then the table. In "FROM @classe c" this adds
        // "FROM " and the table of classe; the remaining " c" is added by the return.
        result += sql.mid(last, m.capturedStart() - last) + sms::Table(Annee, m.captured(1));
        last = m.capturedEnd();
    }
    return result + sql.mid(last);
}

// "3, 7, 12": fee ids written from integers, so the list is safe inside a statement.
QString idList(const QList<int>& ids)
{
    // An empty list gives an empty string, and "IN ()" is not valid SQL, so callers have to deal
    // with that case before using the result.
    QStringList parts;
    for (const int id : ids)
        parts.append(QString::number(id));
    return parts.join(QStringLiteral(", "));
}

// The restrictions of the class lists on a student e of class c, level n, section s.
QString classConditions(const TClassFilter& f)
{
    // Each condition starts with " AND", so the statement must already have its WHERE, and the
    // aliases s, n and c from kEleveJoins. The restrictions add up, unlike in GetFraisAlerte,
    // where only the narrowest one counts.
    QString sql;
    if (f.IdSection)
        sql += QStringLiteral(" AND s.id = :section");
    if (f.CodeNiveau)
        sql += QStringLiteral(" AND n.code = :niveau");
    if (f.CodeClasse)
        sql += QStringLiteral(" AND c.code = :classe");
    return sql;
}

// Must test the same fields as classConditions: a placeholder is in the statement only when its
// field is set, and names and values have to match.
void bindClass(SqlQuery& q, const TClassFilter& f)
{
    if (f.IdSection)
        q.bind(QStringLiteral(":section"), *f.IdSection);
    if (f.CodeNiveau)
        q.bind(QStringLiteral(":niveau"), *f.CodeNiveau);
    if (f.CodeClasse)
        q.bind(QStringLiteral(":classe"), *f.CodeClasse);
}

// These columns need the aliases p and e, and readEleve looks them up by name, so the two change
// together. The amount is cast to text so that it reaches Decimal::fromSql as written in the
// database.
const QString kEleveColumns = QStringLiteral(
    "p.mat, p.nom, p.pnom, p.nat, p.tel, p.adr, e.mat_nationnal, e.pere, e.mere, e.tuteur, e.en_regle, "
    "e.redoublant, e.enregistre_par, e.lnais, e.idclasse, e.sexe, CAST(e.montant_verse AS CHAR) AS montant_verse, "
    "e.dnais");
// Expects the pupil table to be joined already as e. The joins are inner ones: a pupil whose
// person, class, level or section row is missing does not appear in the lists.
const QString kEleveJoins = QStringLiteral(
    " INNER JOIN @personne p ON p.mat = e.mat INNER JOIN @classe c ON c.code = e.idclasse"
    " INNER JOIN @niveau n ON n.code = c.niv INNER JOIN @section s ON s.id = n.id_section");

// Builds the pupil from the row on which q stands; the statement must have selected kEleveColumns.
std::unique_ptr<TCEleve> readEleve(const SqlQuery& q)
{
    const TCPersonne personne(q.text(QStringLiteral("mat")), q.text(QStringLiteral("nom")),
                              q.text(QStringLiteral("pnom")), q.text(QStringLiteral("nat")),
                              q.text(QStringLiteral("tel")), q.text(QStringLiteral("adr")));
    return std::make_unique<TCEleve>(
        personne, q.text(QStringLiteral("mat_nationnal")), q.text(QStringLiteral("pere")),
        q.text(QStringLiteral("mere")), q.text(QStringLiteral("tuteur")), q.text(QStringLiteral("en_regle")),
        q.text(QStringLiteral("redoublant")), q.text(QStringLiteral("enregistre_par")),
        q.text(QStringLiteral("lnais")), q.text(QStringLiteral("idclasse")), q.text(QStringLiteral("sexe")),
        Decimal::fromSql(q.value(QStringLiteral("montant_verse"))).toDouble(),
        q.value(QStringLiteral("dnais")).toDate());
}

// A missing birth date, read as an invalid QDate, gives an empty text in the message and in the
// lists.
QString dateText(const QDate& date) { return date.isValid() ? TSMSUtil::FormatDateNaissance(date) : QString(); }

QString montant(const Decimal& value, platform::Language Langue)
{
    return TSMSUtil::FormatMontant(value.toDouble(), Langue);
}

// The placeholders common to receipts and reminders. Section and level are texts given by the
// caller, while the class comes from the pupil.
QList<QPair<QString, QString>> eleveValues(const QString& Section, const QString& Niveau, const TCEleve& Eleve)
{
    return {
        {QStringLiteral("${SECTION}"), Section},
        {QStringLiteral("${NIVEAU}"), Niveau},
        {QStringLiteral("${CLASSE}"), Eleve.GetClasse()},
        {QStringLiteral("${NOM_ELEVE}"), Eleve.GetNom() + QLatin1Char(' ') + Eleve.GetPrenom()},
        {QStringLiteral("${MATRICULE_ELEVE}"), Eleve.GetMatricule()},
        {QStringLiteral("${D_NAIS}"), dateText(Eleve.GetDateNaissance())},
        {QStringLiteral("${L_NAIS}"), Eleve.GetLieuNaissance()},
    };
}

} // namespace

// Lists the non-optional fees attached to the levels covered by the filter. Only the narrowest
// restriction is used: with a class and a level both set, the class alone decides, through the
// level it belongs to. DISTINCT is needed because a fee attached to several levels is joined once
// for each of them.
QList<std::shared_ptr<TCFrais>> GetFraisAlerte(const QString& Annee, const TClassFilter& Filtre)
{
    sms::CheckAnneePassee(Annee);
    QString sql = QStringLiteral("SELECT DISTINCT f.id, f.libelle, CAST(f.montant AS CHAR) AS montant, f.priorite"
                                 " FROM @frais f INNER JOIN @frais_niveau fn ON fn.id_frais = f.id"
                                 " WHERE fn.optionnel = '0'");
    if (Filtre.CodeClasse)
        sql += QStringLiteral(" AND fn.code_niveau IN (SELECT c.niv FROM @classe c WHERE c.code = :classe)");
    else if (Filtre.CodeNiveau)
        sql += QStringLiteral(" AND fn.code_niveau = :niveau");
    else if (Filtre.IdSection)
        sql += QStringLiteral(" AND fn.code_niveau IN (SELECT n.code FROM @niveau n WHERE n.id_section = :section)");
    sql += QStringLiteral(" ORDER BY f.priorite DESC, f.libelle ASC");

    SqlQuery q(TMainDataModule::current().YearSQLConnection(), yearSql(Annee, sql));
    // Same order of tests as when the condition was added, so that the value bound is the one
    // whose placeholder is in the statement.
    if (Filtre.CodeClasse)
        q.bind(QStringLiteral(":classe"), *Filtre.CodeClasse);
    else if (Filtre.CodeNiveau)
        q.bind(QStringLiteral(":niveau"), *Filtre.CodeNiveau);
    else if (Filtre.IdSection)
        q.bind(QStringLiteral(":section"), *Filtre.IdSection);
    q.exec();
    QList<std::shared_ptr<TCFrais>> frais;
    while (q.next())
        frais.append(std::make_shared<TCFrais>(q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("libelle")),
                                               Decimal::fromSql(q.value(QStringLiteral("montant"))).toDouble(),
                                               q.value(QStringLiteral("priorite")).toInt()));
    return frais;
}

// Reads the receipts in state 'V' of the period, both end dates included, together with their
// pupil. A period whose start is after its end matches nothing. ParNumero only changes the order:
// by receipt number first, or by pupil name first.
QList<std::shared_ptr<TCRecu>> GetRecusVersement(const QString& Annee, const TClassFilter& Filtre, const QDate& Debut,
                                                 const QDate& Fin, bool ParNumero)
{
    sms::CheckAnneePassee(Annee);
    QString sql = QStringLiteral("SELECT r.numero, CAST(r.net_a_payer AS CHAR) AS net_a_payer,"
                                 " CAST(r.montant_du_versement AS CHAR) AS montant_du_versement,"
                                 " CAST(r.montant_deja_verse AS CHAR) AS montant_deja_verse,"
                                 " CAST(r.solde AS CHAR) AS solde, CAST(r.reduction AS CHAR) AS reduction,"
                                 " r.login_utilisateur, r.`date`, r.heure, r.etat,"
                                 " COALESCE(r.numero_quitancier, '') AS numero_quitancier, ")
        + kEleveColumns + QStringLiteral(" FROM @recu r INNER JOIN @eleve e ON e.mat = r.mat_eleve") + kEleveJoins
        + QStringLiteral(" WHERE r.etat = 'V' AND r.`date` BETWEEN :debut AND :fin") + classConditions(Filtre)
        + (ParNumero ? QStringLiteral(" ORDER BY r.numero, p.nom, p.pnom")
                     : QStringLiteral(" ORDER BY p.nom, p.pnom, r.numero"));
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), yearSql(Annee, sql));
    // The period is always bound, the class restrictions only when set.
    q.bind(QStringLiteral(":debut"), Debut).bind(QStringLiteral(":fin"), Fin);
    bindClass(q, Filtre);
    q.exec();
    QList<std::shared_ptr<TCRecu>> recus;
    // Holds q by reference, so each call reads the row on which the loop stands.
    auto amount = [&q](const char* column) { return Decimal::fromSql(q.value(QLatin1String(column))).toDouble(); };
    // Each receipt gets its own pupil object, even when several receipts belong to the same pupil.
    while (q.next())
        recus.append(std::make_shared<TCRecu>(
            q.text(QStringLiteral("numero")), amount("net_a_payer"), amount("montant_du_versement"),
            amount("montant_deja_verse"), amount("solde"), q.text(QStringLiteral("login_utilisateur")), readEleve(q),
            q.value(QStringLiteral("date")).toDate(), q.value(QStringLiteral("heure")).toTime(),
            q.text(QStringLiteral("etat")), q.text(QStringLiteral("numero_quitancier")), amount("reduction")));
    return recus;
}

// One line of text for a receipt: date, number and amount, then the pupil's details. Without a
// pupil the text stops after the amount.
QString RecuItemText(const TCRecu& Recu)
{
    const TCEleve* e = Recu.GetEleve();
    const QString sep = QStringLiteral(", ");
    QString text = fmt::FormatDateTime(QStringLiteral("dd/mm/yyyy"), Recu.GetDate_Versement().startOfDay()) + sep
        + Recu.GetNumero() + sep + fmt::FormatFloat(QStringLiteral("#,##0.00"), Recu.GetMontant_Du_Versement());
    if (e)
        text += sep + e->GetMatricule() + sep + e->GetNom() + QLatin1Char(' ') + e->GetPrenom()
            + Tr::tr(", Né(e) le ") + dateText(e->GetDateNaissance()) + Tr::tr(" à ")
            + e->GetLieuNaissance() + sep + e->GetClasse() + sep + e->GetTelephone();
    return text;
}

// Finds the non-excluded pupils with a balance above zero on the chosen fees. Dues and payments
// are summed per pupil in separate subqueries; joined directly, an instalment would be counted
// once per payment. An instalment of 50,000 paid by 10,000 and 15,000 thus gives 50,000 - 25,000 =
// 25,000 left, not 100,000 - 25,000. A pupil with no payment stays in the list with 0 paid, and
// one with no instalment drops out, as 0 - 0 is not above zero.
QList<TEleveRappel> GetElevesRappel(const QString& Annee, const TClassFilter& Filtre, const QList<int>& IdsFrais)
{
    sms::CheckAnneePassee(Annee);
    // No fee chosen means no pupil here, whereas GetMontantsRappel takes an empty list as every
    // fee.
    if (IdsFrais.isEmpty())
        return {};
    const QString ids = idList(IdsFrais);
    // Both totals over the student's instalments in force of the chosen fees.
    const QString sql = QStringLiteral("SELECT ") + kEleveColumns
        + QStringLiteral(", CAST(COALESCE(du.total, 0) AS CHAR) AS total_a_verse,"
                         " CAST(COALESCE(paye.total, 0) AS CHAR) AS total_verse FROM @eleve e")
        + kEleveJoins
        + QStringLiteral(" LEFT JOIN (SELECT te.mat_eleve, SUM(te.montant) AS total FROM @tranche_eleve te"
                         " INNER JOIN @tranche t ON t.id = te.id_tranche"
                         " WHERE te.etat = 'V' AND t.id_frais IN (")
        + ids
        + QStringLiteral(") GROUP BY te.mat_eleve) du ON du.mat_eleve = e.mat"
                         " LEFT JOIN (SELECT r.mat_eleve, SUM(v.montant) AS total FROM @recu r"
                         " INNER JOIN @versement v ON v.numero_recu = r.numero"
                         " INNER JOIN @tranche_eleve te ON te.id = v.id_tranche_eleve AND te.mat_eleve = r.mat_eleve"
                         " INNER JOIN @tranche t ON t.id = te.id_tranche"
                         " WHERE r.etat = 'V' AND te.etat = 'V' AND t.id_frais IN (")
        + ids
        + QStringLiteral(") GROUP BY r.mat_eleve) paye ON paye.mat_eleve = e.mat"
                         " WHERE e.exclu = '0'")
        + classConditions(Filtre)
        + QStringLiteral(" AND COALESCE(du.total, 0) - COALESCE(paye.total, 0) > 0 ORDER BY p.nom, p.pnom, p.mat");
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), yearSql(Annee, sql));
    // The fee ids are already written into the text, in both subqueries, so only the class
    // restrictions remain to be bound.
    bindClass(q, Filtre);
    q.exec();
    QList<TEleveRappel> eleves;
    while (q.next())
        eleves.append({std::shared_ptr<TCEleve>(readEleve(q)),
                       Decimal::fromSql(q.value(QStringLiteral("total_a_verse"))),
                       Decimal::fromSql(q.value(QStringLiteral("total_verse")))});
    return eleves;
}

// The pupil pointer is used without a test, so it must be set; GetElevesRappel sets it for every
// row it returns.
QString EleveRappelItemText(const TEleveRappel& Eleve)
{
    return Eleve.Eleve->GetMatricule() + QStringLiteral(", ") + Eleve.Eleve->GetNom() + QLatin1Char(' ')
        + Eleve.Eleve->GetPrenom() + QStringLiteral(", ")
        + fmt::FormatFloat(QStringLiteral("#,##0.00"), Eleve.Solde().toDouble());
}

// Returns the amounts of the given pupils, keyed by matricule. For instalments with a standard
// total of 60,000, of which the pupil's own amounts come to 50,000 and 20,000 is paid, it gives
// 60,000 to pay, a reduction of 10,000, 20,000 already paid and a balance of 30,000.
QHash<QString, TMontantsRappel> GetMontantsRappel(const QString& Annee, const QStringList& Matricules,
                                                  const QList<int>& IdsFrais)
{
    sms::CheckAnneePassee(Annee);
    // Every matricule gets an entry first, so one that the pupil table does not hold still has a
    // default value in the result. A matricule given twice has a single entry.
    QHash<QString, TMontantsRappel> montants;
    for (const QString& mat : Matricules)
        montants.insert(mat, {});
    // Limits each total to the chosen fees (every fee when none is given, as the routines do).
    const QString ids = idList(IdsFrais);
    // For the fees 3 and 7 and the column t.id_frais this gives " AND t.id_frais IN (3, 7)". With
    // no fee it gives nothing, which leaves the total unrestricted.
    auto frais = [&](const QString& column) {
        return ids.isEmpty() ? QString() : QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + ids + u')';
    };
    // Few statements for a whole school: the matricules go by chunks of bound values.
    constexpr int kChunk = 500;
    // For 1,200 matricules this runs three statements, of 500, 500 and 200, since mid stops at the
    // end of the list. With no matricule no statement is run.
    for (qsizetype start = 0; start < Matricules.size(); start += kChunk) {
        const QStringList chunk = Matricules.mid(start, kChunk);
        // For three matricules and the prefix "u" this gives "(:u0, :u1, :u2)". The statement
        // needs the list in three places, and a prefix for each keeps every placeholder name
        // unique.
        auto inList = [&](const QString& prefix) {
            QStringList names;
            for (qsizetype i = 0; i < chunk.size(); ++i)
                names.append(QLatin1Char(':') + prefix + QString::number(i));
            return QStringLiteral("(") + names.join(QStringLiteral(", ")) + u')';
        };
        // One basis for the four amounts: the student's own instalments in force of the
        // chosen fees, the very instalments the student list totals. To pay is their standard
        // amount, the reduction what the student's own amounts take off it, already paid the
        // payments of his valid receipts on them; what is left is then the list's balance.
        const QString sql =
            QStringLiteral("SELECT m.mat, CAST(COALESCE(du.standard, 0) AS CHAR) AS a_verser,"
                           " CAST(COALESCE(du.standard, 0) - COALESCE(du.total, 0) AS CHAR) AS reduction,"
                           " CAST(COALESCE(paye.total, 0) AS CHAR) AS deja_verse,"
                           " CAST(COALESCE(du.total, 0) - COALESCE(paye.total, 0) AS CHAR) AS solde"
                           " FROM (SELECT e.mat FROM @eleve e WHERE e.mat IN ")
            + inList(QStringLiteral("m"))
            + QStringLiteral(") m LEFT JOIN (SELECT te.mat_eleve AS mat, SUM(t.montant) AS standard,"
                             " SUM(te.montant) AS total FROM @tranche_eleve te"
                             " INNER JOIN @tranche t ON t.id = te.id_tranche WHERE te.etat = 'V' AND te.mat_eleve IN ")
            + inList(QStringLiteral("u")) + frais(QStringLiteral("t.id_frais"))
            + QStringLiteral(" GROUP BY te.mat_eleve) du ON du.mat = m.mat"
                             " LEFT JOIN (SELECT r.mat_eleve AS mat, SUM(v.montant) AS total FROM @recu r"
                             " INNER JOIN @versement v ON v.numero_recu = r.numero"
                             " INNER JOIN @tranche_eleve te ON te.id = v.id_tranche_eleve AND te.mat_eleve = r.mat_eleve"
                             " INNER JOIN @tranche t ON t.id = te.id_tranche"
                             " WHERE r.etat = 'V' AND te.etat = 'V' AND r.mat_eleve IN ")
            + inList(QStringLiteral("p")) + frais(QStringLiteral("t.id_frais"))
            + QStringLiteral(" GROUP BY r.mat_eleve) paye ON paye.mat = m.mat");
        SqlQuery q(TMainDataModule::current().YearSQLConnection(), yearSql(Annee, sql));
        // The prefixes must be the three given to inList above. The same matricules are bound
        // under each, so a full chunk binds 1,500 values.
        for (const QString& prefix : {QStringLiteral("m"), QStringLiteral("u"), QStringLiteral("p")})
            for (qsizetype i = 0; i < chunk.size(); ++i)
                q.bind(QLatin1Char(':') + prefix + QString::number(i), chunk[i]);
        q.exec();
        while (q.next()) {
            // A reference to the entry, so the assignments below fill the result itself.
            TMontantsRappel& m = montants[q.text(QStringLiteral("mat"))];
            m.AVerser = Decimal::fromSql(q.value(QStringLiteral("a_verser")));
            m.Reduction = Decimal::fromSql(q.value(QStringLiteral("reduction")));
            m.DejaVerse = Decimal::fromSql(q.value(QStringLiteral("deja_verse")));
            m.Solde = Decimal::fromSql(q.value(QStringLiteral("solde")));
        }
    }
    return montants;
}

// The amounts are those recorded on the receipt, not today's totals, so the message describes the
// situation at that payment.
QString FillMaskRecu(const QString& Mask, const QString& Section, const QString& Niveau, const TCRecu& Recu,
                     platform::Language Langue)
{
    QList<QPair<QString, QString>> values;
    // Without a pupil, only the amount placeholders are given a value.
    if (const TCEleve* e = Recu.GetEleve())
        values = eleveValues(Section, Niveau, *e);
    values.append({QStringLiteral("${MONTANT_VERSEMENT}"), TSMSUtil::FormatMontant(Recu.GetMontant_Du_Versement(), Langue)});
    values.append({QStringLiteral("${MONTANT_DEJA_VERSE}"), TSMSUtil::FormatMontant(Recu.GetMontant_Deja_Verse(), Langue)});
    values.append({QStringLiteral("${MONTANT_RESTE_A_PAYER}"), TSMSUtil::FormatMontant(Recu.GetSolde(), Langue)});
    values.append({QStringLiteral("${MONTANT_REDUCTION}"), TSMSUtil::FormatMontant(Recu.GetReduction(), Langue)});
    return TSMSUtil::FillMask(Mask, values);
}

// The net amount is derived here: 60,000 to pay less a reduction of 10,000 gives 50,000. The
// balance is taken as the query computed it. Three of the placeholder names also serve in
// FillMaskRecu, where they carry the receipt's own figures.
QList<QPair<QString, QString>> MontantsRappelValues(const TMontantsRappel& Montants, platform::Language Langue)
{
    return {{QStringLiteral("${MONTANT_A_PAYER}"), montant(Montants.AVerser, Langue)},
            {QStringLiteral("${MONTANT_NET_A_PAYER}"), montant(Montants.AVerser - Montants.Reduction, Langue)},
            {QStringLiteral("${MONTANT_DEJA_VERSE}"), montant(Montants.DejaVerse, Langue)},
            {QStringLiteral("${MONTANT_RESTE_A_PAYER}"), montant(Montants.Solde, Langue)},
            {QStringLiteral("${MONTANT_REDUCTION}"), montant(Montants.Reduction, Langue)}};
}

// The pupil's placeholders and those of the amounts have no name in common, so the order in which
// they are joined does not matter.
QString FillMaskRappel(const QString& Mask, const QString& Section, const QString& Niveau, const TCEleve& Eleve,
                       const TMontantsRappel& Montants, platform::Language Langue)
{
    QList<QPair<QString, QString>> values = eleveValues(Section, Niveau, Eleve);
    values.append(MontantsRappelValues(Montants, Langue));
    return TSMSUtil::FillMask(Mask, values);
}

// Builds one message for each pupil who still owes something, in the order of Eleves, which must
// not hold null pointers. PaidUp receives the number of pupils left out, and WithReduction the
// position of the first recipient who has a reduction, or -1 if there is none; both may be null.
QList<TSmsRecipient> RecipientsRappel(const QString& Annee, const QList<std::shared_ptr<TCEleve>>& Eleves,
                                      const QList<int>& IdsFrais, const QString& Mask, const QString& Section,
                                      const QString& Niveau, int* PaidUp, int* WithReduction,
                                      platform::Language Langue)
{
    // Both results are set before the query, so they hold defined values even if it raises an
    // error.
    if (PaidUp)
        *PaidUp = 0;
    if (WithReduction)
        *WithReduction = -1;
    QStringList matricules;
    for (const std::shared_ptr<TCEleve>& eleve : Eleves)
        matricules.append(eleve->GetMatricule());
    // One call for all the pupils, so that the loop below does not query the database for each of
    // them.
    const QHash<QString, TMontantsRappel> montants = GetMontantsRappel(Annee, matricules, IdsFrais);
    QList<TSmsRecipient> recipients;
    for (const std::shared_ptr<TCEleve>& eleve : Eleves) {
        const TMontantsRappel m = montants.value(eleve->GetMatricule());
        // Nothing left to pay covers a zero balance and also a negative one, when more was paid
        // than is due. Such a pupil is counted and gets no message.
        if (!(Decimal() < m.Solde)) {
            if (PaidUp)
                ++*PaidUp;
            continue;
        }
        // Must come before the append, while the size is still the index this pupil is about to
        // take. It counts recipients, not entries of Eleves: if the first pupil is paid up, the
        // second has no reduction and the third has one, the result is 1.
        if (WithReduction && *WithReduction < 0 && Decimal() < m.Reduction)
            *WithReduction = static_cast<int>(recipients.size());
        recipients.append(
            {eleve->GetTelephone(), eleve->GetMatricule(), -1, FillMaskRappel(Mask, Section, Niveau, *eleve, m, Langue)});
    }
    return recipients;
}

} // namespace parlo
