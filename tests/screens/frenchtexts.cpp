/*
 * Finds the French left in a window by taking away what can be explained. The translation files
 * are read once, on first use, into two collections: French sources that have a different English,
 * and the English texts themselves. FrenchTexts first gathers what the window's lists, grids and
 * fields hold as data, then passes the captions through one check: an exact French source is
 * reported at once, otherwise the English and the data are cut out and the words that remain are
 * reported. The data must be complete and sorted before the first check runs.
 */
#include "screens/frenchtexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <algorithm>

namespace parlo::test {

namespace {

// The text of a <source> or <translation>: characters, with <byte value="xd"/> for '\r'.
QString readText(QXmlStreamReader& xml)
{
    // The reader stands on the opening tag when this is called. Reading ends at the first closing
    // tag other than that of byte, so a byte element in the middle does not cut the text short.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
            // A leading x means hexadecimal: "xd" gives "d", read in base 16 as 13, a carriage
            // return. Without the x, "13" is read as decimal and gives the same character. A value
            // that is no number adds nothing.
            const QString value = xml.attributes().value(QLatin1String("value")).toString();
            bool ok = false;
            const uint code = value.startsWith(u'x') ? value.mid(1).toUInt(&ok, 16) : value.toUInt(&ok);
            if (ok)
                text += QChar(char16_t(code));
        } else if (xml.isEndElement() && xml.name() != QLatin1String("byte"))
            break;
    }
    return text;
}

// Names, codes and words that read the same in both languages.
const QSet<QString>& sameInBothLanguages()
{
    static const QSet<QString> words{QStringLiteral("SMS"),    QStringLiteral("CSV"),  QStringLiteral("WhatsApp"),
                                     QStringLiteral("Parlo"),  QStringLiteral("PARLO"), QStringLiteral("KOLVAR"),
                                     QStringLiteral("Test"),   QStringLiteral("Tabula"), QStringLiteral("Version")};
    return words;
}

QString plain(const QString& text)
{
    // Tag names such as span would otherwise be taken for words left in French.
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

} // namespace

