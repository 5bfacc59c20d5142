#pragma once
// The query behind the WhatsApp status list and the deletion of listed messages. Every
// filter value is bound; the sort column is accepted only when it is one of the list's
// own fields.

#include "sms/ListeMessageQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace parlo {

// Filters of the list. Section 0, empty codes and texts stand for "all".
struct TWhatsAppStatusFiltre {
    int IdSection = 0;
    QString CodeNiveau;
    QString CodeClasse;
    QString Statut;   // a state code, empty for all
    QString Modele;   // a template name, empty for all
    bool Periode = false;
    QDate Debut;
    QDate Fin;
    QString Recherche;
    QString Trich;    // sort field, empty for the default order (newest first)
    QString Trisens;  // "asc" or "desc"
    TSuivi Suivi = TSuivi::Aucun;
};

TSmsListQuery BuildWhatsAppStatusQuery(const QString& Annee, const TWhatsAppStatusFiltre& Filtre);
// The aliases the query returns, in order.
QStringList WhatsAppStatusFields();
// "En attente", "Cree", "Envoye", "Recu", "Erreur", or the code itself.
QString WhatsAppStatusLabel(const QString& code);
// The state code of an item of the status filter (index 0: all).
QString StatusCodeForIndex(int index);
// The distinct template names of the stored messages, ascending.
QStringList WhatsAppMessageTemplateNames(const QString& Annee);
// Deletes the messages with these ids in one transaction of the data module.
void DeleteWhatsAppMessages(const QString& Annee, const QList<int>& Ids);

} // namespace parlo
