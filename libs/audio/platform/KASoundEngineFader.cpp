#include "platform/KASoundEngineFader.h"

#include "platform/KASoundEngine.h"

namespace KestrelAudio {
namespace platform {

KASoundEngineFader* KASoundEngineFader::create(KASoundEngine* target, int32_t interpolationType, float startVal, float endVal)
{
    KASoundEngineFader* modifier = new KASoundEngineFader();
    if (modifier->init(target, interpolationType, startVal, endVal)) {
        modifier->autorelease();
        return modifier;
    }
    delete modifier;
    return nullptr;
}

KASoundEngine* KASoundEngineFader::typedTarget() const
{
    return static_cast<KASoundEngine*>(target());
}

void KASoundEngineFader::_setTargetProperty(float value)
{
    if (KASoundEngine* object = typedTarget()) {
        object->setMasterGain(value);
    }
}

float KASoundEngineFader::_getTargetProperty()
{
    KASoundEngine* object = typedTarget();
    return object ? object->masterGain() : 0.0f;
}

void KASoundEngineFader::_stopTarget()
{
    if (KASoundEngine* object = typedTarget()) {
        object->stopAllSounds();
    }
}

} // namespace platform
} // namespace KestrelAudio
