#pragma once
// The numbers to fix: recipients a generation left out because their number is missing
// or cannot be an SMS number, kept in sms_numero_a_corriger when the batch is stored, and
// the stored SMS the gateway refused for their number. The secretary reads the list to
// correct the school's records.

#include <QDateTime>
#include <QList>
#include <QString>

#include "sms/UnitSMSUtil.h"

namespace parlo {

// Why a number written in the school's records is refused for Length digits; empty when
// it is a valid number.
QString InvalidNumberReason(int Length, const QString& Number);
// The same for the year's phone format: a number written with the country's prefix in
// front of a valid national number is valid.
QString InvalidNumberReason(const TPhoneFormat& Format, const QString& Number);

// One recipient left out by a generation.
struct TLeftOutNumber {
    int SmsGroupId = 0;
    QString Matricule; // student, or empty
    int ContactID = -1; // contact, or -1
    QString Number;    // as written
    QString Reason;
};
// Records the left-out recipients of a generation in one statement per batch (a row met
// again is refreshed, never doubled, whichever workstation writes it).
void RecordNumbersToFix(const QString& Annee, const QList<TLeftOutNumber>& Numbers);

// One line of the list.
struct TNumberToFix {
    QString Kind;      // "Élève" or "Contact"
    QString Name;      // the student's or the contact's name
    QString Classe;    // the student's class, empty for a contact
    QString Number;    // as written
    QString Reason;
    QString Campaign;
    QDateTime When;    // when the generation left it out, or when the SMS was stored
};
// Every line of a year, newest first.
QList<TNumberToFix> ListNumbersToFix(const QString& Annee);

// The reasons, as shown.
namespace numbers {
inline const QString kMissing = QStringLiteral("Numéro absent");
inline const QString kNotDigits = QStringLiteral("Le numéro contient des lettres ou des signes");
QString TooShort(int Digits, int Length);
QString TooLong(int Digits, int Length);
inline const QString kRefusedByGateway = QStringLiteral("Numéro refusé par le serveur d'envoi");
} // namespace numbers

} // namespace parlo
