#pragma once
// SMS statistics: counts per campaign, grouped by message type, for one scope (the whole
// year, a section, a level, a class, a type, a campaign or one student), and the printed
// report built from them.

#include "data/translatedtext.h"
#include "data/sharedroutines.h"
#include "sms/ListeMessageQuery.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace parlo {

enum class TPorteeStatistiques { Globale = 0, Section, Niveau, Classe, TypeSMS, GroupeSMS, Eleve };

// The scope and its value: section id, level code, class code, type id, campaign id or
// matricule (ignored for Globale).
struct TStatistiquesScope {
    TPorteeStatistiques Portee = TPorteeStatistiques::Globale;
    QVariant Valeur;
};

// One campaign in SMS units, by state: received ("R"), in progress at the gateway ("C",
// "S"), waiting ("W"), failed and expired; sent (envoyes) counts those that left the
// computer: Envoyes = Recus + EnCours + Echecs + Expire, and Envoyes + EnAttente are all
// the campaign's units.
struct TStatistiquesLigne {
    int IdGroupe = 0;
    QString IntituleGroupe;
    int IdTypeSMS = 0;
    QString IntituleType;
    qint64 Envoyes = 0;
    qint64 Recus = 0;
    qint64 EnCours = 0;
    qint64 EnAttente = 0;
    qint64 Echecs = 0;
    qint64 Expire = 0;
};

// The report's footnote: how the columns of a row add up.
inline constexpr TranslatedText kStatistiquesNote{"StatistiquesSMS", QT_TRANSLATE_NOOP("StatistiquesSMS", "En SMS : Enoyés = Reçus + En cours + Echecs + Expiré (ce qui a quitté l'ordinateur) ; "
    "En attente : pas encore envoyés ; Enoyés + En attente = tous les SMS de la campagne.")};

// Only SMS sent to students count (the query joins the student tables). One row per
// campaign, by type then campaign.
TSmsListQuery BuildStatistiquesQuery(const QString& Annee, const TStatistiquesScope& Scope);
QList<TStatistiquesLigne> LoadStatistiques(const QString& Annee, const TStatistiquesScope& Scope);

// Shared by the printed documents: the title band (the fixed national lines in both
// languages around the establishment header and its logo, which is added to doc as a
// resource), the pages painted with their footer ("Imprimé le", page number, product
// line), and a PDF file written with them (raises ParloError when it cannot be written).
QString DocumentHeaderHtml(const TDocumentsHeader& Header, QTextDocument& doc);
void PrintDocumentPages(QTextDocument& doc, QPagedPaintDevice& device, const QDateTime& ImprimeLe);
void SaveDocumentPdf(const QString& path, const QString& Titre, const std::function<void(QPagedPaintDevice&)>& Print);

// The report's title; Libelle is the chosen section label, level name, class label, type
// title or campaign title. For a student the title is read from the matricule, and is
// empty when no student has it.
QString StatistiquesTitle(const QString& Annee, const TStatistiquesScope& Scope, const QString& Libelle);

// The report: the fixed national header lines, the establishment header, the title, a
// table with a band per type (header, campaigns, "Sous-Totaux :") and "Totaux :", and on
// each page the printing date, the page number and the product line.
class TFormEtatStatistiquesSMS {
public:
    TDocumentsHeader Header;
    QString Titre;
    QList<TStatistiquesLigne> Lignes;
    QDateTime ImprimeLe;

    // The header fields this report shows, engaged (for InitDocumentsHeader).
    TFormEtatStatistiquesSMS();

    // The report's body (without the page footers).
    std::unique_ptr<QTextDocument> BuildDocument() const;
    // Paints every page on a printer or a PDF writer.
    void Print(QPagedPaintDevice& device) const;
    // Writes a PDF file; raises ParloError when it cannot be written.
    void SavePdf(const QString& path) const;
};

} // namespace parlo
