/*
 * Loads staff members from the year database and builds TCEnseignant objects from the rows. Both
 * queries start from kPersonColumns, and the aliases it defines are the names by which
 * readPersonne and the loaders fetch values, so the column list and the readers must change
 * together. The list loader joins just personne and personnel and leaves grade, department and
 * function null, whereas findByMatricule joins their tables too and fills them in. Code that needs
 * a related object must therefore start from findByMatricule, not from a list entry.
 */
#include "school/UniteCEnseignant.h"

#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Gives the struct a static tr() whose translation context is parlo::school. Translations are
    // looked up by this context, so changing it would leave the installed ones unmatched.
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

using namespace school;

// Copies the personal data from an existing TCPersonne and takes ownership of the grade, which may
// be null. Department and function have no parameter here and stay null.
TCEnseignant::TCEnseignant(const TCPersonne& CPersonne, const QString& Statut, const QString& Niveau,
                           const QString& Specialite, const QString& Cni, std::unique_ptr<TCGrade> Grade,
                           const QString& Civilite)
    : TCPersonne(CPersonne), m_statut(Statut), m_niveau(Niveau), m_specialite(Specialite), m_cni(Cni),
      m_grade(std::move(Grade)), m_civilite(Civilite)
{
}

// Takes ownership of the three related objects. Each may be null, as in the entry for all
// teachers.
TCEnseignant::TCEnseignant(const QString& Matricule, const QString& Nom, const QString& Prenom,
                           const QString& Nationalite, const QString& Telephone, const QString& Adresse,
                           const QString& Statut, const QString& Niveau, const QString& Specialite, const QString& Cni,
                           std::unique_ptr<TCGrade> Grade, std::unique_ptr<TCDepartement> Departement,
                           std::unique_ptr<TCFonctionPersonnel> Fonction, const QString& Civilite)
    : TCPersonne(Matricule, Nom, Prenom, Nationalite, Telephone, Adresse), m_statut(Statut), m_niveau(Niveau),
      m_specialite(Specialite), m_cni(Cni), m_departement(std::move(Departement)), m_grade(std::move(Grade)),
      m_fonction(std::move(Fonction)), m_civilite(Civilite)
{
}

namespace {

// The query using these columns must name personne p and personnel pl. The AS names matter once
// other tables are joined: departement and fonction also have a nom column, which findByMatricule
// reads as d_nom and f_nom.
const QString kPersonColumns = QStringLiteral(
    "p.mat AS mat, p.nom AS nom, p.pnom AS pnom, p.nat AS nat, p.tel AS tel, p.adr AS adr, "
    "pl.stat AS stat, pl.niv AS niv, pl.spec AS spec, pl.cni AS cni, pl.civilite AS civilite");

// Reads the row the query currently stands on and does not advance it, so the caller must already
// have moved to a row.
TCPersonne readPersonne(SqlQuery& q)
{
    return TCPersonne(q.text(QStringLiteral("mat")), q.text(QStringLiteral("nom")), q.text(QStringLiteral("pnom")),
                      q.text(QStringLiteral("nat")), q.text(QStringLiteral("tel")), q.text(QStringLiteral("adr")));
}

} // namespace

ComboItems<TCEnseignant> TCEnseignant::LoadComboBoxItems(bool WithAllOption)
{
    // The inner join leaves out persons who have no personnel row.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT ") + kPersonColumns
                             + QStringLiteral(" FROM personne p INNER JOIN personnel pl ON pl.mat = p.mat"
                                              " ORDER BY p.nom, p.pnom"));
    q.exec();
    ComboItems<TCEnseignant> items;
    // The label is built from the object itself, and the entry shares ownership of that object
    // with whoever copies the pointer.
    auto add = [&items](std::shared_ptr<TCEnseignant> enseignant) {
        items.push_back({enseignant->GetNom() + u' ' + enseignant->GetPrenom(), enseignant});
    };
    // The text goes in as the surname and everything else is empty, so this entry goes through the
    // same label code as the real ones and can be told apart by its empty matricule.
    if (WithAllOption) {
        add(std::make_shared<TCEnseignant>(QString(), Tr::tr("Tous les enseignants"), QString(), QString(),
                                           QString(), QString(), QString(), QString(), QString(), QString(), nullptr,
                                           nullptr, nullptr, QString()));
    }
    while (q.next()) {
        add(std::make_shared<TCEnseignant>(readPersonne(q), q.text(QStringLiteral("stat")), q.text(QStringLiteral("niv")),
                                           q.text(QStringLiteral("spec")), q.text(QStringLiteral("cni")), nullptr,
                                           q.text(QStringLiteral("civilite"))));
    }
    return items;
}

std::unique_ptr<TCEnseignant> TCEnseignant::findByMatricule(const QString& Matricule)
{
    // Grade and function are inner joins, so a member lacking either gives no row. The department
    // is an outer join, so a member without one is still found, with NULL in d_nom.
    SchoolQuery q(YearDb(),
               QStringLiteral("SELECT ") + kPersonColumns
                   + QStringLiteral(", pl.dept AS dept, d.nom AS d_nom,"
                                    " g.id AS g_id, g.code AS g_code, g.intitule AS g_intitule,"
                                    " g.volume_horaire_hebdomadaire AS g_volume,"
                                    " f.id AS f_id, f.code AS f_code, f.nom AS f_nom, f.description AS f_description"
                                    " FROM personne p INNER JOIN personnel pl ON pl.mat = p.mat"
                                    " INNER JOIN grade g ON g.id = pl.id_grade"
                                    " INNER JOIN fonction f ON f.id = pl.id_fonction"
                                    " LEFT OUTER JOIN departement d ON d.num = pl.dept"
                                    " WHERE pl.mat = :matricule"));
    q.bind(QStringLiteral(":matricule"), Matricule).exec();
    return ReadOne<TCEnseignant>(q, RowRule::ExactlyOne, [](SqlQuery& row) {
        const TCPersonne personne = readPersonne(row);
        std::unique_ptr<TCDepartement> departement;
        // The test is on personnel.dept, not on the joined row: a NULL there means no department
        // object, while a number with no matching departement row still gives an object carrying
        // that number.
        if (!row.value(QStringLiteral("dept")).isNull())
            departement = std::make_unique<TCDepartement>(row.value(QStringLiteral("dept")).toInt(),
                                                          row.text(QStringLiteral("d_nom")));
        return std::make_unique<TCEnseignant>(
            personne.GetMatricule(), personne.GetNom(), personne.GetPrenom(), personne.GetNationalite(),
            personne.GetTelephone(), personne.GetAdresse(), row.text(QStringLiteral("stat")),
            row.text(QStringLiteral("niv")), row.text(QStringLiteral("spec")), row.text(QStringLiteral("cni")),
            std::make_unique<TCGrade>(row.value(QStringLiteral("g_id")).toInt(), row.text(QStringLiteral("g_code")),
                                      row.text(QStringLiteral("g_intitule")), row.value(QStringLiteral("g_volume")).toInt()),
            std::move(departement),
            std::make_unique<TCFonctionPersonnel>(row.value(QStringLiteral("f_id")).toInt(),
                                                  row.text(QStringLiteral("f_code")), row.text(QStringLiteral("f_nom")),
                                                  row.text(QStringLiteral("f_description"))),
            row.text(QStringLiteral("civilite")));
    });
}

} // namespace parlo
