#pragma once
// Program-wide conversions of numbers, dates and times to and from text. Every
// conversion in the program uses the same settings: decimal separator ",", thousands
// separator a plain space, date separator "/", short date "dd/mm/yyyy", long date
// "dd mmmm yyyy" (French month names), short time "hh:mm", long time "hh:mm:ss".
// Patterns follow the Delphi format-string conventions used throughout the program
// ("#,##0", "00.00", "yyyy/mm/dd", "hh:nn", ...).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

namespace parlo::fmt {

inline constexpr QChar DecimalSeparator = u',';
inline constexpr QChar ThousandSeparator = u' ';
inline constexpr QChar DateSeparator = u'/';
inline constexpr QChar TimeSeparator = u':';
inline constexpr QStringView ShortDateFormat = u"dd/mm/yyyy";
inline constexpr QStringView LongDateFormat = u"dd mmmm yyyy";
inline constexpr QStringView ShortTimeFormat = u"hh:mm";
inline constexpr QStringView LongTimeFormat = u"hh:mm:ss";

// Number with a pattern made of digit placeholders "0" (always written) and "#" (written
// when significant), "," in the integer part for thousands grouping and "." for the
// decimal point; text before and after the placeholders (quoted or not) is copied.
// Rounds half away from zero on the 15-significant-digit form of the value; an empty
// pattern gives FloatToStr. FormatFloat("#,##0", -1234567.5) gives "-1 234 568".
QString FormatFloat(const QString& pattern, double value);

// General format with 15 significant digits and no trailing zeros: "2,5", "1000",
// "1,5E20" (exponent form from 1E15 on and below 1E-5).
QString FloatToStr(double value);

// Text to number: optional sign, digits with "," as decimal separator, optional exponent,
// surrounding blanks allowed. StrToFloat raises a ParloError on anything else.
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& value);

// Text to 32-bit integer: optional sign and decimal digits, surrounding blanks allowed.
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);

// Date-time with a pattern of Delphi tokens: yy/yyyy, m/mm/mmm/mmmm (French month names,
// and minutes right after an hour token), d/dd/ddd/dddd (French day names),
// ddddd/dddddd (short/long date), h/hh, n/nn, s/ss, z/zzz, t/tt (short/long time),
// c (date and time), "/" and ":" for the separators, literal text between quotes; any
// other character is copied. An invalid date or time counts as 30/12/1899 00:00:00, the
// zero of the Delphi date-time.
QString FormatDateTime(const QString& pattern, const QDateTime& value);

// "dd/mm/yyyy"
QString DateToStr(const QDate& date);
// "hh:mm:ss"
QString TimeToStr(const QTime& time);
// "hh:mm"
QString ShortTimeToStr(const QTime& time);
// "dd/mm/yyyy hh:mm:ss", or only the date when the time is 00:00:00.
QString DateTimeToStr(const QDateTime& value);

// "d/m/yyyy" (day and month of one or two digits, year of four digits or two digits in a
// 50-year window around today; the year may be left out for the current year). Raises a
// ParloError for text that is not a valid date.
QDate StrToDate(const QString& text);

} // namespace parlo::fmt
