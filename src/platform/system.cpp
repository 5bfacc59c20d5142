/*
 * Answers operating-system questions for the rest of the program and keeps the one installed sound
 * player. Most functions stand alone and choose their Windows or POSIX branch at compile time. A
 * write that failed can be passed to writeRefusedForLackOfRights, which tests the rights without
 * changing an existing file. For sound, setSoundPlayer swaps the player held in currentPlayer, and
 * playSoundFile looks for the file first and asks for the player only once one is found. A missing
 * file or player therefore means silence, not an error.
 */
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace parlo::platform {

QString systemDirectory()
{
    const QString overridden = qEnvironmentVariable("PARLO_SYSTEM_DIR");
    if (!overridden.isEmpty())
        return overridden;
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too small,
    // so only a length within the buffer is a real path.
    if (n > 0 && n <= MAX_PATH)
        return QString::fromWCharArray(buffer, int(n));
    return QString();
#else
    return QStringLiteral("/etc");
#endif
}

// The mask covers the whole process and clears bits at creation: a file asked for with 0666 gets
// 0600. Files that already exist keep their rights, which is what restrictToOwner is for.
void restrictNewFilesToOwner()
{
#ifndef Q_OS_WIN
    ::umask(S_IRWXG | S_IRWXO);
#endif
}

bool restrictToOwner(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool readableByOthers(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    // Only the read bits count: 0640 gives true, 0620 gives false.
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return p.testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther);
#endif
}

bool writeRefusedForLackOfRights(const QString& path)
{
    const QFileInfo file(path);
#ifdef Q_OS_WIN
    // Opened for writing as a write would open it, without changing anything: an existing
    // file is opened as it is, a missing one is created beside where it would go and
    // deleted at once by the system.
    const bool exists = file.exists();
    // The process id in the probe's name keeps two running programs from colliding.
    const QString target = exists ? file.absoluteFilePath()
                                  : QDir(file.absolutePath()).filePath(QStringLiteral(".parlo-write-check-%1")
                                                                            .arg(GetCurrentProcessId()));
    const std::wstring native = QDir::toNativeSeparators(target).toStdWString();
    // Sharing everything lets the open succeed beside other programs that have the file open and
    // share it too. CREATE_NEW makes sure the probe never takes over a file that is already there.
    const HANDLE handle = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, exists ? OPEN_EXISTING : CREATE_NEW,
                                      exists ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                      nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD error = GetLastError();
    // Other errors, such as a sharing violation or a missing folder, are not a matter of rights
    // and give false.
    return error == ERROR_ACCESS_DENIED || error == ERROR_PRIVILEGE_NOT_HELD;
#else
    // An existing file is replaced through its folder (QSettings writes a new file and
    // renames it), so the folder's rights decide, and those of the file itself.
    if (!QFileInfo(file.absolutePath()).isDir())
        return false;
    const QByteArray folder = QFile::encodeName(file.absolutePath());
    // errno must be read straight after access, before another call can change it. A read-only
    // file system reports EROFS, which is neither of the two codes and so falls through to false.
    if (::access(folder.constData(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM))
        return true;
    if (file.exists() && ::access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) != 0
        && (errno == EACCES || errno == EPERM))
        return true;
    return false;
#endif
}

QString computerName()
{
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // On input the size counts the terminating null; on success it holds the length without it.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (GetComputerNameW(buffer, &size))
        return QString::fromWCharArray(buffer, int(size));
    return QString();
#else
    return QSysInfo::machineHostName();
#endif
}

namespace {
// Built on first use, so it can be called during the initialisation of other static objects.
std::unique_ptr<SoundPlayer>& currentPlayer()
{
    static std::unique_ptr<SoundPlayer> player;
    return player;
}
} // namespace

SoundPlayer* soundPlayer() { return currentPlayer().get(); }

// The caller receives the previous player and owns it; ignoring the result destroys it, and
// pointers obtained earlier from soundPlayer() then dangle. Passing null turns sound off.
std::unique_ptr<SoundPlayer> setSoundPlayer(std::unique_ptr<SoundPlayer> player)
{
    std::unique_ptr<SoundPlayer> previous = std::move(currentPlayer());
    currentPlayer() = std::move(player);
    return previous;
}

namespace {
// The absolute path of the first existing file among the places playSoundFile searches;
// empty when none.
QString findDataFile(const QString& relativePath)
{
    QStringList places{QDir::currentPath()};
    // applicationDirPath needs the application object; without one only the current directory is
    // searched.
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        places << programDir << QDir::cleanPath(QDir(programDir).filePath(QStringLiteral("../share/parlo")));
    }
    for (const QString& place : places) {
        const QFileInfo file(QDir(place), relativePath);
        if (file.exists() && file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}
} // namespace

void playSoundFile(const QString& relativePath)
{
    const QString file = findDataFile(relativePath);
    if (file.isEmpty())
        return;
    if (SoundPlayer* player = soundPlayer())
        player->play(file);
}

void writeToStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The length is given explicitly, so a null character inside the text does not cut it short.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace parlo::platform
