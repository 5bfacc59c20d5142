/*
 * Runs database work again after a conflict, blocking the calling thread between runs. Both loops
 * roll back first, then rethrow or pause and start the body over. One opens and commits the
 * transaction itself; the other leaves that to the body.
 */
#include "data/transaction.h"

#include "data/maindatamodule.h"

#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

namespace parlo {

namespace {

// 20 ms, 40 ms, 80 ms... at most 640 ms, with a random part so that two workstations
// that met do not meet again at the same moment.
void backOff(int attempt)
{
    // Attempt 3 gives 20 << 2 = 80, so a sleep of 80 to 159 ms.
    const int base = 20 << std::min(attempt - 1, 5);
    QThread::msleep(static_cast<unsigned long>(base + QRandomGenerator::global()->bounded(base)));
}

} // namespace

bool IsTransactionConflict(const DatabaseError& error)
{
    return error.nativeCode() == QLatin1String("1213") || error.nativeCode() == QLatin1String("1205");
}

void RunTransaction(TMainDataModule& dm, const std::function<void()>& Body, int Attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            TransactionGuard transaction(dm);
            Body();
            transaction.commit();
            return;
        } catch (const DatabaseError& e) {
            dm.RollbackTransaction();
            // With Attempts at 5, the fifth conflict is rethrown without a pause; zero or less
            // still allows one run.
            if (!IsTransactionConflict(e) || attempt >= Attempts)
                throw;
        }
        backOff(attempt);
    }
}

void RetryOnDeadlock(const std::function<void()>& Body, int Attempts)
{
    for (int attempt = 1;; ++attempt) {
        try {
            Body();
            return;
        } catch (const DatabaseError& e) {
            if (TMainDataModule::hasCurrent())
                TMainDataModule::current().RollbackTransaction();
            if (!IsTransactionConflict(e) || attempt >= Attempts)
                throw;
        }
        backOff(attempt);
    }
}

} // namespace parlo
