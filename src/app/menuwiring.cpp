#include "app/menuwiring.h"

#include "app/AccueilU.h"
#include "data/errors.h"
#include "platform/dialogs.h"
#include "admin/UnitListeMessage.h"
#include "sms/SmsGateway.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/forms/WhatsAppScreens.h"

#include <QCoreApplication>
#include <QProgressDialog>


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

// An application-modal progress dialog for as long as a gateway command runs: the
// requests wait in a loop that queues the user's input, and that input must never reach
// the main window (a second click on a command would run it twice).
class GatewayBusy {
public:
    GatewayBusy(QWidget* parent, const QString& text)
        : m_dialog(text, QString(), 0, 0, parent)
    {
        m_dialog.setObjectName(QStringLiteral("GatewayProgressDialog"));
        m_dialog.setWindowTitle(QStringLiteral("Parlo"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setCancelButton(nullptr);
        m_dialog.setMinimumDuration(0);
        m_dialog.show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~GatewayBusy()
    {
        // Input queued during the requests is delivered now, while the dialog still
        // blocks the main window, so it is dropped.
        QCoreApplication::processEvents();
        m_dialog.close();
    }
    GatewayBusy(const GatewayBusy&) = delete;
    GatewayBusy& operator=(const GatewayBusy&) = delete;
    GatewayProgress progress()
    {
        return [this](const QString& step) { m_dialog.setLabelText(step); };
    }

private:
    QProgressDialog m_dialog;
};

void envoyerLesSmsCrees(TAccueil& w)
{
    guarded([&] {
        GatewayBusy busy(&w, QStringLiteral("Connexion au serveur d'envoi des SMS..."));
        // A failed login is shown by the login itself and stops the command.
        if (!AuthenticateSMSGateway(w))
            return;
        platform::dialogs().information(QStringLiteral("Authentification réussi et début de l'envoie des messages"));
        int count = 0;
        SendCreatedSMS(w, count, busy.progress());
        platform::dialogs().information(QStringLiteral("Envoie des messages terminé\r\nNombre de bloc transmis : ")
                                        + QString::number(count));
    });
}

void consulterLesEtatsDesSms(TAccueil& w)
{
    guarded([&] {
        GatewayBusy busy(&w, QStringLiteral("Connexion au serveur d'envoi des SMS..."));
        if (!AuthenticateSMSGateway(w))
            return;
        platform::dialogs().information(
            QStringLiteral("Authentification réussi et début de la mise à jour du statut des messages"));
        int count = 0;
        UpdateMessagesStatus(w, count, busy.progress());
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
            GatewayBusy busy(&w, QStringLiteral("Connexion au serveur d'envoi des SMS..."));
            ConsulterSoldeSMS(w);
        });
    });

    // WhatsApp menu.
    accueil.setMenuHandler(QStringLiteral("EnvoyerunmessageWhatsApp1"), [](TAccueil& w) {
        guarded([&] { OpenEnvoieMessageWhatsApp(&w, w.Annee, w.ApplicationTitle); });
    });
    accueil.setMenuHandler(QStringLiteral("EnvoyerlesmessagesWhatsAppenattente1"), [](TAccueil& w) {
        guarded([&] { whatsapp::MenuSendPending(w.Annee); });
    });
    accueil.setMenuHandler(QStringLiteral("ConsulterltatdesmessagesWhatsApp1"), [](TAccueil& w) {
        guarded([&] { OpenWhatsAppStatusList(&w, w.Annee, w.ApplicationTitle); });
    });
    accueil.setMenuHandler(QStringLiteral("SoldeWhatsApp1"), [](TAccueil& w) {
        guarded([&] { whatsapp::MenuBalance(w.Annee); });
    });
    accueil.setMenuHandler(QStringLiteral("ModlesWhatsApp1"), [](TAccueil& w) {
        guarded([&] { OpenWhatsAppTemplateList(&w, w.Annee, w.ApplicationTitle); });
    });
}

} // namespace parlo
