/*
 * Builds each list screen on the stack, sets it up, loads it and runs it modally, so the form is
 * gone when the function returns. Loading comes before exec, which blocks until the user closes
 * the window.
 */
#include "whatsapp/forms/WhatsAppScreens.h"

#include "ui/formutils.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"
#include "whatsapp/forms/UnitWhatsAppTemplateList.h"

namespace parlo {

void OpenWhatsAppStatusList(QWidget* parent, const QString& Annee, const QString& ApplicationTitle, TSuivi Suivi)
{
    TFormWhatsAppStatusList form(Annee, ApplicationTitle, parent);
    form.setWindowTitle(ApplicationTitle + TFormWhatsAppStatusList::tr(" -- Etat des messages WhatsApp")
                        + (Suivi == TSuivi::Aucun ? QString() : QStringLiteral(" -- ") + SuiviLibelle(Suivi)));
    form.Suivi = Suivi;
    // Captures copies of both strings, and receives the owner window as an argument when it is
    // called.
    form.Nouveau = [Annee, ApplicationTitle](QWidget* owner) { OpenEnvoieMessageWhatsApp(owner, Annee, ApplicationTitle); };
    CenterForm(&form);
    form.FormShow();
    form.exec();
}

void OpenWhatsAppTemplateList(QWidget* parent, const QString& Annee, const QString& ApplicationTitle)
{
    TFormWhatsAppTemplateList form(Annee, parent);
    form.setWindowTitle(ApplicationTitle + TFormWhatsAppTemplateList::tr(" -- Modeles WhatsApp"));
    CenterForm(&form);
    form.LoadTemplateGrid();
    form.exec();
}

} // namespace parlo
