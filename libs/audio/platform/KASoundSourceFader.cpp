/*
 * Fades a sound source through its gain: create builds and initialises a fader for the target, and
 * the modifier writes each value with setGain, reads it back with gain(), and stops the source
 * when stopped.
 */
#include "platform/KASoundSourceFader.h"

namespace KestrelAudio {
namespace platform {

KASoundSourceFader* KASoundSourceFader::create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal)
{
    return initialised(new KASoundSourceFader(), target, interpolationType, startVal, endVal);
}

void KASoundSourceFader::writeProperty(KASoundSource& source, float value)
{
    source.setGain(value);
}

float KASoundSourceFader::readProperty(KASoundSource& source)
{
    return source.gain();
}

void KASoundSourceFader::stopTarget(KASoundSource& source)
{
    source.stop();
}

} // namespace platform
} // namespace KestrelAudio
