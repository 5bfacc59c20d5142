#pragma once
// Staff functions (table fonction, read in the database the year connection is open on).

#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class TCFonctionPersonnel {
public:
    TCFonctionPersonnel(int Id, const QString& Code, const QString& Nom, const QString& Description);
    TCFonctionPersonnel(int Id, const QString& Code, const QString& Nom);
    TCFonctionPersonnel(const QString& Code, const QString& Nom, const QString& Description);
    TCFonctionPersonnel(const QString& Code, const QString& Nom);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetCode() const { return m_code; }
    void SetCode(const QString& v) { m_code = v; }
    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }
    QString GetDescription() const { return m_description; }
    void SetDescription(const QString& v) { m_description = v; }

    // Entries of LoadComboboxFonctionPersonnel: a first entry of id -1, "Tout" when
    // WithAllOption, otherwise empty when WithEmptyOption; then every function by name
    // and code.
    static ComboItems<TCFonctionPersonnel> LoadComboboxFonctionPersonnelItems(bool WithAllOption, bool WithEmptyOption);
    // Look-ups that find a function only when exactly one row matches.
    static std::unique_ptr<TCFonctionPersonnel> FindById(int Id);
    static std::unique_ptr<TCFonctionPersonnel> FindByCode(const QString& Code);
    static std::unique_ptr<TCFonctionPersonnel> FindByNom(const QString& Nom);

private:
    int m_id = 0;
    QString m_code;
    QString m_nom;
    QString m_description;
};

} // namespace parlo
