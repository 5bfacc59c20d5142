#pragma once
// The steps every SMS generator shares: the one-SMS-per-number rule, the message ids of a
// run, the batch of TSMS built for the chosen recipients, and the storage of that batch
// with its dialogs and sounds. The screens only decide who the recipients are and what
// each one's text is.

#include "data/translatedtext.h"
#include "data/progress.h"
#include "sms/SMS.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace parlo {

// One candidate recipient of a generation, in the order of the screen's list.
struct TSmsRecipient {
    QString Phone;       // as written in the school data
    QString Matricule;   // student SMS
    int ContactID = -1;  // contact SMS when not -1
    QString Text;        // the campaign's mask filled for this recipient
};

// Which recipients the one-SMS-per-number rule leaves out.
enum class TPhoneNumberRule {
    None,           // nobody: every recipient gets an SMS
    CampaignAndRun, // numbers the campaign already holds, and numbers served earlier in the run
    CampaignOnly,   // numbers the campaign already holds (the contact generator)
};

// Whether the campaign already holds an SMS for that number (sms of the year connection's
// database, number compared as it is stored: blanks removed). A database failure is reported in an error dialog
// and answers false.
bool phoneNumberIsInCampaign(const QString& PhoneNumber, int SmsGroupId);

// A new message id, server time "yyyymmddhhnnsszzz", "-" and 4 random digits, drawn again
// until it is not among Ids. The caller adds it to Ids.
QString GenerateUniqueMessageId(const QSet<QString>& Ids);

// The sender name of the SMS: PARLO_SMS_SENDER_NAME, "KOLVAR" when the parameter is missing.
QString SmsSenderName(const QString& Annee);

// Builds the batch of a run: for each recipient in order, the rule, a message id of the
// run, the message and its SMS (no subscription, the phone unchanged, the server time).
// Whatever the number of recipients, the campaign's numbers are read in one query and the
// server's clock once, then advanced locally for the ids and times of the run.
// A recipient with a contact id gives a contact SMS, the others a student SMS.
// A recipient whose number is missing or unusable for the year's format is never left out
// by the rule (no one is served on such a number): his SMS goes to the storage, which
// counts him among the numbers to fix.
// Inside RunSmsGeneration, the recipients the rule leaves out are counted for its summary.
// Progress (by default that of the running generation) is told each recipient, at a step
// that can stop: the user's stop raises TaskStopped, nothing being stored yet.
TSMSList BuildSmsBatch(const QList<TSmsRecipient>& Recipients, TPhoneNumberRule Rule,
                       const std::shared_ptr<TSmsGroup>& SmsGroup, const QString& SenderName, const QString& Objet,
                       const TaskProgress& Progress = {});

// Inside RunSmsGeneration, a batch builder that leaves Count recipients out for a reason
// of its own (a student paid up since the list was read) says so: the summary gives them
// on a line of their own, "Label : Count", so that its lines still add up to the
// recipients looked at. Nothing outside a run, or when Count is 0.
void CountLeftOutForReason(const QString& Label, int Count);

// Raised by a batch builder that ends the run itself after telling the user why (every
// student of the class already messaged): RunSmsGeneration then stores nothing and shows
// nothing more.
struct TGenerationEnded {};

// Runs a generation around a batch builder: reads the sender name (missing: failure sound
// and error dialog, nothing built), lets BuildBatch fill the list, stores it with
// TSMS::SaveAll, whose summary also counts the recipients the one-SMS-per-number rule left
// out, so that its lines add up to the recipients looked at. When SMS were stored, plays
// the success sound and shows the success dialog; when none was, the summary says so and
// no success is claimed. A failure shows its message in an error dialog and stores
// nothing. Progress is told the steps of the build (which the user may stop: nothing is
// stored, and a dialog says so) and of the storage (which cannot stop). Returns whether
// the generation went through.
bool RunSmsGeneration(const QString& Annee,
                      const std::function<void(const QString& SenderName, TSMSList& ListeSMS)>& BuildBatch,
                      const TaskProgress& Progress = {});

// RunSmsGeneration with BuildSmsBatch over the given recipients.
bool GenerateSMS(const QString& Annee, const QList<TSmsRecipient>& Recipients, TPhoneNumberRule Rule,
                 const std::shared_ptr<TSmsGroup>& SmsGroup, const QString& Objet,
                 const TaskProgress& Progress = {});

// The texts of the generation dialogs.
namespace generation {
inline constexpr TranslatedText kConfirmation{"generation", QT_TRANSLATE_NOOP("generation", "Confirmez-vous cette opérations?")};
// kConfirmation with the campaign and the number of ticked recipients it applies to.
QString ConfirmationText(const std::shared_ptr<TSmsGroup>& SmsGroup, int Recipients);
// kConfirmation for a screen without ticks (a whole class): the campaign and how many
// students will get an SMS, out of how many when the one-SMS-per-number rule leaves some out.
QString ConfirmationTextEleves(const std::shared_ptr<TSmsGroup>& SmsGroup, int Messaged, int Students);
inline constexpr TranslatedText kSenderNameMissing{"generation", QT_TRANSLATE_NOOP("generation", "Vous devez indiquer le paramètre \"Nom de l'émetteur\"")};
inline constexpr TranslatedText kStopped{"generation", QT_TRANSLATE_NOOP("generation", "Génération annulée : aucun SMS n'a été enregistré.")};
inline constexpr TranslatedText kSuccess{"generation", QT_TRANSLATE_NOOP("generation", "Les messages ont été insérés avec succès dans la base de données et sont en cours de transmission.")};
// The success dialog's text: kSuccess, then a line telling truthfully when the messages
// leave (the sending agent's next pass, or the menu command).
QString SuccessText(const QString& Annee);
} // namespace generation

} // namespace parlo
