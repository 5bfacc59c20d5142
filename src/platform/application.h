#pragma once
// Ending the application through one routine: the program quits its event loop, tests
// observe the request instead.

#include <functional>

namespace parlo::platform {

// Asks the application to end. The caller returns normally afterwards; the event loop
// ends when control comes back to it.
void terminateApplication();
// True once terminateApplication has been called (until resetTermination).
bool terminationRequested();
void resetTermination();
// Replaces what terminateApplication does (default: quit the Qt event loop).
void setTerminateHandler(std::function<void()> handler);

} // namespace parlo::platform
