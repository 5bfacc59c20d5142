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
// Runs on a thread of its own. Ctrl+C and Ctrl+Break only raise the flag. When the console
// is closed (or the session ends) Windows ends the process as soon as this returns, and at
// the latest 5 seconds after the event (20 at shut-down): the handler waits, so that the
// program can finish its step and return from main, which ends the process meanwhile.
BOOL WINAPI consoleHandler(DWORD event)
{
    g_stop.store(true);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(4500);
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
    while (!stopRequested() && !deadline.hasExpired())
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(200, qMax<qint64>(1, deadline.remainingTime()))));
    return stopRequested();
}

} // namespace parlo::platform
