#pragma once
// A text of the program kept as its French source (marked for lupdate with
// QT_TRANSLATE_NOOP) and given, each time it is used, in the language installed for the
// user: a constant of a header that a namespace-level QString would freeze in French.

#include <QCoreApplication>
#include <QString>

namespace parlo {

struct TranslatedText {
    const char* Context;
    const char* Source;

    QString text() const { return QCoreApplication::translate(Context, Source); }
    operator QString() const { return text(); }

    friend QString operator+(const TranslatedText& a, const QString& b) { return a.text() + b; }
    friend QString operator+(const QString& a, const TranslatedText& b) { return a + b.text(); }
    friend QString operator+(const TranslatedText& a, const char* b) { return a.text() + QString::fromUtf8(b); }
    friend QString operator+(const char* a, const TranslatedText& b) { return QString::fromUtf8(a) + b.text(); }
    friend bool operator==(const QString& a, const TranslatedText& b) { return a == b.text(); }
    friend bool operator==(const TranslatedText& a, const QString& b) { return a.text() == b; }
};

} // namespace parlo
