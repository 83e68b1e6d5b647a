#include "platform/KASoundSourcePanner.h"

#include "platform/KASoundSource.h"

namespace KestrelAudio {
namespace platform {

KASoundSourcePanner* KASoundSourcePanner::create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal)
{
    KASoundSourcePanner* modifier = new KASoundSourcePanner();
    if (modifier->init(target, interpolationType, startVal, endVal)) {
        modifier->autorelease();
        return modifier;
    }
    delete modifier;
    return nullptr;
}

KASoundSource* KASoundSourcePanner::typedTarget() const
{
    return static_cast<KASoundSource*>(target());
}

void KASoundSourcePanner::_setTargetProperty(float value)
{
    if (KASoundSource* object = typedTarget()) {
        object->setPan(value);
    }
}

float KASoundSourcePanner::_getTargetProperty()
{
    KASoundSource* object = typedTarget();
    return object ? object->pan() : 0.0f;
}

void KASoundSourcePanner::_stopTarget()
{
    if (KASoundSource* object = typedTarget()) {
        object->stop();
    }
}

} // namespace platform
} // namespace KestrelAudio
