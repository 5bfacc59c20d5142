/*
 * Reads fees for combo boxes and lists, and computes the totals of a student's fees. The fee
 * queries select kColumns from a table aliased f, and readFrais maps the rows, with readItems or
 * readList collecting them. The level-based loaders share loadByNiveau, which assembles its SQL
 * from optional conditions, and the three totals share runTotal, which adds the fee filter and
 * rewords errors. Failures are reported in two ways: the methods returning an optional list turn a
 * ParloError into no list, while the others let it reach the caller.
 */
#include "school/UniteCFrais.h"

#include "school/schoolquery.h"

namespace parlo {

using namespace school;

TCFrais::TCFrais(int Id, const QString& Libelle, double Montant, int Priorite)
    : m_id(Id), m_libelle(Libelle), m_montant(Montant), m_priorite(Priorite)
{
}

namespace {

// Every query using these columns must alias the fee table as f, and readFrais relies on the four
// AS names.
const QString kColumns = QStringLiteral("f.id AS id, f.libelle AS libelle, f.montant AS montant, f.priorite AS priorite");

// Maps the current row without advancing the query, which the loops in readItems and readList do.
std::shared_ptr<TCFrais> readFrais(SqlQuery& q)
{
    return std::make_shared<TCFrais>(q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("libelle")),
                                     q.value(QStringLiteral("montant")).toDouble(),
                                     q.value(QStringLiteral("priorite")).toInt());
}

std::shared_ptr<TCFrais> allFees(const QString& libelle) { return std::make_shared<TCFrais>(-1, libelle, 0, -1); }

// Expects a query that has been executed but not yet advanced, otherwise the first fee would be
// missed. The entry for all fees goes in before any row, so it is present even when the query
// finds nothing.
ComboItems<TCFrais> readItems(SqlQuery& q, bool withAllOption, const QString& allLabel = QStringLiteral("Tout"))
{
    ComboItems<TCFrais> items;
    if (withAllOption)
        items.push_back({allLabel, allFees(allLabel)});
    while (q.next()) {
        std::shared_ptr<TCFrais> frais = readFrais(q);
        items.push_back({frais->GetLibelle(), frais});
    }
    return items;
}

TCFraisList readList(SqlQuery& q)
{
    TCFraisList list;
    while (q.next())
        list.push_back(readFrais(q));
    return list;
}

// The fees in force for a level, for a user and a student as each is given.
ComboItems<TCFrais> loadByNiveau(const QString& codeNiveau, const QString& annee, const QString& matriculeEleve,
                                 const QString& connectedUser, bool studentAlways, bool withoutPaid,
                                 bool withAllOption)
{
    const bool byUser = !connectedUser.isEmpty();
    // With studentAlways the condition applies even for an empty matricule, which is then compared
    // as it stands instead of lifting the restriction.
    const bool byStudent = studentAlways || !matriculeEleve.isEmpty();
    QString sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM ") + YearTable(annee, QStringLiteral("frais"))
        + QStringLiteral(" f INNER JOIN ") + YearTable(annee, QStringLiteral("frais_niveau"))
        + QStringLiteral(" fn ON fn.id_frais = f.id");
    // Without a login this join is left out and grants play no part. With one, a fee needs an
    // auth_frais row for that login to stay in the result.
    if (byUser)
        sql += QStringLiteral(" INNER JOIN ") + YearTable(annee, QStringLiteral("auth_frais"))
            + QStringLiteral(" af ON af.id_frais = f.id AND af.login_utilisateur = :login");
    sql += QStringLiteral(" WHERE fn.etat = 'V' AND fn.code_niveau = :code_niveau");
    // A subquery rather than a join keeps one row per fee: a student with three instalments of the
    // same fee still gets it once.
    if (byStudent)
        sql += QStringLiteral(" AND f.id IN (SELECT t.id_frais FROM tranche t INNER JOIN tranche_eleve te"
                              " ON te.id_tranche = t.id WHERE te.etat = 'V' AND te.mat_eleve = :matricule)");
    // A fee counts as covered as soon as one valid receipt of the student has a line for it
    // through a frais_niveau row in force. Neither the amount paid nor the level of that row is
    // compared.
    if (withoutPaid)
        // NOT EXISTS: a NULL id_frais in the subquery would make NOT IN reject every fee.
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM recu_frais rf"
                              " INNER JOIN frais_niveau pfn ON pfn.id = rf.id_frais_niveau AND pfn.etat = 'V'"
                              " INNER JOIN recu r ON r.numero = rf.numero_recu"
                              " WHERE r.etat = 'V' AND r.mat_eleve = :matricule_recu AND pfn.id_frais = f.id)");
    sql += QStringLiteral(" ORDER BY f.libelle ASC");
    SchoolQuery q(YearDb(), sql);
    // Each optional value is bound under the same test that added its placeholder above, so a
    // condition added to the SQL needs its matching bind here.
    q.bind(QStringLiteral(":code_niveau"), codeNiveau);
    if (byUser)
        q.bind(QStringLiteral(":login"), connectedUser);
    if (byStudent)
        q.bind(QStringLiteral(":matricule"), matriculeEleve);
    if (withoutPaid)
        q.bind(QStringLiteral(":matricule_recu"), matriculeEleve);
    q.exec();
    return readItems(q, withAllOption);
}

