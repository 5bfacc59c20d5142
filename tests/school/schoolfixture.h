#pragma once
// The school of tests/school/school_fixture.sql, loaded once for the whole program into a
// year database of its own, and a data module connected to it.

#include "data/maindatamodule.h"

#include <QString>
#include <gtest/gtest.h>

namespace parlo::test {

// The year of the fixture school (the year connection is open on its database).
QString SchoolYear();
// A second year whose database holds a different language table.
QString OtherYear();
// Connects a data module to the second year's database.
void ConnectOtherYear(TMainDataModule& dm);
// Runs SQL in the second year's database.
void RunInOtherYear(const QString& sql);
// Runs SQL in the fixture year's database (for tests that change a table and put it back).
void RunInSchoolYear(const QString& sql);

// Checks that a call raises a ParloError carrying exactly the given message.
#define EXPECT_PARLO_ERROR(statement, expected)                                                                        \
    do {                                                                                                               \
        try {                                                                                                          \
            statement;                                                                                                 \
            ADD_FAILURE() << "no exception, expected: " << QString(expected).toStdString();                            \
        } catch (const ::parlo::ParloError& e) {                                                                       \
            EXPECT_EQ(e.message(), QString(expected));                                                                 \
        }                                                                                                              \
    } while (false)

} // namespace parlo::test
