// Database errors: passed on, wrapped or turned into "no list", as each operation does.

#include "schoolfixture.h"

#include "data/errors.h"
#include "school/UniteCClasse.h"
#include "school/UniteCEleve.h"
#include "school/UniteCFrais.h"

#include <gtest/gtest.h>

using namespace parlo;

TEST(SchoolErrors, DatabaseErrorsAsEachOperationReportsThem)
{
    // A year database that lacks the student, fee and receipt tables; the data module created last
    // is the one the operations use.
    test::RunInOtherYear(QStringLiteral("DROP TABLE IF EXISTS eleve; DROP TABLE IF EXISTS frais; DROP TABLE IF EXISTS recu;"));
    TMainDataModule dm;
    test::ConnectOtherYear(dm);

    auto messageOf = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const ParloError& e) {
            return e.message();
        }
        return QStringLiteral("(no exception)");
    };
    const QString effectif = messageOf([] { TCClasse::GetEffectifByClasse(QStringLiteral("6A"), false); });
    EXPECT_TRUE(effectif.startsWith(QStringLiteral("Une erreur est survenue : \r\n"))) << effectif.toStdString();
    EXPECT_TRUE(effectif.contains(QStringLiteral("eleve"))) << effectif.toStdString();
    for (const auto& total : {GetTotalAVerser, GetTotalReduction, GetTotalDejaVerse}) {
        const QString message = messageOf([&] { total(QStringLiteral("F01"), QString()); });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Une erreur est survenue :\r\n"))) << message.toStdString();
        EXPECT_GT(message.size(), 30);
    }
    EXPECT_FALSE(TCFrais::GetFraisToPay(QStringLiteral("caissier"), QStringLiteral("F01")).has_value());
    EXPECT_THROW(TCEleve::findByMatricule(QStringLiteral("F01")), DatabaseError);
    EXPECT_THROW(TCFrais::LoadComboBoxItems(true), DatabaseError);
}
