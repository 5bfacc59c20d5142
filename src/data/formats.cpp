/*
 * Converts numbers, dates and times to text and back, following Delphi-style patterns and French
 * conventions. Numbers pass through decimalForm, which yields decimal digits and an exponent;
 * FormatFloat rounds those digits and lays them out by a pattern, while FloatToStr chooses between
 * plain and exponent notation. Date and time functions go through formatDateTime, which replaces
 * missing parts before appendDateTime expands the pattern, calling itself for tokens that stand
 * for a whole format. The parsers check the text's shape first; the Try variants return false on
 * bad input, and their counterparts raise ParloError.
 */
#include "data/formats.h"

#include "data/errors.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <QCoreApplication>

namespace parlo::fmt {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Formats)
};
} // namespace

namespace {

// A finite value as sign, significant digits and decimal exponent:
// |value| = 0.<digits> x 10^exponent, digits without trailing zeros (empty for zero).
struct DecimalForm {
    // 1234.5 is digits 12345 with exponent 4; 0.05 is digits 5 with exponent -1.
    bool negative = false;
    QByteArray digits;
    int exponent = 0;
};

DecimalForm decimalForm(double value)
{
    DecimalForm form;
    // Negative zero also compares equal to 0.0, so it leaves here without a sign. The value must
    // be finite; both callers filter out infinities and NaN beforehand.
    if (value == 0.0)
        return form;
    form.negative = value < 0;
    // Scientific form with 15 significant digits: "d.ddddddddddddddde+XX" (locale-free).
    const QByteArray text = QByteArray::number(std::fabs(value), 'e', 14);
    const qsizetype e = text.indexOf('e');
    form.digits = text.left(e);
    form.digits.remove(1, 1); // the decimal point after the first digit
    // The point moves from behind the first digit to in front of it, hence the 1 added: 1234.5
    // prints as 1.23450000000000e+03 and gets exponent 4. Stopping at 15 digits also hides binary
    // noise, so 0.1 + 0.2 yields the single digit 3.
    form.exponent = text.mid(e + 1).toInt() + 1;
    while (form.digits.endsWith('0'))
        form.digits.chop(1);
    return form;
}

// Keeps `kept` digits of the form, rounding half away from zero on the digit that follows.
void roundDigits(DecimalForm& form, int kept)
{
    if (kept >= form.digits.size())
        return;
    // The first dropped place is then a zero ahead of the stored digits, so nothing can round up:
    // 0.004 rounded to an integer has exponent -2 and becomes zero.
    if (kept < 0) {
        form.digits.clear();
        return;
    }
    // Read before the truncation removes the digit. With kept at 0 the first digit decides: 0.5
    // becomes 1 through the carry below, 0.4 becomes zero.
    const bool up = form.digits[kept] >= '5';
    form.digits.truncate(kept);
    if (up) {
        qsizetype i = form.digits.size() - 1;
        // Carries through trailing nines. 9.99 kept to two digits goes from 99 to 00, gains a
        // leading 1 and exponent 2, and is stripped to digit 1, which reads as 10.
        while (i >= 0 && form.digits[i] == '9') {
            form.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++form.digits[i];
        } else {
            form.digits.prepend('1');
            ++form.exponent;
        }
    }
    // Rounding can expose or create zeros at the end; removing them restores the rule of
    // DecimalForm, under which empty digits mean zero.
    while (form.digits.endsWith('0'))
        form.digits.chop(1);
}

QString nonFinite(double value)
{
    // NaN is tested first because it compares false with 0 and would come out as INF.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString groupThousands(const QString& digits)
{
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 is split before the 2 and the 5. The text must hold bare digits, without
        // sign or fraction.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(ThousandSeparator);
        grouped.append(digits[i]);
    }
    return grouped;
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// Indexed by QDate::month() - 1.
const QString monthLongNames[12] = {
    QStringLiteral("janvier"), QStringLiteral("février"), QStringLiteral("mars"),      QStringLiteral("avril"),
    QStringLiteral("mai"),     QStringLiteral("juin"),    QStringLiteral("juillet"),   QStringLiteral("août"),
    QStringLiteral("septembre"), QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre"),
};
const QString monthShortNames[12] = {
    QStringLiteral("janv."), QStringLiteral("févr."), QStringLiteral("mars"), QStringLiteral("avr."),
    QStringLiteral("mai"),   QStringLiteral("juin"),  QStringLiteral("juil."), QStringLiteral("août"),
    QStringLiteral("sept."), QStringLiteral("oct."),  QStringLiteral("nov."), QStringLiteral("déc."),
};
// Indexed by QDate::dayOfWeek() - 1 (Monday first).
const QString dayLongNames[7] = {
    QStringLiteral("lundi"),    QStringLiteral("mardi"),  QStringLiteral("mercredi"), QStringLiteral("jeudi"),
    QStringLiteral("vendredi"), QStringLiteral("samedi"), QStringLiteral("dimanche"),
};
const QString dayShortNames[7] = {
    QStringLiteral("lun."), QStringLiteral("mar."), QStringLiteral("mer."), QStringLiteral("jeu."),
    QStringLiteral("ven."), QStringLiteral("sam."), QStringLiteral("dim."),
};

// minDigits is a minimum, not a limit: 7 with 2 gives 07, while 2024 with 2 stays 2024.
QString number(int value, int minDigits)
{
    return QStringLiteral("%1").arg(value, minDigits, 10, QLatin1Char('0'));
}

void appendDateTime(QString& out, QStringView pattern, const QDate& date, const QTime& time)
{
    // Tracks the last letter token so that "m"/"mm" right after an hour means minutes.
    QChar lastToken;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            // Quoted text is copied without its quotes and is not read as tokens; an unclosed
            // quote runs to the end of the pattern.
            qsizetype close = pattern.indexOf(c, i + 1);
            if (close < 0)
                close = pattern.size();
            out.append(pattern.mid(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // The length of a run of identical characters selects the form of the token. The
        // comparison is case-sensitive, so "Mm" is two runs of one.
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern[i + count] == c)
            ++count;
        // Characters outside ASCII get a null token and are copied by the default branch.
        char token = c.unicode() < 128 ? static_cast<char>(c.toUpper().unicode()) : '\0';
        if (token >= 'A' && token <= 'Z') {
            // Separators do not touch lastToken, so in "hh:mm" the mm still follows an hour and
            // means minutes, while in "dd/mm" it means the month. Once minutes are written the
            // token becomes N, so a further mm is a month again.
            if (token == 'M' && lastToken == u'H')
                token = 'N';
            lastToken = QChar::fromLatin1(token);
        }
        switch (token) {
        case 'Y':
            // One or two letters give the year within its century, 2024 as 24; three or more give
            // four digits.
            out.append(count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4));
            break;
        case 'M':
            if (count <= 2)
                out.append(number(date.month(), static_cast<int>(count)));
            else
                out.append(count == 3 ? monthShortNames[date.month() - 1] : monthLongNames[date.month() - 1]);
            break;
        case 'D':
            // Five letters expand the short date format and six or more the long one. The nested
            // call starts with its own lastToken, so an hour before it has no effect inside.
            if (count <= 2)
                out.append(number(date.day(), static_cast<int>(count)));
            else if (count == 3)
                out.append(dayShortNames[date.dayOfWeek() - 1]);
            else if (count == 4)
                out.append(dayLongNames[date.dayOfWeek() - 1]);
            else
                appendDateTime(out, count == 5 ? ShortDateFormat : LongDateFormat, date, time);
            break;
        case 'H':
            out.append(number(time.hour(), count >= 2 ? 2 : 1));
            break;
        case 'N':
            out.append(number(time.minute(), count >= 2 ? 2 : 1));
            break;
        case 'S':
            out.append(number(time.second(), count >= 2 ? 2 : 1));
            break;
        case 'Z':
            // The count is only a minimum width, capped at 3: 7 ms is 7 with "z" and 007 with
            // "zzz", and 123 ms is 123 with both.
            out.append(number(time.msec(), static_cast<int>(std::min<qsizetype>(count, 3))));
            break;
        case 'T':
            appendDateTime(out, count == 1 ? ShortTimeFormat : LongTimeFormat, date, time);
            break;
        case 'C':
            appendDateTime(out, ShortDateFormat, date, time);
            // At exactly midnight only the date is written.
            if (time != QTime(0, 0)) {
                out.append(u' ');
                appendDateTime(out, LongTimeFormat, date, time);
            }
            break;
        default:
            // Slash and colon stand for the configured separators; other characters, unknown
            // letters included, are copied as they are.
            if (c == u'/')
                out.append(QString(count, DateSeparator));
            else if (c == u':')
                out.append(QString(count, TimeSeparator));
            else
                out.append(pattern.mid(i, count));
            break;
        }
        i += count;
    }
}

// An invalid QDate returns 0 for month and weekday, which would index the name tables at -1; the
// replacement date prevents that. TimeToStr and ShortTimeToStr rely on it, since they pass no
// date.
QString formatDateTime(QStringView pattern, QDate date, QTime time)
{
    // The zero of the Delphi date-time stands for a missing part.
    if (!date.isValid())
        date = QDate(1899, 12, 30);
    if (!time.isValid())
        time = QTime(0, 0);
    QString out;
    appendDateTime(out, pattern, date, time);
    return out;
}

} // namespace

