/*
 * Compares the number of WhatsApp messages waiting in the year's table with the balance the
 * gateway reports, and turns the result into the choice handed to the send. Counting comes first,
 * then the settings, then the balance request, so an idle run contacts no server. A choice left at
 * its defaults means send everything; the later branches narrow it to the oldest bulks or cancel
 * it. The mode decides who settles a shortfall or an unreadable balance: CoveredOnly warns and
 * carries on, the other asks the user. Nothing is claimed or changed here.
 */
#include "whatsapp/WhatsAppCreditCheck.h"
#include "sms/Schedule.h"

#include "data/maindatamodule.h"
#include "data/parametersreadonce.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QCoreApplication>

namespace parlo {

TWhatsAppSendChoice CheckWhatsAppCreditBeforeSending(const QString& Annee, CreditCheckMode Mode)
{
    platform::DialogService& ui = platform::dialogs();
    const ParametersReadOnce parameters;
    // The waiting bulks, oldest first, with their number of messages: one statement.
    QList<TWaitingBulk> waiting;
    qint64 total = 0;
    {
        // MIN(id) dates a bulk by its first waiting row, and this order matters later: the covered
        // bulks are taken from the front of the list. The inner block ends the query before the
        // balance request and any dialog.
        SqlQuery q(TMainDataModule::current().YearSQLConnection(),
                   QStringLiteral("SELECT bulk_id, COUNT(*) FROM ") + whatsapp::MessageTable(Annee)
                       + QStringLiteral(" WHERE msg_status = 'W' AND bulk_id IS NOT NULL AND ") + schedule::DueCondition(QString())
                       + QStringLiteral(" GROUP BY bulk_id ORDER BY MIN(id)"));
        q.exec();
        while (q.next()) {
            waiting.append({q.value(0).toString(), q.value(1).toLongLong()});
            total += waiting.last().Units;
        }
    }
    TWhatsAppSendChoice choice;
    // Nothing to pay for, or a configuration the send itself reports as missing.
    if (total == 0 || GetWhatsAppApiToken(Annee).isEmpty() || GetWhatsAppApiBaseUrl(Annee).isEmpty()
        || GetWhatsAppEndAccountRef(Annee).isEmpty())
        return choice;
    // A missing setting, a failed request or an unreadable answer all come back as -1, whereas 0
    // is a real balance and goes on to the comparison below.
    const int balance = GetWhatsAppBalance(Annee);
    if (balance < 0) {
        const QString text = QCoreApplication::translate("TWhatsAppCreditCheck",
                                                         "Le solde WhatsApp n'a pas pu etre lu avant l'envoi.");
        if (Mode == CreditCheckMode::CoveredOnly) {
            ui.warning(text + QStringLiteral("\r\n")
                       + QCoreApplication::translate("TWhatsAppCreditCheck",
                                                     "Les messages en attente sont envoyes sans verification du solde."));
            return choice;
        }
        // No is the default button here, since the cost is unknown. A Yes leaves BulkIds unset, so
        // every waiting bulk goes.
        choice.Send = ui.question(text + QStringLiteral("\r\n\r\n")
                                      + QCoreApplication::translate("TWhatsAppCreditCheck",
                                                                    "Envoyer quand meme les messages en attente ?"),
                                  platform::QuestionButtons::YesNo, platform::QuestionDefault::Negative)
            == platform::DialogButton::Yes;
        return choice;
    }
    // An exact match is enough: 120 waiting against a balance of 120 raises no question.
    if (total <= balance)
        return choice;
    const TCreditCover cover = CoveredBy(waiting, balance);
    QStringList covered;
    // Bulks are kept whole. With bulks of 40, 30 and 50 and a balance of 80, a cover of 2 bulks
    // and 70 messages leaves 1 bulk and 50 messages waiting.
    for (int i = 0; i < cover.Bulks; ++i)
        covered.append(waiting.at(i).BulkId);
    const QString shortfall =
        QCoreApplication::translate("TWhatsAppCreditCheck",
                                    "Le solde WhatsApp (%1 message(s)) ne couvre pas les %2 message(s) en attente dans "
                                    "%3 lot(s).\r\nLe solde couvre les %4 lot(s) les plus anciens (%5 message(s)).")
            .arg(balance)
            .arg(total)
            .arg(waiting.size())
            .arg(cover.Bulks)
            .arg(cover.Units);
    if (Mode == CreditCheckMode::CoveredOnly) {
        ui.warning(shortfall + QStringLiteral("\r\n")
                   + QCoreApplication::translate("TWhatsAppCreditCheck",
                                                 "Seuls ces lots sont envoyes ; les %1 autre(s) (%2 message(s)) restent "
                                                 "en attente.")
                         .arg(waiting.size() - cover.Bulks)
                         .arg(total - cover.Units));
        // When not even the oldest bulk is covered this list is empty but still set, which makes
        // the send post nothing; an unset one would post everything.
        choice.BulkIds = covered;
        return choice;
    }
    const platform::DialogButton answer = ui.question(
        shortfall + QStringLiteral("\r\n\r\n")
            + QCoreApplication::translate("TWhatsAppCreditCheck",
                                          "Oui : envoyer ce que le solde couvre, les lots les plus anciens d'abord.\r\n"
                                          "Non : tout envoyer quand meme (le serveur refusera ce que le solde ne couvre "
                                          "pas).\r\nAnnuler : ne rien envoyer."),
        platform::QuestionButtons::YesNoCancel, platform::QuestionDefault::Affirmative);
    // No keeps the default choice, everything; an answer other than Yes or No cancels the send.
    if (answer == platform::DialogButton::Yes)
        choice.BulkIds = covered;
    else if (answer != platform::DialogButton::No)
        choice.Send = false;
    return choice;
}

} // namespace parlo
