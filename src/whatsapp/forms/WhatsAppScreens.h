#pragma once
// Opening of the WhatsApp screens: each opening makes a new modal instance whose caption
// is the application title + " -- " + the screen's subtitle.

#include "sms/ListeMessageQuery.h"

#include <QString>

class QWidget;

namespace parlo {

void OpenEnvoieMessageWhatsApp(QWidget* parent, const QString& Annee, const QString& ApplicationTitle);
// Suivi: a view of the home figures the list is narrowed to.
void OpenWhatsAppStatusList(QWidget* parent, const QString& Annee, const QString& ApplicationTitle,
                            TSuivi Suivi = TSuivi::Aucun);
void OpenWhatsAppTemplateList(QWidget* parent, const QString& Annee, const QString& ApplicationTitle);

} // namespace parlo