QString FormatFloat(const QString& pattern, double value)
{
    if (pattern.isEmpty())
        return FloatToStr(value);
    if (!std::isfinite(value))
        return nonFinite(value);

    // Read the pattern: literal text before and after the number part, placeholder counts
    // on both sides of the decimal point (the first "."), grouping (a "," before it).
    QString prefix;
    // Plain text met after the number has started goes here, even if more placeholders follow it.
    QString suffix;
    bool inNumber = false;
    bool afterPoint = false;
    bool grouping = false;
    int minIntegerDigits = 0; // placeholders from the first "0" of the integer part on
    int fractionPlaceholders = 0;
    int minFractionDigits = 0; // up to the last "0" of the fraction part
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            qsizetype close = pattern.indexOf(c, i + 1);
            if (close < 0)
                close = pattern.size();
            (inNumber ? suffix : prefix).append(pattern.mid(i + 1, close - i - 1));
            // The loop's own increment then steps past the closing quote.
            i = close;
        } else if (isPlaceholder(c)) {
            // For "#,##0.00" the scan ends with grouping on, one minimum integer digit, two
            // fraction placeholders and two minimum fraction digits. With "0.0#" there are two
            // fraction placeholders but only one forced digit.
            inNumber = true;
            if (afterPoint) {
                ++fractionPlaceholders;
                if (c == u'0')
                    minFractionDigits = fractionPlaceholders;
            } else if (c == u'0' || minIntegerDigits > 0) {
                ++minIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            // Only the first point counts; a second one, or a comma after it, is treated as
            // literal text.
            inNumber = true;
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            grouping = true;
        } else {
            (inNumber ? suffix : prefix).append(c);
        }
    }

    DecimalForm form = decimalForm(value);
    // The exponent is the number of digits before the decimal point, so adding the placeholders
    // gives the digits to keep: 1234.567 with two places keeps 4 + 2 and becomes 123457, that is
    // 1234.57.
    roundDigits(form, form.exponent + fractionPlaceholders);

    QString integerDigits;
    QString fractionDigits;
    if (!form.digits.isEmpty()) {
        const QString digits = QString::fromLatin1(form.digits);
        if (form.exponent > 0) {
            // Trailing zeros were stripped from the digits, so they are put back up to the point:
            // 1200 is stored as 12 with exponent 4.
            integerDigits = digits.left(form.exponent).leftJustified(form.exponent, u'0');
            fractionDigits = digits.mid(form.exponent);
        } else {
            // A negative exponent counts the zeros right after the point: 0.05 has exponent -1 and
            // gives 05.
            fractionDigits = QString(-form.exponent, u'0') + digits;
        }
    }
    // Without a "0" in the integer part nothing is forced, so 0.5 with "#.##" starts directly with
    // the decimal separator.
    if (integerDigits.size() < minIntegerDigits)
        integerDigits = integerDigits.rightJustified(minIntegerDigits, u'0');
    if (fractionDigits.size() < minFractionDigits)
        fractionDigits = fractionDigits.leftJustified(minFractionDigits, u'0');
    // Comes after the padding so that padded zeros are grouped too: 12 with "0,000" is padded to
    // 0012 and split after the first zero.
    if (grouping)
        integerDigits = groupThousands(integerDigits);

    QString result = prefix;
    // The digits are those left after rounding, so -0.004 with "0.00" shows as zero without a
    // minus. The sign follows the prefix.
    if (form.negative && !form.digits.isEmpty())
        result.append(u'-');
    result.append(integerDigits);
    if (!fractionDigits.isEmpty())
        result.append(DecimalSeparator).append(fractionDigits);
    result.append(suffix);
    return result;
}

