#pragma once
// Operating-system services: the system directory that holds the connection settings,
// the computer name, and sound playback.

#include <QString>
#include <memory>

namespace parlo::platform {

// The directory of the connection settings file: Windows' system directory on Windows,
// /etc elsewhere. The environment variable PARLO_SYSTEM_DIR, when set and not empty,
// names another directory (the demo and the tests use one of their own).
QString systemDirectory();

// The workstation's computer name, empty when it cannot be read.
QString computerName();

// Files holding secrets (connection settings, passphrase). restrictNewFilesToOwner makes
// every file this process creates from now on readable and writable by its owner only
// (the POSIX file-creation mask; no effect on systems without one). restrictToOwner
// gives one file read and write rights for its owner only (false when that failed).
// readableByOthers tells whether users other than the owner may read a file (group or
// other rights; always false where the system has no such rights).
void restrictNewFilesToOwner();
bool restrictToOwner(const QString& path);
bool readableByOthers(const QString& path);

// Whether the system refuses this process, for lack of rights, the writing of the file at
// path (its creation in its folder when it does not exist yet): an ordinary account and
// Windows' system directory, or /etc. False when the write is allowed, and when it fails
// for another cause (no such folder, a read-only disk). Called after a write failed, to
// tell the user that an administrator has to do it.
bool writeRefusedForLackOfRights(const QString& path);

// Plays sound files. The program installs a player backed by the sound service; until
// one is installed nothing is played. Tests install a recorder.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays an existing file asynchronously; a new sound stops the one playing.
    virtual void play(const QString& absoluteFilePath) = 0;
};

SoundPlayer* soundPlayer();
std::unique_ptr<SoundPlayer> setSoundPlayer(std::unique_ptr<SoundPlayer> player);

// Plays the file at relativePath (for example "son/succes.wav"), only when it exists.
// It is looked up relative to the current directory first, then beside the program,
// then in the installed data directory share/parlo next to the program's bin directory
// (/usr/share/parlo for /usr/bin/parlo), so that an installed program started from any
// directory finds its sounds.
void playSoundFile(const QString& relativePath);

// Writes text as UTF-8 on the process's standard error, at once.
void writeToStandardError(const QString& text);

} // namespace parlo::platform
