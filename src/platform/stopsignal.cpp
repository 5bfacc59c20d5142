#include "platform/stopsignal.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <csignal>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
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

// A program's polite stop request on Windows (QProcess::terminate(), and what other tools
// send before they kill): WM_CLOSE to the process's windows and to its main thread. A
// console program has no window: the message to its thread is read here while Qt's event
// loop runs (a request waiting for its answer), and whenever the flag is read (between two
// bulks, and while waitUnlessStopped waits for the next pass).
bool isThreadCloseMessage(const MSG& msg) { return msg.hwnd == nullptr && msg.message == WM_CLOSE; }

class CloseMessageFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit CloseMessageFilter(QCoreApplication* app) : QObject(app) { app->installNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG" || !isThreadCloseMessage(*static_cast<const MSG*>(message)))
            return false;
        g_stop.store(true);
        return true;
    }
};

// Stop requests posted to this thread and not read yet.
void readThreadCloseMessages()
{
    MSG msg;
    // HWND -1: the messages posted to the thread itself, none of a window's.
    while (PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_CLOSE, WM_CLOSE, PM_REMOVE))
        if (isThreadCloseMessage(msg))
            g_stop.store(true);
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
    // The thread's message queue exists from now on, so that a request posted to it before
    // the first event loop is kept (the usual way to have one made).
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    if (QCoreApplication* app = QCoreApplication::instance())
        new CloseMessageFilter(app); // goes with the application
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

bool stopRequested()
{
#ifdef Q_OS_WIN
    // Also between two steps that ran no event loop (a post waited for on another thread).
    readThreadCloseMessages();
#endif
    return g_stop.load();
}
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
