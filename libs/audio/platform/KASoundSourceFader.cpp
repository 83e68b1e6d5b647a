#include "platform/KASoundSourceFader.h"

#include "platform/KASoundSource.h"

namespace KestrelAudio {
namespace platform {

KASoundSourceFader* KASoundSourceFader::create(KASoundSource* target, int32_t interpolationType, float startVal, float endVal)
{
    KASoundSourceFader* modifier = new KASoundSourceFader();
    if (modifier->init(target, interpolationType, startVal, endVal)) {
        modifier->autorelease();
        return modifier;
    }
    delete modifier;
    return nullptr;
}

KASoundSource* KASoundSourceFader::typedTarget() const
{
    return static_cast<KASoundSource*>(target());
}

void KASoundSourceFader::_setTargetProperty(float value)
{
    if (KASoundSource* object = typedTarget()) {
        object->setGain(value);
    }
}

float KASoundSourceFader::_getTargetProperty()
{
    KASoundSource* object = typedTarget();
    return object ? object->gain() : 0.0f;
}

void KASoundSourceFader::_stopTarget()
{
    if (KASoundSource* object = typedTarget()) {
        object->stop();
    }
}

} // namespace platform
} // namespace KestrelAudio
