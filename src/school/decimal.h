#pragma once
// Exact decimal amounts. Fee and payment amounts are DECIMAL columns; sums and
// differences of them are computed here in fixed point (millionths) so that a balance
// made of amounts such as 100000.30 - 0.10 - 100000.20 is exactly zero, which binary
// reals do not guarantee.

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace parlo {

class Decimal {
public:
    static constexpr int Scale = 6;

    constexpr Decimal() = default;
    // A whole number of units.
    static Decimal fromInteger(qint64 value);
    // Decimal text as the server writes it ("-1234.50", "12", ".5"); raises ParloError on
    // anything else. Digits beyond the sixth decimal are rounded half away from zero.
    static Decimal parse(const QString& text);
    // A column value read as text; NULL (or an invalid value) reads as 0.
    static Decimal fromSql(const QVariant& value);

    double toDouble() const;
    // Shortest decimal text: "1234.5", "-0.25", "0".
    QString toString() const;
    bool isZero() const { return m_units == 0; }
    qint64 units() const { return m_units; }

    friend Decimal operator+(Decimal a, Decimal b);
    friend Decimal operator-(Decimal a, Decimal b);
    friend bool operator==(Decimal a, Decimal b) { return a.m_units == b.m_units; }
    friend bool operator<(Decimal a, Decimal b) { return a.m_units < b.m_units; }

private:
    qint64 m_units = 0;
};

} // namespace parlo
