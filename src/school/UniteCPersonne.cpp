/*
 * Stores the six texts exactly as given; none is checked, so an empty matricule is accepted.
 */
#include "school/UniteCPersonne.h"

namespace parlo {

TCPersonne::TCPersonne(const QString& Matricule, const QString& Nom, const QString& Prenom,
                       const QString& Nationalite, const QString& Telephone, const QString& Adresse)
    : m_matricule(Matricule), m_nom(Nom), m_prenom(Prenom), m_nationalite(Nationalite), m_telephone(Telephone),
      m_adresse(Adresse)
{
}

} // namespace parlo
