#pragma once
// Helpers shared by the messaging classes: the two refusals of a blank school year, the
// qualified tables of the year database and the integer parameters.

#include <QString>

namespace parlo::sms {

// "Vous devez passer l'annéée scolaire." (loaders, campaign finder, lists, bulk ids, fields).
void CheckAnneePassee(const QString& Annee);
// "Vous devez Indiquer l'annéée scolaire." (type and subscription finders, SMS finders, SaveAll).
void CheckAnneeIndiquee(const QString& Annee);

// A table of the year database of Annee (trimmed), qualified and quoted.
QString Table(const QString& Annee, const QString& table);

// The integer value of a parameter (DefaultValue when its row is missing); a value that is
// not an integer raises the conversion error.
int IntegerParameter(const QString& Annee, const QString& Nom, const QString& DefaultValue);

// The random part of a message id ("yyyymmddhhnnsszzz-NNNN"): four digits.
QString RandomMessageIdPart();

} // namespace parlo::sms