// Runs a list query, giving no list on a database error.
template <class Run>
std::optional<TCFraisList> listOrNone(Run run)
{
    // Catches ParloError alone; other exceptions pass through. A query that succeeds without rows
    // gives an empty list, which callers must tell apart from no list.
    try {
        return run();
    } catch (const ParloError&) {
        return std::nullopt;
    }
}

} // namespace

ComboItems<TCFrais> TCFrais::LoadComboBoxItems(bool WithAllOption)
{
    SchoolQuery q(YearDb(), QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM frais f ORDER BY f.libelle ASC"));
    q.exec();
    return readItems(q, WithAllOption);
}

ComboItems<TCFrais> TCFrais::LoadComboBoxByNiveauItems(const QString& CodeNiveau, const QString& Annee,
                                                       const QString& MatriculeEleve, const QString& ConnectedUser,
                                                       bool WithAllOption)
{
    // The two false flags make the student condition depend on a matricule being given and keep
    // fees that are already covered.
    return loadByNiveau(CodeNiveau, Annee, MatriculeEleve, ConnectedUser, false, false, WithAllOption);
}

ComboItems<TCFrais> TCFrais::LoadComboBoxByNiveauSansVersementItems(const QString& CodeNiveau, const QString& Annee,
                                                                    const QString& MatriculeEleve,
                                                                    const QString& ConnectedUser)
{
    // Both student conditions are forced on, and no entry for all fees is added.
    return loadByNiveau(CodeNiveau, Annee, MatriculeEleve, ConnectedUser, true, true, false);
}

ComboItems<TCFrais> TCFrais::LoadComboBoxFraisNotInNiveauItems(const QString& CodeNiveau, const QString& Annee,
                                                               bool WithAllOption)
{
    // A fee linked to the level by a row whose etat is not 'V' is still listed, since just the
    // rows in force exclude it.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM ")
                             + YearTable(Annee, QStringLiteral("frais"))
                             + QStringLiteral(" f WHERE NOT EXISTS (SELECT 1 FROM ")
                             + YearTable(Annee, QStringLiteral("frais_niveau"))
                             + QStringLiteral(" fn WHERE fn.etat = 'V' AND fn.code_niveau = :code_niveau"
                                              " AND fn.id_frais = f.id)"
                                              " ORDER BY f.priorite ASC, f.libelle ASC"));
    q.bind(QStringLiteral(":code_niveau"), CodeNiveau).exec();
    // The empty label replaces the default "Tout" for the first entry, whose id is still -1.
    return readItems(q, WithAllOption, QString());
}

std::optional<TCFraisList> TCFrais::FindAll(const QString& Annee)
{
    // The table name is built inside the lambda, so a ParloError raised while building it also
    // ends as no list. The rows come in whatever order the database gives.
    return listOrNone([&] {
        SchoolQuery q(YearDb(), QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM ")
                                 + YearTable(Annee, QStringLiteral("frais")) + QStringLiteral(" f"));
        q.exec();
        return readList(q);
    });
}

std::optional<TCFraisList> TCFrais::GetFraisToPay(const QString& LoginUtilisateur, const QString& MatriculeEleve)
{
    return listOrNone([&] {
        // The join yields one row per instalment, so DISTINCT is needed: a fee split into three
        // instalments would otherwise appear three times.
        SchoolQuery q(YearDb(), QStringLiteral("SELECT DISTINCT ") + kColumns
                                 + QStringLiteral(" FROM frais f INNER JOIN tranche t ON t.id_frais = f.id"
                                                  " INNER JOIN tranche_eleve te ON te.id_tranche = t.id"
                                                  " INNER JOIN auth_frais af ON af.id_frais = f.id"
                                                  " INNER JOIN utilisateur u ON u.login = af.login_utilisateur"
                                                  " WHERE te.etat = 'V' AND te.mat_eleve = :matricule_eleve"
                                                  " AND u.login = :login_utilisateur"));
        q.bind(QStringLiteral(":matricule_eleve"), MatriculeEleve)
            .bind(QStringLiteral(":login_utilisateur"), LoginUtilisateur)
            .exec();
        return readList(q);
    });
}

