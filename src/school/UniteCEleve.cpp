/*
 * Builds student objects, lists and counts the students of a class, and works out what a student
 * owes. A lookup joins personne with eleve and feeds the row to the first constructor. The amounts
 * are summed in SQL and carried as Decimal, and the double versions merely convert those results.
 * Good standing is computed here from the exact totals, whereas the class list filters on the
 * stored en_regle column, so the two answers come from separate sources.
 */
#include "school/UniteCEleve.h"

#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Gives Tr a static tr() with the context parlo::school. Translations are looked up by context
    // and source text, so changing either one loses the existing translation.
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

using namespace school;

TCEleve::TCEleve(const TCPersonne& CPersonne, const QString& IdUnique, const QString& Pere, const QString& Mere,
                 const QString& Tuteur, const QString& EnRegle, const QString& Redoublant,
                 const QString& EnregistrePar, const QString& LieuNaissance, const QString& Classe,
                 const QString& Sexe, double MontantVerse, const QDate& DateNaissance)
    : TCPersonne(CPersonne), m_idUnique(IdUnique), m_pere(Pere), m_mere(Mere), m_tuteur(Tuteur), m_enRegle(EnRegle),
      m_montantVerse(MontantVerse), m_redoublant(Redoublant), m_enregistrePar(EnregistrePar),
      m_lieuNaissance(LieuNaissance), m_classe(Classe), m_sexe(Sexe), m_dateNaissance(DateNaissance)
{
}

TCEleve::TCEleve(const TCPersonne& CPersonne, const QString& IdUnique, const QString& Pere, const QString& Mere,
                 const QString& Tuteur, const QString& EnRegle, const QString& Redoublant,
                 const QString& EnregistrePar, const QString& LieuNaissance, const QString& Classe,
                 const QString& Sexe, const QString& MatriculeNationnal, double MontantVerse,
                 const QDate& DateNaissance)
    : TCEleve(CPersonne, IdUnique, Pere, Mere, Tuteur, EnRegle, Redoublant, EnregistrePar, LieuNaissance, Classe,
              Sexe, MontantVerse, DateNaissance)
{
    // A delegating constructor cannot also initialise members, so this field is assigned once the
    // first constructor has finished.
    m_matriculeNationnal = MatriculeNationnal;
}

TCEleve::TCEleve(const QString& IdUnique, const QString& Matricule, const QString& Nom, const QString& Prenom,
                 const QString& Redoublant, const QString& EnRegle, const QString& Sexe)
    : TCPersonne(Matricule, Nom, Prenom, QString(), QString(), QString()), m_idUnique(IdUnique), m_enRegle(EnRegle),
      m_redoublant(Redoublant), m_sexe(Sexe)
{
}

TCEleve::TCEleve(const QString& IdUnique, const QString& Matricule, const QString& Nom, const QString& Prenom,
                 const QString& Redoublant, const QString& EnRegle, const QString& Sexe,
                 const QString& LieuNaissance, const QDate& DateNaissance)
    : TCEleve(IdUnique, Matricule, Nom, Prenom, Redoublant, EnRegle, Sexe)
{
    m_lieuNaissance = LieuNaissance;
    m_dateNaissance = DateNaissance;
}

// Guardian, standing, repeater flag and registrar stay empty and the paid amount stays 0. The
// picture is engaged even for a null image, so GetPhoto returns a pointer here, and a caller has
// to test isNull() on the image as well.
TCEleve::TCEleve(const TCPersonne& CPersonne, const QString& IdUnique, const QString& Pere, const QString& Mere,
                 const QString& LieuNaissance, const QString& Classe, const QString& Sexe,
                 const QDate& DateNaissance, const QImage& Photo)
    : TCPersonne(CPersonne), m_idUnique(IdUnique), m_pere(Pere), m_mere(Mere), m_lieuNaissance(LieuNaissance),
      m_classe(Classe), m_sexe(Sexe), m_dateNaissance(DateNaissance), m_photo(Photo.copy())
{
}

void TCEleve::SetPhoto(const QImage& Photo)
{
    // Resetting the optional makes GetPhoto return nullptr. Otherwise copy() duplicates the
    // pixels, which matters when the source image wraps a buffer owned by someone else.
    if (Photo.isNull())
        m_photo.reset();
    else
        m_photo = Photo.copy();
}

