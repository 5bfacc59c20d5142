#pragma once
// The printed listing of the SMS sent to students: the rows the SMS list shows for the
// same filters (period, state, section, level, class, student, number, campaign), under
// the header of the printed documents.

#include "data/sharedroutines.h"
#include "sms/ListeMessageQuery.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace parlo {

// One listed SMS.
struct TListingLigne {
    QDateTime CreeLe;
    QString Eleve;
    QString Classe;
    QString Telephone;
    QString Campagne;
    QString Statut; // the list's state label
    int NombreSMS = 0;
};

// The rows of the student list for these filters, oldest first.
QList<TListingLigne> LoadListingSMS(const QString& Annee, TListeMessageFiltre Filtre);

// "Listing des SMS du 07/12/2026 au 14/12/2026" (or "Listing des SMS" without a period),
// followed by the filters in force.
QString ListingTitle(const TListeMessageFiltre& Filtre, const QStringList& FiltresLibelles);

class TFormEtatListingSMS {
public:
    TDocumentsHeader Header;
    QString Titre;
    QList<TListingLigne> Lignes;
    QDateTime ImprimeLe;

    TFormEtatListingSMS();

    // The listing's body: header, title, a table of the rows, the count.
    std::unique_ptr<QTextDocument> BuildDocument() const;
    void Print(QPagedPaintDevice& device) const;
    void SavePdf(const QString& path) const;
};

} // namespace parlo
