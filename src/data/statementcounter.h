#pragma once
// How many statements SqlQuery has run in this process: a routine that promises a number
// of statements (a refresh in one or two round trips) is checked against it.

#include <QtGlobal>

namespace parlo {

quint64 ExecutedStatements();

} // namespace parlo
