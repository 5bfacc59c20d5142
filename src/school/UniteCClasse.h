#pragma once
// Classes of the year (table classe), with their level, language, room, series and class
// master. Classes are identified by their code.

#include "school/UniteCEnseignant.h"
#include "school/UniteCLangue.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSalle.h"
#include "school/UniteCSerie.h"
#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class TCClasse {
public:
    TCClasse(const QString& Code, const QString& Libelle);
    TCClasse(std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle);
    TCClasse(std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle, double MinCoefficient);
    TCClasse(int Id, const QString& Code, const QString& Libelle, double MinCoefficient);
    TCClasse(int Id, std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle,
             double MinCoefficient);
    TCClasse(int Id, std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle,
             double MinCoefficient, std::unique_ptr<TCEnseignant> Titulaire, std::unique_ptr<TCSerie> Serie,
             int Effectif, std::unique_ptr<TCLangue> Langue);
    TCClasse(int Id, std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle,
             double MinCoefficient, std::unique_ptr<TCEnseignant> Titulaire, std::unique_ptr<TCSerie> Serie,
             int Effectif, std::unique_ptr<TCLangue> Langue, std::unique_ptr<TCSalle> Salle);

    // 0 for every class read from the database.
    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    TCNiveau* GetCNiveau() const { return m_cNiveau.get(); }
    void SetCNiveau(std::unique_ptr<TCNiveau> v) { m_cNiveau = std::move(v); }
    QString GetCode() const { return m_code; }
    void SetCode(const QString& v) { m_code = v; }
    QString GetLibelle() const { return m_libelle; }
    void SetLibele(const QString& v) { m_libelle = v; }
    double GetMinCoefficient() const { return m_minCoefficient; }
    void SeMinCoefficient(double v) { m_minCoefficient = v; }
    // The class master (never filled by the reads of this class).
    TCEnseignant* GetTitulaire() const { return m_titulaire.get(); }
    TCSerie* GetSerie() const { return m_serie.get(); }
    void SetSerie(std::unique_ptr<TCSerie> v) { m_serie = std::move(v); }
    int GetEffectif() const { return m_effectif; }
    void SetEffectif(int v) { m_effectif = v; }
    TCLangue* GetLangue() const { return m_langue.get(); }
    void SetLangue(std::unique_ptr<TCLangue> v) { m_langue = std::move(v); }
    TCSalle* GetSalle() const { return m_salle.get(); }
    void SetSalle(std::unique_ptr<TCSalle> v) { m_salle = std::move(v); }

    // Entries of the six class loaders: "Toute les classes" first when WithAllOption, then
    // the classes (level, language, and room and series when they have one). A blank
    // CodeNiveau drops the level condition; -1 stands for every section.
    static ComboItems<TCClasse> LoadComboboxClasseItems(const QString& Annee, const QString& CodeNiveau,
                                                        bool WithAllOption);
    static ComboItems<TCClasse> LoadComboboxClasseItems(const QString& Annee, const QString& CodeNiveau,
                                                        int IDSection, bool WithAllOption);
    // Classes having a subject taught by MatEnseignant (applied even when blank).
    static ComboItems<TCClasse> LoadComboboxClasseByEnseignantItems(const QString& Annee, const QString& CodeNiveau,
                                                                    const QString& MatEnseignant, bool WithAllOption);
    // Classes whose class master is MatProfTitulaire.
    static ComboItems<TCClasse> LoadComboboxClasseByProfTitutalireItems(const QString& Annee,
                                                                        const QString& CodeNiveau,
                                                                        const QString& MatProfTitulaire,
                                                                        bool WithAllOption);
    // Classes having a lesson in room IdSalle, by level then code.
    static ComboItems<TCClasse> LoadComboboxClasseByIdSalleItems(const QString& Annee, const QString& CodeNiveau,
                                                                 int IdSalle, bool WithAllOption);
    // Classes of the levels whose orders are listed ("(3,4)"; blank for every level) in
    // section IDSection, shown as "[code] - label".
    static ComboItems<TCClasse> LoadComboboxClasseByListeOrdreNiveauIdSectionItems(const QString& Annee,
                                                                                   const QString& OrdreDesNiveau,
                                                                                   int IDSection,
                                                                                   bool WithAllOption);

    // The class of that code with its level, language, room and series (last row read).
    static std::unique_ptr<TCClasse> FindByCode(const QString& Code);
    // The level code of a class; empty when the class does not exist.
    static QString FindCodeNiveau(const QString& Code);
    // Enrolled students of a class (only those in good standing when EnRegle).
    static int GetEffectifByClasse(const QString& Code, bool EnRegle);
    // The codes of the classes of a level (every class for an empty level code), or of a
    // section (every class for -1), as SQL literals joined by ",": '6A','6B'.
    static QString GetListeClasseCodeByNiveauCode(const QString& Annee, const QString& CodeNiveau);
    static QString GetListeClasseCodeBySectionID(const QString& Annee, int IDSection);

private:
    int m_id = 0;
    Owned<TCNiveau> m_cNiveau;
    QString m_code;
    QString m_libelle;
    double m_minCoefficient = 0;
    Owned<TCEnseignant> m_titulaire;
    Owned<TCSerie> m_serie;
    int m_effectif = 0;
    Owned<TCLangue> m_langue;
    Owned<TCSalle> m_salle;
};

} // namespace parlo
