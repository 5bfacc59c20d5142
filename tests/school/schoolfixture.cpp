/*
 * Builds two year databases once for the test program and gives the tests access to them through
 * free functions. GoogleTest runs SetUp before the first test, and only then do the year names and
 * the installation exist, so the functions must be called from a running test, not from a static
 * initialiser.
 */
#include "schoolfixture.h"

#include "data/errors.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <memory>

namespace parlo::test {
namespace {

class SchoolEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        installation = std::make_unique<Installation>(QStringLiteral("school"));
        year = installation->addYear(QStringLiteral("y"), true);
        other = installation->addYear(QStringLiteral("z"), false);
        runSqlFile(YearDatabaseName(year), sourceDir() + QStringLiteral("/tests/school/school_fixture.sql"));
        runSql(YearDatabaseName(other), QStringLiteral("INSERT INTO langue (id, code, libelle) VALUES (7, 'FR', 'Français (autre année)');"));
        dataModule = std::make_unique<TMainDataModule>();
        installation->connect(*dataModule, year);
    }

    void TearDown() override
    {
        // The data module is connected to a database of the installation, so it goes first.
        dataModule.reset();
        installation.reset();
    }

    std::unique_ptr<Installation> installation;
    std::unique_ptr<TMainDataModule> dataModule;
    QString year;
    QString other;
};

// GoogleTest takes ownership and deletes the environment, hence no delete here.
SchoolEnvironment* const environment =
    static_cast<SchoolEnvironment*>(::testing::AddGlobalTestEnvironment(new SchoolEnvironment));

} // namespace

QString SchoolYear() { return environment->year; }
QString OtherYear() { return environment->other; }
void ConnectOtherYear(TMainDataModule& dm) { environment->installation->connect(dm, environment->other); }
void RunInOtherYear(const QString& sql) { runSql(YearDatabaseName(environment->other), sql); }
void RunInSchoolYear(const QString& sql) { runSql(YearDatabaseName(environment->year), sql); }

} // namespace parlo::test
