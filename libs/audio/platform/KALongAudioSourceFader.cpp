#include "platform/KALongAudioSourceFader.h"

#include "platform/KALongAudioSource.h"

namespace KestrelAudio {
namespace platform {

KALongAudioSourceFader* KALongAudioSourceFader::create(KALongAudioSource* target, int32_t interpolationType, float startVal, float endVal)
{
    KALongAudioSourceFader* modifier = new KALongAudioSourceFader();
    if (modifier->init(target, interpolationType, startVal, endVal)) {
        modifier->autorelease();
        return modifier;
    }
    delete modifier;
    return nullptr;
}

KALongAudioSource* KALongAudioSourceFader::typedTarget() const
{
    return static_cast<KALongAudioSource*>(target());
}

void KALongAudioSourceFader::_setTargetProperty(float value)
{
    if (KALongAudioSource* object = typedTarget()) {
        object->setVolume(value);
    }
}

float KALongAudioSourceFader::_getTargetProperty()
{
    KALongAudioSource* object = typedTarget();
    return object ? object->volume() : 0.0f;
}

void KALongAudioSourceFader::_stopTarget()
{
    if (KALongAudioSource* object = typedTarget()) {
        object->pause();
    }
}

} // namespace platform
} // namespace KestrelAudio
