#pragma once
// Sections of the school (table section), each with its teaching language.

#include "school/UniteCLangue.h"
#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class SqlQuery;

class TCSection {
public:
    TCSection(int Id, const QString& Code, const QString& Libelle, std::unique_ptr<TCLangue> Langue);
    TCSection(const QString& Code, const QString& Libelle, std::unique_ptr<TCLangue> Langue);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetCode() const { return m_code; }
    void SetCode(const QString& v) { m_code = v; }
    QString GetLibelle() const { return m_libelle; }
    void SetLibelle(const QString& v) { m_libelle = v; }
    // The section's language (owned by the section); none when absent.
    TCLangue* GetLangue() const { return m_langue.get(); }
    void SetLangue(std::unique_ptr<TCLangue> v) { m_langue = std::move(v); }

    // Entries of LoadCombobox: "Toutes les sections" first when WithAllOption (id 0, code
    // "Toutes", no language), then every section by code, shown by its label.
    static ComboItems<TCSection> LoadComboboxItems(const QString& Annee, bool WithAllOption);
    static std::unique_ptr<TCSection> FindById(int Id, const QString& Annee);
    // Case-insensitive look-ups; several matching sections raise
    // "Impossible de renvoyer un résultat unique.".
    static std::unique_ptr<TCSection> FindByCode(const QString& Code, const QString& Annee);
    static std::unique_ptr<TCSection> FindByLibelle(const QString& Libelle, const QString& Annee);
    // The section of a language; a language with two sections is an error.
    static std::unique_ptr<TCSection> FindByLangue(int IdLangue, const QString& Annee);

    // Column list and joins of a section with its language, for the queries of the
    // classes built on sections (aliases s_* and l_*).
    static QString SelectColumns();
    static std::unique_ptr<TCSection> FromRow(SqlQuery& query);

private:
    int m_id = 0;
    QString m_code;
    QString m_libelle;
    Owned<TCLangue> m_langue;
};

} // namespace parlo
