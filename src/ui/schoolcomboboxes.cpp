/*
 * Fills and empties the combo boxes of the school screens, one group of functions per entity
 * class. Each loader first refuses a null box, then has the entity class of the same name in the
 * parlo namespace compute the entries, and hands them to fillCombo with two choices: replace or
 * append, and select the first entry or none. The entries are computed before the box is touched,
 * so an exception raised there leaves its old content in place. The free functions go through
 * release, which accepts a null box where the loaders throw. No state is kept here between calls:
 * the box holds the entries and shares ownership of their objects.
 */
#include "ui/schoolcomboboxes.h"

#include "ui/formutils.h"
#include "data/errors.h"
#include "school/UniteCClasse.h"
#include "school/UniteCDepartement.h"
#include "school/UniteCEnseignant.h"
#include "school/UniteCExamen.h"
#include "school/UniteCFonctionPersonnel.h"
#include "school/UniteCFrais.h"
#include "school/UniteCLangue.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSalle.h"
#include "school/UniteCSection.h"
#include "school/UniteCSerie.h"
#include "school/schoolquery.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace parlo::forms {

namespace {

// Append keeps the entries already in the box, so loading 3 entries twice gives 6. Replace gives 3
// however often it runs.
enum class Fill { Replace, Append };
// None leaves index -1, for which SelectedComboObject returns null until an entry is picked. First
// gives index 0, or -1 when the box is empty.
enum class Selection { None, First };

// Refuses a missing list before anything else is checked.
void requireCombo(const QComboBox* combo, const QString& message = school::msg::ComposantNull)
{
    if (!combo)
        throw ParloError(message);
}

// T is deduced from the entries and becomes the type stored in each item, so SelectedComboObject
// must be asked for that same T to get the object back. The combo must not be null; the loaders
// check it with requireCombo beforehand.
template <class T>
void fillCombo(QComboBox* combo, const ComboItems<T>& items, Fill fill, Selection selection)
{
    // Must come before the clearing: emptying, adding and selecting can each change the current
    // index, and a handler would otherwise run on a half-filled list. The destructor puts back the
    // previous blocking state, also when an exception leaves the function.
    const QSignalBlocker blocker(combo);
    if (fill == Fill::Replace)
        FreeComboBoxObjects(combo);
    // The item takes its own shared pointer to the object, so the object outlives the temporary
    // list of entries the loader passed in.
    for (const ComboItem<T>& item : items)
        AddComboItem(combo, item.Text, item.Object);
    // Set explicitly in both cases, because Qt may select the first entry added to an empty box by
    // itself. The index counts from the top of the whole box: with 2 old entries and 3 appended,
    // First selects the first old entry, not the first new one.
    combo->setCurrentIndex(selection == Selection::First && combo->count() > 0 ? 0 : -1);
}

void release(QComboBox* combo)
{
    // Both this blocker and FreeComboBoxObjects accept a null pointer, so releasing a null box
    // does nothing.
    const QSignalBlocker blocker(combo);
    FreeComboBoxObjects(combo);
}

} // namespace

void TCLangue::LoadComboboxLangue(QComboBox* Combobox, const QString& Annee)
{
    // Stands before the fill because the entries are computed as an argument of fillCombo: a null
    // box is refused before that work is done.
    requireCombo(Combobox);
    // The parlo:: qualifier is required: inside parlo::forms the bare name means the struct of
    // loaders, which has no function returning entries.
    fillCombo(Combobox, parlo::TCLangue::LoadComboboxLangueItems(Annee), Fill::Replace, Selection::None);
}

// A shared pointer taken earlier from the box keeps its object alive after this call; only the
// box's own share is dropped.
void TCLangue::FreeComboboxLangue(QComboBox* Combobox) { release(Combobox); }

void TCSection::LoadCombobox(QComboBox* Combobox, const QString& Annee, bool WithAllOption)
{
    // Sections have their own message for a null box; the other loaders use the default one.
    requireCombo(Combobox, school::msg::ComposantNullSection);
    fillCombo(Combobox, parlo::TCSection::LoadComboboxItems(Annee, WithAllOption), Fill::Replace, Selection::None);
}

