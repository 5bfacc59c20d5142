/*
 * Turns a school event into the texts a WhatsApp template message carries: a reference naming the
 * occasion, and a JSON array of strings filling the template's parameters. Template names are
 * reduced by BaseTemplateName before an occasion is chosen, while an "_en" suffix selects English
 * dates, amounts and labels. The parameter builders put their values in a fixed order and hand
 * them to JsonStringArray, which takes its escaping from whatsapp::JsonString. Nothing is kept
 * between calls, and BuildAverageParams alone looks up its figures by school year; the other
 * builders work from their arguments.
 */
#include "whatsapp/WhatsAppOccasion.h"

#include "data/formats.h"
#include "data/sharedroutines.h"
#include "school/UniteCEleve.h"
#include "school/UniteCRecu.h"
#include "school/UniteResultats.h"
#include "sms/UnitSMSUtil.h"
#include "whatsapp/WhatsAppMessage.h"

namespace parlo {

namespace {

QString studentName(const TCEleve& e) { return e.GetNom() + QLatin1Char(' ') + e.GetPrenom(); }
QString dateText(const QDate& d) { return fmt::FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime(d, QTime(0, 0))); }

// The parents' texts of an English template: long dates, amounts with "," between thousands.
QString dateText(const QDate& d, platform::Language Langue)
{
    return Langue == platform::Language::English ? LongDate(d, Langue) : dateText(d);
}
QString amount(double v, platform::Language Langue) { return TSMSUtil::FormatMontant(v, Langue); }

} // namespace

// Lower-cases the name and drops one trailing "_en", so "Abc_EN" and "abc" both give "abc". The
// result serves for comparison; OccasionRef keeps the name as it was given.
QString BaseTemplateName(const QString& TemplateName)
{
    // Template names are compared as the catalogue compares them, whatever the letter case.
    const QString name = TemplateName.toLower();
    // The minimum of four characters keeps a name that is just "_en" from becoming empty.
    if (name.size() >= 4 && name.endsWith(QLatin1String("_en")))
        return name.left(name.size() - 3);
    return name;
}

// Gives the escaped text without its quotes: JsonString returns it quoted, so exactly one
// character is cut at each end. The caller must add the quotes back, as JsonStringArray does.
QString JsonEscape(const QString& text)
{
    const QString quoted = whatsapp::JsonString(text);
    return quoted.mid(1, quoted.size() - 2);
}

QString JsonStringArray(const QStringList& texts)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QLatin1Char('"') + JsonEscape(texts[i]) + QLatin1Char('"');
    }
    return out + QLatin1Char(']');
}

namespace whatsapp {

// Compares exactly, without lowering the case or removing a suffix, so it expects a name already
// reduced by BaseTemplateName.
bool IsSupportedOccasion(const QString& occasion)
{
    return occasion == kParentMeeting || occasion == kStudentAbsent || occasion == kStudentLate
        || occasion == kStudentAverage || occasion == kFeesDeadline || occasion == kFeesPayment;
}

platform::Language TemplateLanguage(const QString& TemplateName)
{
    // The two names differ only when BaseTemplateName removed an "_en" suffix; lowering both sides
    // keeps capitals alone from counting as English.
    return BaseTemplateName(TemplateName) != TemplateName.toLower() ? platform::Language::English
                                                                     : platform::Language::French;
}

// Kind 0 is a sequence, 1 a term, and any other value the whole year, where number is ignored.
// OccasionRef reads PeriodKind by the same codes.
QString PeriodLabel(int kind, int number, const QString& Annee, platform::Language Langue)
{
    if (Langue == platform::Language::English) {
        switch (kind) {
        case 0: return QStringLiteral("Sequence ") + QString::number(number);
        case 1: return QStringLiteral("Term ") + QString::number(number);
        default: return QStringLiteral("School year ") + Annee;
        }
    }
    switch (kind) {
    case 0: return QStringLiteral("Sequence ") + QString::number(number);
    case 1: return QStringLiteral("Trimestre ") + QString::number(number);
    default: return QStringLiteral("Annee scolaire ") + Annee;
    }
}

// Builds the key that, with the recipient's number, tells whether a message is already stored. It
// starts with TemplateName unreduced, so the French and English forms of one occasion get
// different references. Any change of format makes messages already stored look new.
QString OccasionRef(const QString& TemplateName, const OccasionInputs& in)
{
    const QString occasion = BaseTemplateName(TemplateName);
    const QString d = in.Date.toString(QStringLiteral("yyyyMMdd"));
    // The time separates two meetings on one day: "abc", 7 March 2025 and " 10:30 " give
    // "abc-20250307-10:30". Trimming keeps stray spaces from making a new reference.
    if (occasion == kParentMeeting)
        return TemplateName + QLatin1Char('-') + d + QLatin1Char('-') + in.Heure.trimmed();
    // The ids are joined in the order received, so the same fees listed in another order give
    // another reference.
    if (occasion == kFeesDeadline)
        return TemplateName + QLatin1Char('-') + d + QStringLiteral("-FRAIS-") + in.FraisIds.join(QLatin1Char('_'));
    if (occasion == kStudentAverage) {
        switch (in.PeriodKind) {
        case 0: return TemplateName + QStringLiteral("-SEQ-") + QString::number(in.PeriodNumber);
        case 1: return TemplateName + QStringLiteral("-TRI-") + QString::number(in.PeriodNumber);
        // Works on a copy because replace changes the string in place and the inputs are const;
        // "2024/2025" ends the reference as "2024_2025".
        default: return TemplateName + QStringLiteral("-ANNUEL-") + QString(in.Annee).replace(QLatin1Char('/'), QLatin1Char('_'));
        }
    }
    return TemplateName + QLatin1Char('-') + d;
}

} // namespace whatsapp

