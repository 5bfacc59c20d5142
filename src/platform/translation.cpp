/*
 * Loads the French Qt catalogues and keeps the translators alive in a shared list for as long as
 * they are installed. Qt stores only pointers to them, so the list is their owner.
 */
#include "platform/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace parlo::platform {

namespace {
std::vector<std::unique_ptr<QTranslator>>& installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}
} // namespace

bool InstallQtFrenchTranslation()
{
    // Makes a second call replace the first set of translators instead of stacking another on top.
    RemoveQtFrenchTranslation();
    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool base = false;
    // qtbase holds the standard buttons and dialogs; qtmultimedia the sound messages.
    for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
        auto translator = std::make_unique<QTranslator>();
        // Looks for names built from the catalogue and the locale, such as qtbase_fr; a missing
        // catalogue is skipped and the next one is still tried.
        if (!translator->load(QLocale(QLocale::French, QLocale::France), QLatin1String(catalogue),
                              QStringLiteral("_"), directory))
            continue;
        if (QCoreApplication::installTranslator(translator.get())) {
            base = base || QLatin1String(catalogue) == QLatin1String("qtbase");
            installed().push_back(std::move(translator));
        }
    }
    return base;
}

void RemoveQtFrenchTranslation()
{
    // Each translator is withdrawn from the application before clear() destroys it.
    for (const std::unique_ptr<QTranslator>& translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
}

} // namespace parlo::platform
