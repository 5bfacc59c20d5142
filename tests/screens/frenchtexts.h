#pragma once
// The French a window still shows once the program is in English: every text of the window
// (title, labels, buttons, tooltips, frames, column titles, placeholders, menus, the
// choices of its lists) is compared with the English catalogues translations/parlo_en*.ts.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace parlo::test {

class EnglishCatalogue {
public:
    // The catalogues of the source tree, read once.
    static const EnglishCatalogue& instance();

    // A French source text of the catalogues shown as it is, while its English differs.
    bool untranslated(const QString& Text) const;
    // Text without the English texts of the catalogues it is made of (longest first).
    QString withoutEnglish(QString Text) const;
    int size() const { return int(m_english.size()); }

private:
    EnglishCatalogue();
    QSet<QString> m_untranslated; // sources whose English is another text
    QStringList m_english;        // the English texts, longest first
};

// One line per French text of Window: a text left in French (untranslated), or a text the
// catalogues do not hold once its English parts and its Data (names, titles and values of
// the school's database the window shows) are taken out. The items of the lists are data
// and only checked for French left untranslated (unless Data names them).
QStringList FrenchTexts(QWidget* Window, QStringList Data);

} // namespace parlo::test
