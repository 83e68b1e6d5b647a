#pragma once

#include "nodes/KSLayer.h"

namespace kestrel {
class KSMenu;
}

// The invitation to connect the game to the microblog network, with free
// gems promised for it. Login starts the platform login and leaves the
// player on the screen that opened the dialog, which then gets the first
// login's reward; close goes on to level selection. Swallows every touch
// while it is open.
class LoginDlg : public kestrel::KSLayer {
public:
    enum Tag { kMenuTag = 100, kCloseTag = 111111, kLoginTag = 111112, kHintTag = 101 };
    static constexpr int kTouchPriority = 9;
    static constexpr int kMainMenuZ = 1111;
    static constexpr int kLevelSelZ = 77777;
    static constexpr int kButtonSound = 3;
    static constexpr const char* kItemsSheet = "Themes/Items/Items03-hd.plist";
    static constexpr const char* kItemsTexture = "Themes/Items/Items03-hd.pvr.ksz";
    static constexpr const char* kComicSheet = "Themes/scene/WeiboComic-hd.plist";
    static constexpr const char* kComicTexture = "Themes/scene/WeiboComic-hd.pvr.ksz";

    static LoginDlg* create();
    // The main menu's login offer (a new dialog, not yet added).
    static kestrel::KSNode* createOffer() { return create(); }

    bool init() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;

    void onButton(kestrel::KSObject* sender);
    // The free-gems hint's hop: up and down twice, then 2 s still, for ever.
    static void bob(kestrel::KSNode* hint);

private:
    LoginDlg() = default;
    void addButtons();
    void addHint(kestrel::KSNode* loginButton);
};
