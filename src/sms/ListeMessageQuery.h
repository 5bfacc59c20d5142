#pragma once
// The queries behind the two SMS lists (SMS sent to students, SMS sent to contacts) and
// the deletion of listed SMS. Every filter value is bound; the sort column is accepted only
// when it is one of the query's own fields.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace parlo {

// A statement and the values of its placeholders.
struct TSmsListQuery {
    QString Sql;
    QList<std::pair<QString, QVariant>> Binds;
};

// The fixed views the home figures open, each one condition on a message table's state
// and dates (the database server's clock), added to the other filters of a list.
// Programmes: waiting, scheduled for later (EnAttente counts those due).
enum class TSuivi { Aucun, EnAttente, EnvoyesAujourdhui, RemisAujourdhui, EchecsSeptJours, Incertains, Programmes };
// The condition of a view, a boolean SQL expression over the rows of Alias in the table
// sms (Sms true) or whatsapp_message; "1" for no view.
QString SuiviCondition(TSuivi Suivi, bool Sms, const QString& Alias);
// What a view shows, in French ("Envoyés aujourd'hui"...); empty for no view.
QString SuiviLibelle(TSuivi Suivi);
// The lists the home figures open: the SMS to students, the SMS to staff and contacts,
// the WhatsApp messages.
enum class TCanalSuivi { SmsEleves, SmsPersonnel, WhatsApp };

// Filters of the student list. Empty texts and section 0 stand for "all".
struct TListeMessageFiltre {
    enum Critere { Identifiant = 0, Eleve = 1, Contenu = 2 };
    QString Recherche;
    int CritereRecherche = Eleve;
    QString Statut;
    int IdSection = 0;
    QString CodeNiveau;
    QString CodeClasse;
    QString Numero;     // part of the recipient's number (the printed listing)
    int IdSmsGroup = 0; // one campaign (the printed listing); 0 for all
    bool Periode = false;
    QDate Debut;
    QDate Fin;
    QString Trich;   // sort field; empty for the list's default order
    QString Trisens; // "asc" or "desc", any case
    TSuivi Suivi = TSuivi::Aucun;
};

// Filters of the contact list. Group -1 stands for "all".
struct TListeMessagePersonnelFiltre {
    enum Critere { NomContact = 0, NumeroContact = 1 };
    QString Recherche;
    int CritereRecherche = NomContact;
    QString Statut;
    int IdGroupe = -1;
    bool Periode = false;
    QDate Debut;
    QDate Fin;
    QString Trich;
    QString Trisens;
    TSuivi Suivi = TSuivi::Aucun;
};

TSmsListQuery BuildListeMessageQuery(const QString& Annee, const TListeMessageFiltre& Filtre);
TSmsListQuery BuildListeMessagePersonnelQuery(const QString& Annee, const TListeMessagePersonnelFiltre& Filtre);

// The rows each list can show: " FROM ... WHERE 1 " over the year's sms rows (alias S)
// with the joins of the list, for counts that must agree with the list (the home view).
QString ListeMessageSource(const QString& Annee);
QString ListeMessagePersonnelSource(const QString& Annee);

// "%TEXT%" for a LIKE on an upper-cased column: the text upper-cased, with its own "%",
// "_" and "\\" taken literally.
QString LikeContainsPattern(const QString& text);

// The field names each query returns, in order.
QStringList ListeMessageFields();
QStringList ListeMessagePersonnelFields();

// The label of a state code shown by the lists: "Not yet send", "Send to the server",
// "Send to user", "Received", and "Error" for anything else.
QString SmsListStatusLabel(const QString& StatusName);

// Deletes the SMS rows with these ids and then every message text no SMS refers to any
// more, in one transaction of the data module (rolled back on error, which is raised).
// Returns the number of SMS rows deleted.
int DeleteSmsAndOrphanMessages(const QString& Annee, const QList<int>& Ids);

} // namespace parlo