std::optional<TCFraisList> TCFrais::FindFraisUtilisateur(const QString& LoginUtilisateur, const QString& Annee)
{
    return listOrNone([&] {
        const QString authFrais = YearTable(Annee, QStringLiteral("auth_frais"));
        // Checks whether anyone at all has a grant for the year, not whether this user has one; a
        // single row is enough to know.
        SchoolQuery any(YearDb(), QStringLiteral("SELECT id_frais FROM ") + authFrais + QStringLiteral(" LIMIT 1"));
        any.exec();
        const bool grantsRecorded = any.next();
        QString sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM ")
            + YearTable(Annee, QStringLiteral("frais")) + QStringLiteral(" f");
        // Once any grant exists, the filter applies to everyone. If the table holds just one
        // grant, for another user, this user gets an empty list; if it holds none, he gets every
        // fee.
        if (grantsRecorded)
            sql += QStringLiteral(" WHERE f.id IN (SELECT af.id_frais FROM ") + authFrais
                + QStringLiteral(" af WHERE af.login_utilisateur = :login_utilisateur)");
        SchoolQuery q(YearDb(), sql);
        if (grantsRecorded)
            q.bind(QStringLiteral(":login_utilisateur"), LoginUtilisateur);
        q.exec();
        return readList(q);
    });
}

// Compares ids alone, so two objects read separately for the same fee match. Null entries are
// skipped.
bool TCFrais::IsInList(const TCFraisList& ListeFrais, const TCFrais& Frais)
{
    for (const auto& frais : ListeFrais) {
        if (frais && frais->GetId() == Frais.GetId())
            return true;
    }
    return false;
}

// Entries must not be null here, as they are dereferenced unchecked. The result has the form the
// totals take as ListeIdFrais, but an empty list gives an empty text, which those totals read as
// no restriction rather than as no fee.
QString TCFrais::ListeFraisToListeStringId(const TCFraisList& ListeFrais)
{
    QStringList ids;
    for (const auto& frais : ListeFrais)
        ids.append(QString::number(frais->GetId()));
    return ids.join(QStringLiteral(", "));
}

// Keeps the order and any duplicates of the list; entries must not be null.
QList<int> TCFrais::ListeFraisToListeIntegerId(const TCFraisList& ListeFrais)
{
    QList<int> ids;
    for (const auto& frais : ListeFrais)
        ids.append(frais->GetId());
    return ids;
}

bool TCFrais::PaymentAlreadyRegistered(int Id_Frais, const QString& Annee)
{
    // Both the receipt and the link between fee and level must be in force for a line to count, so
    // a fee whose receipts are all out of force gives 0 and false.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT COUNT(*) AS nb FROM ") + YearTable(Annee, QStringLiteral("recu_frais"))
                             + QStringLiteral(" rf INNER JOIN ") + YearTable(Annee, QStringLiteral("recu"))
                             + QStringLiteral(" r ON r.numero = rf.numero_recu AND r.etat = 'V' INNER JOIN ")
                             + YearTable(Annee, QStringLiteral("frais_niveau"))
                             + QStringLiteral(" fn ON fn.id = rf.id_frais_niveau AND fn.etat = 'V'"
                                              " WHERE fn.id_frais = :id_frais"));
    q.bind(QStringLiteral(":id_frais"), Id_Frais).exec();
    return q.next() && q.value(QStringLiteral("nb")).toInt() > 0;
}

namespace {

// Runs one total: the fee-id condition is added when the list is not empty; errors come
// back as "Une erreur est survenue :\r\n" followed by their text.
template <class Read>
Decimal runTotal(const QString& sql, const QString& feeColumn, const QString& matricule, const QString& listeIdFrais,
                 Read read)
{
    try {
        // Parsing sits inside the try so that a ParloError from a malformed list gets the same
        // prefix as a database error.
        const QList<int> ids = ParseIntegerList(listeIdFrais);
        QString text = sql;
        // The condition is appended with AND, so the SQL passed in must end inside its WHERE
        // clause. For "3, 7" and the column f.id it becomes f.id IN (...) with two placeholders,
        // the ids being bound separately.
        if (!ids.isEmpty())
            text += QStringLiteral(" AND ") + feeColumn + QStringLiteral(" IN (") + Placeholders(QStringLiteral("frais"), ids.size())
                + u')';
        SchoolQuery q(YearDb(), text);
        q.bind(QStringLiteral(":matricule"), matricule);
        // The prefix must be the one given to Placeholders, or the ids would not meet their
        // placeholders.
        BindAll(q, QStringLiteral("frais"), ids);
        q.exec();
        // A SUM without GROUP BY gives one row even when nothing matches, with NULL as its value,
        // so read has to cope with NULL.
        return q.next() ? read(q) : Decimal();
    } catch (const ParloError& e) {
        throw ParloError(QString(msg::ErreurSurvenue) + e.message());
    }
}

// The sums are cast to text in the SQL, so Decimal receives their digits and not a rounded double.
// The query must name its sum TOTAL.
Decimal totalColumn(SqlQuery& q) { return Decimal::fromSql(q.value(QStringLiteral("TOTAL"))); }

} // namespace

