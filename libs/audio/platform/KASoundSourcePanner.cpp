/*
 * Pans a sound source: create passes a new panner to initialised, which returns it autoreleased or
 * null. The base routes each value to setPan, reads pan() and calls stop(). With no target, writes
 * do nothing and reads give 0.
 */
#include "platform/KASoundSourcePanner.h"

namespace KestrelAudio {
namespace platform {

KASoundSourcePanner* KASoundSourcePanner::create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal)
{
    return initialised(new KASoundSourcePanner(), target, interpolationType, startVal, endVal);
}

void KASoundSourcePanner::writeProperty(KASoundSource& source, float value)
{
    source.setPan(value);
}

float KASoundSourcePanner::readProperty(KASoundSource& source)
{
    return source.pan();
}

void KASoundSourcePanner::stopTarget(KASoundSource& source)
{
    source.stop();
}

} // namespace platform
} // namespace KestrelAudio
