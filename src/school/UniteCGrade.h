/*
 * Holds one staff grade in memory: the constructors fill it and the setters change it, with no
 * database access and no check of the values.
 */
#pragma once
// Staff grades (table grade).

#include <QString>

namespace parlo {

class TCGrade {
public:
    TCGrade(const QString& Code, const QString& Intitule, int VolumeHoraireHebdomadaire);
    TCGrade(int Id, const QString& Code, const QString& Intitule, int VolumeHoraireHebdomadaire);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetCode() const { return m_code; }
    void SetCode(const QString& v) { m_code = v; }
    QString GetIntitule() const { return m_intitule; }
    void SetIntitule(const QString& v) { m_intitule = v; }
    // Weekly teaching hours.
    int GetVolumeHoraireHebdomadaire() const { return m_volumeHoraireHebdomadaire; }
    void SetVolumeHoraireHebdomadaire(int v) { m_volumeHoraireHebdomadaire = v; }

private:
    // Stays 0 when the grade is built without an id, until SetId gives it one.
    int m_id = 0;
    QString m_code;
    QString m_intitule;
    int m_volumeHoraireHebdomadaire = 0;
};

} // namespace parlo
