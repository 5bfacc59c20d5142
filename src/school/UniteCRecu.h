#pragma once
// A payment receipt (table recu), built from values the caller has read; the receipt
// looks up and owns its student.

#include "school/UniteCEleve.h"
#include "school/entitysupport.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace parlo {

class TCRecu {
public:
    // Loads the student of Matricule_Eleve (none when no single student row has it).
    TCRecu(const QString& Numero, double Net_A_Payer, double Montant_Du_Versement, double Montant_Deja_Verse,
           double Solde, const QString& Utilisateur_Ayant_Fait_Versement, const QString& Matricule_Eleve,
           const QDate& Date_Versement, const QTime& Heure_Versement, const QString& Etat,
           const QString& Numero_Quitancier, double Reduction);
    // The same with a student the caller has read already (a list of receipts read in one
    // query, student columns included).
    TCRecu(const QString& Numero, double Net_A_Payer, double Montant_Du_Versement, double Montant_Deja_Verse,
           double Solde, const QString& Utilisateur_Ayant_Fait_Versement, std::unique_ptr<TCEleve> Eleve,
           const QDate& Date_Versement, const QTime& Heure_Versement, const QString& Etat,
           const QString& Numero_Quitancier, double Reduction);

    QString GetNumero() const { return m_numero; }
    double GetNet_A_Payer() const { return m_netAPayer; }
    double GetMontant_Du_Versement() const { return m_montantDuVersement; }
    double GetMontant_Deja_Verse() const { return m_montantDejaVerse; }
    // Balance, shown by the receipt messages as the amount left to pay.
    double GetSolde() const { return m_solde; }
    QString GetUtilisateur_Ayant_Fait_Versement() const { return m_utilisateur; }
    // The receipt's student; none when it could not be read.
    TCEleve* GetEleve() const { return m_eleve.get(); }
    QDate GetDate_Versement() const { return m_dateVersement; }
    QTime GetHeure_Versement() const { return m_heureVersement; }
    QString GetEtat() const { return m_etat; }
    QString GetNumero_Quitancier() const { return m_numeroQuitancier; }
    double GetReduction() const { return m_reduction; }

private:
    QString m_numero;
    double m_netAPayer = 0;
    double m_montantDuVersement = 0;
    double m_montantDejaVerse = 0;
    double m_solde = 0;
    QString m_utilisateur;
    Owned<TCEleve> m_eleve;
    QDate m_dateVersement;
    QTime m_heureVersement;
    QString m_etat;
    QString m_numeroQuitancier;
    double m_reduction = 0;
};

} // namespace parlo
