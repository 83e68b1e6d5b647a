#include "platform/KASoundSourcePitchBender.h"

#include "platform/KASoundSource.h"

namespace KestrelAudio {
namespace platform {

KASoundSourcePitchBender* KASoundSourcePitchBender::create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal)
{
    KASoundSourcePitchBender* modifier = new KASoundSourcePitchBender();
    if (modifier->init(target, interpolationType, startVal, endVal)) {
        modifier->autorelease();
        return modifier;
    }
    delete modifier;
    return nullptr;
}

KASoundSource* KASoundSourcePitchBender::typedTarget() const
{
    return static_cast<KASoundSource*>(target());
}

void KASoundSourcePitchBender::_setTargetProperty(float value)
{
    if (KASoundSource* object = typedTarget()) {
        object->setPitch(value);
    }
}

float KASoundSourcePitchBender::_getTargetProperty()
{
    KASoundSource* object = typedTarget();
    return object ? object->pitch() : 0.0f;
}

void KASoundSourcePitchBender::_stopTarget()
{
    if (KASoundSource* object = typedTarget()) {
        object->stop();
    }
}

} // namespace platform
} // namespace KestrelAudio
