/*
 * Small helpers that refuse a blank school year, qualify table names, read integer parameters and
 * draw the random digits of message ids.
 */
#include "sms/SmsCommon.h"

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/maindatamodule.h"

#include <QRandomGenerator>
#include <QCoreApplication>

namespace parlo::sms {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SmsCommon)
};
} // namespace

void CheckAnneePassee(const QString& Annee)
{
    // A year made only of spaces is refused too.
    if (Annee.trimmed().isEmpty())
        throw ParloError(Tr::tr("Vous devez passer l'annéée scolaire."));
}

void CheckAnneeIndiquee(const QString& Annee)
{
    if (Annee.trimmed().isEmpty())
        throw ParloError(Tr::tr("Vous devez Indiquer l'annéée scolaire."));
}

QString Table(const QString& Annee, const QString& table) { return YearTable(Annee.trimmed(), table); }

int IntegerParameter(const QString& Annee, const QString& Nom, const QString& DefaultValue)
{
    // DefaultValue goes through the same conversion, so it must itself be the text of an integer.
    return fmt::StrToInt(TParametre::GetParamValueText(Annee.trimmed(), Nom, DefaultValue));
}

QString RandomMessageIdPart()
{
    // Draws 0 to 9999 and pads with zeros: 42 gives "0042". Two calls may draw the same digits.
    return QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(10000), 4, 10, QLatin1Char('0'));
}

} // namespace parlo::sms
