/*
 * Ends the application through a replaceable handler, or through the Qt event loop when none is
 * set, after recording the request in a flag.
 */
#include "platform/application.h"

#include <QCoreApplication>

namespace parlo::platform {
namespace {
bool g_requested = false;
std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void terminateApplication()
{
    // Raised before the handler runs, so that a handler can already see the request.
    g_requested = true;
    if (handler()) {
        handler()();
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}

bool terminationRequested() { return g_requested; }
void resetTermination() { g_requested = false; }
void setTerminateHandler(std::function<void()> h) { handler() = std::move(h); }

} // namespace parlo::platform
