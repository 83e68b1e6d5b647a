#pragma once

#include "base/KSObject.h"
#include "platform/KAAudioInterruptProtocol.h"

#include <vector>

namespace KestrelAudio {
namespace platform {

// Passes mute and enable switches on to every member, in the order added.
class KAAudioInterruptTargetGroup : public kestrel::KSObject, public KAAudioInterruptProtocol {
public:
    static KAAudioInterruptTargetGroup* create();
    ~KAAudioInterruptTargetGroup() override;
    virtual bool init();

    // The member takes the group's values first; object members are retained.
    void addAudioInterruptTarget(KAAudioInterruptProtocol* target);
    void removeAudioInterruptTarget(KAAudioInterruptProtocol* target);

    bool mute() const override { return m_mute; }
    void setMute(bool muteValue) override;
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool enabledValue) override;

protected:
    KAAudioInterruptTargetGroup() = default;

private:
    bool m_mute = false;
    bool m_enabled = true;
    std::vector<KAAudioInterruptProtocol*> m_children;
};

} // namespace platform
} // namespace KestrelAudio
