#include "platform/ui/soundeffectplayer.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#include <mmsystem.h>
#else
#include <QSoundEffect>
#include <QUrl>
#endif

namespace parlo::platform {

SoundEffectPlayer::SoundEffectPlayer() = default;

#ifdef Q_OS_WIN
// The program's sounds are short WAV files: Windows plays them itself (PlaySoundW, winmm),
// asynchronously, a new one stopping the one playing. Qt Multimedia would do the same
// through Media Foundation at the cost of its own libraries and plugin in every
// installation, for nothing these files need.
SoundEffectPlayer::~SoundEffectPlayer()
{
    // The sound playing reads no memory of ours (SND_FILENAME), but stops with the program.
    PlaySoundW(nullptr, nullptr, 0);
}

void SoundEffectPlayer::play(const QString& absoluteFilePath)
{
    const std::wstring path = QDir::toNativeSeparators(absoluteFilePath).toStdWString();
    PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}
#else
SoundEffectPlayer::~SoundEffectPlayer() = default;

void SoundEffectPlayer::play(const QString& absoluteFilePath)
{
    // A new sound replaces the one playing.
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(absoluteFilePath));
    m_effect->play();
}
#endif

} // namespace parlo::platform