void TCSection::FreeCombobox(QComboBox* Combobox) { release(Combobox); }

void TCExamen::LoadComboboxExamen(QComboBox* Combobox, const QString& Annee)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCExamen::LoadComboboxExamenItems(Annee), Fill::Replace, Selection::None);
}

void TCNiveau::LoadComboboxNiveau(QComboBox* Combobox, const QString& Annee, int IdSection, bool WithAllOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCNiveau::LoadComboboxNiveauItems(Annee, IdSection, WithAllOption), Fill::Replace,
              Selection::First);
}

void TCNiveau::LoadComboNiveauBySection(QComboBox* Combobox, const QString& Annee, int IdSection)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCNiveau::LoadComboNiveauBySectionItems(Annee, IdSection), Fill::Replace,
              Selection::First);
}

void TCNiveau::FreeComboboxNiveau(QComboBox* Combobox) { release(Combobox); }

void TCDepartement::LoadCombobox(QComboBox* ComboBox, const QString& Annee, bool WithAllOption)
{
    requireCombo(ComboBox);
    fillCombo(ComboBox, parlo::TCDepartement::LoadComboboxItems(Annee, WithAllOption), Fill::Replace,
              Selection::First);
}

void TCDepartement::FreeCombobox(QComboBox* ComboBox) { release(ComboBox); }

void TCSerie::LoadComboboxSerie(QComboBox* Combobox, const QString& Annee)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCSerie::LoadComboboxSerieItems(Annee), Fill::Replace, Selection::None);
}

// The type of the third argument picks the overload, and with it the entity function: a QString
// goes here, the int 3 to the exam form, and true to the form with the "no series" option.
// Changing an argument's type at a call site can therefore change which series are listed.
void TCSerie::LoadComboboxSerie(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCSerie::LoadComboboxSerieByNiveauItems(Annee, CodeNiveau), Fill::Replace,
              Selection::None);
}

void TCSerie::LoadComboboxSerie(QComboBox* Combobox, const QString& Annee, int ID_Examen)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCSerie::LoadComboboxSerieByExamenItems(Annee, ID_Examen), Fill::Replace,
              Selection::None);
}

void TCSerie::LoadComboboxSerie(QComboBox* Combobox, const QString& Annee, bool WithNoOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCSerie::LoadComboboxSerieWithNoOptionItems(Annee, WithNoOption), Fill::Replace,
              Selection::None);
}

void TCSerie::FreeComboboxSerie(QComboBox* Combobox) { release(Combobox); }

void TCSalle::LoadComboboxSalle(QComboBox* Combobox, const QString& Annee, bool WithAllOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCSalle::LoadComboboxSalleItems(Annee, WithAllOption), Fill::Replace,
              Selection::First);
}

// The fourth argument is a bool: a section id passed here without WithAllOption would convert
// silently, 5 becoming true, and the section would not filter anything. Pass both to reach the
// overload below.
void TCClasse::LoadComboboxClasse(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                  bool WithAllOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCClasse::LoadComboboxClasseItems(Annee, CodeNiveau, WithAllOption), Fill::Replace,
              Selection::First);
}

void TCClasse::LoadComboboxClasse(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau, int IDSection,
                                  bool WithAllOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox, parlo::TCClasse::LoadComboboxClasseItems(Annee, CodeNiveau, IDSection, WithAllOption),
              Fill::Replace, Selection::First);
}

void TCClasse::LoadComboboxClasseByEnseignant(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                              const QString& MatEnseignant, bool WithAllOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox,
              parlo::TCClasse::LoadComboboxClasseByEnseignantItems(Annee, CodeNiveau, MatEnseignant, WithAllOption),
              Fill::Replace, Selection::First);
}

void TCClasse::LoadComboboxClasseByProfTitutalire(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                                  const QString& MatProfTitulaire, bool WithAllOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox,
              parlo::TCClasse::LoadComboboxClasseByProfTitutalireItems(Annee, CodeNiveau, MatProfTitulaire,
                                                                       WithAllOption),
              Fill::Replace, Selection::First);
}

