#pragma once
// Free-text messages: the students and contacts the free-text screens list, the text of
// each item, and the filling of a campaign's mask for a student or a contact.

#include "school/UniteCEleve.h"
#include "sms/CContact.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace parlo {

// The students not excluded, by name, first name (and matricule), restricted to a section
// id, a level code and a class code when given, and to the students in good standing
// when EnRegleUniquement. Each carries matricule, name, first name, phone, class code,
// date and place of birth, sex and unique id.
QList<std::shared_ptr<TCEleve>> GetElevesMessageLibre(const QString& Annee, std::optional<int> IdSection,
                                                      const std::optional<QString>& CodeNiveau,
                                                      const std::optional<QString>& CodeClasse,
                                                      bool EnRegleUniquement);

// "%-7s - %-60s" of the matricule and of name, a blank and first name.
QString EleveItemText(const TCEleve& Eleve);

// The mask of the free-text types filled for a student, in this order: ${SECTION} and
// ${NIVEAU} (the codes chosen on the screen), ${CLASSE}, ${NOM_ELEVE}, ${MATRICULE_ELEVE},
// ${D_NAIS} ("dd/mm/yyyy"), ${L_NAIS}.
QString FillMaskEleve(const QString& Mask, const QString& CodeSection, const QString& CodeNiveau,
                      const TCEleve& Eleve);

// The text a free-text campaign sends to a student. Type 100: a mask without placeholder
// is sent unchanged; a mask with placeholders is filled as for type 13 (the campaign's own
// mask, the one the user wrote, not the type's default mask). Type 13: filled.
QString MessageLibreEleve(int IdTypeSMS, const QString& Mask, const QString& CodeSection,
                          const QString& CodeNiveau, const TCEleve& Eleve);

// The contacts whose name contains NameFilter (trimmed; LIKE with the database's rules for
// letter case), restricted to the members of a group when given, by name descending.
QList<std::shared_ptr<TCContact>> GetContactsMessageLibre(const QString& Annee, std::optional<int> IdGroup,
                                                          const QString& NameFilter);

// The mask filled for a contact: ${NOM_CONTACT} = the contact's name.
QString FillMaskContact(const QString& Mask, const TCContact& Contact);

} // namespace parlo
