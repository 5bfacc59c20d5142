/*
 * Gives each test a connected data module, empty message and template tables, and gateway settings
 * that lead to its own simulator. The installation and its year are created once per suite and
 * shared by its tests, so rows in other tables last from one test to the next. SetUp connects
 * first, then starts the simulator, whose address it writes into the settings; TearDown stops the
 * simulator before it releases the data module.
 */
#pragma once
// One school year on the private server with the WhatsApp settings pointing at a fresh
// loopback gateway simulator, for every WhatsApp test.

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <memory>

namespace parlo::test {

class WhatsAppFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new Installation(QStringLiteral("wa"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }

    void SetUp() override
    {
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message; DELETE FROM whatsapp_template;"));
        TParametre::SetPassphrase(kTestPassphrase);
        // A failed start leaves SetUp here, and the test body is then not run.
        ASSERT_TRUE(sim.start());
        setParam(QStringLiteral("PARLO_WHATSAPP_API_TOKEN"), QStringLiteral("demo-token"));
        setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), sim.baseUrl().toString());
        setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QStringLiteral("DEMO-ECOLE"));
        setParam(QStringLiteral("PARLO_WHATSAPP_MAX_MESSAGES_PER_BULK"), QStringLiteral("1000"));
        setParam(QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("30"));
    }
    void TearDown() override
    {
        sim.stop();
        dm.reset();
    }

    void setParam(const QString& name, const QString& value)
    {
        TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);
    }

    // Gives the first column of the first row as text; no row and an SQL NULL both come back as an
    // empty string.
    QString scalar(const QString& sql)
    {
        SqlQuery q(dm->YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    static inline Installation* inst = nullptr;
    static inline QString year;
    std::unique_ptr<TMainDataModule> dm;
    gatewaysim::GatewaySimulator sim;
    ScopedDialogs dialogs;
};

} // namespace parlo::test
