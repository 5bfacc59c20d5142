/*
 * Switches off core dumps by setting the core size limit to zero and, on Linux, clearing the
 * process's dumpable flag.
 */
#include "platform/process.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif

namespace parlo::platform {

bool disableCoreDumps()
{
#if defined(Q_OS_UNIX)
    struct rlimit none {};
    bool ok = setrlimit(RLIMIT_CORE, &none) == 0;
#if defined(Q_OS_LINUX)
    // prctl stands before "&& ok" so that it runs even when setrlimit failed.
    ok = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ok;
#endif
    return ok;
#else
    return true;
#endif
}

} // namespace parlo::platform
