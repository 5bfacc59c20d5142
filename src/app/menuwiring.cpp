#include "app/menuwiring.h"

#include "app/AccueilU.h"
#include "data/errors.h"
#include "platform/dialogs.h"
#include "admin/UnitListeMessage.h"
// Campaigns, type masks, contacts, groups and statistics.
#include "admin/UniteGroupeSMS.h"
#include "admin/UnitUpdateTypeSMSMask.h"
#include "admin/UniteContact.h"
#include "admin/UniteContactGroup.h"
#include "admin/UnitStatistiqueSMS.h"
#include "sms/SmsGateway.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"


namespace parlo {

namespace {

// Runs a command; an error it does not report itself is shown with its message.
template <class F>
void guarded(F&& command)
{
    try {
        command();
    } catch (const ParloError& e) {
        platform::dialogs().error(e.message());
    }
}

void envoyerLesSmsCrees(TAccueil& w)
{
    guarded([&] {
        AuthenticateSMSGateway(w);
        platform::dialogs().information(QStringLiteral("Authentification réussi et début de l'envoie des messages"));
        int count = 0;
        SendCreatedSMS(w, count);
        platform::dialogs().information(QStringLiteral("Envoie des messages terminé\r\nNombre de bloc transmis : ")
                                        + QString::number(count));
    });
}

void consulterLesEtatsDesSms(TAccueil& w)
{
    guarded([&] {
        AuthenticateSMSGateway(w);
        platform::dialogs().information(
            QStringLiteral("Authentification réussi et début de la mise à jour du statut des messages"));
        int count = 0;
        UpdateMessagesStatus(w, count);
        platform::dialogs().information(QStringLiteral("Mise à jour du statut des messages terminée"));
    });
}

} // namespace

void WireMainMenu(TAccueil& accueil)
{
    // Items without a handler stay inert until their screen exists.
    accueil.setMenuHandler(QStringLiteral("MenuMessageNouveau"), [](TAccueil& w) {
        guarded([&] { OpenSelectTypeMessageAEnvoyer(w); });
    });
    accueil.setMenuHandler(QStringLiteral("MenuMessageConsulter"), [](TAccueil& w) {
        guarded([&] { OpenListeMessage(w, [&w] { OpenSelectTypeMessageAEnvoyer(w); }); });
    });
    accueil.setMenuHandler(QStringLiteral("ConsulterMessagesPersonnels1"), [](TAccueil& w) {
        guarded([&] { OpenListeMessagePersonnel(w, [&w] { OpenSelectTypeMessageAEnvoyer(w); }); });
    });
    accueil.setMenuHandler(QStringLiteral("EnvoyerlesSMScrs1"), envoyerLesSmsCrees);
    accueil.setMenuHandler(QStringLiteral("ConsulterltatsdesSMS1"), consulterLesEtatsDesSms);
    accueil.setMenuHandler(QStringLiteral("Consultervotresolde1"), [](TAccueil& w) {
        guarded([&] {
                ConsulterSoldeSMS(w);
        });
    });

    // Campaigns, type masks, contacts, groups and statistics.
    accueil.setMenuHandler(QStringLiteral("GroupedeSMS1"), [](TAccueil& w) { guarded([&] { OpenGroupeSMS(w); }); });
    accueil.setMenuHandler(QStringLiteral("MenuFichierTypeSMS"),
                           [](TAccueil& w) { guarded([&] { OpenUpdateTypeSMSMask(w); }); });
    accueil.setMenuHandler(QStringLiteral("Contacts1"), [](TAccueil& w) { guarded([&] { OpenContact(w); }); });
    accueil.setMenuHandler(QStringLiteral("Groupes1"), [](TAccueil& w) { guarded([&] { OpenContactGroup(w); }); });
    accueil.setMenuHandler(QStringLiteral("Importerlesancienscontactsetgroupes1"),
                           [](TAccueil& w) { guarded([&] { ImporterAnciensContacts(w); }); });
    accueil.setMenuHandler(QStringLiteral("Statistiques1"), [](TAccueil& w) { guarded([&] { OpenStatistiqueSMS(w); }); });
}

} // namespace parlo
