#pragma once

#include "nodes/KSLayer.h"
#include "screens/NamedScreen.h"

namespace kestrel {
class KSScene;
class KSSprite;
} // namespace kestrel

// The hub through which screens change: shows a loading picture (or the
// life-star loss, or the launch picture), waits, frees the sprite frames and
// textures nothing holds any more, builds the screen of the target type and
// replaces the running scene with it.
class Loading : public kestrel::KSLayer, public NamedScreen {
public:
    static constexpr int kPlainWaitFrames = 4;
    static constexpr float kLaunchWait = 2.0f;
    // Shown over level selection when a level cannot be played.
    static constexpr const char* kBattleRefusedText = "这一关的地图无法加载。";

    // A scene holding a new hub layer, adapted to the screen.
    static kestrel::KSScene* scene(int type, bool lifeStarLost);
    // The same with the launch picture; adapted unless the picture was made
    // for the whole screen.
    static kestrel::KSScene* launchScene(int type);

    ~Loading() override;

    void update(float dt) override;
    void onExit() override;
    void gotoTargetScene();
    // "launch" while the launch picture is up, else "loading".
    const char* screenName() const override { return m_launch ? "launch" : "loading"; }

    int getTargetType() const { return m_targetType; }
    kestrel::KSScene* getTargetScene() const { return m_targetScene; }
    kestrel::KSSprite* getPicture() const { return m_picture; }
    bool adaptsScene() const { return m_adaptScene; }

private:
    Loading() = default;
    bool initWithType(int type, bool lifeStarLost);
    bool initWithLaunchPicture(int type);
    void showStarLoss();
    void startUpdates();
    void startLaunchTimer(float dt);
    kestrel::KSSprite* launchPicture(kestrel::KSSize& centringSize);

    kestrel::KSSprite* m_picture = nullptr;
    kestrel::KSScene* m_targetScene = nullptr;
    int m_targetType = 1;
    int m_framesToWait = 0;
    int m_frameCounter = 0;
    bool m_adaptScene = true;
    bool m_launch = false;
};
