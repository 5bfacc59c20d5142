#pragma once
// Teaching departments (table departement).

#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class TCDepartement {
public:
    TCDepartement(int Num, const QString& Nom);
    explicit TCDepartement(const QString& Nom);

    int GetNum() const { return m_num; }
    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }

    // The department of that name (the last row read when several share it).
    static std::unique_ptr<TCDepartement> FindByNom(const QString& Annee, const QString& Nom);
    // Entries of LoadCombobox: "Tout les départements" (num -1) first when WithAllOption,
    // then every department by name.
    static ComboItems<TCDepartement> LoadComboboxItems(const QString& Annee, bool WithAllOption);

private:
    int m_num = 0;
    QString m_nom;
};

} // namespace parlo
