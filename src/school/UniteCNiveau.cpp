/*
 * Looks up the levels of the school and builds them with their section and language, and with
 * their exam where the query joins it. selectNiveau writes the joins; its aliases are read back by
 * readNiveau and TCSection::FromRow, and readNiveauAndExamen adds the exam from the e_ columns. A
 * query built without the exam join must therefore be read with readNiveau. Look-ups by column
 * name pass through checkChamp and checkedColumn before their SQL is built.
 */
#include "school/UniteCNiveau.h"

#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

using namespace school;

TCNiveau::TCNiveau(const QString& Code, const QString& Nom, int Ordre)
    : m_ordre(Ordre), m_code(Code), m_nom(Nom)
{
}

TCNiveau::TCNiveau(const QString& Code, const QString& Nom, int Ordre, std::unique_ptr<TCSection> Section)
    : m_ordre(Ordre), m_code(Code), m_nom(Nom), m_section(std::move(Section))
{
}

// m_examen is not in the list and so starts empty: GetExamen() returns null on the copy even when
// the source has an exam.
TCNiveau::TCNiveau(const TCNiveau& other)
    : m_ordre(other.m_ordre), m_code(other.m_code), m_nom(other.m_nom), m_section(other.m_section)
{
}

TCNiveau& TCNiveau::operator=(const TCNiveau& other)
{
    // Without this test, assigning a level to itself would clear its own exam.
    if (this != &other) {
        m_ordre = other.m_ordre;
        m_code = other.m_code;
        m_nom = other.m_nom;
        m_section = other.m_section;
        // Drops the exam the target held before, which went with its former values; an assigned
        // level thus ends up like a copied one.
        m_examen = nullptr;
    }
    return *this;
}

const QStringList& TCNiveau::Columns()
{
    // Entries must stay in lower case: checkedColumn lowers the caller's name before searching
    // here, so an entry with a capital would not be found.
    static const QStringList columns{QStringLiteral("code"),       QStringLiteral("nom"),
                                     QStringLiteral("ordre"),      QStringLiteral("id_section"),
                                     QStringLiteral("examen"),     QStringLiteral("ex_req_pro")};
    return columns;
}

namespace {

// A level with its section and language; the examens join adds e_num and e_nom.
QString selectNiveau(const QString& niveau, const QString& section, const QString& langue, bool withExamen,
                     const QString& examens = QString())
{
    // The tables niveau, section and langue share column names such as code, hence the n_ aliases.
    // SelectColumns supplies the s_ and l_ ones and relies on the table aliases s and l given in
    // the joins below.
    QString sql = QStringLiteral("SELECT n.code AS n_code, n.nom AS n_nom, n.ordre AS n_ordre, n.examen AS n_examen, ")
        + TCSection::SelectColumns();
    if (withExamen)
        sql += QStringLiteral(", e.num AS e_num, e.nom AS e_nom");
    // The inner joins leave out a level whose section, or whose section's language, has no row.
    // That is why readNiveau can build both without testing for NULL.
    sql += QStringLiteral(" FROM ") + niveau + QStringLiteral(" n INNER JOIN ") + section
        + QStringLiteral(" s ON s.id = n.id_section INNER JOIN ") + langue + QStringLiteral(" l ON l.id = s.id_langue");
    // The outer join keeps levels that have no exam; their e_num comes back NULL.
    if (withExamen)
        sql += QStringLiteral(" LEFT OUTER JOIN ") + examens + QStringLiteral(" e ON e.num = n.examen");
    return sql;
}

QString selectCurrent(bool withExamen)
{
    return selectNiveau(QStringLiteral("niveau"), QStringLiteral("section"), QStringLiteral("langue"), withExamen,
                        QStringLiteral("examens"));
}

std::unique_ptr<TCNiveau> readNiveau(SqlQuery& q)
{
    return std::make_unique<TCNiveau>(q.text(QStringLiteral("n_code")), q.text(QStringLiteral("n_nom")),
                                      q.value(QStringLiteral("n_ordre")).toInt(), TCSection::FromRow(q));
}

std::unique_ptr<TCNiveau> readNiveauAndExamen(SqlQuery& q)
{
    auto niveau = readNiveau(q);
    // e_num is NULL when the level names no exam or one that is not in the joined table. Without
    // the test, toInt() would turn it into 0 and give the level an exam that does not exist.
    if (!q.value(QStringLiteral("e_num")).isNull())
        niveau->SetExamen(std::make_unique<TCExamen>(q.value(QStringLiteral("e_num")).toInt(), q.text(QStringLiteral("e_nom"))));
    return niveau;
}

QString checkedColumn(const QString& nomChamp)
{
    // A column name cannot be a bound parameter, so it enters the SQL text only after matching the
    // list: " Ordre " becomes "ordre" and passes, "n.ordre" is refused. The error quotes the name
    // as the caller wrote it.
    const QString name = nomChamp.trimmed().toLower();
    if (!TCNiveau::Columns().contains(name))
        throw ParloError(Tr::tr("Le champ ") + nomChamp + Tr::tr(" n'existe pas dans la table des niveaux."));
    return name;
}

void checkChamp(const QString& nomChamp, const QString& valeurChamp, const QString& annee)
{
    RequireText(nomChamp, Tr::tr("Vous devez indiquer le nom du champ."));
    RequireText(valeurChamp, Tr::tr("Vous devez indiquer la valeur du champ."));
    RequireText(annee, msg::AnneePasser);
}

} // namespace

