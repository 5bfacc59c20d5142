#pragma once
// Result messages: each student of one class gets his average for a sequence, a term or
// the year (campaign types 1, 2, 3), or his mark in one evaluation of a sequence (type 17),
// with his rank and the class statistics. The students are read by one query per class
// that also ranks them; the campaign's mask is filled and cleaned for each.

#include "data/translatedtext.h"
#include "platform/translation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace parlo {

class TSmsGroup;

// One student of the class with his average (or mark): rank = 1 + the number of averages
// of the class strictly greater, SameMoy = the number equal to his (his own included).
struct TMoyenneEleve {
    QString Matricule;
    QString NomEleve;  // trimmed "NOM Prénom"
    QString Telephone;
    QDate DateNaissance;
    QString LieuNaissance;
    QString NomNiveau;
    QString LibelleSection;
    double Moyenne = 0;
    int Rang = 0;
    int SameMoy = 0;
};

// The class statistics of the mask.
struct TStatClasse {
    double MoyenneClasse = -1;
    double MoyenneMax = -1;
    double MoyenneMin = -1;
    double EcartType = -1;
    int Effectif = 0;
};

// The period of an average campaign: kind 0 sequence, 1 term, 2 year, and its number (the
// campaign's info, an integer for types 1 and 2; -1 for the year). A type 1 or 2 campaign
// whose info is not an integer raises the conversion error.
struct TPeriodeMoyenne {
    int TypeSession = 2;
    int Numero = -1;
};
TPeriodeMoyenne PeriodeDeCampagne(int IdTypeSMS, const QString& Info);

// The students of class CodeClasse with an average for the period, not yet messaged in
// campaign SmsGroupId; by name, first name and matricule.
QList<TMoyenneEleve> GetElevesMoyenne(const QString& Annee, const QString& CodeClasse, const TPeriodeMoyenne& Periode,
                                      int SmsGroupId);
// The students of class CodeClasse with a mark in evaluation Evaluation of sequence
// Sequence, not yet messaged in campaign SmsGroupId; by name, first name and matricule.
QList<TMoyenneEleve> GetElevesEvaluation(const QString& Annee, const QString& CodeClasse, const QString& Sequence,
                                         const QString& Evaluation, int SmsGroupId);

// The evaluations defined for a class and a sequence, by title.
QStringList GetEvaluations(const QString& Annee, const QString& CodeClasse, const QString& Sequence);

// Statistics of the class for the period (GetStatSession), or of one evaluation
// (GetStatBulletinEvaluation).
TStatClasse StatSession(const QString& Annee, const QString& CodeClasse, const TPeriodeMoyenne& Periode);
TStatClasse StatEvaluation(const QString& CodeClasse, const QString& Evaluation, const QString& Sequence);

// The mask filled for a student, then cleaned: ${SECTION}, ${NIVEAU}, ${CLASSE} (CodeClasse),
// ${NOM_ELEVE}, ${MATRICULE_ELEVE}, ${D_NAIS}, ${L_NAIS}, ${MOYENNE_ELEVE}, ${RANG},
// ${MOYENNE_CLASSE}, ${MOYENNE_MAX}, ${MOYENNE_MIN}, ${ECART_TYPE}, then for an average
// campaign of type 1 ${SEQUENCE} and of type 2 ${TRIMESTRE} (the campaign's info; IdTypeSMS
// 0 for none), and ${EFFECTIF_CLASSE}.
// ${RANG} and the numbers are written in Langue, the campaign's language.
QString FillMaskMoyenne(const QString& Mask, const QString& CodeClasse, const TMoyenneEleve& Eleve,
                        const TStatClasse& Stat, int IdTypeSMS, const QString& Info,
                        platform::Language Langue = platform::Language::French);

namespace resultats {
inline constexpr TranslatedText kDejaEnvoye{"resultats", QT_TRANSLATE_NOOP("resultats", "Groupe/Type de message déjà envoyé à tous les élèves de cette classe.")};
inline constexpr TranslatedText kClasseRequise{"resultats", QT_TRANSLATE_NOOP("resultats", "Vous devez sélectionner une classe")};
} // namespace resultats

} // namespace parlo
