#pragma once
// The numbers to fix: recipients a generation (SMS or WhatsApp) left out because their
// number is missing or cannot be an SMS number, kept in sms_numero_a_corriger when the
// batch is stored, and the stored SMS the gateway refused for their number. The secretary
// reads the list to correct the school's records: one line per person and number still to
// fix, which goes by itself once the person's number in the records changes or a later SMS
// to that person is delivered.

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

// The campaign of the WhatsApp recipients left out (WhatsApp messages have none).
inline constexpr int kWhatsAppNumbers = 0;

// One recipient left out by a generation.
struct TLeftOutNumber {
    int SmsGroupId = 0; // kWhatsAppNumbers for a WhatsApp generation
    QString Matricule; // student, or empty
    int ContactID = -1; // contact, or -1
    QString Number;    // as written
    QString Reason;
};
// Records the left-out recipients of a generation in one statement per batch (a row met
// again is refreshed, never doubled, whichever workstation writes it).
void RecordNumbersToFix(const QString& Annee, const QList<TLeftOutNumber>& Numbers);
// The same rows as one JSON text, for a routine of the year database that records them
// alike: [campaign, student ("" for a contact), contact (0 for a student), number, reason]
// each, cut to their columns' lengths.
QByteArray NumbersToFixJson(const QList<TLeftOutNumber>& Numbers);

// One line of the list.
struct TNumberToFix {
    QString Kind;      // "Élève" or "Contact"
    QString Name;      // the student's or the contact's name
    QString Classe;    // the student's class, empty for a contact
    QString Number;    // as written (as sent, for an SMS the gateway refused)
    QString Reason;    // the program's, or the gateway's own
    QString Campaign;  // of the latest time the number was met ("WhatsApp" for a WhatsApp generation)
    QDateTime When;    // when the generation left it out, or when the SMS was stored
};
// The lines still to fix of a year, newest first: for each person (student or contact still
// in the records) and number, the latest time a generation left the person out for it or
// the gateway refused an SMS for it, unless the person's number in the records is no
// longer that one or an SMS to the person stored since then was delivered. An SMS is
// refused for its number when it ended in error ("E") with a reason that names the number
// ("Numéro non attribué", "Invalid number", or the program's own refusal of a number the
// gateway does not take); an unreachable phone or an expired SMS is not a number to fix.
QList<TNumberToFix> ListNumbersToFix(const QString& Annee);
// The same lines as a derived table without bound values (columns origine, rid, campagne,
// mat, contact, numero, motif, quand), for the figures that count them within a statement
// of their own.
QString NumbersToFixRows(const QString& Annee);

// The reasons, as shown.
namespace numbers {
inline const QString kMissing = QStringLiteral("Numéro absent");
inline const QString kNotDigits = QStringLiteral("Le numéro contient des lettres ou des signes");
QString TooShort(int Digits, int Length);
QString TooLong(int Digits, int Length);
// The campaign column of the recipients a WhatsApp generation left out.
inline const QString kWhatsAppCampaign = QStringLiteral("WhatsApp");
} // namespace numbers

} // namespace parlo
