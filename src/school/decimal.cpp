/*
 * Holds an amount as a signed 64-bit count of millionths, so that adding and subtracting are plain
 * integer operations with an overflow check. Text and column values enter through parse, which
 * bounds the integer digits, and leave through toString, which drops trailing zeros. Bad text and
 * results out of range raise ParloError instead of giving a wrong amount.
 */
#include "school/decimal.h"

#include "data/errors.h"

#include <QtNumeric>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace
namespace {

constexpr qint64 kUnitsPerOne = 1000000;
// 12 integer digits keep every product below the range of 64 bits.
constexpr int kMaxIntegerDigits = 12;

[[noreturn]] void invalid(const QString& text)
{
    throw ParloError(Tr::tr("Montant invalide : ") + text);
}

[[noreturn]] void outOfRange()
{
    throw ParloError(Tr::tr("Montant hors limites."));
}

} // namespace

Decimal Decimal::fromInteger(qint64 value)
{
    Decimal d;
    if (qMulOverflow(value, kUnitsPerOne, &d.m_units))
        outOfRange();
    return d;
}

// Whole part and decimals are gathered as integers, then joined: "1.2345675" gives 1 and 234567,
// the seventh decimal 5 rounds up, and the result is 1234568 units.
Decimal Decimal::parse(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    int significantDigits = 0;
    while (i < t.size() && t[i].isDigit()) {
        ++wholeDigits;
        // Leading zeros are not counted towards the limit. The check comes before the
        // multiplication, so whole cannot overflow.
        if ((whole != 0 || t[i] != u'0') && ++significantDigits > kMaxIntegerDigits)
            outOfRange();
        whole = whole * 10 + t[i].digitValue();
        ++i;
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && t[i].isDigit()) {
            if (fractionDigits < Scale) {
                fraction = fraction * 10 + t[i].digitValue();
                ++fractionDigits;
            } else if (fractionDigits == Scale) {
                // Only the seventh decimal decides the rounding; later ones are read but ignored.
                roundUp = t[i].digitValue() >= 5;
                ++fractionDigits;
            }
            ++i;
        }
    }
    // Refuses leftover characters and a lone sign or point, while "5." and ".5" both pass.
    if (i != t.size() || (wholeDigits == 0 && fractionDigits == 0))
        invalid(text);
    // Scales short fractions to millionths: ".5" becomes 500000.
    for (int k = fractionDigits; k < Scale; ++k)
        fraction *= 10;
    // A carry needs no special case: 0.9999995 gives 999999 + 1 units, exactly 1. The sign is
    // applied afterwards.
    qint64 units = whole * kUnitsPerOne + fraction + (roundUp ? 1 : 0);
    Decimal d;
    d.m_units = negative ? -units : units;
    return d;
}

Decimal Decimal::fromSql(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return Decimal();
    return parse(value.toString());
}

double Decimal::toDouble() const
{
    // Both operands are exact in a double below 2^53, so the quotient is the double
    // nearest to the decimal value.
    return static_cast<double>(m_units) / static_cast<double>(kUnitsPerOne);
}

QString Decimal::toString() const
{
    const bool negative = m_units < 0;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, which has no
    // positive signed counterpart.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(m_units)
                                                  : static_cast<unsigned long long>(m_units);
    QString text = QString::number(magnitude / kUnitsPerOne);
    unsigned long long fraction = magnitude % kUnitsPerOne;
    if (fraction != 0) {
        // The padding keeps zeros after the point: 50000 units become "050000", then "05".
        QString digits = QString::number(fraction).rightJustified(Scale, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

Decimal operator+(Decimal a, Decimal b)
{
    Decimal d;
    if (qAddOverflow(a.m_units, b.m_units, &d.m_units))
        outOfRange();
    return d;
}

Decimal operator-(Decimal a, Decimal b)
{
    Decimal d;
    if (qSubOverflow(a.m_units, b.m_units, &d.m_units))
        outOfRange();
    return d;
}

} // namespace parlo