Decimal GetTotalAVerserDecimal(const QString& Matricule, const QString& ListeIdFrais)
{
    // Goes from the student to his class, from the class to its level, and from there to the fees
    // in force for that level. It adds up standard amounts, before any reduction.
    return runTotal(QStringLiteral("SELECT CAST(SUM(f.montant) AS CHAR) AS TOTAL FROM eleve e"
                                   " INNER JOIN classe c ON c.code = e.idclasse"
                                   " INNER JOIN niveau n ON n.code = c.niv"
                                   " INNER JOIN frais_niveau fn ON fn.code_niveau = n.code"
                                   " INNER JOIN frais f ON f.id = fn.id_frais"
                                   " WHERE fn.etat = 'V' AND e.mat = :matricule"),
                    QStringLiteral("f.id"), Matricule, ListeIdFrais, totalColumn);
}

Decimal GetTotalReductionDecimal(const QString& Matricule, const QString& ListeIdFrais)
{
    // Sums standard and own amounts over the same rows. With instalments of 500 and 300 for which
    // the student owes 400 and 300, the result is 800 - 700 = 100. The join on frais_niveau keeps
    // just the fees in force for the level of his class.
    return runTotal(QStringLiteral("SELECT CAST(SUM(t.montant) AS CHAR) AS Total,"
                                   " CAST(SUM(te.montant) AS CHAR) AS Total_eleve FROM tranche_eleve te"
                                   " INNER JOIN tranche t ON t.id = te.id_tranche"
                                   " INNER JOIN frais f ON f.id = t.id_frais"
                                   " INNER JOIN eleve e ON e.mat = te.mat_eleve"
                                   " INNER JOIN classe c ON c.code = e.idclasse"
                                   " INNER JOIN frais_niveau fn ON fn.id_frais = f.id AND fn.code_niveau = c.niv"
                                   " WHERE te.etat = 'V' AND fn.etat = 'V' AND te.mat_eleve = :matricule"),
                    QStringLiteral("f.id"), Matricule, ListeIdFrais, [](SqlQuery& q) {
                        const QVariant total = q.value(QStringLiteral("Total"));
                        const QVariant totalEleve = q.value(QStringLiteral("Total_eleve"));
                        // Either sum is NULL when no row matches or when all its amounts are NULL;
                        // the difference is then a default Decimal.
                        if (total.isNull() || totalEleve.isNull())
                            return Decimal();
                        return Decimal::fromSql(total) - Decimal::fromSql(totalEleve);
                    });
}

Decimal GetTotalDejaVerseDecimal(const QString& Matricule, const QString& ListeIdFrais)
{
    // Matching the student on both the receipt and the instalment keeps out payment lines attached
    // to another student's instalment. The state tested is the receipt's, not the instalment's.
    // The frais table is not joined, hence the filter on t.id_frais.
    return runTotal(QStringLiteral("SELECT CAST(SUM(v.montant) AS CHAR) AS TOTAL FROM recu r"
                                   " INNER JOIN versement v ON v.numero_recu = r.numero"
                                   " INNER JOIN tranche_eleve te ON te.id = v.id_tranche_eleve"
                                   " AND te.mat_eleve = r.mat_eleve"
                                   " INNER JOIN tranche t ON t.id = te.id_tranche"
                                   " WHERE r.etat = 'V' AND r.mat_eleve = :matricule"),
                    QStringLiteral("t.id_frais"), Matricule, ListeIdFrais, totalColumn);
}

double GetTotalAVerser(const QString& Matricule, const QString& ListeIdFrais)
{
    return GetTotalAVerserDecimal(Matricule, ListeIdFrais).toDouble();
}

// The subtraction has already been done in Decimal, so just the final result is rounded to a
// double.
double GetTotalReduction(const QString& Matricule, const QString& ListeIdFrais)
{
    return GetTotalReductionDecimal(Matricule, ListeIdFrais).toDouble();
}

double GetTotalDejaVerse(const QString& Matricule, const QString& ListeIdFrais)
{
    return GetTotalDejaVerseDecimal(Matricule, ListeIdFrais).toDouble();
}

} // namespace parlo
