#pragma once
// The combo-box loaders of the school entities. Each fills a QComboBox with the entries
// its entity class computes (text shown, entity carried by the item and owned by the
// list), empties the list first or appends to it, and sets the selection, all as the
// loader of the same name always has. Loading emits no change signal: a screen that
// cascades (section, then level, then class) calls its own change handler afterwards.
//
// The loaders are grouped under the name of their entity class:
//     forms::TCSection::LoadCombobox(ComboBoxSection, Annee, true);
//     auto section = SelectedComboObject<TCSection>(ComboBoxSection);

#include <QString>

class QComboBox;

namespace parlo::forms {

struct TCLangue {
    static void LoadComboboxLangue(QComboBox* Combobox, const QString& Annee);
    static void FreeComboboxLangue(QComboBox* Combobox);
};

struct TCSection {
    static void LoadCombobox(QComboBox* Combobox, const QString& Annee, bool WithAllOption);
    static void FreeCombobox(QComboBox* Combobox);
};

struct TCExamen {
    static void LoadComboboxExamen(QComboBox* Combobox, const QString& Annee);
};

struct TCNiveau {
    // IdSection -1 lists the levels of every section.
    static void LoadComboboxNiveau(QComboBox* Combobox, const QString& Annee, int IdSection, bool WithAllOption);
    static void LoadComboNiveauBySection(QComboBox* Combobox, const QString& Annee, int IdSection);
    static void FreeComboboxNiveau(QComboBox* Combobox);
};

struct TCDepartement {
    static void LoadCombobox(QComboBox* ComboBox, const QString& Annee, bool WithAllOption);
    static void FreeCombobox(QComboBox* ComboBox);
};

struct TCSerie {
    // Every series by number.
    static void LoadComboboxSerie(QComboBox* Combobox, const QString& Annee);
    // The series of the exam closing a level.
    static void LoadComboboxSerie(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau);
    // The series of an exam.
    static void LoadComboboxSerie(QComboBox* Combobox, const QString& Annee, int ID_Examen);
    // Every series by name, after "(Aucune)" when WithNoOption.
    static void LoadComboboxSerie(QComboBox* Combobox, const QString& Annee, bool WithNoOption);
    // A literal level code would otherwise pick the boolean form: pass a QString.
    static void LoadComboboxSerie(QComboBox* Combobox, const QString& Annee, const char* CodeNiveau) = delete;
    static void FreeComboboxSerie(QComboBox* Combobox);
};

struct TCSalle {
    static void LoadComboboxSalle(QComboBox* Combobox, const QString& Annee, bool WithAllOption);
};

struct TCClasse {
    static void LoadComboboxClasse(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                   bool WithAllOption);
    static void LoadComboboxClasse(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                   int IDSection, bool WithAllOption);
    static void LoadComboboxClasseByEnseignant(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                               const QString& MatEnseignant, bool WithAllOption);
    static void LoadComboboxClasseByProfTitutalire(QComboBox* Combobox, const QString& Annee,
                                                   const QString& CodeNiveau, const QString& MatProfTitulaire,
                                                   bool WithAllOption);
    static void LoadComboboxClasseByIdSalle(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                            int IdSalle, bool WithAllOption);
    static void LoadComboboxClasseByListeOrdreNiveauIdSection(QComboBox* Combobox, const QString& Annee,
                                                              const QString& OrdreDesNiveau, int IDSection,
                                                              bool WithAllOption);
    static void FreeComboboxClasse(QComboBox* Combobox);
};

struct TCFonctionPersonnel {
    static void LoadComboboxFonctionPersonnel(QComboBox* Combobox, bool WithAllOption, bool WithEmptyOption);
    static void FreeComboboxFonctionPersonnel(QComboBox* Combobox);
};

struct TCEnseignant {
    // Appends to what the list holds.
    static void LoadComboBox(QComboBox* ComboBox, bool WithAllOption);
};

struct TCFrais {
    // The fee loaders append to what the list holds.
    static void LoadComboBox(QComboBox* ComboBox, bool WithAllOption);
    static void LoadComboBoxByNiveau(QComboBox* ComboBox, const QString& CodeNiveau, const QString& Annee,
                                     const QString& MatriculeEleve, const QString& ConnectedUser, bool WithAllOption);
    static void LoadComboBoxByNiveauSansVersement(QComboBox* ComboBox, const QString& CodeNiveau, const QString& Annee,
                                                  const QString& MatriculeEleve, const QString& ConnectedUser);
    static void LoadComboBoxFraisNotInNiveau(QComboBox* ComboBox, const QString& CodeNiveau, const QString& Annee,
                                             bool WithAllOption);
    static void FreeCombobox(QComboBox* ComboBox);
};

} // namespace parlo::forms
