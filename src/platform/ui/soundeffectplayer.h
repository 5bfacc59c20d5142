#pragma once
// Sound playback: asynchronous, one sound at a time. Qt Multimedia's sound effects, and on
// Windows the system's own WAV player.

#include "platform/system.h"

#include <QtGlobal>
#include <memory>

class QSoundEffect;

namespace parlo::platform {

class SoundEffectPlayer final : public SoundPlayer {
public:
    SoundEffectPlayer();
    ~SoundEffectPlayer() override;
    void play(const QString& absoluteFilePath) override;

private:
#ifndef Q_OS_WIN
    std::unique_ptr<QSoundEffect> m_effect;
#endif
};

} // namespace parlo::platform