EnglishCatalogue::EnglishCatalogue()
{
    const QDir dir(QStringLiteral(PARLO_SOURCE_DIR "/translations"));
    QSet<QString> english;
    for (const QString& name : dir.entryList({QStringLiteral("parlo_en*.ts")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString source;
        // readNextStartElement also returns false on a closing tag, so atEnd decides whether the
        // file is finished; the test below passes over those stops. A malformed file ends the loop
        // too, with what was read so far kept.
        while (xml.readNextStartElement() || !xml.atEnd()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("source"))
                source = readText(xml);
            else if (xml.name() == QLatin1String("translation")) {
                const QString translation = readText(xml);
                // An entry without a translation goes into neither collection, so its French, when
                // shown, is left to the word check.
                if (translation.isEmpty())
                    continue;
                english.insert(translation);
                // A text with arguments shows its pieces around the values put in.
                static const QRegularExpression argument(QStringLiteral("%L?\\d+|%n"));
                // "Page %1 of %2" is kept whole and also as "Page " and " of ", which are found in
                // "Page 3 of 7".
                if (translation.contains(argument))
                    for (const QString& piece : translation.split(argument, Qt::SkipEmptyParts))
                        english.insert(piece);
                // A source equal to its English, such as a code, is right as it stands and must
                // not be reported.
                if (translation != source)
                    m_untranslated.insert(source);
            }
        }
    }
    m_english = QStringList(english.begin(), english.end());
    // With "Send" taken out before "Send the list", " the list" would remain and be reported.
    std::sort(m_english.begin(), m_english.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

const EnglishCatalogue& EnglishCatalogue::instance()
{
    static const EnglishCatalogue catalogue;
    return catalogue;
}

bool EnglishCatalogue::untranslated(const QString& Text) const
{
    // A French source that is also the English of some entry is let through: the text alone cannot
    // tell which one is shown.
    return !Text.trimmed().isEmpty() && m_untranslated.contains(Text) && !m_english.contains(Text);
}

QString EnglishCatalogue::withoutEnglish(QString Text) const
{
    // Shorter pieces are left alone: taking a single "a" out of "frais" would leave "fr" and "is",
    // too short to be counted, and hide the word. The space put in keeps the neighbours from
    // joining into one word.
    for (const QString& english : m_english)
        if (english.trimmed().size() >= 2 && Text.contains(english))
            Text.replace(english, QStringLiteral(" "));
    return Text;
}

QStringList FrenchTexts(QWidget* Window, QStringList Data)
{
    const EnglishCatalogue& catalogue = EnglishCatalogue::instance();
    // Data grows below with the window's own contents; the caller's list is kept apart because the
    // last check excuses only the names it gave.
    const QStringList given = Data;
    // What the window's lists and grids show is the school's data.
    QStringList choices;
    for (const QComboBox* combo : Window->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            choices.append(combo->itemText(i));
    for (const QTableView* grid : Window->findChildren<QTableView*>()) {
        const QAbstractItemModel* model = grid->model();
        if (!model)
            continue;
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                Data.append(model->index(r, c).data().toString());
    }
    for (const QLineEdit* edit : Window->findChildren<QLineEdit*>())
        Data.append(edit->text());
    for (const QPlainTextEdit* edit : Window->findChildren<QPlainTextEdit*>())
        Data.append(edit->toPlainText());
    Data.append(choices);
    Data.removeAll(QString());
    std::sort(Data.begin(), Data.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });

    QStringList found;
    // Three letters at least, so a "de" or a "12" left over is ignored.
    static const QRegularExpression word(QStringLiteral("[A-Za-zÀ-ÖØ-öø-ÿŒœ]{3,}"));
    auto check = [&](const QString& where, const QString& shown) {
        const QString text = plain(shown);
        if (text.trimmed().isEmpty())
            return;
        if (catalogue.untranslated(text)) {
            found << where + QStringLiteral(" en français : «") + text + QStringLiteral("»");
            return;
        }
        QString rest = catalogue.withoutEnglish(text);
        for (const QString& value : Data)
            if (value.trimmed().size() >= 2)
                rest.replace(value, QStringLiteral(" "));
        QStringList words;
        for (auto it = word.globalMatch(rest); it.hasNext();) {
            const QString w = it.next().captured();
            if (!sameInBothLanguages().contains(w))
                words << w;
        }
        if (!words.isEmpty())
            found << where + QStringLiteral(" hors du catalogue : «") + text + QStringLiteral("» (") + words.join(u' ')
                         + QStringLiteral(")");
    };
    auto name = [](const QObject* o) { return o->objectName().isEmpty() ? QString::fromUtf8(o->metaObject()->className()) : o->objectName(); };

    check(QStringLiteral("titre de la fenêtre"), Window->windowTitle());
    // findChildren goes down through all levels and takes hidden widgets too, so a text on a
    // closed tab is also checked.
    for (const QLabel* label : Window->findChildren<QLabel*>())
        check(QStringLiteral("étiquette ") + name(label), label->text());
    for (const QAbstractButton* button : Window->findChildren<QAbstractButton*>())
        check(QStringLiteral("bouton ") + name(button), button->text());
    for (const QWidget* widget : Window->findChildren<QWidget*>())
        check(QStringLiteral("bulle de ") + name(widget), widget->toolTip());
    for (const QGroupBox* box : Window->findChildren<QGroupBox*>())
        check(QStringLiteral("cadre ") + name(box), box->title());
    for (const QLineEdit* edit : Window->findChildren<QLineEdit*>())
        check(QStringLiteral("indication de ") + name(edit), edit->placeholderText());
    for (const QPlainTextEdit* edit : Window->findChildren<QPlainTextEdit*>())
        check(QStringLiteral("indication de ") + name(edit), edit->placeholderText());
    for (const QTabWidget* tabs : Window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            check(QStringLiteral("onglet de ") + name(tabs), tabs->tabText(i));
    for (const QTableView* grid : Window->findChildren<QTableView*>()) {
        if (!grid->model())
            continue;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            check(QStringLiteral("colonne de ") + name(grid), grid->model()->headerData(i, Qt::Horizontal).toString());
    }
    for (const QMenu* menu : Window->findChildren<QMenu*>())
        check(QStringLiteral("menu ") + name(menu), menu->title());
    for (const QAction* action : Window->findChildren<QAction*>())
        if (!action->isSeparator())
            check(QStringLiteral("article ") + name(action), action->text());
    // The choices of the lists: data, but not French the program wrote.
    for (const QString& choice : choices)
        if (catalogue.untranslated(choice) && !given.contains(choice))
            found << QStringLiteral("choix en français : «") + choice + QStringLiteral("»");
    // Unnamed widgets of one class that show the same text give the same line.
    found.removeDuplicates();
    return found;
}

} // namespace parlo::test
