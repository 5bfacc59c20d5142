#pragma once
// A year database of the private server shared by the administration screens' tests, a
// logged-in session on it, and the recording dialog and sound layers.

#include "data/maindatamodule.h"
#include "data/session.h"
#include "data/sqlquery.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <memory>

namespace parlo::test {

class AdminTest : public ::testing::Test {
protected:
    // Each suite's tables are emptied of what its tests write before each test.
    static void SetUpAdminSuite(const QString& tag, const QString& label = QStringLiteral("a"))
    {
        inst = new Installation(tag);
        year = inst->addYear(label, true);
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
        previousSounds = platform::setSoundPlayer(std::make_unique<RecordingSounds>());
        session.Annee = year;
        session.Login = QStringLiteral("admin");
    }
    void TearDown() override
    {
        platform::setSoundPlayer(std::move(previousSounds));
        dm.reset();
    }

    void sql(const QString& text) { runSql(YearDatabaseName(year), text); }

    QStringList column(const QString& select)
    {
        SqlQuery q(dm->YearSQLConnection(), select);
        q.exec();
        QStringList values;
        while (q.next())
            values.append(q.value(0).isNull() ? QStringLiteral("<NULL>") : q.value(0).toString());
        return values;
    }

    // "libelle | operation | domaine" of every journal row, oldest first.
    QStringList journal()
    {
        return column(QStringLiteral("SELECT CONCAT(libelle, ' | ', operation, ' | ', domaine) FROM journal ORDER BY id"));
    }

    static void choose(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    static inline Installation* inst = nullptr;
    static inline QString year;
    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
    ScopedDialogs dialogs;
    SessionState session;
};

} // namespace parlo::test
