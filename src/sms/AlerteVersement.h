#pragma once
// Fee messages: receipts confirmed (campaign type 10), deadline reminders (type 11) and
// notices to insolvent students (type 12). The lists the fee screen shows, each read by
// one query, the amounts of the reminders read for every ticked student at once, and the
// filling of the campaign's mask.

#include "platform/translation.h"
#include "school/UniteCEleve.h"
#include "school/UniteCFrais.h"
#include "school/UniteCRecu.h"
#include "school/decimal.h"
#include "sms/GenerationSMS.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace parlo {

// The restrictions of the section → level → class lists; none for an "all" entry.
struct TClassFilter {
    std::optional<int> IdSection;
    std::optional<QString> CodeNiveau;
    std::optional<QString> CodeClasse;
};

// The compulsory fees (frais_niveau.optionnel '0') of the chosen class's level, else of
// the chosen level, else of the levels of the chosen section, else of every level; each
// once, by priority descending then label.
QList<std::shared_ptr<TCFrais>> GetFraisAlerte(const QString& Annee, const TClassFilter& Filtre);

// The valid receipts dated Debut to Fin (both included) of the students of the chosen
// section, level and class; by name, first name and receipt number, or ParNumero by
// receipt number, name and first name. Each receipt carries its student.
QList<std::shared_ptr<TCRecu>> GetRecusVersement(const QString& Annee, const TClassFilter& Filtre, const QDate& Debut,
                                                 const QDate& Fin, bool ParNumero);
// "dd/mm/yyyy, numéro, 12,345.00, matricule, NOM Prénom, Né(e) le dd/mm/yyyy à lieu, classe, téléphone".
QString RecuItemText(const TCRecu& Recu);

// A student who still owes on the chosen fees: his instalments in force of those fees
// (TotalAVerse) and the payments of his valid receipts on them (TotalVerse).
struct TEleveRappel {
    std::shared_ptr<TCEleve> Eleve;
    Decimal TotalAVerse;
    Decimal TotalVerse;
    Decimal Solde() const { return TotalAVerse - TotalVerse; }
};

// The students not excluded of the chosen section, level and class whose balance on the
// fees IdsFrais is above 0, by name, first name and matricule; none without a fee.
QList<TEleveRappel> GetElevesRappel(const QString& Annee, const TClassFilter& Filtre, const QList<int>& IdsFrais);
// "matricule, NOM Prénom, 12,345.00" (the balance).
QString EleveRappelItemText(const TEleveRappel& Eleve);

// The amounts of a reminder for one student and the chosen fees, all four over his own
// instalments in force of those fees (the instalments the student list totals): AVerser
// their standard amounts, Reduction what his own amounts take off them, DejaVerse the
// payments of his valid receipts on them, and Solde = AVerser - Reduction - DejaVerse,
// the balance the student list shows.
struct TMontantsRappel {
    Decimal AVerser;
    Decimal Reduction;
    Decimal DejaVerse;
    Decimal Solde;
};
// The amounts of every given student, read together (a few statements for a whole school,
// however many students); a student without any row gets zeros.
QHash<QString, TMontantsRappel> GetMontantsRappel(const QString& Annee, const QStringList& Matricules,
                                                  const QList<int>& IdsFrais);

// The mask of a fee message filled for a student: ${SECTION} and ${NIVEAU} are the
// section label and level name chosen on the screen, then the student's ${CLASSE},
// ${NOM_ELEVE}, ${MATRICULE_ELEVE}, ${D_NAIS}, ${L_NAIS}, then the amounts ("#,##0"). A
// reminder's ${MONTANT_A_PAYER} is the standard amount of the fees, before any reduction,
// and ${MONTANT_NET_A_PAYER} what the student was asked for: AVerser - Reduction.
// The amounts are written in the campaign's language Langue ("150 000", "150,000").
QString FillMaskRecu(const QString& Mask, const QString& Section, const QString& Niveau, const TCRecu& Recu,
                     platform::Language Langue = platform::Language::French);
// The amount placeholders of a reminder and their values ("#,##0").
QList<QPair<QString, QString>> MontantsRappelValues(const TMontantsRappel& Montants,
                                                    platform::Language Langue = platform::Language::French);
QString FillMaskRappel(const QString& Mask, const QString& Section, const QString& Niveau, const TCEleve& Eleve,
                       const TMontantsRappel& Montants, platform::Language Langue = platform::Language::French);

// The reminders (types 11 and 12) of the given students, in their order: their amounts
// read together, and the mask filled for each student who still owes. A student paid up
// since the list was read gets nothing (a reminder never states a remaining amount of 0
// or less); PaidUp, when given, receives how many were left out so. WithReduction, when
// given, receives the index among the reminders of the first student granted a reduction
// (-1 when none is), the one whose text shows best what the mask says of a reduction.
QList<TSmsRecipient> RecipientsRappel(const QString& Annee, const QList<std::shared_ptr<TCEleve>>& Eleves,
                                      const QList<int>& IdsFrais, const QString& Mask, const QString& Section,
                                      const QString& Niveau, int* PaidUp = nullptr, int* WithReduction = nullptr,
                                      platform::Language Langue = platform::Language::French);

} // namespace parlo
