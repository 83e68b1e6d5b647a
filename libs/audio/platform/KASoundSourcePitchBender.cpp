/*
 * Bends a sound source's pitch: create passes a new bender to initialised, which returns it
 * autoreleased or null. The base routes each value to setPitch, reads pitch() and calls stop().
 * With no target, writes do nothing and reads give 0.
 */
#include "platform/KASoundSourcePitchBender.h"

namespace KestrelAudio {
namespace platform {

KASoundSourcePitchBender* KASoundSourcePitchBender::create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal)
{
    return initialised(new KASoundSourcePitchBender(), target, interpolationType, startVal, endVal);
}

void KASoundSourcePitchBender::writeProperty(KASoundSource& source, float value)
{
    source.setPitch(value);
}

float KASoundSourcePitchBender::readProperty(KASoundSource& source)
{
    return source.pitch();
}

void KASoundSourcePitchBender::stopTarget(KASoundSource& source)
{
    source.stop();
}

} // namespace platform
} // namespace KestrelAudio
