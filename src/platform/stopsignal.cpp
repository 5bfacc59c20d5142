/*
 * Turns the system's stop events into one atomic flag, which the handlers raise and the working
 * code polls, directly or through waitUnlessStopped.
 */
#include "platform/stopsignal.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <csignal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace parlo::platform {

namespace {

// Lock-free, so that the signal handler may write it.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef Q_OS_WIN
BOOL WINAPI consoleHandler(DWORD)
{
    g_stop.store(true);
    // TRUE marks the event as handled, so that Ctrl+C does not go on to the default handler, which
    // would end the process.
    return TRUE;
}
#else
extern "C" void onStopSignal(int)
{
    g_stop.store(true);
}
#endif

} // namespace

void installStopSignalHandlers()
{
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(consoleHandler, TRUE);
#else
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Blocking calls (a request waiting for its answer) go on after the signal.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#endif
}

bool stopRequested() { return g_stop.load(); }
void requestStop() { g_stop.store(true); }
void resetStopRequest() { g_stop.store(false); }

bool waitUnlessStopped(int Milliseconds)
{
    QDeadlineTimer deadline(Milliseconds);
    // Sleeps in slices of at most 200 ms, so a stop is noticed soon: a wait of 500 ms sleeps about
    // 200, 200 and 100.
    while (!stopRequested() && !deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(200, qMax<qint64>(1, deadline.remainingTime()))));
    // Read again, so that a stop arriving during the last slice is reported.
    return stopRequested();
}

} // namespace parlo::platform
