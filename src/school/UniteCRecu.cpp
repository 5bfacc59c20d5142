/*
 * Builds receipts from values already at hand, differing only in where the student comes from: a
 * lookup by matricule or an object handed over. The amounts are stored as given; the balance is
 * not recomputed from the others.
 */
#include "school/UniteCRecu.h"

namespace parlo {

// The lookup runs while the members are initialised, so building ten receipts this way means ten
// lookups, and an exception from it leaves no receipt built.
TCRecu::TCRecu(const QString& Numero, double Net_A_Payer, double Montant_Du_Versement, double Montant_Deja_Verse,
               double Solde, const QString& Utilisateur_Ayant_Fait_Versement, const QString& Matricule_Eleve,
               const QDate& Date_Versement, const QTime& Heure_Versement, const QString& Etat,
               const QString& Numero_Quitancier, double Reduction)
    : m_numero(Numero), m_netAPayer(Net_A_Payer), m_montantDuVersement(Montant_Du_Versement),
      m_montantDejaVerse(Montant_Deja_Verse), m_solde(Solde), m_utilisateur(Utilisateur_Ayant_Fait_Versement),
      m_eleve(TCEleve::findByMatricule(Matricule_Eleve)), m_dateVersement(Date_Versement),
      m_heureVersement(Heure_Versement), m_etat(Etat), m_numeroQuitancier(Numero_Quitancier), m_reduction(Reduction)
{
}

// Makes no lookup and takes ownership of Eleve; a null pointer is accepted, and GetEleve then
// returns null.
TCRecu::TCRecu(const QString& Numero, double Net_A_Payer, double Montant_Du_Versement, double Montant_Deja_Verse,
               double Solde, const QString& Utilisateur_Ayant_Fait_Versement, std::unique_ptr<TCEleve> Eleve,
               const QDate& Date_Versement, const QTime& Heure_Versement, const QString& Etat,
               const QString& Numero_Quitancier, double Reduction)
    : m_numero(Numero), m_netAPayer(Net_A_Payer), m_montantDuVersement(Montant_Du_Versement),
      m_montantDejaVerse(Montant_Deja_Verse), m_solde(Solde), m_utilisateur(Utilisateur_Ayant_Fait_Versement),
      m_eleve(std::move(Eleve)), m_dateVersement(Date_Versement), m_heureVersement(Heure_Versement), m_etat(Etat),
      m_numeroQuitancier(Numero_Quitancier), m_reduction(Reduction)
{
}

} // namespace parlo
