#pragma once
// The entry functions of the fuzz targets: each feeds one arbitrary input to a routine
// that reads outside text (protected values, formats and dates, gateway answers, the
// settings file). The same functions replay the stored corpus in the test suite, so a
// crash found once stays a test.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace parlo::fuzz {

// Names of the targets, one libFuzzer executable fuzz_<name> each.
QStringList Targets();
// Feeds Data to the target's routines. A ParloError (the routine's refusal of bad input)
// is an expected outcome; anything else (crash, other exception, sanitizer report) is not.
// An unknown target name raises std::invalid_argument.
void Run(const QString& Target, const QByteArray& Data);

} // namespace parlo::fuzz
