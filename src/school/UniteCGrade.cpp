/*
 * Builds a grade either without an id, which then stays 0, or with the id given; neither
 * constructor checks its values.
 */
#include "school/UniteCGrade.h"

namespace parlo {

TCGrade::TCGrade(const QString& Code, const QString& Intitule, int VolumeHoraireHebdomadaire)
    : m_code(Code), m_intitule(Intitule), m_volumeHoraireHebdomadaire(VolumeHoraireHebdomadaire)
{
}

TCGrade::TCGrade(int Id, const QString& Code, const QString& Intitule, int VolumeHoraireHebdomadaire)
    : m_id(Id), m_code(Code), m_intitule(Intitule), m_volumeHoraireHebdomadaire(VolumeHoraireHebdomadaire)
{
}

} // namespace parlo
