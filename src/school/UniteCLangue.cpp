/*
 * Reads teaching languages from the table langue of a given year and turns the rows into TCLangue
 * objects. Each query starts from selectLangue and each row passes through readLangue, so the
 * columns selected by one must match those read by the other. The finders check their arguments,
 * bind the searched value and hand the query to ReadOne, while the combo loader walks the rows
 * itself.
 */
#include "school/UniteCLangue.h"

#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Gives Tr a static tr() for code that belongs to no QObject. Translations are looked up under
    // the context parlo::school, so changing it would lose them.
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

using namespace school;

// Leaves m_id at 0, a value that FindById refuses.
TCLangue::TCLangue(const QString& Code, const QString& Libelle)
    : m_code(Code), m_libelle(Libelle)
{
}

TCLangue::TCLangue(int Id, const QString& Code, const QString& Libelle)
    : m_id(Id), m_code(Code), m_libelle(Libelle)
{
}

namespace {

QString selectLangue(const QString& annee)
{
    return QStringLiteral("SELECT id, code, libelle FROM ") + YearTable(annee, QStringLiteral("langue"));
}

std::unique_ptr<TCLangue> readLangue(SqlQuery& q)
{
    return std::make_unique<TCLangue>(q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("code")),
                                      q.text(QStringLiteral("libelle")));
}

} // namespace

std::unique_ptr<TCLangue> TCLangue::FindByCode(const QString& Code, const QString& Annee)
{
    RequireText(Code, Tr::tr("Vous devez passer le code en paramètre."));
    RequireText(Annee, msg::AnneePasser);
    // UPPER on both sides lets "fr" find "FR". Two rows whose codes differ only in case therefore
    // both match, which RowRule::Unique does not accept.
    SchoolQuery q(YearDb(), selectLangue(Annee) + QStringLiteral(" WHERE UPPER(code) = UPPER(:code)"));
    q.bind(QStringLiteral(":code"), Code).exec();
    return ReadOne<TCLangue>(q, RowRule::Unique, readLangue);
}

std::unique_ptr<TCLangue> TCLangue::FindByLibelle(const QString& Libelle, const QString& Annee)
{
    RequireText(Libelle, Tr::tr("Vous devez indiquer le libellé."));
    RequireText(Annee, msg::AnneeIndiquer);
    SchoolQuery q(YearDb(), selectLangue(Annee) + QStringLiteral(" WHERE UPPER(libelle) = UPPER(:libelle)"));
    q.bind(QStringLiteral(":libelle"), Libelle).exec();
    return ReadOne<TCLangue>(q, RowRule::Unique, readLangue);
}

std::unique_ptr<TCLangue> TCLangue::FindById(const QString& Annee, int Id)
{
    Require(Id >= 1, Tr::tr("Vous devez passer l'identifiant en paramètre."));
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), selectLangue(Annee) + QStringLiteral(" WHERE id = :id"));
    q.bind(QStringLiteral(":id"), Id).exec();
    return ReadOne<TCLangue>(q, RowRule::LastRow, readLangue);
}

ComboItems<TCLangue> TCLangue::LoadComboboxLangueItems(const QString& Annee)
{
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), selectLangue(Annee) + QStringLiteral(" ORDER BY libelle ASC"));
    q.exec();
    ComboItems<TCLangue> items;
    while (q.next()) {
        // The shared pointer takes over the object from readLangue, so the combo entry keeps it
        // alive.
        std::shared_ptr<TCLangue> langue = readLangue(q);
        items.push_back({langue->GetLibelle(), langue});
    }
    return items;
}

} // namespace parlo
