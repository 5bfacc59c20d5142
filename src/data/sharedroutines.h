#pragma once
// Small routines shared across the program: server clock, current school year, French
// long date, workstation identity and sounds.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace parlo {

// The database server's current date-time (central connection).
QDateTime GetServerDateTime();
// Year of the server date, "/", that year plus one.
QString GetCurrentSchoolYear();
// "Mardi le, 5 Mars 2024".
QString FrenchLongDate(const QDate& date = QDate::currentDate());
// First IPv4 address of the workstation's host name; empty when it cannot be resolved.
QString GetIP();
QString GetComputerNameStr();

void PlaySuccessSound();
void PlayFailureSound();
void PlayOpeningSound();

} // namespace parlo
