#pragma once
// Upgrades of a school year's database to the schema this program expects: the files of
// db/upgrade (built into the program), applied in name order by an administrator
// account (the school's account may not change tables), each once. Every file may run
// again after a failure half-way; an upgrade that meets rows an older database holds
// twice for a key that is now unique keeps them (marked as legacy copies) and names them.

#include "data/errors.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace parlo {

struct TSchemaUpgradeReport {
    QStringList Applied;    // the files applied by this run, in order
    QStringList Duplicates; // one line per row kept as a legacy copy and not named before
};

// A failure of an upgrade half-way: what it applied before the failure comes with it.
class SchemaUpgradeError : public ParloError {
public:
    SchemaUpgradeError(QString message, TSchemaUpgradeReport done)
        : ParloError(std::move(message)), m_done(std::move(done))
    {
    }
    const TSchemaUpgradeReport& done() const noexcept { return m_done; }

private:
    TSchemaUpgradeReport m_done;
};

// The names of the upgrade files, in the order they apply.
QStringList SchemaUpgradeNames();

// Applies to the database of db (a year database, opened with an account that may alter
// its tables) the upgrade files not yet recorded in its table schema_upgrade, and names
// every row kept as a legacy copy that no run named before (also those a run stopped
// half-way marked), recording them in schema_upgrade_copy. One upgrade of a database at
// a time: a second one waits up to WaitSeconds for the first to end, then gives up with
// a French message. Raises a SchemaUpgradeError on a failure; the files applied before
// it stay recorded, and the copies not yet named are named by the next run.
TSchemaUpgradeReport UpgradeYearDatabase(const QSqlDatabase& db, int WaitSeconds = 60);

// The report as lines for a person: what was applied, and the rows kept as copies.
// Failed: the report of a run that failed afterwards (what it applied before).
QString SchemaUpgradeReportText(const TSchemaUpgradeReport& Report, bool Failed = false);

} // namespace parlo
