/*
 * Fills the combo box list of rooms from the table salle of a given year, pairing each room's name
 * with a shared TCSalle. The optional entry for all rooms is built in code and not read from the
 * table.
 */
#include "school/UniteCSalle.h"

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

// m_id stays 0 until SetId is called, the same id as the entry for all rooms.
TCSalle::TCSalle(const QString& Nom, const QString& Description, int NombreDePlace)
    : m_nom(Nom), m_description(Description), m_nombreDePlace(NombreDePlace)
{
}

TCSalle::TCSalle(int Id, const QString& Nom, const QString& Description, int NombreDePlace)
    : m_id(Id), m_nom(Nom), m_description(Description), m_nombreDePlace(NombreDePlace)
{
}

ComboItems<TCSalle> TCSalle::LoadComboboxSalleItems(const QString& Annee, bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), QStringLiteral("SELECT id, nom, description, capacite FROM ")
                             + YearTable(Annee, QStringLiteral("salle")) + QStringLiteral(" ORDER BY nom ASC"));
    q.exec();
    ComboItems<TCSalle> items;
    // Added before the rows are read, so it stays above the rooms sorted by name. Its translated
    // text serves as label, name and description, which makes id 0 the stable way to recognise it.
    if (WithAllOption) {
        const QString all = Tr::tr("(Toute les Salles)");
        items.push_back({all, std::make_shared<TCSalle>(0, all, all, 100)});
    }
    while (q.next()) {
        auto salle = std::make_shared<TCSalle>(q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("nom")),
                                               q.text(QStringLiteral("description")),
                                               q.value(QStringLiteral("capacite")).toInt());
        items.push_back({salle->GetNom(), salle});
    }
    return items;
}

} // namespace parlo
