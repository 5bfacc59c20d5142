/*
 * Reads the teaching departments of a school year, either one by name or all of them as combo box
 * entries. Both paths start from the same SELECT and turn rows into objects through the same
 * reader, so the columns asked for and the columns read must change together.
 */
#include "school/UniteCDepartement.h"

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

TCDepartement::TCDepartement(int Num, const QString& Nom)
    : m_num(Num), m_nom(Nom)
{
}

// The number keeps its default of 0 here, which differs from the -1 of the "all departments"
// entry.
TCDepartement::TCDepartement(const QString& Nom)
    : m_nom(Nom)
{
}

namespace {

QString selectDepartement(const QString& annee)
{
    // SQL cannot bind a table name as a parameter, so it is concatenated; both callers check the
    // year before it gets here.
    return QStringLiteral("SELECT num, nom FROM ") + YearTable(annee, QStringLiteral("departement"));
}

std::unique_ptr<TCDepartement> readDepartement(SqlQuery& q)
{
    return std::make_unique<TCDepartement>(q.value(QStringLiteral("num")).toInt(), q.text(QStringLiteral("nom")));
}

} // namespace

std::unique_ptr<TCDepartement> TCDepartement::FindByNom(const QString& Annee, const QString& Nom)
{
    RequireText(Annee, msg::AnneePasser);
    RequireText(Nom, Tr::tr("Vous devez passer le nom du département."));
    SchoolQuery q(YearDb(), selectDepartement(Annee) + QStringLiteral(" WHERE nom = :nom"));
    q.bind(QStringLiteral(":nom"), Nom).exec();
    return ReadOne<TCDepartement>(q, RowRule::LastRow, readDepartement);
}

ComboItems<TCDepartement> TCDepartement::LoadComboboxItems(const QString& Annee, bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), selectDepartement(Annee) + QStringLiteral(" ORDER BY nom ASC"));
    q.exec();
    ComboItems<TCDepartement> items;
    if (WithAllOption) {
        auto all = std::make_shared<TCDepartement>(-1, Tr::tr("Tout les départements"));
        items.push_back({all->GetNom(), all});
    }
    while (q.next()) {
        // The unique_ptr from the reader converts to a shared_ptr, the form the entry keeps beside
        // its label.
        std::shared_ptr<TCDepartement> departement = readDepartement(q);
        items.push_back({departement->GetNom(), departement});
    }
    return items;
}

} // namespace parlo