void TCEleve::SetPhoto(const QByteArray& Blob)
{
    if (Blob.isEmpty()) {
        m_photo.reset();
        return;
    }
    // Bytes that cannot be decoded leave a null image, and it is still stored: GetPhoto then
    // returns a pointer to a null image, not nullptr as for empty bytes.
    QImage picture;
    picture.loadFromData(Blob);
    m_photo = picture;
}

std::optional<QStringList> TCEleve::getListMatriculeByCodeClasse(const QString& Classe, bool OnlyRegularSTudent,
                                                                 const QString& Annee)
{
    RequireText(Classe, Tr::tr("Vous devez passer le code de la classe."));
    RequireText(Annee, msg::AnneePasser);
    // The inner join is there for the sort, since the names are in personne; a student without a
    // personne row is left out. Rows with exclu other than '0' are dropped whatever
    // OnlyRegularSTudent says.
    QString sql = QStringLiteral("SELECT e.mat AS mat FROM eleve e INNER JOIN personne p ON p.mat = e.mat"
                                 " WHERE e.idclasse = :classe AND e.exclu = '0'");
    if (OnlyRegularSTudent)
        sql += QStringLiteral(" AND e.en_regle = '1'");
    sql += QStringLiteral(" ORDER BY p.nom, p.pnom");
    SchoolQuery q(YearDb(), sql);
    q.bind(QStringLiteral(":classe"), Classe).exec();
    QStringList matricules;
    while (q.next())
        matricules.append(q.text(QStringLiteral("mat")));
    // An empty result becomes nullopt, so a caller that gets a list can rely on it having at least
    // one matricule.
    if (matricules.isEmpty())
        return std::nullopt;
    return matricules;
}

std::unique_ptr<TCEleve> TCEleve::findByMatricule(const QString& Matricule)
{
    // The aliases are the keys the row reader uses below, so both must be renamed together. The
    // national number is published as IdUnique, and exclu is not tested.
    SchoolQuery q(YearDb(),
               QStringLiteral("SELECT p.mat AS mat, e.mat_nationnal AS IdUnique, p.nom AS nom, p.pnom AS pnom,"
                              " p.nat AS nat, p.tel AS tel, p.adr AS adr, e.pere AS pere, e.mere AS mere,"
                              " e.tuteur AS tuteur, e.en_regle AS en_regle, e.montant_verse AS montant_verse,"
                              " e.redoublant AS redoublant, e.enregistre_par AS enregistre_par, e.lnais AS lnais,"
                              " e.sexe AS sexe, e.idclasse AS idclasse, e.dnais AS dnais"
                              " FROM personne p INNER JOIN eleve e ON e.mat = p.mat WHERE e.mat = :matricule"));
    q.bind(QStringLiteral(":matricule"), Matricule).exec();
    return ReadOne<TCEleve>(q, RowRule::ExactlyOne, [](SqlQuery& row) {
        const TCPersonne personne(row.text(QStringLiteral("mat")), row.text(QStringLiteral("nom")),
                                  row.text(QStringLiteral("pnom")), row.text(QStringLiteral("nat")),
                                  row.text(QStringLiteral("tel")), row.text(QStringLiteral("adr")));
        // The arguments are positional and nearly all strings, so a swap would still compile. The
        // class goes before the sex here, the reverse of their order in the SELECT. This
        // constructor sets neither picture nor orientation series.
        return std::make_unique<TCEleve>(
            personne, row.text(QStringLiteral("IdUnique")), row.text(QStringLiteral("pere")),
            row.text(QStringLiteral("mere")), row.text(QStringLiteral("tuteur")), row.text(QStringLiteral("en_regle")),
            row.text(QStringLiteral("redoublant")), row.text(QStringLiteral("enregistre_par")),
            row.text(QStringLiteral("lnais")), row.text(QStringLiteral("idclasse")), row.text(QStringLiteral("sexe")),
            row.value(QStringLiteral("montant_verse")).toDouble(), row.value(QStringLiteral("dnais")).toDate());
    });
}

