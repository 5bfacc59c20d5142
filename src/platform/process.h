#pragma once
// Protection of the running process itself, and its standard streams.

namespace parlo::platform {

// The process leaves no core dump when it crashes (a dump would hold the decrypted
// connection password and gateway credentials) and, on Linux, other processes of the same
// user cannot read its memory through the debugging interface. On Windows a crash ends the
// process before Windows Error Reporting runs (it would write a dump and show a window).
// False when the system refused.
bool disableCoreDumps();

// Standard output and standard error write their bytes as given: on Windows, "\n" stays
// "\n" (the C runtime's text mode turns it into "\r\n"). Nothing elsewhere. Called once at
// start, before anything is written.
void useBinaryStandardStreams();

// Windows: the MariaDB client library's authentication plugins shipped beside the program
// (client_ed25519.dll, ...) are loaded at start and stay loaded until the process ends. The
// library unloads a plugin when the database driver is closed, but the ed25519 plugin has
// registered an exit handler of its own with the C runtime, which then runs at process exit
// in unloaded code. Nothing elsewhere. Called once at start, before any connection.
void keepDatabaseClientPluginsLoaded();

} // namespace parlo::platform
