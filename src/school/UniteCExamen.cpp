/*
 * Finds and lists exams in the examens table of a given year. Each public method checks its text
 * arguments before building any SQL, because the year becomes part of the table name and cannot be
 * a bound value. It then adds its own WHERE or ORDER BY to selectExamen, and readExamen maps the
 * resulting rows by column name.
 */
#include "school/UniteCExamen.h"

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

TCExamen::TCExamen(int Id, const QString& Nom)
    : m_id(Id), m_nom(Nom)
{
}

namespace {

QString selectExamen(const QString& annee)
{
    return QStringLiteral("SELECT num, nom FROM ") + YearTable(annee, QStringLiteral("examens"));
}

std::unique_ptr<TCExamen> readExamen(SqlQuery& q)
{
    return std::make_unique<TCExamen>(q.value(QStringLiteral("num")).toInt(), q.text(QStringLiteral("nom")));
}

} // namespace

std::unique_ptr<TCExamen> TCExamen::FindByNom(const QString& Nom, const QString& Annee)
{
    RequireText(Nom, Tr::tr("Vous devez passer le nom de la série en paramètre."));
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), selectExamen(Annee) + QStringLiteral(" WHERE nom = :nom"));
    q.bind(QStringLiteral(":nom"), Nom).exec();
    // The query has no ORDER BY, so when several exams share the name the database decides which
    // of them comes last and is returned.
    return ReadOne<TCExamen>(q, RowRule::LastRow, readExamen);
}

std::unique_ptr<TCExamen> TCExamen::FindByID(int Id, const QString& Annee)
{
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), selectExamen(Annee) + QStringLiteral(" WHERE num = :num"));
    q.bind(QStringLiteral(":num"), Id).exec();
    return ReadOne<TCExamen>(q, RowRule::ExactlyOne, readExamen);
}

ComboItems<TCExamen> TCExamen::LoadComboboxExamenItems(const QString& Annee)
{
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), selectExamen(Annee) + QStringLiteral(" ORDER BY num ASC"));
    q.exec();
    ComboItems<TCExamen> items;
    while (q.next()) {
        // The unique_ptr from readExamen turns into a shared_ptr here, the form the combo entries
        // hold.
        std::shared_ptr<TCExamen> examen = readExamen(q);
        items.push_back({examen->GetNom(), examen});
    }
    return items;
}

} // namespace parlo
