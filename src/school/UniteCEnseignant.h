#pragma once
// Teachers and other staff members (tables personne and personnel), with their grade,
// department and function.

#include "school/UniteCDepartement.h"
#include "school/UniteCFonctionPersonnel.h"
#include "school/UniteCGrade.h"
#include "school/UniteCPersonne.h"
#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class TCEnseignant : public TCPersonne {
public:
    TCEnseignant(const TCPersonne& CPersonne, const QString& Statut, const QString& Niveau, const QString& Specialite,
                 const QString& Cni, std::unique_ptr<TCGrade> Grade, const QString& Civilite);
    TCEnseignant(const QString& Matricule, const QString& Nom, const QString& Prenom, const QString& Nationalite,
                 const QString& Telephone, const QString& Adresse, const QString& Statut, const QString& Niveau,
                 const QString& Specialite, const QString& Cni, std::unique_ptr<TCGrade> Grade,
                 std::unique_ptr<TCDepartement> Departement, std::unique_ptr<TCFonctionPersonnel> Fonction,
                 const QString& Civilite);

    QString GetStatut() const { return m_statut; }
    void SetStatut(const QString& v) { m_statut = v; }
    // Level of qualification.
    QString GetNiveau() const { return m_niveau; }
    void SetNiveau(const QString& v) { m_niveau = v; }
    QString GetSpecialite() const { return m_specialite; }
    void SetSpecialite(const QString& v) { m_specialite = v; }
    QString GetCni() const { return m_cni; }
    void SetCni(const QString& v) { m_cni = v; }
    // Related objects, owned by the staff member; none when absent.
    TCDepartement* GetDepartement() const { return m_departement.get(); }
    TCGrade* GetGrade() const { return m_grade.get(); }
    void SetGrade(std::unique_ptr<TCGrade> v) { m_grade = std::move(v); }
    TCFonctionPersonnel* GetFonction() const { return m_fonction.get(); }
    QString GetCivilite() const { return m_civilite; }
    void SetCivilite(const QString& v) { m_civilite = v; }

    // Entries of LoadComboBox: "Tous les enseignants" first when WithAllOption, then every
    // staff member by surname and first names, shown as surname, space, first names.
    // The staff members carry no grade, department or function.
    static ComboItems<TCEnseignant> LoadComboBoxItems(bool WithAllOption);
    // The staff member of that matricule with grade, function and department; none unless
    // exactly one row matches (a member without grade or function row is not found).
    static std::unique_ptr<TCEnseignant> findByMatricule(const QString& Matricule);

private:
    QString m_statut;
    QString m_niveau;
    QString m_specialite;
    QString m_cni;
    Owned<TCDepartement> m_departement;
    Owned<TCGrade> m_grade;
    Owned<TCFonctionPersonnel> m_fonction;
    QString m_civilite;
};

} // namespace parlo
