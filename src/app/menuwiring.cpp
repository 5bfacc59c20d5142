#include "app/menuwiring.h"

#include "app/AccueilU.h"
#include "data/errors.h"
#include "data/parametersreadonce.h"
#include "data/sendwindow.h"
#include "platform/dialogs.h"
#include "admin/UnitListeMessage.h"
#include "admin/NumerosACorrigerU.h"
// Campaigns, type masks, contacts, groups and statistics.
#include "admin/UniteGroupeSMS.h"
#include "admin/UnitUpdateTypeSMSMask.h"
#include "admin/UniteContact.h"
#include "admin/UniteContactGroup.h"
#include "admin/UnitStatistiqueSMS.h"
#include "admin/UnitListingSMS.h"
#include "sms/SmsGateway.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"
#include "whatsapp/WhatsAppCreditCheck.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/forms/WhatsAppScreens.h"
#include "app/AideU.h"
#include "settings/ParametresEtablissementU.h"
#include "settings/UnitListeParametres.h"
#include "ui/ProgressWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>


namespace parlo {

namespace {

// Runs a command; an error it does not report itself is shown with its message.
template <class F>
void guarded(F&& command)
{
    // The command runs synchronously, so objects it creates on its stack, a GatewayBusy for
    // instance, are destroyed by the unwinding before the error box below opens.
    try {
        command();
    } catch (const ParloError& e) {
        // Only ParloError ends here; an exception of another type passes through to the caller of
        // the handler.
        platform::dialogs().error(e.message());
    }
}

// An application-modal progress window for as long as a gateway command runs: the
// requests wait in a loop that queues the user's input, and that input must never reach
// the main window (a second click on a command would run it twice).
class GatewayBusy : public TProgressWindow {
public:
    // The window lasts as long as the object: the commands declare it first in their lambda, so it
    // covers the login and the request and goes away on every exit, early return and exception
    // included.
    GatewayBusy(QWidget* parent, const QString& text)
        : TProgressWindow(parent, QStringLiteral("GatewayProgressDialog"), text)
    {
    }
    // Makes the base window's callback reachable for the commands, which pass it straight into a
    // gateway call and keep the window alive until that call has returned.
    TaskProgress progress() { return callback(); }
};

void envoyerLesSmsCrees(TAccueil& w)
{
    guarded([&] {
        // The parameters of the whole command (the sending hours, the login, the credit
        // check, the send) are read together, once.
        const ParametersReadOnce parameters;
        // Outside the sending hours, only once the user confirms.
        if (!ConfirmSendOutsideWindow(w.Annee))
            return;
        GatewayBusy busy(&w, TAccueil::tr("Connexion au serveur d'envoi des SMS..."));
        // A failed login is shown by the login itself and stops the command.
        if (!AuthenticateSMSGateway(w))
            return;
        platform::dialogs().information(TAccueil::tr("Authentification réussi et début de l'envoie des messages"));
        // The credit is checked before anything is posted; the user may choose to send
        // what it covers, everything, or nothing.
        const std::optional<SmsSendLimit> limit = CheckCreditBeforeSending(w, CreditCheckMode::Ask);
        if (!limit) {
            platform::dialogs().information(
                QCoreApplication::translate("TCreditCheck", "Envoi annulé : aucun SMS n'a été transmis."));
            return;
        }
        int count = 0;
        SendCreatedSMS(w, count, busy.progress(), *limit);
        platform::dialogs().information(TAccueil::tr("Envoie des messages terminé\r\nNombre de bloc transmis : ")
                                        + QString::number(count));
    });
}

void consulterLesEtatsDesSms(TAccueil& w)
{
    guarded([&] {
        // The login and the poll read their parameters together, once.
        const ParametersReadOnce parameters;
        GatewayBusy busy(&w, TAccueil::tr("Connexion au serveur d'envoi des SMS..."));
        if (!AuthenticateSMSGateway(w))
            return;
        platform::dialogs().information(
            TAccueil::tr("Authentification réussi et début de la mise à jour du statut des messages"));
        int count = 0;
        UpdateMessagesStatus(w, count, busy.progress());
        platform::dialogs().information(TAccueil::tr("Mise à jour du statut des messages terminée"));
    });
}

} // namespace

void WireMainMenu(TAccueil& accueil)
{
    // Items without a handler say that their function is not available.
    // The screens get what they need of the main window (session, title, parent), never
    // the main window itself.
    const auto nouveau = [](TAccueil& w) { OpenSelectTypeMessageAEnvoyer(w, w.ApplicationTitle, &w); };
    accueil.setMenuHandler(QStringLiteral("MenuMessageNouveau"), [nouveau](TAccueil& w) {
        guarded([&] { nouveau(w); });
    });
    accueil.setMenuHandler(QStringLiteral("MenuMessageConsulter"), [nouveau](TAccueil& w) {
        guarded([&] { OpenListeMessage(w.Annee, w.ApplicationTitle, &w, [&w, nouveau] { nouveau(w); }); });
    });
    accueil.setMenuHandler(QStringLiteral("ConsulterMessagesPersonnels1"), [nouveau](TAccueil& w) {
        guarded([&] { OpenListeMessagePersonnel(w.Annee, w.ApplicationTitle, &w, [&w, nouveau] { nouveau(w); }); });
    });
    // The home view's figures open the lists narrowed to them.
    accueil.OuvrirSuivi = [nouveau](TAccueil& w, TCanalSuivi liste, TSuivi suivi) {
        guarded([&] {
            switch (liste) {
            case TCanalSuivi::SmsEleves:
                OpenListeMessageSuivi(w.Annee, w.ApplicationTitle, &w, [&w, nouveau] { nouveau(w); }, suivi);
                break;
            case TCanalSuivi::SmsPersonnel:
                OpenListeMessagePersonnelSuivi(w.Annee, w.ApplicationTitle, &w, [&w, nouveau] { nouveau(w); }, suivi);
                break;
            case TCanalSuivi::WhatsApp:
                OpenWhatsAppStatusList(&w, w.Annee, w.ApplicationTitle, suivi);
                break;
            }
        });
    };
    accueil.setMenuHandler(QStringLiteral("EnvoyerlesSMScrs1"), envoyerLesSmsCrees);
    accueil.setMenuHandler(QStringLiteral("NumerosACorriger1"), [](TAccueil& w) {
        guarded([&] { OpenNumerosACorriger(w.Annee, w.ApplicationTitle, &w); });
    });
    accueil.setMenuHandler(QStringLiteral("ConsulterltatsdesSMS1"), consulterLesEtatsDesSms);
    accueil.setMenuHandler(QStringLiteral("Consultervotresolde1"), [](TAccueil& w) {
        guarded([&] {
            GatewayBusy busy(&w, TAccueil::tr("Connexion au serveur d'envoi des SMS..."));
            ConsulterSoldeSMS(w);
        });
    });

    // WhatsApp menu.
    accueil.setMenuHandler(QStringLiteral("EnvoyerunmessageWhatsApp1"), [](TAccueil& w) {
        guarded([&] { OpenEnvoieMessageWhatsApp(&w, w.Annee, w.ApplicationTitle); });
    });
    accueil.setMenuHandler(QStringLiteral("EnvoyerlesmessagesWhatsAppenattente1"), [](TAccueil& w) {
        guarded([&] {
            if (!ConfirmSendOutsideWindow(w.Annee))
                return;
            GatewayBusy busy(&w, TAccueil::tr("Connexion au serveur WhatsApp..."));
            // The credit is checked before anything is posted.
            const TWhatsAppSendChoice choice = CheckWhatsAppCreditBeforeSending(w.Annee, CreditCheckMode::Ask);
            if (!choice.Send) {
                platform::dialogs().information(QCoreApplication::translate(
                    "TWhatsAppCreditCheck", "Envoi annulé : aucun message WhatsApp n'a été transmis."));
                return;
            }
            whatsapp::MenuSendPending(w.Annee, busy.progress(), choice.Bulks());
        });
    });
    accueil.setMenuHandler(QStringLiteral("ConsulterltatdesmessagesWhatsApp1"), [](TAccueil& w) {
        guarded([&] { OpenWhatsAppStatusList(&w, w.Annee, w.ApplicationTitle); });
    });
    accueil.setMenuHandler(QStringLiteral("SoldeWhatsApp1"), [](TAccueil& w) {
        guarded([&] {
            GatewayBusy busy(&w, TAccueil::tr("Connexion au serveur WhatsApp..."));
            whatsapp::MenuBalance(w.Annee, busy.progress());
        });
    });
    accueil.setMenuHandler(QStringLiteral("ModlesWhatsApp1"), [](TAccueil& w) {
        guarded([&] { OpenWhatsAppTemplateList(&w, w.Annee, w.ApplicationTitle); });
    });

    // Settings: the parameters list and the establishment's identity.
    accueil.setMenuHandler(QStringLiteral("Modifierlesparamtres1"), [](TAccueil& w) {
        guarded([&] { OpenListeParametres(w, w.ApplicationTitle, &w); });
    });
    accueil.setMenuHandler(QStringLiteral("Paramtresglobauxdeltablissement1"), [](TAccueil& w) {
        guarded([&] {
            const QPixmap logo = w.ImageLogo->pixmap();
            OpenParametresEtablissement(w, w.ApplicationTitle, logo.isNull() ? QImage() : logo.toImage(), &w);
        });
    });
    // "&Aide" > "&Sommaire": the user guide.
    accueil.setMenuHandler(QStringLiteral("Sommaire1"), [](TAccueil& w) { OpenAide(w); });

    // Campaigns, type masks, contacts, groups and statistics.
    accueil.setMenuHandler(QStringLiteral("GroupedeSMS1"), [](TAccueil& w) { guarded([&] { OpenGroupeSMS(w, w.ApplicationTitle, &w); }); });
    accueil.setMenuHandler(QStringLiteral("MenuFichierTypeSMS"),
                           [](TAccueil& w) { guarded([&] { OpenUpdateTypeSMSMask(w, w.ApplicationTitle, &w); }); });
    accueil.setMenuHandler(QStringLiteral("Contacts1"), [](TAccueil& w) { guarded([&] { OpenContact(w, w.ApplicationTitle, &w); }); });
    accueil.setMenuHandler(QStringLiteral("Groupes1"), [](TAccueil& w) { guarded([&] { OpenContactGroup(w, w.ApplicationTitle, &w); }); });
    accueil.setMenuHandler(QStringLiteral("Importerlesancienscontactsetgroupes1"),
                           [](TAccueil& w) { guarded([&] { ImporterAnciensContacts(w.Annee, &w); }); });
    accueil.setMenuHandler(QStringLiteral("Statistiques1"), [](TAccueil& w) { guarded([&] { OpenStatistiqueSMS(w, w.ApplicationTitle, &w); }); });
    accueil.setMenuHandler(QStringLiteral("Listing1"), [](TAccueil& w) { guarded([&] { OpenListingSMS(w, w.ApplicationTitle, &w); }); });
    accueil.setMenuHandler(QStringLiteral("GenererlesSMSpourlesmoyennes1"),
                           [](TAccueil& w) { guarded([&] { OpenEvaluationMarksGenerator(w, w.ApplicationTitle, &w); }); });
}

} // namespace parlo
