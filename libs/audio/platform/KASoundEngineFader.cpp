/*
 * Binds the generic property modifier to a sound engine's master gain. Written values go through
 * setMasterGain, so a fade while muted changes only the saved gain; stopping the target stops
 * every sound.
 */
#include "platform/KASoundEngineFader.h"

namespace KestrelAudio {
namespace platform {

KASoundEngineFader* KASoundEngineFader::create(KASoundEngine* target, int32_t interpolationType, float startVal, float endVal)
{
    return initialised(new KASoundEngineFader(), target, interpolationType, startVal, endVal);
}

void KASoundEngineFader::writeProperty(KASoundEngine& engine, float value)
{
    engine.setMasterGain(value);
}

float KASoundEngineFader::readProperty(KASoundEngine& engine)
{
    return engine.masterGain();
}

void KASoundEngineFader::stopTarget(KASoundEngine& engine)
{
    engine.stopAllSounds();
}

} // namespace platform
} // namespace KestrelAudio
