#pragma once

#include "platform/KAPropertyModifier.h"

namespace KestrelAudio {
namespace platform {

// A property modifier bound to one kind of target: subclasses say which
// property it drives and how the target stops; a missing target is ignored.
template <typename Target>
class KATargetPropertyModifier : public KAPropertyModifier {
protected:
    // Initialises and autoreleases the new modifier, or deletes it.
    template <typename Modifier>
    static Modifier* initialised(Modifier* modifier, Target* target, int32_t interpolationType, float startVal, float endVal)
    {
        if (modifier->init(target, interpolationType, startVal, endVal)) {
            modifier->autorelease();
            return modifier;
        }
        delete modifier;
        return nullptr;
    }

    virtual void writeProperty(Target& target, float value) = 0;
    virtual float readProperty(Target& target) = 0;
    virtual void stopTarget(Target& target) = 0;

    void _setTargetProperty(float value) final
    {
        if (Target* object = typedTarget()) {
            writeProperty(*object, value);
        }
    }

    float _getTargetProperty() final
    {
        Target* object = typedTarget();
        return object ? readProperty(*object) : 0.0f;
    }

    void _stopTarget() final
    {
        if (Target* object = typedTarget()) {
            stopTarget(*object);
        }
    }

private:
    Target* typedTarget() const { return static_cast<Target*>(target()); }
};

} // namespace platform
} // namespace KestrelAudio