std::unique_ptr<TCNiveau> TCNiveau::FindByCode(const QString& Code, const QString& Annee)
{
    RequireText(Code, Tr::tr("Vous devez indiquer le code du niveau."));
    RequireText(Annee, msg::AnneePasser);
    // Should the code be repeated, the ordering makes FirstRow return the level with the lowest
    // ordre.
    SchoolQuery q(YearDb(), selectCurrent(true) + QStringLiteral(" WHERE n.code = :code ORDER BY n.ordre"));
    q.bind(QStringLiteral(":code"), Code).exec();
    return ReadOne<TCNiveau>(q, RowRule::FirstRow, readNiveauAndExamen);
}

std::unique_ptr<TCNiveau> TCNiveau::FindNiveauSuperieur(const TCNiveau* NiveauCourant, const QString& Annee)
{
    // Without its section the current level has no place in a chain either.
    Require(NiveauCourant && NiveauCourant->GetSection(), Tr::tr("Vous devez indiquer le niveau courant."));
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), selectCurrent(true)
                             + QStringLiteral(" WHERE n.id_section = :id_section AND n.ordre = :ordre ORDER BY n.ordre"));
    // The match is on the exact next number: from ordre 3 only a level with ordre 4 is found. If
    // the section jumps from 3 to 5, the result is none, so the values of a section must be
    // consecutive.
    q.bind(QStringLiteral(":id_section"), NiveauCourant->GetSection()->GetId())
        .bind(QStringLiteral(":ordre"), NiveauCourant->GetOrdre() + 1)
        .exec();
    return ReadOne<TCNiveau>(q, RowRule::FirstRow, readNiveauAndExamen);
}

std::unique_ptr<TCNiveau> TCNiveau::FindByChamp(const QString& NomChamp, const QString& ValeurChamp,
                                                const QString& Annee)
{
    checkChamp(NomChamp, ValeurChamp, Annee);
    const QString column = checkedColumn(NomChamp);
    // The n. prefix is needed because a name such as code also exists in the joined section and
    // langue tables.
    SchoolQuery q(YearDb(), selectCurrent(false) + QStringLiteral(" WHERE n.") + QuoteIdentifier(column)
                             + QStringLiteral(" = :valeur ORDER BY n.ordre"));
    q.bind(QStringLiteral(":valeur"), ValeurChamp).exec();
    return ReadOne<TCNiveau>(q, RowRule::FirstRow, readNiveau);
}

