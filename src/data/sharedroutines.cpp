/*
 * Gathers independent helpers: the server's clock and the year text made from it, dates and period
 * names in words, the workstation's address and name, sounds, and the heading of printed
 * documents. The functions keep no changing state between calls. The clock and the heading need
 * the database connections of TMainDataModule, while the long dates and period names depend on
 * their arguments alone.
 */
#include "data/sharedroutines.h"

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "platform/system.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SharedRoutines)
};
} // namespace

QDateTime GetServerDateTime()
{
    SqlQuery q(TMainDataModule::current().TabulaSQLConnection(),
               QStringLiteral("SELECT NOW() AS date_time_now"));
    q.exec();
    QList<QDateTime> rows;
    // Rows are collected before they are judged, since exactly one is accepted: none and several
    // each raise their own error.
    while (q.next())
        rows.append(q.value(0).toDateTime());
    if (rows.isEmpty())
        throw ParloError(Tr::tr("Impossible de renvoyer l'heure du serveur."));
    if (rows.size() > 1)
        throw ParloError(Tr::tr("Impossible de renvoyer un résultat unique."));
    return rows.first();
}

QString GetCurrentSchoolYear()
{
    // The server's clock is used, so workstations set to different dates get the same year.
    const int year = GetServerDateTime().date().year();
    return QString::number(year) + QLatin1Char('/') + QString::number(year + 1);
}

QString FrenchLongDate(const QDate& date)
{
    static const char* const days[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
    static const char* const months[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                         "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    // Qt numbers days from 1 for Monday and months from 1, hence the subtractions: Tuesday 5 March
    // 2024 reads days[1] and months[2]. The date must be valid, as an invalid one has day and
    // month 0.
    return QString::fromUtf8(days[date.dayOfWeek() - 1]) + QStringLiteral(" le, ") + QString::number(date.day())
        + QLatin1Char(' ') + QString::fromUtf8(months[date.month() - 1]) + QLatin1Char(' ')
        + QString::number(date.year());
}

QString LongDate(const QDate& date, platform::Language language)
{
    // Every language other than English gets the French form.
    if (language != platform::Language::English)
        return FrenchLongDate(date);
    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return QLatin1String(days[date.dayOfWeek() - 1]) + QLatin1Char(' ') + QString::number(date.day())
        + QLatin1Char(' ') + QLatin1String(months[date.month() - 1]) + QLatin1Char(' ')
        + QString::number(date.year());
}

QString PeriodName(int TypeSession, platform::Language language)
{
    const bool english = language == platform::Language::English;
    switch (TypeSession) {
    case 0: return QStringLiteral("Sequence");
    case 1: return english ? QStringLiteral("Term") : QStringLiteral("Trimestre");
    case 2: return english ? QStringLiteral("Annual") : QStringLiteral("Annuel");
    default: return QString();
    }
}

QString GetIP()
{
    // This lookup blocks the calling thread until it ends; when it fails, the address list is
    // empty and the loop does not run.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return QString();
}

QString GetComputerNameStr() { return platform::computerName(); }

void PlaySuccessSound() { platform::playSoundFile(QStringLiteral("son/succes.wav")); }
void PlayFailureSound() { platform::playSoundFile(QStringLiteral("son/echec.wav")); }
void PlayOpeningSound() { platform::playSoundFile(QStringLiteral("son/ouverture.wav")); }

void InitDocumentsHeader(const QString& Annee, bool ObeyLogoOption, TDocumentsHeader& Header)
{
    {
        // The block ends the life of q, so its statement is released before the parameters are
        // read.
        SqlQuery q(TMainDataModule::current().YearSQLConnection(), QStringLiteral("SELECT nom_fr FROM configuration"));
        q.exec();
        // Without an establishment row the report keeps its own French name.
        if (q.next() && Header.NomEtablissementFr)
            Header.NomEtablissementFr = q.text(QStringLiteral("nom_fr"));
    }
    const auto param = [&Annee](const char* nom, const QString& defaultValue = QString()) {
        return TParametre::GetParamValueText(Annee, QLatin1String(nom), defaultValue);
    };
    // These tests ask whether a field is engaged, not whether it has text: an engaged empty string
    // is filled too.
    if (Header.NomEtablissementEn)
        Header.NomEtablissementEn = param("KOLVAR_SCHOOL_NAME_EN");
    if (Header.DeviseFr)
        Header.DeviseFr = param("KOLVAR_SCHOOL_DEVISE_FR");
    if (Header.DeviseEn)
        Header.DeviseEn = param("KOLVAR_SCHOOL_DEVISE_EN");
    // The three parts are read once for both languages, and not at all when neither address is
    // shown. With 12, 555 and Ville the French line is "B.P. 12 Tél. 555 Ville"; the labels stay
    // even when a part is empty.
    if (Header.AdresseFr || Header.AdresseEn) {
        const QString pobox = param("KOLVAR_SCHOOL_POBOX");
        const QString phone = param("KOLVAR_SCHOOL_PHONE_NUMBER");
        const QString city = param("KOLVAR_SCHOOL_CITY");
        if (Header.AdresseFr)
            Header.AdresseFr = QStringLiteral("B.P. ") + pobox + QStringLiteral(" Tél. ") + phone + QLatin1Char(' ') + city;
        if (Header.AdresseEn)
            Header.AdresseEn =
                QStringLiteral("P.O. Box ") + pobox + QStringLiteral(" Phone ") + phone + QLatin1Char(' ') + city;
    }
    Header.AnneeScolaireFr = QStringLiteral("Année scolaire: ") + Annee;
    if (Header.AnneeScolaireEn)
        Header.AnneeScolaireEn = QStringLiteral("Academic year: ") + Annee;
    if (Header.Logo) {
        // Only the exact text "0" hides the logo, and the parameter is not read without
        // ObeyLogoOption. Hiding leaves Picture as it was.
        if (ObeyLogoOption && param("REPORT_DISPLAY_LOGO_ON_REPORT", QStringLiteral("1")) == QLatin1String("0")) {
            Header.Logo->Visible = false;
        } else {
            // Set explicitly because a header filled earlier may still carry false. The default
            // picture is a null image, so a logo can be visible yet empty.
            Header.Logo->Visible = true;
            Header.Logo->Picture =
                TParametre::GetParamValueBlob(Annee, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"), QImage());
        }
    }
}

} // namespace parlo
