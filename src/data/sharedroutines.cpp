#include "data/sharedroutines.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "platform/system.h"

#include <QHostAddress>
#include <QHostInfo>

namespace parlo {

QDateTime GetServerDateTime()
{
    SqlQuery q(TMainDataModule::current().TabulaSQLConnection(),
               QStringLiteral("SELECT NOW() AS date_time_now"));
    q.exec();
    QList<QDateTime> rows;
    while (q.next())
        rows.append(q.value(0).toDateTime());
    if (rows.isEmpty())
        throw ParloError(QStringLiteral("Impossible de renvoyer l'heure du serveur."));
    if (rows.size() > 1)
        throw ParloError(QStringLiteral("Impossible de renvoyer un résultat unique."));
    return rows.first();
}

QString GetCurrentSchoolYear()
{
    const int year = GetServerDateTime().date().year();
    return QString::number(year) + QLatin1Char('/') + QString::number(year + 1);
}

QString FrenchLongDate(const QDate& date)
{
    static const char* const days[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
    static const char* const months[] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                         "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    return QString::fromUtf8(days[date.dayOfWeek() - 1]) + QStringLiteral(" le, ") + QString::number(date.day())
        + QLatin1Char(' ') + QString::fromUtf8(months[date.month() - 1]) + QLatin1Char(' ')
        + QString::number(date.year());
}

QString GetIP()
{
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

} // namespace parlo
