/*
 * Reads sections together with their teaching language and builds the pair from a single row.
 * SelectColumns names the columns and FromRow reads them back; both are public because the level
 * queries embed a section in their own rows. Within this class, selectSection adds the year's
 * tables and the join, and each finder appends its own condition before ReadOne applies the rule
 * for repeated rows.
 */
#include "school/UniteCSection.h"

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

// Takes ownership of Langue, which may be null, as it is for the entry that stands for all
// sections.
TCSection::TCSection(int Id, const QString& Code, const QString& Libelle, std::unique_ptr<TCLangue> Langue)
    : m_id(Id), m_code(Code), m_libelle(Libelle), m_langue(std::move(Langue))
{
}

TCSection::TCSection(const QString& Code, const QString& Libelle, std::unique_ptr<TCLangue> Langue)
    : m_code(Code), m_libelle(Libelle), m_langue(std::move(Langue))
{
}

QString TCSection::SelectColumns()
{
    // The aliases are needed because section and langue both have id, code and libelle. A query
    // using this list must name its tables s and l, and the six aliases must stay in step with
    // FromRow.
    return QStringLiteral("s.id AS s_id, s.code AS s_code, s.libelle AS s_libelle, "
                          "l.id AS l_id, l.code AS l_code, l.libelle AS l_libelle");
}

std::unique_ptr<TCSection> TCSection::FromRow(SqlQuery& q)
{
    // Builds the language without testing for NULL, which relies on the caller's query using an
    // inner join on langue.
    return std::make_unique<TCSection>(
        q.value(QStringLiteral("s_id")).toInt(), q.text(QStringLiteral("s_code")), q.text(QStringLiteral("s_libelle")),
        std::make_unique<TCLangue>(q.value(QStringLiteral("l_id")).toInt(), q.text(QStringLiteral("l_code")),
                                   q.text(QStringLiteral("l_libelle"))));
}

namespace {

QString selectSection(const QString& annee)
{
    // A section whose id_langue matches no language is left out by this join, so neither the
    // finders nor the combo list return it.
    return QStringLiteral("SELECT ") + TCSection::SelectColumns() + QStringLiteral(" FROM ")
        + YearTable(annee, QStringLiteral("section")) + QStringLiteral(" s INNER JOIN ")
        + YearTable(annee, QStringLiteral("langue")) + QStringLiteral(" l ON l.id = s.id_langue");
}

} // namespace

ComboItems<TCSection> TCSection::LoadComboboxItems(const QString& Annee, bool WithAllOption)
{
    RequireText(Annee, msg::AnneeIndiquer);
    SchoolQuery q(YearDb(), selectSection(Annee) + QStringLiteral(" ORDER BY s.code ASC"));
    q.exec();
    ComboItems<TCSection> items;
    if (WithAllOption) {
        // Only the label is translated; the code stays "Toutes" whatever the user's language. The
        // null language means callers must test GetLangue() on this entry.
        auto all = std::make_shared<TCSection>(0, QStringLiteral("Toutes"), Tr::tr("Toutes les sections"), nullptr);
        items.push_back({all->GetLibelle(), all});
    }
    while (q.next()) {
        std::shared_ptr<TCSection> section = FromRow(q);
        items.push_back({section->GetLibelle(), section});
    }
    return items;
}

std::unique_ptr<TCSection> TCSection::FindById(int Id, const QString& Annee)
{
    Require(Id >= 1, Tr::tr("Vous devez indiquer l'identifiant de la section."));
    RequireText(Annee, msg::AnneeIndiquer);
    // The s. prefix is required, since langue also has an id column in this join.
    SchoolQuery q(YearDb(), selectSection(Annee) + QStringLiteral(" WHERE s.id = :id"));
    q.bind(QStringLiteral(":id"), Id).exec();
    return ReadOne<TCSection>(q, RowRule::LastRow, FromRow);
}

std::unique_ptr<TCSection> TCSection::FindByCode(const QString& Code, const QString& Annee)
{
    RequireText(Code, Tr::tr("Vous devez indiquer le code de la section."));
    RequireText(Annee, msg::AnneeIndiquer);
    SchoolQuery q(YearDb(), selectSection(Annee) + QStringLiteral(" WHERE UPPER(s.code) = UPPER(:code)"));
    q.bind(QStringLiteral(":code"), Code).exec();
    return ReadOne<TCSection>(q, RowRule::Unique, FromRow);
}

std::unique_ptr<TCSection> TCSection::FindByLibelle(const QString& Libelle, const QString& Annee)
{
    RequireText(Libelle, Tr::tr("Vous devez indiquer le libellé."));
    RequireText(Annee, msg::AnneeIndiquer);
    SchoolQuery q(YearDb(), selectSection(Annee) + QStringLiteral(" WHERE UPPER(s.libelle) = UPPER(:libelle)"));
    q.bind(QStringLiteral(":libelle"), Libelle).exec();
    return ReadOne<TCSection>(q, RowRule::Unique, FromRow);
}

std::unique_ptr<TCSection> TCSection::FindByLangue(int IdLangue, const QString& Annee)
{
    Require(IdLangue >= 1, Tr::tr("Vous devez indiquer la langue."));
    RequireText(Annee, msg::AnneeIndiquer);
    // Filters on the section's own id_langue, so a language that no section uses matches no row.
    SchoolQuery q(YearDb(), selectSection(Annee) + QStringLiteral(" WHERE s.id_langue = :id_langue"));
    q.bind(QStringLiteral(":id_langue"), IdLangue).exec();
    return ReadOne<TCSection>(q, RowRule::Unique, FromRow);
}

} // namespace parlo