// Values are positional, so their order and number must match the template. Heure and Salle serve
// the parent meeting only, and a name that is none of these three occasions gives an empty array.
QString BuildStudentEventParams(const QString& TemplateName, const QString& School, const QString& Heure,
                                const QDate& Date, const QString& Salle, const TCEleve& Eleve)
{
    const QString occasion = BaseTemplateName(TemplateName);
    const QString date = dateText(Date, whatsapp::TemplateLanguage(TemplateName));
    if (occasion == whatsapp::kParentMeeting)
        return JsonStringArray({studentName(Eleve), Eleve.GetClasse(), date, Heure.trimmed(), Salle.trimmed(), School});
    if (occasion == whatsapp::kStudentAbsent)
        return JsonStringArray({studentName(Eleve), date, School});
    if (occasion == whatsapp::kStudentLate)
        return JsonStringArray({studentName(Eleve), Eleve.GetClasse(), date, School});
    return QStringLiteral("[]");
}

QString AverageParams(const QString& School, const QString& PeriodLabel, const TCEleve& Eleve, double Moyenne,
                      int Rang, int Effectif, platform::Language Langue)
{
    const bool english = Langue == platform::Language::English;
    // A negative average marks a student without a rank, and Rang and Effectif are then ignored;
    // otherwise rank 3 of 42 reads "3/42".
    const QString rank = Moyenne < 0 ? (english ? QStringLiteral("Not ranked") : QStringLiteral("Non classe"))
                                     : QString::number(Rang) + QLatin1Char('/') + QString::number(Effectif);
    return JsonStringArray({studentName(Eleve), Eleve.GetClasse(),
                            english ? TSMSUtil::FormatNombre(Moyenne, Langue)
                                    : fmt::FormatFloat(QStringLiteral("00.00"), Moyenne),
                            rank, PeriodLabel, School});
}

QString BuildAverageParams(const QString& School, const QString& Annee, const QString& PeriodLabel,
                           const TCEleve& Eleve, int Kind, int Number, platform::Language Langue)
{
    double moyenne = 0;
    bool classe = false;
    int rang = 0;
    int same = 0;
    // Of the results of these two calls, the message uses the average and rank from the first and
    // the class size from the second; the others are there to satisfy the signatures.
    GetMoyenneRang(Annee, Kind, Number, Eleve.GetMatricule(), Eleve.GetClasse(), moyenne, classe, rang, same);
    double min = 0, max = 0, ecart = 0, moyenneClasse = 0;
    int nbMoy = 0, effectif = 0;
    GetStatSession(Annee, Eleve.GetClasse(), Kind, Number, min, max, ecart, moyenneClasse, nbMoy, effectif);
    return AverageParams(School, PeriodLabel, Eleve, moyenne, rang, effectif, Langue);
}

QString BuildFeesDeadlineParams(const QString& School, const QString& FraisLibelles, const TCEleve& Eleve,
                                double Solde, const QDate& Date, platform::Language Langue)
{
    return JsonStringArray({studentName(Eleve), Eleve.GetClasse(), amount(Solde, Langue), FraisLibelles,
                            dateText(Date, Langue), School});
}

QString BuildFeesPaymentParams(const QString& School, const QString& LibelleFrais, const TCRecu& Recu,
                               platform::Language Langue)
{
    const TCEleve* e = Recu.GetEleve();
    // A receipt without a student gives empty name and class texts, so the array keeps its six
    // positions and the amounts do not shift.
    return JsonStringArray({e ? studentName(*e) : QString(), e ? e->GetClasse() : QString(),
                            amount(Recu.GetMontant_Du_Versement(), Langue), LibelleFrais,
                            amount(Recu.GetSolde(), Langue), School});
}

} // namespace parlo
