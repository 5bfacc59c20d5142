#include "platform/process.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif
#if defined(Q_OS_WIN)
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>
#endif

namespace parlo::platform {

#if defined(Q_OS_WIN)
namespace {
// Last chance of an exception nothing handled: the process ends at once, before Windows
// Error Reporting (the default filter) can write a dump of its memory.
LONG WINAPI endWithoutReport(EXCEPTION_POINTERS*)
{
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace
#endif

bool disableCoreDumps()
{
#if defined(Q_OS_UNIX)
    struct rlimit none {};
    bool ok = setrlimit(RLIMIT_CORE, &none) == 0;
#if defined(Q_OS_LINUX)
    ok = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && ok;
#endif
    return ok;
#elif defined(Q_OS_WIN)
    // No error-reporting window either (it offers to send the dump).
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(endWithoutReport);
    return true;
#else
    return true;
#endif
}

void useBinaryStandardStreams()
{
#if defined(Q_OS_WIN)
    // The C runtime otherwise writes "\n" as "\r\n": a program or script reading the
    // output line by line would keep the "\r".
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}

void keepDatabaseClientPluginsLoaded()
{
#if defined(Q_OS_WIN)
    wchar_t program[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    std::wstring folder(program, n);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    // Loaded by full path, never freed: the library's own loading of the same file then
    // shares this module, and its unloading leaves it in place. A missing file is passed over.
    for (const wchar_t* name : {L"client_ed25519.dll", L"caching_sha2_password.dll", L"sha256_password.dll"})
        LoadLibraryExW((folder + name).c_str(), nullptr, 0);
#endif
}

} // namespace parlo::platform
