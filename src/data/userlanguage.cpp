/*
 * Converts between the language code stored per login and platform::Language, reading leniently
 * and writing through a repeatable transaction.
 */
#include "data/userlanguage.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/transaction.h"

namespace parlo {

platform::Language StoredUserLanguage(const QVariant& value)
{
    if (value.isNull())
        return platform::Language::French;
    // A code that LanguageFromCode does not recognise gives an empty optional, hence French.
    return platform::LanguageFromCode(value.toString()).value_or(platform::Language::French);
}

void StoreUserLanguage(TMainDataModule& dm, const QString& Login, platform::Language Language)
{
    RunTransaction(dm, [&] {
        // The update branch needs a unique key covering login; without one, each save would add a
        // row.
        SqlQuery(dm.YearSQLConnection(),
                 QStringLiteral("INSERT INTO utilisateur_langue (login, langue) VALUES (:login, :langue) "
                                "ON DUPLICATE KEY UPDATE langue = VALUES(langue)"))
            .bind(QStringLiteral(":login"), Login)
            .bind(QStringLiteral(":langue"), platform::LanguageCode(Language))
            .exec();
    });
}

} // namespace parlo
