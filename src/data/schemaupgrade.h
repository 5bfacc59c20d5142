#pragma once
// Upgrades of a school year's database to the schema this program expects: the files of
// db/upgrade (built into the program), applied in name order by an administrator
// account (the school's account may not change tables), each once. Every file may run
// again after a failure half-way; an upgrade that meets rows an older database holds
// twice for a key that is now unique keeps them (marked as legacy copies) and names them.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace parlo {

struct TSchemaUpgradeReport {
    QStringList Applied;    // the files applied by this run, in order
    QStringList Duplicates; // one line per row kept as a legacy copy by this run
};

// The names of the upgrade files, in the order they apply.
QStringList SchemaUpgradeNames();

// Applies to the database of db (a year database, opened with an account that may alter
// its tables) the upgrade files not yet recorded in its table schema_upgrade. Raises on a
// failure; the files applied before it stay recorded.
TSchemaUpgradeReport UpgradeYearDatabase(const QSqlDatabase& db);

// The report as lines for a person: what was applied, and the rows kept as copies.
QString SchemaUpgradeReportText(const TSchemaUpgradeReport& Report);

} // namespace parlo
