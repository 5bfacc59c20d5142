#pragma once
// Teaching languages (table langue of the year database).

#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class TCLangue {
public:
    TCLangue(const QString& Code, const QString& Libelle);
    TCLangue(int Id, const QString& Code, const QString& Libelle);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetCode() const { return m_code; }
    void SetCode(const QString& v) { m_code = v; }
    QString GetLibelle() const { return m_libelle; }
    void SetLibelle(const QString& v) { m_libelle = v; }

    // The language whose code, compared without regard to case, is Code; none when there
    // is none; several raise "Impossible de renvoyer un résultat unique.".
    static std::unique_ptr<TCLangue> FindByCode(const QString& Code, const QString& Annee);
    // Same by label.
    static std::unique_ptr<TCLangue> FindByLibelle(const QString& Libelle, const QString& Annee);
    // The language of that id (the last row read if the id were repeated).
    static std::unique_ptr<TCLangue> FindById(const QString& Annee, int Id);
    // Entries of LoadComboboxLangue: every language by label, shown by its label.
    static ComboItems<TCLangue> LoadComboboxLangueItems(const QString& Annee);

private:
    int m_id = 0;
    QString m_code;
    QString m_libelle;
};

} // namespace parlo
