/*
 * Turns masks and raw input into what an SMS carries: phone numbers are reduced to their national
 * form and checked, placeholders are filled, texts are cleaned and counted in units of 160
 * characters, and numbers and ranks are written in French or English. The methods share no
 * changing state. A mask has to be filled before it is cleaned, because cleaning turns the "$" of
 * a placeholder into a blank, after which PlaceholderExpression no longer matches it.
 */
#include "sms/UnitSMSUtil.h"

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/formats.h"
#include "sms/SmsCommon.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TSMSUtil)
};
} // namespace

namespace {

// Steps 1 to 27 of the cleaning, in order. Each replaces one character by at most one
// character and no replacement produces a character that a later step replaces, so the
// steps can be applied in a single pass over the text.
struct CharReplacement {
    char16_t from;
    char16_t to; // 0: removed
};

// A character missing from this table, such as é, passes through unchanged. An entry for an ASCII
// character also needs an exception in the shortcut of replaceChar, as "@" and "$" have, or it is
// never found.
constexpr CharReplacement kCharReplacements[] = {
    {u'ç', u'c'}, {u'Ç', u'C'}, {u'ê', u'e'}, {u'ë', u'e'}, {u'É', u'E'}, {u'È', u'E'}, {u'Ê', u'E'},
    {u'Ë', u'E'}, {u'ô', u'o'}, {u'Ô', u'O'}, {u'ö', u'o'}, {u'Ö', u'O'}, {u'î', u'i'}, {u'Î', u'I'},
    {u'ï', u'i'}, {u'Ï', u'I'}, {u'à', u'a'}, {u'ä', u'a'}, {u'â', u'a'}, {u'À', u'A'}, {u'Â', u'A'},
    {u'ä', u'a'}, {u'Ä', u'A'}, {u'®', 0},    {u'@', u'a'}, {u'$', u' '}, {u'\u2019', u'\''},
};

// Returns false and leaves out untouched when c stays as it is. True with out at 0 means that the
// character is dropped, so callers must look at both results.
bool replaceChar(char16_t c, char16_t& out)
{
    if (c < 0x80 && c != u'@' && c != u'$')
        return false;
    for (const CharReplacement& r : kCharReplacements) {
        if (r.from == c) {
            out = r.to;
            return true;
        }
    }
    return false;
}

} // namespace

int TSMSUtil::PhoneNumberLength(const QString& Annee)
{
    return sms::IntegerParameter(Annee, QStringLiteral("PARLO_PHONE_NUMBER_LENGTH"), QStringLiteral("9"));
}

QString TSMSUtil::RemoveBlanks(const QString& Number)
{
    QString result = Number;
    result.remove(QLatin1Char(' '));
    return result;
}

bool TSMSUtil::IsValidNumber(int Length, const QString& Number)
{
    // Letters or signs can never be delivered: only digits count as a number.
    const QString digits = RemoveBlanks(Number);
    if (digits.size() != Length)
        return false;
    // Compared with the ASCII range because QChar::isDigit also accepts the decimal digits of
    // other scripts.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool TSMSUtil::IsValidNumber(const QString& Annee, const QString& Number)
{
    return IsValidNumber(PhoneFormat(Annee), Number);
}

QString TSMSUtil::Normalize(const QString& Annee, const QString& Number)
{
    return NationalNumber(PhoneFormat(Annee), Number);
}

TPhoneFormat TSMSUtil::PhoneFormat(const QString& Annee)
{
    TPhoneFormat format;
    format.Length = PhoneNumberLength(Annee);
    // Blanks go first, so "+ 237" becomes "+237" and then "237" before the digit check. An empty
    // code passes that check and turns prefix removal off in NationalNumber.
    QString code = RemoveBlanks(
        TParametre::GetParamValueText(Annee.trimmed(), QStringLiteral("PARLO_PHONE_COUNTRY_CODE"), QStringLiteral("237")));
    if (code.startsWith(QLatin1Char('+')))
        code.remove(0, 1);
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw ParloError(Tr::tr("L'indicatif du pays (paramètre PARLO_PHONE_COUNTRY_CODE) doit être fait de "
                                    "chiffres, par exemple 237 : « ")
                             + code + Tr::tr(" » ne convient pas."));
    }
    format.CountryCode = code;
    return format;
}

