#pragma once
// Rooms (table salle).

#include "school/entitysupport.h"

#include <QString>

namespace parlo {

class TCSalle {
public:
    TCSalle(const QString& Nom, const QString& Description, int NombreDePlace);
    TCSalle(int Id, const QString& Nom, const QString& Description, int NombreDePlace);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }
    QString GetDescription() const { return m_description; }
    void SetDescription(const QString& v) { m_description = v; }
    // The room's capacity (capacite).
    int GetNombreDePlace() const { return m_nombreDePlace; }
    void SetNombreDePlace(int v) { m_nombreDePlace = v; }

    // Entries of LoadComboboxSalle: "(Toute les Salles)" first when WithAllOption (id 0,
    // 100 seats), then every room by name.
    static ComboItems<TCSalle> LoadComboboxSalleItems(const QString& Annee, bool WithAllOption);

private:
    int m_id = 0;
    QString m_nom;
    QString m_description;
    int m_nombreDePlace = 0;
};

} // namespace parlo
