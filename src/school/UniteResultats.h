#pragma once
// Results of a class for a session (a sequence, a term or the school year): class sizes,
// class mean, statistics, a student's rank, and the statistics of one evaluation. The
// averages come from moyenne_seq, moyenne_trim, moyenne_an and moyennes_evaluation; an
// average below 0 marks a student without a computed average and is left out of every
// statistic.
//
// A session is given either as a code ("S" + sequence number, "T" + term number, "AN")
// or as a kind (0 sequence, 1 term, 2 year) with a number; numbers are single digits.

#include <QString>

namespace parlo {

// "S2", "T1", "AN"; empty for an unknown kind.
QString SessionCode(int TypeSession, int NumeroSession);

// Students of the class (enrolled ones only, and only those in good standing when
// EnRegleSeulement) with an average of 0 or more for the session; NbGarcons and NbFilles
// split them by sex. An unknown code raises "Erreur lors du calcul du nombre de moyennes.".
int GetEffectifClasseParSexe(const QString& CodeClasse, const QString& CodeSession, int& NbGarcons,
                             bool EnRegleSeulement, int& NbFilles);
// True when no enrolled student of the class has an average for the session.
bool MoyennesNonCalculees(const QString& Annee, const QString& CodeClasse, const QString& CodeSession);
// The class mean over every student of the class with an average of 0 or more; -1 when no
// average is computed.
double GetMoyenneDeLaClasse(const QString& Annee, const QString& CodeClasse, int TypeSession, int NumeroSession);
// Highest and lowest average, population standard deviation, class mean, number of
// averages at or above 10 (NbMoy) and class size (EffectifMoyennes); without computed
// averages the reals and NbMoy are -1 and EffectifMoyennes is 0.
void GetStatSession(const QString& Annee, const QString& CodeClasse, int TypeSession, int NumeroSession,
                    double& MoyenneMin, double& MoyenneMax, double& EcartType, double& MoyenneClasse, int& NbMoy,
                    int& EffectifMoyennes);
// A student's average, whether he is ranked, his rank (1 + the number of better averages
// in the class) and the number of averages equal to his (himself included). A student
// without an average row for the session gets an error dialog and an exception.
void GetMoyenneRang(const QString& Annee, int TypeSession, int NumeroSession, const QString& Matricule,
                    const QString& CodeClasse, double& MoyenneEleve, bool& EstClasse, int& RangEleve, int& SameMoy);
// Statistics of one evaluation of one sequence for a class; values without rows read as 0.
void GetStatBulletinEvaluation(const QString& CodeClasse, const QString& IntituleEvaluation,
                               const QString& NumeroSequence, double& MoyenneMax, double& MoyenneMin,
                               double& MoyenneClasse, double& EcartType, int& NbMoy, int& EffectifMoyennes);

} // namespace parlo
