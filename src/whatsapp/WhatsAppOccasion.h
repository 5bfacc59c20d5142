#pragma once
// The school occasions a WhatsApp template serves: the occasion of a template name, its
// occasion reference (what stops one occasion from reaching a number twice) and the
// ordered template parameters built from school data, written as a JSON array of strings.

#include "platform/translation.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace parlo {

class TCEleve;
class TCRecu;

// The template name in lower case (the catalogue ignores the letter case) without a
// trailing "_en" (names of 4 characters or more): the occasion it serves.
QString BaseTemplateName(const QString& TemplateName);
// The text escaped for the inside of a JSON string: backslash, quote and every control
// character.
QString JsonEscape(const QString& text);
// ["t1","t2",...] with each text escaped, no white space.
QString JsonStringArray(const QStringList& texts);

namespace whatsapp {
// The six occasions the composition serves.
inline const QString kParentMeeting = QStringLiteral("tovia_parent_meeting");
inline const QString kStudentAbsent = QStringLiteral("tovia_student_absent");
inline const QString kStudentLate = QStringLiteral("tovia_student_come_late");
inline const QString kStudentAverage = QStringLiteral("tovia_student_average");
inline const QString kFeesDeadline = QStringLiteral("school_fees_deadline");
inline const QString kFeesPayment = QStringLiteral("tovia_student_school_fees_payement");
bool IsSupportedOccasion(const QString& occasion);
// The language a template's parents read: English for a name ending in "_en", else French.
platform::Language TemplateLanguage(const QString& TemplateName);

// The period of an average: kind 0 Sequence, 1 Trimestre, 2 Annuel; number -1 for Annuel
// ("Sequence 2", "Trimestre 1", "Annee scolaire 2026/2027"; in English "Sequence 2",
// "Term 1", "School year 2026/2027").
QString PeriodLabel(int kind, int number, const QString& Annee,
                    platform::Language Langue = platform::Language::French);

// The occasion reference of a generation.
struct OccasionInputs {
    QDate Date;
    QString Heure;
    QStringList FraisIds; // the ticked fees' ids, list order
    int PeriodKind = 0;
    int PeriodNumber = -1;
    QString Annee;
};
QString OccasionRef(const QString& TemplateName, const OccasionInputs& inputs);
} // namespace whatsapp

// [name, class, date, Heure, Salle, school] / [name, date, school] / [name, class, date,
// school] for the meeting, absence and lateness; "[]" for any other occasion. The date is
// "dd/mm/yyyy", or "Monday 4 January 2027" for an English template.
QString BuildStudentEventParams(const QString& TemplateName, const QString& School, const QString& Heure,
                                const QDate& Date, const QString& Salle, const TCEleve& Eleve);
// [name, class, average, rank, period label, school]; the average and the class count come
// from the results of the period (two queries). Numbers and "Non classe" are written in
// Langue (in English "09.50", "Not ranked").
QString BuildAverageParams(const QString& School, const QString& Annee, const QString& PeriodLabel,
                           const TCEleve& Eleve, int Kind, int Number,
                           platform::Language Langue = platform::Language::French);
// The same from values already read.
QString AverageParams(const QString& School, const QString& PeriodLabel, const TCEleve& Eleve, double Moyenne,
                      int Rang, int Effectif, platform::Language Langue = platform::Language::French);
// [name, class, balance, fee labels, date, school]; amounts and date written in Langue
// ("150 000" and "dd/mm/yyyy"; "150,000" and "Monday 4 January 2027").
QString BuildFeesDeadlineParams(const QString& School, const QString& FraisLibelles, const TCEleve& Eleve,
                                double Solde, const QDate& Date,
                                platform::Language Langue = platform::Language::French);
// [name, class, amount paid, Libelle frais, receipt balance, school].
QString BuildFeesPaymentParams(const QString& School, const QString& LibelleFrais, const TCRecu& Recu,
                               platform::Language Langue = platform::Language::French);

} // namespace parlo
