#pragma once
// Opening of the WhatsApp screens: each opening makes a new modal instance whose caption
// is the application title + " -- " + the screen's subtitle.

#include <QString>

class QWidget;

namespace parlo {

void OpenEnvoieMessageWhatsApp(QWidget* parent, const QString& Annee, const QString& ApplicationTitle);
void OpenWhatsAppStatusList(QWidget* parent, const QString& Annee, const QString& ApplicationTitle);
void OpenWhatsAppTemplateList(QWidget* parent, const QString& Annee, const QString& ApplicationTitle);

} // namespace parlo
