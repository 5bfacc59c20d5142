#pragma once
// Stopping a program that runs without a window: the service manager's stop signal
// (SIGTERM, and Ctrl+C) only raises a flag, which the program reads between two steps of
// its work, so that it never stops in the middle of one.

namespace parlo::platform {

// Installs the handlers of SIGTERM and SIGINT (on Windows: the console's Ctrl+C, Ctrl+Break
// and close events, and WM_CLOSE posted to the main thread, which QProcess::terminate()
// sends). Called once the application object exists.
void installStopSignalHandlers();
// True once a stop signal arrived (or requestStop was called).
bool stopRequested();
// Raises the flag, as the signal does (tests, and a program that stops itself).
void requestStop();
void resetStopRequest();
// Waits until Milliseconds have passed or a stop is requested; true when stopped.
bool waitUnlessStopped(int Milliseconds);

} // namespace parlo::platform
