#pragma once
// What the WhatsApp composition lists: the students of the filters, the same with their
// balance over chosen fees, the valid receipts of a day, the fees of a level, and the
// school's name. Each list is one query with bound values.

#include "school/UniteCEleve.h"
#include "school/UniteCFrais.h"
#include "school/UniteCRecu.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace parlo {

// Section 0 and empty codes stand for "all".
struct TWhatsAppRecipientFiltre {
    int IdSection = 0;
    QString CodeNiveau;
    QString CodeClasse;
};

// A student and his balance over the ticked fees.
struct TFraisEleveChoice {
    std::shared_ptr<TCEleve> CEleve;
    double Solde = 0;
};

enum class TStatutReglement { Tous = 0, EnRegle = 1, PasEnRegle = 2 };

// Students not excluded, by name.
QList<std::shared_ptr<TCEleve>> LoadWhatsAppStudents(const QString& Annee, const TWhatsAppRecipientFiltre& Filtre);
// The same with their balance over the fees FraisIds, filtered by settlement state.
QList<TFraisEleveChoice> LoadWhatsAppStudentsWithBalance(const QString& Annee, const TWhatsAppRecipientFiltre& Filtre,
                                                         const QList<int>& FraisIds, TStatutReglement Statut);
// Valid receipts of the day whose student can be read, by student name.
QList<std::shared_ptr<TCRecu>> LoadWhatsAppReceipts(const QString& Annee, const TWhatsAppRecipientFiltre& Filtre,
                                                    const QDate& Date);
// Compulsory fees of a level (CodeNiveau), else of a section's levels, else of every
// level; by priority descending then label.
QList<std::shared_ptr<TCFrais>> LoadWhatsAppFrais(const QString& Annee, int IdSection, const QString& CodeNiveau);
// nom_fr of the first establishment row; empty when there is none.
QString LoadSchoolName(const QString& Annee);
// "%-7s - %-60s" of the matricule and the name.
QString StudentItemText(const TCEleve& Eleve);

} // namespace parlo