void TCClasse::LoadComboboxClasseByIdSalle(QComboBox* Combobox, const QString& Annee, const QString& CodeNiveau,
                                           int IdSalle, bool WithAllOption)
{
    requireCombo(Combobox);
    // When the computed list is empty the index is -1 despite Selection::First, so code reading
    // the selected class afterwards must accept a null object.
    fillCombo(Combobox, parlo::TCClasse::LoadComboboxClasseByIdSalleItems(Annee, CodeNiveau, IdSalle, WithAllOption),
              Fill::Replace, Selection::First);
}

void TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSection(QComboBox* Combobox, const QString& Annee,
                                                             const QString& OrdreDesNiveau, int IDSection,
                                                             bool WithAllOption)
{
    requireCombo(Combobox);
    fillCombo(Combobox,
              parlo::TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(Annee, OrdreDesNiveau, IDSection,
                                                                                  WithAllOption),
              Fill::Replace, Selection::First);
}

void TCClasse::FreeComboboxClasse(QComboBox* Combobox) { release(Combobox); }

// The loaders below have no argument checks of their own; a missing list is still refused
// rather than dereferenced.
void TCFonctionPersonnel::LoadComboboxFonctionPersonnel(QComboBox* Combobox, bool WithAllOption, bool WithEmptyOption)
{
    requireCombo(Combobox);
    // Nothing is selected even when one of the two options is requested; the caller sets the index
    // if it wants a default.
    fillCombo(Combobox, parlo::TCFonctionPersonnel::LoadComboboxFonctionPersonnelItems(WithAllOption, WithEmptyOption),
              Fill::Replace, Selection::None);
}

void TCFonctionPersonnel::FreeComboboxFonctionPersonnel(QComboBox* Combobox) { release(Combobox); }

void TCEnseignant::LoadComboBox(QComboBox* ComboBox, bool WithAllOption)
{
    requireCombo(ComboBox);
    // A reload needs the box emptied by the caller first, or the previous teachers stay above the
    // new ones.
    fillCombo(ComboBox, parlo::TCEnseignant::LoadComboBoxItems(WithAllOption), Fill::Append, Selection::First);
}

void TCFrais::LoadComboBox(QComboBox* ComboBox, bool WithAllOption)
{
    requireCombo(ComboBox);
    fillCombo(ComboBox, parlo::TCFrais::LoadComboBoxItems(WithAllOption), Fill::Append, Selection::First);
}

// As the fee loaders append, changing the level, year or pupil means calling FreeCombobox before
// this, otherwise fees of the former choice remain listed and the first of them is selected.
void TCFrais::LoadComboBoxByNiveau(QComboBox* ComboBox, const QString& CodeNiveau, const QString& Annee,
                                   const QString& MatriculeEleve, const QString& ConnectedUser, bool WithAllOption)
{
    requireCombo(ComboBox);
    fillCombo(ComboBox,
              parlo::TCFrais::LoadComboBoxByNiveauItems(CodeNiveau, Annee, MatriculeEleve, ConnectedUser, WithAllOption),
              Fill::Append, Selection::First);
}

void TCFrais::LoadComboBoxByNiveauSansVersement(QComboBox* ComboBox, const QString& CodeNiveau, const QString& Annee,
                                                const QString& MatriculeEleve, const QString& ConnectedUser)
{
    requireCombo(ComboBox);
    fillCombo(ComboBox,
              parlo::TCFrais::LoadComboBoxByNiveauSansVersementItems(CodeNiveau, Annee, MatriculeEleve, ConnectedUser),
              Fill::Append, Selection::First);
}

void TCFrais::LoadComboBoxFraisNotInNiveau(QComboBox* ComboBox, const QString& CodeNiveau, const QString& Annee,
                                           bool WithAllOption)
{
    requireCombo(ComboBox);
    fillCombo(ComboBox, parlo::TCFrais::LoadComboBoxFraisNotInNiveauItems(CodeNiveau, Annee, WithAllOption),
              Fill::Append, Selection::First);
}

// Empties the box between two fee loads, without emitting the box's change signals.
void TCFrais::FreeCombobox(QComboBox* ComboBox) { release(ComboBox); }

} // namespace parlo::forms