QString TSMSUtil::NationalNumber(const TPhoneFormat& Format, const QString& Number)
{
    const QString number = RemoveBlanks(Number);
    // A number no longer than the national length is left alone even when it begins with the
    // calling code: with length 9 and code 237, "237695407" is already national.
    if (Format.CountryCode.isEmpty() || number.size() <= Format.Length)
        return number;
    // The total length must match as well as the prefix. For length 9 and code 237 the three forms
    // have 13, 14 and 12 characters, so at most one can apply: "00237695407880" has 14 and gives
    // "695407880". The rest may still hold letters, which IsValidNumber refuses afterwards.
    for (const QString& prefix : {QLatin1Char('+') + Format.CountryCode, QStringLiteral("00") + Format.CountryCode,
                                  Format.CountryCode}) {
        if (number.size() == prefix.size() + Format.Length && number.startsWith(prefix))
            return number.mid(prefix.size());
    }
    return number;
}

bool TSMSUtil::IsValidNumber(const TPhoneFormat& Format, const QString& Number)
{
    return IsValidNumber(Format.Length, NationalNumber(Format, Number));
}

QString TSMSUtil::ExpectedNumberText(const TPhoneFormat& Format)
{
    QString text = QString::number(Format.Length) + Tr::tr(" chiffres, par exemple 6")
        + QString(std::max(0, Format.Length - 1), QLatin1Char('X'));
    if (!Format.CountryCode.isEmpty())
        text += Tr::tr(", éventuellement précédés de +") + Format.CountryCode + Tr::tr(" ou 00")
            + Format.CountryCode;
    return text;
}

QString TSMSUtil::NormalizeMessageContent(const QString& MessageContent)
{
    QString text;
    text.reserve(MessageContent.size());
    for (const QChar ch : MessageContent) {
        char16_t out = 0;
        if (!replaceChar(ch.unicode(), out))
            text.append(ch);
        else if (out != 0)
            text.append(QChar(out));
    }
    // Steps 28 and 29: each pass halves the runs of blanks (non-overlapping pairs).
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Two passes bring a run of up to four blanks down to one: 4 gives 2, then 1. A run of 5 gives
    // 3, then 2. Blanks that came from "$" count too, since the replacements are done by then.
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    // Step 30: CR LF removed, the two lines joined.
    text.remove(QStringLiteral("\r\n"));
    return text;
}

QString TSMSUtil::ReplacedCharacters(const QString& Mask)
{
    QString text = Mask;
    // Without this the "$" of each "${NAME}" would be reported, although filling removes it before
    // the cleaning.
    text.remove(PlaceholderExpression());
    QString found;
    for (const QChar ch : text) {
        char16_t out = 0;
        if (replaceChar(ch.unicode(), out) && !found.contains(ch))
            found.append(ch);
    }
    return found;
}

QString TSMSUtil::ReplacedCharactersNote(const QString& Mask)
{
    const QString found = ReplacedCharacters(Mask);
    if (found.isEmpty())
        return QString();
    QStringList parts;
    for (const QChar ch : found) {
        char16_t out = 0;
        replaceChar(ch.unicode(), out);
        if (out == 0)
            parts << QCoreApplication::translate("TSMSUtil", "%1 supprimé").arg(ch);
        else if (out == u' ')
            parts << QCoreApplication::translate("TSMSUtil", "%1 → espace").arg(ch);
        else
            parts << QString(ch) + QStringLiteral(" → ") + QChar(out);
    }
    return QCoreApplication::translate("TSMSUtil", "Remplacés dans le SMS envoyé : %1").arg(parts.join(QStringLiteral(", ")));
}

const QRegularExpression& TSMSUtil::PlaceholderExpression()
{
    // Compiled on first use, then shared by reference. The group sits inside the repetition and so
    // captures just the last character of a name; use the whole match to get the placeholder. An
    // empty "${}" does not match.
    static const QRegularExpression expression(QStringLiteral("\\$\\{([a-zA-Z0-9_])+\\}"));
    return expression;
}

bool TSMSUtil::HasPlaceholder(const QString& Mask) { return PlaceholderExpression().match(Mask).hasMatch(); }

QString TSMSUtil::ReplacePlaceholder(const QString& Text, const QString& Placeholder, const QString& Value)
{
    QString result = Text;
    // QString::replace with an empty search text would insert Value between the characters of the
    // text.
    if (!Placeholder.isEmpty())
        result.replace(Placeholder, Value, Qt::CaseInsensitive);
    return result;
}

