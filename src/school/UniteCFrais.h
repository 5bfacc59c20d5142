#pragma once
// Fees (table frais) and the fee lists that depend on a level, a student and the
// logged-in user; the three totals of a student's fees (due, reduced, already paid).

#include "school/decimal.h"
#include "school/entitysupport.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace parlo {

class TCFrais;
using TCFraisList = std::vector<std::shared_ptr<TCFrais>>;

class TCFrais {
public:
    TCFrais(int Id, const QString& Libelle, double Montant, int Priorite);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetLibelle() const { return m_libelle; }
    void SetLibelle(const QString& v) { m_libelle = v; }
    // Standard amount.
    double GetMontant() const { return m_montant; }
    void SetMontant(double v) { m_montant = v; }
    int GetPriorite() const { return m_priorite; }
    void SetPriorite(int v) { m_priorite = v; }

    // Two fees are equal when they have the same id; nothing else equals a fee.
    bool Equals(const TCFrais* Other) const { return Other && Other->m_id == m_id; }

    // Entries of the fee loaders (which append to the list they fill). The entry standing
    // for every fee has id -1, amount 0 and priority -1.
    // Every fee by label, after "Tout" when WithAllOption.
    static ComboItems<TCFrais> LoadComboBoxItems(bool WithAllOption);
    // The fees in force for a level; with a user, only those granted to him; with a
    // student, only those of which he has an instalment in force.
    static ComboItems<TCFrais> LoadComboBoxByNiveauItems(const QString& CodeNiveau, const QString& Annee,
                                                         const QString& MatriculeEleve, const QString& ConnectedUser,
                                                         bool WithAllOption);
    // As above with the student's conditions always applied, without the fees a valid
    // receipt of the student already covers.
    static ComboItems<TCFrais> LoadComboBoxByNiveauSansVersementItems(const QString& CodeNiveau, const QString& Annee,
                                                                      const QString& MatriculeEleve,
                                                                      const QString& ConnectedUser);
    // The fees not in force for a level, by priority and label, after an entry with an
    // empty label when WithAllOption.
    static ComboItems<TCFrais> LoadComboBoxFraisNotInNiveauItems(const QString& CodeNiveau, const QString& Annee,
                                                                 bool WithAllOption);

    // Every fee; no list on a database error.
    static std::optional<TCFraisList> FindAll(const QString& Annee);
    // The fees the student has an instalment in force for and the user may handle, each
    // once; no list on a database error.
    static std::optional<TCFraisList> GetFraisToPay(const QString& LoginUtilisateur, const QString& MatriculeEleve);
    // The fees granted to the user, or every fee when no grant is recorded at all; no list
    // on a database error.
    static std::optional<TCFraisList> FindFraisUtilisateur(const QString& LoginUtilisateur, const QString& Annee);

    static bool IsInList(const TCFraisList& ListeFrais, const TCFrais& Frais);
    // "3, 7, 12"; empty for an empty list.
    static QString ListeFraisToListeStringId(const TCFraisList& ListeFrais);
    static QList<int> ListeFraisToListeIntegerId(const TCFraisList& ListeFrais);
    // Whether a valid receipt, of any student, covers the fee in force for some level.
    static bool PaymentAlreadyRegistered(int Id_Frais, const QString& Annee);

private:
    int m_id = 0;
    QString m_libelle;
    double m_montant = 0;
    int m_priorite = 0;
};

// Totals of a student's fees, limited to the fee ids of ListeIdFrais (decimal ids joined by
// commas, as "3, 7") unless it is empty. Errors are raised as
// "Une erreur est survenue :\r\n" followed by their text.
// The fees in force for the level of the student's class.
double GetTotalAVerser(const QString& Matricule, const QString& ListeIdFrais);
// Standard instalment amounts minus the student's own amounts, over his instalments in force.
double GetTotalReduction(const QString& Matricule, const QString& ListeIdFrais);
// The payment lines of the student's valid receipts.
double GetTotalDejaVerse(const QString& Matricule, const QString& ListeIdFrais);
// The same totals exactly as stored, for callers that combine them.
Decimal GetTotalAVerserDecimal(const QString& Matricule, const QString& ListeIdFrais);
Decimal GetTotalReductionDecimal(const QString& Matricule, const QString& ListeIdFrais);
Decimal GetTotalDejaVerseDecimal(const QString& Matricule, const QString& ListeIdFrais);

} // namespace parlo
