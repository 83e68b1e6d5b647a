#pragma once

#include "nodes/KSLayer.h"

namespace kestrel {
class KSSprite;
}

// The in-battle pause menu: continue, restart, home and share, with the
// one-time warning when leaving would cost the life star at stake.
class GameMenu : public kestrel::KSLayer {
public:
    static constexpr int kSceneTag = 4;
    static constexpr int kSceneZ = 4;
    static constexpr int kPanelTag = 2003;
    static constexpr int kWarningTag = 2004;
    static constexpr int kMenuTag = 1;
    enum Button { kContinue = 2, kRestart = 3, kShare = 5, kHome = 6, kWarningOk = 7, kWarningCancel = 8 };
    enum Pending { kNone = 0, kPendingRestart = 1, kPendingHome = 2 };

    // Null when the menu cannot be built (no layer or no panel picture).
    static GameMenu* create();
    // Shows the scene's pause menu again or adds a new one (z 4, tag 4);
    // null when none can be built, so the caller can undo its pause.
    static GameMenu* showOn(kestrel::KSNode* scene);
    // Takes the scene's menu (and its quit warning) down without resuming
    // anything: the battle ended under it.
    static void dismissFrom(kestrel::KSNode* scene);

    bool init() override;
    void onExit() override;

    void menuCallback(kestrel::KSObject* sender);
    void restartLevel();
    void goHome();
    void showQuitWarning();

    kestrel::KSSprite* getPanel() const { return m_panel; }
    int getPendingAction() const { return m_pending; }
    // The pause-all-timers state that continue gives back (the state when the
    // menu was built, that is the HUD's own pause toggle or a popup's pause).
    bool timersPausedBefore = false;

protected:
    GameMenu() = default;

private:
    void addButton(kestrel::KSNode* menu, int tag, const char* normal, const char* pressed, const char* caption,
                   float captionX, float x, float y, float pressedScale);
    // Back to the battle: timers, touches, music and flags.
    void resumeBattle();
    void leave(int action);

    kestrel::KSSprite* m_panel = nullptr;
    int m_pending = kNone;
};
