/*
 * Loads staff functions from the table fonction, either as a combo box list or one at a time. The
 * three look-ups differ only in their condition and pass through one helper, which applies the
 * same exactly-one rule to all of them.
 */
#include "school/UniteCFonctionPersonnel.h"

#include "school/schoolquery.h"

namespace parlo {

using namespace school;

TCFonctionPersonnel::TCFonctionPersonnel(int Id, const QString& Code, const QString& Nom, const QString& Description)
    : m_id(Id), m_code(Code), m_nom(Nom), m_description(Description)
{
}

TCFonctionPersonnel::TCFonctionPersonnel(int Id, const QString& Code, const QString& Nom)
    : m_id(Id), m_code(Code), m_nom(Nom)
{
}

// With no id given, m_id keeps its initial 0, which stays distinct from the -1 of the special list
// entries.
TCFonctionPersonnel::TCFonctionPersonnel(const QString& Code, const QString& Nom, const QString& Description)
    : m_code(Code), m_nom(Nom), m_description(Description)
{
}

TCFonctionPersonnel::TCFonctionPersonnel(const QString& Code, const QString& Nom)
    : m_code(Code), m_nom(Nom)
{
}

namespace {

const QString kSelect = QStringLiteral("SELECT id, code, nom, description FROM fonction");

std::unique_ptr<TCFonctionPersonnel> readFonction(SqlQuery& q)
{
    return std::make_unique<TCFonctionPersonnel>(q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("code")),
                                                 q.text(QStringLiteral("nom")), q.text(QStringLiteral("description")));
}

// The condition is pasted into the SQL as it stands, so it must be fixed text; only the value is
// bound. The placeholder must be spelled exactly as in the condition, colon included.
std::unique_ptr<TCFonctionPersonnel> findWhere(const QString& condition, const QString& placeholder, const QVariant& value)
{
    SchoolQuery q(YearDb(), kSelect + QStringLiteral(" WHERE ") + condition);
    q.bind(placeholder, value).exec();
    return ReadOne<TCFonctionPersonnel>(q, RowRule::ExactlyOne, readFonction);
}

} // namespace

ComboItems<TCFonctionPersonnel> TCFonctionPersonnel::LoadComboboxFonctionPersonnelItems(bool WithAllOption,
                                                                                        bool WithEmptyOption)
{
    SchoolQuery q(YearDb(), kSelect + QStringLiteral(" ORDER BY nom, code"));
    q.exec();
    ComboItems<TCFonctionPersonnel> items;
    // When both options are set, WithAllOption wins and no empty entry is added, so the list has
    // at most one special entry and it comes first.
    if (WithAllOption) {
        auto all = std::make_shared<TCFonctionPersonnel>(-1, QStringLiteral("Tout"), QStringLiteral("Tout"));
        items.push_back({all->GetNom(), all});
    } else if (WithEmptyOption) {
        // The id is -1 here as well, so only the text tells this entry from "Tout".
        items.push_back({QString(), std::make_shared<TCFonctionPersonnel>(-1, QString(), QString())});
    }
    while (q.next()) {
        std::shared_ptr<TCFonctionPersonnel> fonction = readFonction(q);
        items.push_back({fonction->GetNom(), fonction});
    }
    return items;
}

std::unique_ptr<TCFonctionPersonnel> TCFonctionPersonnel::FindById(int Id)
{
    return findWhere(QStringLiteral("id = :id"), QStringLiteral(":id"), Id);
}

std::unique_ptr<TCFonctionPersonnel> TCFonctionPersonnel::FindByCode(const QString& Code)
{
    return findWhere(QStringLiteral("code = :code"), QStringLiteral(":code"), Code);
}

// Two functions with the same name give no result, so code that may meet duplicates should look up
// by id.
std::unique_ptr<TCFonctionPersonnel> TCFonctionPersonnel::FindByNom(const QString& Nom)
{
    return findWhere(QStringLiteral("nom = :nom"), QStringLiteral(":nom"), Nom);
}

} // namespace parlo
