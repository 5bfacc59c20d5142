// The screens the size test does not open, in English: dialogs of the lists, the settings,
// the help and the setup wizard show no French but the school's data.

#include "admin/NumerosACorrigerU.h"
#include "admin/UnitListContact.h"
#include "admin/UnitListeMessagePersonnel.h"
#include "admin/UnitListingSMS.h"
#include "admin/UniteGroupeSMS.h"
#include "admin/adminfixture.h"
#include "app/AccueilU.h"
#include "app/AideU.h"
#include "app/AssistantConfigU.h"
#include "platform/translation.h"
#include "screens/frenchtexts.h"
#include "settings/DoubleAuthenticationU.h"
#include "sms/forms/GetDateExpirationSMSU.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"

#include <QScopeGuard>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::Language;

namespace {

// The suite is set up once under its own name; year, session and dialogs, which the test below
// uses, come from the AdminTest base.
class EnglishScreensTest : public test::AdminTest {
protected:
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("english")); }
};

TEST_F(EnglishScreensTest, OtherScreensShowNoFrench)
{
    // Made before the windows, so it is destroyed after them: French comes back once accueil and
    // the wizard's data module are gone, and also when the ASSERT below leaves the test early.
    const auto french = qScopeGuard([] { platform::InstallLanguage(Language::French); });
    ASSERT_TRUE(platform::InstallLanguage(Language::English));
    TAccueil accueil;
    // The wizard's own data module, made last: the one made last is the program's.
    std::optional<TMainDataModule> wizardData;
    const QString title = QStringLiteral("Parlo Test");
    // An entry only holds how to build its window; nothing is built until the loop calls open. The
    // wizard therefore stands last: wizardData.emplace() makes another data module at that moment,
    // and a screen opened after it would find that module in place of the suite's.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
    } screens[] = {
        {"numéros à corriger", [] { return std::make_unique<TFormNumerosACorriger>(year); }},
        {"impression de la liste", [&] { return std::make_unique<TFormListingSMS>(session, title); }},
        {"campagnes", [&] { return std::make_unique<TFormGroupeSMS>(session, title); }},
        {"contacts d'un groupe", [&] { return std::make_unique<TFormListContact>(session, 1, QStringLiteral("Parents"), true); }},
        {"messages du personnel", [] { return std::make_unique<TFormListeMessagePersonnel>(year); }},
        {"double authentification", [] { return std::make_unique<TFormDoubleAuthentication>(year); }},
        {"guide", [] { return std::make_unique<TFormAide>(); }},
        {"date d'expiration", [] { return std::make_unique<TFormGetDateExpirationSMS>(); }},
        {"détail d'un message WhatsApp", [] { return std::make_unique<TFormWhatsAppMessageDetails>(); }},
        {"assistant de configuration", [&] { return std::make_unique<TAssistantConfig>(accueil, wizardData.emplace()); }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        const std::unique_ptr<QWidget> window = screen.open();
        // The windows are read without being shown. The title and the group name passed to the
        // constructors above are handed over as data, so that they do not count as French left
        // behind.
        const QStringList left = test::FrenchTexts(window.get(), {title, QStringLiteral("Parents")});
        EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
    }
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->texts().join(u'\n').toStdString();
}

} // namespace
