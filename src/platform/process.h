#pragma once
// Protection of the running process itself.

namespace parlo::platform {

// The process leaves no core dump when it crashes (a dump would hold the decrypted
// connection password and gateway credentials) and, on Linux, other processes of the same
// user cannot read its memory through the debugging interface. Nothing on Windows, which
// writes no dump of its own accord. False when the system refused.
bool disableCoreDumps();

} // namespace parlo::platform
