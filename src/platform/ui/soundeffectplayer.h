#pragma once
// Sound playback through Qt Multimedia: asynchronous, one sound at a time.

#include "platform/system.h"

#include <memory>

class QSoundEffect;

namespace parlo::platform {

class SoundEffectPlayer final : public SoundPlayer {
public:
    SoundEffectPlayer();
    ~SoundEffectPlayer() override;
    void play(const QString& absoluteFilePath) override;

private:
    std::unique_ptr<QSoundEffect> m_effect;
};

} // namespace parlo::platform
