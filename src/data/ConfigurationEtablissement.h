#pragma once
// The establishment's identity: the row of table configuration in a school-year
// database, its checks and its update.

#include <QImage>
#include <QString>

namespace parlo {

struct TConfigurationEtablissement {
    int Id = 0;
    QString NomFr;
    QString NomEn;
    QString DeviseFr;
    QString DeviseEn;
    QString CiviliteResponsable;
    QString CodeEtablissement;
    QString CodeCentre;
    QString NomResponsable;
    QString PrefixeQualiteResponsable;
    QString QualiteResponsable;
    QImage SignatureResponsable; // null when none is stored
    QString BoitePostale;
    QString Telephone;
    QString Fax;
    QString Adresse;
    QString Localisation;
    QString Ville;
    QString PrefixeRegion;
    QString Region;
    QString RegionEn;
    QString PrefixeDepartement;
    QString Departement;
    QString DepartementEn;
    QString PrefixeArrondissement;
    QString Arrondissement;
    QImage Logo; // null when none is stored
    int AgeMin = 8;
    int AgeMax = 30;
};

// The first row of configuration; a default (empty) identity when the table is empty.
TConfigurationEtablissement LoadConfigurationEtablissement(const QString& Annee);

// Writes the editable columns (every one except id, nom_fr and the arrondissement) to
// every row of configuration, in one transaction of the year connection; an empty table
// receives one row (with nom_fr) so that nothing typed is lost. The establishment
// parameters that carry the same texts (English name, mottos, post-office box, telephone,
// town) are updated in the same transaction. Raises on error, after rolling back.
void SaveConfigurationEtablissement(const QString& Annee, const TConfigurationEtablissement& c);

// A school-year code "YYYY/YYYY" whose second year follows the first.
bool CheckSession(const QString& session);

// The texts of the form as typed, checked before saving.
struct TSaisieEtablissement {
    QString DeviseFr;
    QString DeviseEn;
    QString Localisation;
    QString Telephone;
    QString Adresse;
    QString Session;
    QString Ville;
    QString AgeMin;
    QString AgeMax;
};

// The refusal messages in their fixed order, joined with "\r\n"; empty when all is valid.
QString ValidateSaisieEtablissement(const TSaisieEtablissement& s);

} // namespace parlo
