#pragma once
// Small routines shared across the program: server clock, current school year, French
// long date, workstation identity, sounds and the header of printed documents.

#include "platform/translation.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <optional>

namespace parlo {

// The database server's current date-time (central connection).
QDateTime GetServerDateTime();
// Year of the server date, "/", that year plus one.
QString GetCurrentSchoolYear();
// "Mardi le, 5 Mars 2024".
QString FrenchLongDate(const QDate& date = QDate::currentDate());
// The long date in a language: FrenchLongDate in French, "Monday 4 January 2027" in English.
QString LongDate(const QDate& date, platform::Language language);
// The name a message gives a kind of period (0 sequence, 1 term, 2 the year): "Sequence",
// "Trimestre", "Annuel" in French; "Sequence", "Term", "Annual" in English. Empty for
// another kind.
QString PeriodName(int TypeSession, platform::Language language);
// First IPv4 address of the workstation's host name; empty when it cannot be resolved.
QString GetIP();
QString GetComputerNameStr();

void PlaySuccessSound();
void PlayFailureSound();
void PlayOpeningSound();

// The logo of a printed document's header.
struct TDocumentLogo {
    bool Visible = true;
    QImage Picture; // null: the logo is empty
};

// The establishment block of a printed document's header. A report sets the fields it
// shows (an engaged optional) and leaves the others disengaged; InitDocumentsHeader fills
// only the engaged ones. The French year line is always present.
struct TDocumentsHeader {
    std::optional<TDocumentLogo> Logo;
    std::optional<QString> NomEtablissementFr;
    std::optional<QString> CodeAnnee;  // the report's own year-code label, left as it is
    std::optional<QString> AnneeScolaireEn;
    QString AnneeScolaireFr;
    std::optional<QString> AdresseEn;
    std::optional<QString> AdresseFr;
    std::optional<QString> DeviseEn;
    std::optional<QString> DeviseFr;
    std::optional<QString> NomEtablissementEn;
};

// Fills a document header from the establishment row of the year database and the
// establishment parameters of year Annee. With ObeyLogoOption, the logo is hidden when
// REPORT_DISPLAY_LOGO_ON_REPORT is "0". Database errors are raised to the caller.
void InitDocumentsHeader(const QString& Annee, bool ObeyLogoOption, TDocumentsHeader& Header);

} // namespace parlo
