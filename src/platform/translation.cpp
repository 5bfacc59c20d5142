/*
 * Chooses the language of the program's texts and installs the matching Qt translators on the
 * application. InstallLanguage is the centre: it removes the previous translators, records the new
 * language, then loads either Qt's French catalogues or the embedded English ones. The translators
 * live in installed(), because Qt keeps only pointers to them. TakeLanguageOption and
 * SystemLanguage merely work out a language; the caller passes it on to InstallLanguage.
 */
#include "platform/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <memory>
#include <vector>

namespace parlo::platform {

namespace {
// Owns the translators in use. Each must outlive its installation, since the application does not
// take ownership.
std::vector<std::unique_ptr<QTranslator>>& installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

Language& current()
{
    static Language language = Language::French;
    return language;
}

// Keeps the translator only if the application accepted it; otherwise it is destroyed on return.
bool install(std::unique_ptr<QTranslator> translator)
{
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    installed().push_back(std::move(translator));
    return true;
}

bool installQtFrench()
{
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool base = false;
    // qtbase holds the standard buttons and dialogs; qtmultimedia the sound messages.
    for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
        auto translator = std::make_unique<QTranslator>();
        // Tries names from the most specific to the least, such as qtbase_fr_FR before qtbase_fr.
        if (!translator->load(QLocale(QLocale::French, QLocale::France), QLatin1String(catalogue),
                              QStringLiteral("_"), directory))
            continue;
        // A missing qtmultimedia catalogue does not affect the result; only qtbase does.
        if (install(std::move(translator)))
            base = base || QLatin1String(catalogue) == QLatin1String("qtbase");
    }
    return base;
}

bool installEnglish()
{
    // Built from translations/parlo_en*.ts (one catalogue per part of the program) and
    // embedded in the program; the main catalogue is the one that must be there.
    bool main = false;
    // Sorting by name fixes the installation order, which matters because Qt searches the
    // translator installed last first.
    const QStringList catalogues = QDir(QStringLiteral(":/i18n"))
                                       .entryList({QStringLiteral("parlo_en*.qm")}, QDir::Files,
                                                  QDir::Name);
    for (const QString& name : catalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QStringLiteral(":/i18n/") + name))
            continue;
        if (install(std::move(translator)) && name == QLatin1String("parlo_en.qm"))
            main = true;
    }
    return main;
}
} // namespace

QString LanguageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("fr");
}

std::optional<Language> LanguageFromCode(QStringView code)
{
    const QString trimmed = code.trimmed().toString().toLower();
    if (trimmed == QLatin1String("fr"))
        return Language::French;
    if (trimmed == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

Language SystemLanguage()
{
    // The language of messages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), not of numbers.
    const QStringList languages = QLocale::system().uiLanguages();
    const QString first = languages.isEmpty() ? QLocale::system().name() : languages.first();
    // "en_GB" gives English; "de_DE" gives French, like every other language.
    return QLocale(first).language() == QLocale::English ? Language::English : Language::French;
}

std::optional<Language> TakeLanguageOption(QStringList& Arguments)
{
    // Stays the system's language unless an option is met. When several are given the last one
    // decides, even after an invalid one.
    std::optional<Language> language = SystemLanguage();
    // Starts at 1 to skip the program's name. The index advances only when nothing was removed,
    // since a removal moves the next argument into place i.
    for (qsizetype i = 1; i < Arguments.size();) {
        const QString argument = Arguments.at(i);
        if (argument == QLatin1String("--lang")) {
            language = i + 1 < Arguments.size() ? LanguageFromCode(Arguments.at(i + 1)) : std::nullopt;
            // For {"prog", "--lang", "en", "x"} two entries go and {"prog", "x"} is left; a
            // trailing "--lang" has no value, so only one is removed.
            Arguments.remove(i, std::min<qsizetype>(2, Arguments.size() - i));
        } else if (argument.startsWith(QLatin1String("--lang="))) {
            language = LanguageFromCode(QStringView(argument).mid(7));
            Arguments.remove(i);
        } else {
            ++i;
        }
    }
    return language;
}

bool InstallLanguage(Language language)
{
    RemoveQtFrenchTranslation();
    // Recorded before loading, so InstalledLanguage() gives the requested language even when the
    // catalogue is not found.
    current() = language;
    return language == Language::English ? installEnglish() : installQtFrench();
}

Language InstalledLanguage() { return current(); }

bool InstallQtFrenchTranslation() { return InstallLanguage(Language::French); }

void RemoveQtFrenchTranslation()
{
    // Taken off the application first, then destroyed by clear().
    for (const std::unique_ptr<QTranslator>& translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
}

} // namespace parlo::platform
