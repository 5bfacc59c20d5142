#pragma once
// National exams (table examens).

#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class TCExamen {
public:
    TCExamen(int Id, const QString& Nom);

    // The exam's num.
    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }

    // The exam of that name (the last row read when several share it).
    static std::unique_ptr<TCExamen> FindByNom(const QString& Nom, const QString& Annee);
    // The exam of that number; none unless exactly one row has it.
    static std::unique_ptr<TCExamen> FindByID(int Id, const QString& Annee);
    // Entries of LoadComboboxExamen: every exam by number, shown by its name.
    static ComboItems<TCExamen> LoadComboboxExamenItems(const QString& Annee);

private:
    int m_id = 0;
    QString m_nom;
};

} // namespace parlo
