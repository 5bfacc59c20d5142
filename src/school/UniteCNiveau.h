#pragma once
// Levels of the school (table niveau): each belongs to a section (which carries its
// language) and may be closed by a national exam. Levels of a section form a chain
// ordered by ordre.

#include "school/UniteCExamen.h"
#include "school/UniteCSection.h"
#include "school/entitysupport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace parlo {

class TCNiveau {
public:
    TCNiveau(const QString& Code, const QString& Nom, int Ordre);
    TCNiveau(const QString& Code, const QString& Nom, int Ordre, std::unique_ptr<TCSection> Section);
    // A copy carries a copy of the section but no exam.
    TCNiveau(const TCNiveau& other);
    TCNiveau& operator=(const TCNiveau& other);
    TCNiveau(TCNiveau&&) noexcept = default;
    TCNiveau& operator=(TCNiveau&&) noexcept = default;

    int GetOrdre() const { return m_ordre; }
    void SetOrdre(int v) { m_ordre = v; }
    QString GetCode() const { return m_code; }
    void SetCode(const QString& v) { m_code = v; }
    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }
    TCSection* GetSection() const { return m_section.get(); }
    void SetSection(std::unique_ptr<TCSection> v) { m_section = std::move(v); }
    TCExamen* GetExamen() const { return m_examen.get(); }
    void SetExamen(std::unique_ptr<TCExamen> v) { m_examen = std::move(v); }

    // The level of that code with its section and, when it has one, its exam.
    static std::unique_ptr<TCNiveau> FindByCode(const QString& Code, const QString& Annee);
    // The next level of the current level's section (ordre + 1); none after the last one.
    static std::unique_ptr<TCNiveau> FindNiveauSuperieur(const TCNiveau* NiveauCourant, const QString& Annee);
    // The first level, in order, whose column NomChamp equals ValeurChamp (no exam).
    // NomChamp must be one of the columns of niveau.
    static std::unique_ptr<TCNiveau> FindByChamp(const QString& NomChamp, const QString& ValeurChamp,
                                                 const QString& Annee);
    static int CountByChamp(const QString& NomChamp, const QString& ValeurChamp, const QString& Annee);
    // Entries of LoadComboboxNiveau: "Tous les niveaux" first when WithAllOption, then the
    // levels of section IdSection (all sections for -1) in order, each with its exam.
    static ComboItems<TCNiveau> LoadComboboxNiveauItems(const QString& Annee, int IdSection, bool WithAllOption);
    // Entries of LoadComboNiveauBySection: the levels of one section, in order, no exam.
    static ComboItems<TCNiveau> LoadComboNiveauBySectionItems(const QString& Annee, int IdSection);
    // Whether leaving the level requires its exam (ex_req_pro other than '0', NULL
    // included); false for an unknown level.
    static bool ExamenRequisPourPrommotion(const QString& Code, const QString& Annee);

    // The columns of niveau, the only names FindByChamp and CountByChamp accept.
    static const QStringList& Columns();

private:
    int m_ordre = 0;
    QString m_code;
    QString m_nom;
    Owned<TCSection> m_section;
    Owned<TCExamen> m_examen;
};

} // namespace parlo