QString FloatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const DecimalForm form = decimalForm(value);
    if (form.digits.isEmpty())
        return QStringLiteral("0");
    const QString digits = QString::fromLatin1(form.digits);
    QString result = form.negative ? QStringLiteral("-") : QString();
    // The exponent is one higher than in d.ddd notation, hence the 1 subtracted below. 1E14 is
    // still written in full and 1E15 is not; 0.00001 is written in full and 0.000001 becomes 1E-6.
    if (form.exponent > 15 || form.exponent < -4) {
        // Exponent form: "1,5E20", "2E-6".
        result.append(digits[0]);
        if (digits.size() > 1)
            result.append(DecimalSeparator).append(digits.mid(1));
        result.append(u'E').append(QString::number(form.exponent - 1));
    } else if (form.exponent <= 0) {
        result.append(u'0').append(DecimalSeparator).append(QString(-form.exponent, u'0')).append(digits);
    } else {
        result.append(digits.left(form.exponent).leftJustified(form.exponent, u'0'));
        if (digits.size() > form.exponent)
            result.append(DecimalSeparator).append(digits.mid(form.exponent));
    }
    return result;
}

bool TryStrToFloat(const QString& text, double& value)
{
    // The decimal mark is a comma, and a point or a thousands separator is refused. "12," and ",5"
    // are both accepted.
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    const double parsed = trimmed.toLatin1().replace(',', '.').toDouble(&ok);
    // Text of the right shape can still overflow, such as 1E999; value is then left untouched, as
    // on other failures.
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw ParloError(QLatin1Char('\'') + text + Tr::tr("' n'est pas une valeur en virgule flottante correcte"));
    return value;
}