// Each pair works on the result of the one before, so the order of Values matters: a value that
// itself contains a later placeholder is filled in turn.
QString TSMSUtil::FillMask(const QString& Mask, const QList<QPair<QString, QString>>& Values)
{
    QString text = Mask;
    for (const auto& [placeholder, value] : Values)
        text = ReplacePlaceholder(text, placeholder, value);
    return text;
}

int TSMSUtil::CharacterCount(const QString& Text)
{
    QString text = Text;
    // Both kinds of line break are reduced to one character, and their number is then added once
    // more. "A\r\nB" becomes three characters plus one break, hence 4, the same as "A\nB".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

// Adding 159 before the integer division rounds up: 160 gives 319 / 160 = 1, 161 gives 320 / 160 =
// 2, and an empty text gives 0.
int TSMSUtil::SmsCount(const QString& Text) { return (CharacterCount(Text) + 159) / 160; }

QString TSMSUtil::SmsCounterText(const QString& Text)
{
    return QString::number(CharacterCount(Text)) + Tr::tr(" Caractère(s)/160") + Tr::tr(", soit ")
        + QString::number(SmsCount(Text)) + Tr::tr(" SMS");
}

QString TSMSUtil::FormatMoyenne(double Moyenne)
{
    if (Moyenne < 0)
        return QStringLiteral("NC");
    return FormatNombre(Moyenne);
}

QString TSMSUtil::FormatNombre(double Valeur) { return fmt::FormatFloat(QStringLiteral("00.00"), Valeur); }

QString TSMSUtil::FormatMontant(double Montant) { return fmt::FormatFloat(QStringLiteral("#,##0"), Montant); }

namespace {
// A number written the French way ("1 234,50"), written in Langue.
QString numberIn(const QString& french, platform::Language Langue)
{
    if (Langue != platform::Language::English)
        return french;
    QString text = french;
    // A single pass keeps the two swaps apart, so a comma just written for thousands is not taken
    // for a decimal comma. "1 234,50" becomes "1,234.50"; "NC" holds neither separator and stays
    // as it is.
    for (QChar& c : text) {
        if (c == fmt::DecimalSeparator)
            c = u'.';
        else if (c == fmt::ThousandSeparator)
            c = u',';
    }
    return text;
}
} // namespace

QString TSMSUtil::FormatMoyenne(double Moyenne, platform::Language Langue)
{
    return numberIn(FormatMoyenne(Moyenne), Langue);
}

QString TSMSUtil::FormatNombre(double Valeur, platform::Language Langue)
{
    return numberIn(FormatNombre(Valeur), Langue);
}

QString TSMSUtil::FormatMontant(double Montant, platform::Language Langue)
{
    return numberIn(FormatMontant(Montant), Langue);
}

QString TSMSUtil::FormatDateNaissance(const QDate& Date) { return fmt::DateToStr(Date); }

QString TSMSUtil::RankText(int Rang, double Moyenne, bool ExAequo, platform::Language Langue)
{
    if (Langue != platform::Language::English)
        return RankText(Rang, Moyenne, ExAequo);
    if (Moyenne < 0)
        return QStringLiteral("NC");
    QString text = QString::number(Rang);
    if (Moyenne > 0) {
        // 11th, 12th and 13th, as 111th; otherwise by the last digit: 1st, 2nd, 3rd, 4th.
        const int lastTwo = Rang % 100;
        const int last = Rang % 10;
        if (lastTwo >= 11 && lastTwo <= 13)
            text += QStringLiteral("th");
        else
            text += last == 1 ? QStringLiteral("st")
                : last == 2   ? QStringLiteral("nd")
                : last == 3   ? QStringLiteral("rd")
                              : QStringLiteral("th");
        if (ExAequo)
            text += QStringLiteral(" (tie)");
    }
    return text;
}

QString TSMSUtil::RankText(int Rang, double Moyenne, bool ExAequo)
{
    if (Moyenne < 0)
        return QStringLiteral("NC");
    QString text = QString::number(Rang);
    // An average of exactly 0 leaves the bare rank, with neither suffix nor tie mark; the English
    // form follows the same rule.
    if (Moyenne > 0) {
        text += Rang == 1 ? QStringLiteral("er") : QStringLiteral("ème");
        if (ExAequo)
            text += QStringLiteral(" ex");
    }
    return text;
}

} // namespace parlo
