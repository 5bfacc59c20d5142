/*
 * Refuses a blank school year with an exception, and trims the year before building table names or
 * reading parameters.
 */
#include "sms/SmsCommon.h"

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/maindatamodule.h"

#include <QRandomGenerator>

namespace parlo::sms {

void CheckAnneePassee(const QString& Annee)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(QStringLiteral("Vous devez passer l'annéée scolaire."));
}

void CheckAnneeIndiquee(const QString& Annee)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(QStringLiteral("Vous devez Indiquer l'annéée scolaire."));
}

QString Table(const QString& Annee, const QString& table) { return YearTable(Annee.trimmed(), table); }

int IntegerParameter(const QString& Annee, const QString& Nom, const QString& DefaultValue)
{
    // DefaultValue goes through the same conversion, so it must be the text of an integer too.
    return fmt::StrToInt(TParametre::GetParamValueText(Annee.trimmed(), Nom, DefaultValue));
}

QString RandomMessageIdPart()
{
    // Draws 0 to 9999 and pads with zeros: 42 gives "0042". Two draws can coincide.
    return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(10000), 4, 10, QLatin1Char('0'));
}

} // namespace parlo::sms