bool TryStrToInt(const QString& text, int& value)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?\\d+$"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch())
        return false;
    bool ok = false;
    // Parsed in 64 bits so that the range test sees the true number: 3000000000 parses but is
    // refused as an int. Longer numbers already fail in the conversion.
    const qlonglong parsed = trimmed.toLongLong(&ok);
    if (!ok || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(parsed);
    return true;
}

int StrToInt(const QString& text)
{
    int value = 0;
    // The message quotes the text as given, before trimming.
    if (!TryStrToInt(text, value))
        throw ParloError(QLatin1Char('\'') + text + Tr::tr("' n'est pas une valeur entière correcte"));
    return value;
}

QString FormatDateTime(const QString& pattern, const QDateTime& value)
{
    return formatDateTime(pattern, value.date(), value.time());
}

QString DateToStr(const QDate& date)
{
    return formatDateTime(ShortDateFormat, date, QTime(0, 0));
}

QString TimeToStr(const QTime& time)
{
    return formatDateTime(LongTimeFormat, QDate(), time);
}

QString ShortTimeToStr(const QTime& time)
{
    return formatDateTime(ShortTimeFormat, QDate(), time);
}

QString DateTimeToStr(const QDateTime& value)
{
    // Through the "c" token, a value at midnight shows as the date alone.
    return formatDateTime(u"c", value.date(), value.time());
}

QDate StrToDate(const QString& text)
{
    // Day first, then month; the year may be left out and is then the current one.
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?$"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    QDate date;
    if (match.hasMatch()) {
        const int day = match.captured(1).toInt();
        const int month = match.captured(2).toInt();
        const QString yearText = match.captured(3);
        int year = QDate::currentDate().year();
        if (!yearText.isEmpty()) {
            year = yearText.toInt();
            // The length of the text decides, not its value: "024" is taken as the year 24.
            if (yearText.size() <= 2) {
                // Two-digit years fall in the 100 years that start 50 years before today.
                const int windowStart = QDate::currentDate().year() - 50;
                // If the current year is 2025 the window starts at 1975, so the century added is
                // 1900: 80 gives 1980, while 30 gives 1930, falls before the window and moves to
                // 2030.
                year += windowStart / 100 * 100;
                if (year < windowStart)
                    year += 100;
            }
        }
        date = QDate(year, month, day);
    }
    // Text of the wrong shape leaves the date null and an impossible day such as 31/02 makes it
    // invalid, so both failures are raised here.
    if (!date.isValid())
        throw ParloError(QLatin1Char('\'') + text + Tr::tr("' n'est pas une date correcte"));
    return date;
}

} // namespace parlo::fmt
