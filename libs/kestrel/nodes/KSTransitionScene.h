#pragma once

#include "nodes/KSScene.h"

#include <cstdint>

namespace kestrel {

// A scene that animates the hand-over from the running scene to a new one.
// It draws both and sends their enter and exit notifications itself, so the
// director does not.
class KSTransitionScene : public KSScene {
public:
    KSTransitionScene();
    ~KSTransitionScene() override;

    // Without this set-up (plain init) the transition has no scenes and
    // draws and notifies nothing. The outgoing scene is the running one, or a new empty scene when none
    // runs. A null incoming scene or the running scene itself is refused.
    virtual bool initWithDuration(float duration, KSScene* scene);
    // Whether the incoming scene is drawn after the outgoing one.
    virtual void sceneOrder();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw() override;
    // Runs the hand-over once after finish(); a per-frame update keeps it
    // going while the scheduler's timers are paused.
    void update(float dt) override;

    // Called when the animation ends: both scenes are reset and the incoming
    // one is handed to the director on the next scheduler tick.
    void finish();

    KSScene* getInScene() const { return m_pInScene; }
    KSScene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }
    bool isInSceneOnTop() const { return m_bIsInSceneOnTop; }

protected:
    void setNewScene();

    KSScene* m_pInScene = nullptr;
    KSScene* m_pOutScene = nullptr;
    float m_fDuration = 0.0f;
    bool m_bIsInSceneOnTop = false;
    bool m_bIsSendCleanupToScene = false;

private:
    bool m_bHandOverPending = false;
    bool m_bHandedOver = false;
    // Frame in which finish() ran: the hand-over waits for the next tick.
    uint32_t m_uFinishFrame = 0;
};

} // namespace kestrel
