#pragma once
// Masks, phone numbers and message texts: the placeholder syntax, the filling rule, the
// cleaning of every stored and sent text, the phone-number rule, the SMS unit counter
// and the value formats of the placeholders.

#include "data/session.h"
#include "platform/translation.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <functional>

namespace parlo {

// How a national phone number is written: its length and the country's international
// calling code, which people may write in front of it ("+237 695407880", "00237695407880").
struct TPhoneFormat {
    int Length = 9;
    QString CountryCode = QStringLiteral("237"); // digits only; empty: no prefix accepted
};

class TSMSUtil {
public:
    // Length L of a valid phone number: parameter PARLO_PHONE_NUMBER_LENGTH, default "9";
    // a value that is not an integer raises the conversion error.
    static int PhoneNumberLength(const QString& Annee);
    // Valid when the number without its blanks (spaces only) and without the country's
    // calling code in front has exactly L characters, all digits.
    static bool IsValidNumber(const QString& Annee, const QString& Number);
    static bool IsValidNumber(int Length, const QString& Number);
    // The number in its national form (NationalNumber with the year's format).
    static QString Normalize(const QString& Annee, const QString& Number);
    static QString RemoveBlanks(const QString& Number);

    // The length (above) and the calling code: parameter PARLO_PHONE_COUNTRY_CODE, default
    // "237" ("+" and blanks allowed around it); a code that is not made of digits raises.
    static TPhoneFormat PhoneFormat(const QString& Annee);
    // The number as it is stored: blanks removed and, when the rest after "+code", "00code"
    // or "code" is a national number of the format's length, that prefix removed.
    static QString NationalNumber(const TPhoneFormat& Format, const QString& Number);
    // Valid when the national form has exactly the format's length, all digits.
    static bool IsValidNumber(const TPhoneFormat& Format, const QString& Number);
    // What a valid number looks like, for the refusals: "9 chiffres, par exemple 6XXXXXXXX,
    // éventuellement précédés de +237 ou 00237".
    static QString ExpectedNumberText(const TPhoneFormat& Format);

    // The cleaning applied to every message text (accents of the replacement table, "@",
    // "$", the typographic apostrophe, runs of blanks, CR LF line breaks).
    static QString NormalizeMessageContent(const QString& MessageContent);
    // The characters of a mask that this cleaning replaces or removes (placeholders left
    // aside: they are filled first), each once, in the order they first appear.
    static QString ReplacedCharacters(const QString& Mask);
    // The note the mask editors show under the mask, "Remplacés dans le SMS envoyé : à → a,
    // @ → a, ® supprimé"; empty when the mask holds none of these characters.
    static QString ReplacedCharactersNote(const QString& Mask);

    // "\$\{([a-zA-Z0-9_])+\}": one placeholder "${NAME}".
    static const QRegularExpression& PlaceholderExpression();
    static bool HasPlaceholder(const QString& Mask);
    // Replaces every occurrence of Placeholder, whatever its letter case, by Value.
    static QString ReplacePlaceholder(const QString& Text, const QString& Placeholder, const QString& Value);
    // Fills the placeholders in the given order; the others stay as they are.
    static QString FillMask(const QString& Mask, const QList<QPair<QString, QString>>& Values);

    // Characters of a text as the campaign editor counts them: a line break counts two.
    static int CharacterCount(const QString& Text);
    // Smallest whole number not below characters / 160.
    static int SmsCount(const QString& Text);
    // "161 Caractère(s)/160, soit 2 SMS".
    static QString SmsCounterText(const QString& Text);

    // Value formats of the placeholders.
    static QString FormatMoyenne(double Moyenne);  // "00.00", or "NC" when negative
    static QString FormatNombre(double Valeur);    // "00.00" (class statistics)
    static QString FormatMontant(double Montant);  // "#,##0"
    static QString FormatDateNaissance(const QDate& Date); // "dd/mm/yyyy"
    // The same in a language: in English a decimal point and "," between thousands
    // ("09.50", "150,000").
    static QString FormatMoyenne(double Moyenne, platform::Language Langue);
    static QString FormatNombre(double Valeur, platform::Language Langue);
    static QString FormatMontant(double Montant, platform::Language Langue);
    // "NC" for a negative average; else the rank, with "er"/"ème" when the average is above
    // 0, then " ex" when another student of the class has the same average.
    static QString RankText(int Rang, double Moyenne, bool ExAequo);
    // The same in a language: in English "1st", "2nd", "3rd", "4th", "11th", "21st"..., then
    // " (tie)"; "NC" for a negative average.
    static QString RankText(int Rang, double Moyenne, bool ExAequo, platform::Language Langue);

    // Gateway side (bulk-SMS client).
    // Whether a bulk must be sent; stores the states of a bulk the gateway already knows.
    // Failure (when given) receives why the gateway's state could not be had or stored.
    static bool CanBeSent(SessionState& Session, const QString& BulkId, const QString& ServicePath, bool updateBulk,
                          QString* Failure = nullptr);
    // Stores the state answer about the bulk BulkId, all or nothing: only that bulk's rows
    // change. Elements naming another bulk, or an SMS that is not of this bulk, are left
    // out; their number is returned, with the elements left out for an unreadable date.
    static int parseResponse(const QString& BulkId, const QJsonArray& JsonResponseData, bool updatestatus);
    // The same for the bulk named by the answer's first element.
    static int parseResponse(const QJsonArray& JsonResponseData, bool updatestatus);
    // Test seam: called inside parseResponse's transaction, after the answer is written
    // and before the commit (empty: nothing).
    static void SetParseResponseHookForTests(std::function<void()> Hook);
    // A gateway's date ("2024-01-31T08:05:09.123", with or without the fraction of a
    // second, with "Z" or an offset such as "+01:00"; UTC without either), given back as
    // the wall-clock time of Zone (the computer's zone unless told otherwise). An empty
    // text gives an invalid date-time; any other form raises a ParloError.
    static QDateTime JSONDateToDatetime(const QString& JSONDate,
                                        const QTimeZone& Zone = QTimeZone::systemTimeZone());
};

} // namespace parlo
