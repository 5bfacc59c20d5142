#pragma once
// Whole transactions run again when the server gives them up as a conflict with another
// workstation: a deadlock victim or a commit refused by a Galera cluster's certification
// (1213, normal on a cluster), or a lock wait that timed out (1205).

#include "data/errors.h"

#include <functional>

namespace parlo {

class TMainDataModule;

// True for the server codes after which the whole transaction may simply be run again.
bool IsTransactionConflict(const DatabaseError& error);

// Opens a transaction of the data module, runs Body in it and commits. On a conflict the
// transaction is rolled back and run again whole, after a short pause that grows with each
// attempt, at most Attempts runs in all; then, like any other failure, the error is
// raised with the transaction rolled back. Body must read what it decides on inside the
// transaction, so that a second run decides again on what is stored then.
void RunTransaction(TMainDataModule& dm, const std::function<void()>& Body, int Attempts = 5);

} // namespace parlo
