#include "platform/ui/soundeffectplayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace parlo::platform {

SoundEffectPlayer::SoundEffectPlayer() = default;
SoundEffectPlayer::~SoundEffectPlayer() = default;

void SoundEffectPlayer::play(const QString& absoluteFilePath)
{
    // A new sound replaces the one playing.
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(absoluteFilePath));
    m_effect->play();
}

} // namespace parlo::platform