int TCEleve::CountByClasse(const QString& AnneeScolaire, const QString& CodeClasse)
{
    SchoolQuery q(YearDb(), QStringLiteral("SELECT COUNT(*) AS nb FROM ") + YearTable(AnneeScolaire, QStringLiteral("eleve"))
                             + QStringLiteral(" WHERE idclasse = :code_classe AND exclu = :exclu"));
    q.bind(QStringLiteral(":code_classe"), CodeClasse).bind(QStringLiteral(":exclu"), QStringLiteral("0")).exec();
    int rows = 0;
    int count = 0;
    while (q.next()) {
        ++rows;
        count = q.value(QStringLiteral("nb")).toInt();
    }
    // COUNT(*) without GROUP BY gives one row even for an empty class, so a successful read ends
    // with rows at 1; the 0 covers a result with no row.
    return rows == 1 ? count : 0;
}

namespace {

// One exact sum read as text; 0 when there is nothing to sum.
Decimal sumForStudent(const QString& sql, const QString& matricule)
{
    // The statement passed in must bind :matricule and name its sum "total".
    SchoolQuery q(YearDb(), sql);
    q.bind(QStringLiteral(":matricule"), matricule).exec();
    // SUM over no rows still returns one row, holding NULL, so a student with nothing recorded
    // goes through Decimal::fromSql; the empty Decimal serves when there is no row at all.
    return q.next() ? Decimal::fromSql(q.value(QStringLiteral("total"))) : Decimal();
}

} // namespace

Decimal TCEleve::GetMontantAVerserDecimal(const QString& Matricule)
{
    // The cast to CHAR makes the database hand over the sum as text, so no binary floating-point
    // value comes between the stored amounts and Decimal.
    return sumForStudent(QStringLiteral("SELECT CAST(SUM(montant) AS CHAR) AS total FROM tranche_eleve"
                                        " WHERE mat_eleve = :matricule AND etat = 'V'"),
                         Matricule);
}

Decimal TCEleve::GetMontantTotalVerseDecimal(const QString& Matricule)
{
    // A payment reaches its student through the instalment and its validity through the receipt.
    // Both joins are inner, so a payment lacking either one is not counted, and the state tested
    // is the receipt's.
    return sumForStudent(QStringLiteral("SELECT CAST(SUM(v.montant) AS CHAR) AS total FROM versement v"
                                        " INNER JOIN tranche_eleve te ON te.id = v.id_tranche_eleve"
                                        " INNER JOIN recu r ON r.numero = v.numero_recu"
                                        " WHERE te.mat_eleve = :matricule AND r.etat = 'V'"),
                         Matricule);
}

Decimal TCEleve::GetMontantTotalReductionDecimal(const QString& Matricule)
{
    return sumForStudent(QStringLiteral("SELECT CAST(SUM(montant) AS CHAR) AS total FROM reduction_frais"
                                        " WHERE mat_eleve = :matricule"),
                         Matricule);
}

double TCEleve::GetMontantAVerser(const QString& Matricule, const QString&)
{
    return GetMontantAVerserDecimal(Matricule).toDouble();
}

double TCEleve::GetMontantTotalVerse(const QString& Matricule, const QString&)
{
    return GetMontantTotalVerseDecimal(Matricule).toDouble();
}

double TCEleve::GetMontantTotalReduction(const QString& Matricule, const QString&)
{
    return GetMontantTotalReductionDecimal(Matricule).toDouble();
}

// Works on the Decimal totals because the test is for exactly zero, and sums of doubles can leave
// a tiny remainder.
bool TCEleve::IsEnRegle(const QString& Matricule, const QString&)
{
    const Decimal aVerser = GetMontantAVerserDecimal(Matricule);
    const Decimal verse = GetMontantTotalVerseDecimal(Matricule);
    const Decimal reduction = GetMontantTotalReductionDecimal(Matricule);
    // With 150000 owed, 20000 reduced and 130000 paid the result is 0, hence true; with 131000
    // paid it is -1000, hence false. A student with nothing recorded gives 0 - 0 - 0 and counts as
    // in good standing.
    return (aVerser - reduction - verse).isZero();
}

} // namespace parlo