int TCNiveau::CountByChamp(const QString& NomChamp, const QString& ValeurChamp, const QString& Annee)
{
    checkChamp(NomChamp, ValeurChamp, Annee);
    const QString column = checkedColumn(NomChamp);
    // Counts in niveau alone, without the joins of FindByChamp, so a level whose section has no
    // row is counted here but not returned there.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT COUNT(*) AS row_count FROM niveau WHERE ") + QuoteIdentifier(column)
                             + QStringLiteral(" = :valeur"));
    q.bind(QStringLiteral(":valeur"), ValeurChamp).exec();
    return q.next() ? q.value(QStringLiteral("row_count")).toInt() : 0;
}

ComboItems<TCNiveau> TCNiveau::LoadComboboxNiveauItems(const QString& Annee, int IdSection, bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    QString sql = selectCurrent(false);
    if (IdSection != -1)
        sql += QStringLiteral(" WHERE n.id_section = :id_section");
    sql += QStringLiteral(" ORDER BY n.ordre ASC");
    SchoolQuery q(YearDb(), sql);
    // Must repeat the condition used for the WHERE clause: the placeholder :id_section is in the
    // SQL only in that case.
    if (IdSection != -1)
        q.bind(QStringLiteral(":id_section"), IdSection);
    q.exec();

    ComboItems<TCNiveau> items;
    if (WithAllOption) {
        // This entry has an empty code and neither section nor exam, so GetSection() is null on it
        // and must be tested before use.
        auto all = std::make_shared<TCNiveau>(QString(), Tr::tr("Tous les niveaux"), 0);
        items.push_back({all->GetNom(), all});
    }
    // The rows are read first; each level's exam is then looked up on its own.
    std::vector<std::pair<std::shared_ptr<TCNiveau>, QVariant>> levels;
    while (q.next())
        levels.emplace_back(readNiveau(q), q.value(QStringLiteral("n_examen")));
    for (auto& [niveau, examen] : levels) {
        // A NULL examen skips the look-up and leaves the level without an exam; otherwise each
        // level costs one call to FindByID.
        if (!examen.isNull())
            niveau->SetExamen(TCExamen::FindByID(examen.toInt(), Annee));
        items.push_back({niveau->GetNom(), niveau});
    }
    return items;
}

ComboItems<TCNiveau> TCNiveau::LoadComboNiveauBySectionItems(const QString& Annee, int IdSection)
{
    RequireText(Annee, msg::AnneeIndiquer);
    Require(IdSection > 0, Tr::tr("Vous devez indisquer l'identifiant de la section."));
    // Passing false leaves out the exam join, so the examens table name can stay at its empty
    // default.
    SchoolQuery q(YearDb(), selectNiveau(YearTable(Annee, QStringLiteral("niveau")), YearTable(Annee, QStringLiteral("section")),
                                      YearTable(Annee, QStringLiteral("langue")), false)
                             + QStringLiteral(" WHERE n.id_section = :id_section ORDER BY n.ordre ASC"));
    q.bind(QStringLiteral(":id_section"), IdSection).exec();
    ComboItems<TCNiveau> items;
    while (q.next()) {
        std::shared_ptr<TCNiveau> niveau = readNiveau(q);
        items.push_back({niveau->GetNom(), niveau});
    }
    return items;
}

bool TCNiveau::ExamenRequisPourPrommotion(const QString& Code, const QString& Annee)
{
    RequireText(Annee, msg::AnneeIndiquer);
    SchoolQuery q(YearDb(), QStringLiteral("SELECT ex_req_pro FROM ") + YearTable(Annee, QStringLiteral("niveau"))
                             + QStringLiteral(" WHERE code = :code"));
    q.bind(QStringLiteral(":code"), Code).exec();
    bool required = false;
    while (q.next()) {
        const QVariant value = q.value(QStringLiteral("ex_req_pro"));
        // NULL is tested first, then the text: "0" gives false, "1" gives true. Each row
        // overwrites the result, so the last one decides if the code is repeated, and the initial
        // false remains when there is no row.
        required = value.isNull() || value.toString() != QLatin1String("0");
    }
    return required;
}

} // namespace parlo
