/*
 * Binds the generic target modifier to a long-audio channel. Fades write setVolume and read
 * volume, and completion pauses the channel when stopping was asked for.
 */
#include "platform/KALongAudioSourceFader.h"

namespace KestrelAudio {
namespace platform {

KALongAudioSourceFader* KALongAudioSourceFader::create(KALongAudioSource* target, int32_t interpolationType, float startVal, float endVal)
{
    return initialised(new KALongAudioSourceFader(), target, interpolationType, startVal, endVal);
}

void KALongAudioSourceFader::writeProperty(KALongAudioSource& channel, float value)
{
    channel.setVolume(value);
}

float KALongAudioSourceFader::readProperty(KALongAudioSource& channel)
{
    return channel.volume();
}

void KALongAudioSourceFader::stopTarget(KALongAudioSource& channel)
{
    channel.pause();
}

} // namespace platform
} // namespace KestrelAudio
