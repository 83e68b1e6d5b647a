/*
 * Declares the settings screen, a layer that is also a named screen reporting "settings", with
 * three tab pages built by separate builders and switched by showTab. The private constructor
 * means instances come only from create() or scene(). Buttons are kept by Tag value in m_buttons
 * and each toggle's state in m_toggleOn, which toggleShowsOn and setToggle read and write. The
 * reset and logout steps each have an open, hide and confirm method.
 */
#pragma once

#include "screens/NamedScreen.h"
#include "screens/ShieldLayer.h"

#include <map>
#include <string>

namespace kestrel {
class KSEvent;
class KSLabelAtlas;
class KSLayer;
class KSMenu;
class KSMenuItemSprite;
class KSScene;
class KSTouch;
} // namespace kestrel

// The settings screen: sound and music, reset and the microblog account;
// Game Center, the cloud copy and the lifetime figures; the version.
// Every switch and the reset are saved at once.
class SettingScene : public ShieldLayer, public NamedScreen {
public:
    // Tab tags run 1000 to 1002 while showTab takes 1 to 3; 1006 is skipped, and every value must
    // stay distinct because children are looked up by tag.
    enum Tag { kSettingsTab = 1000, kDataTab = 1001, kAboutTab = 1002, kCloseTag = 1003, kSoundTag = 1004,
               kMusicTag = 1005, kResetTag = 1007, kCloudTag = 1008, kLeaderboardTag = 1009,
               kAchievementsTag = 1010, kGameCenterTag = 1011, kClassicTag = 1012, kConnectTag = 1013,
               kLogoutTag = 1014, kResetConfirm = 5678, kLogoutConfirm = 5679, kDataMenuTag = 68,
               kCupsLabelTag = 69, kMissionsLabelTag = 70, kHintTag = 200 };
    static constexpr const char* kSheet = "Themes/scene/setting-hd.plist";
    static constexpr const char* kTexture = "Themes/scene/setting-hd.pvr.ksz";
    static constexpr int kMenuMusic = 33;
    static constexpr int kLevelCount = 65;
    static constexpr int kLoginReward = 200;

    static kestrel::KSScene* scene();
    static SettingScene* create();
    ~SettingScene() override;

    bool init() override;
    void onExit() override;
    // Returns true for every touch and ignores moves; the touch's work is left to ksTouchEnded.
    bool ksTouchBegan(kestrel::KSTouch*, kestrel::KSEvent*) override { return true; }
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;
    const char* screenName() const override { return "settings"; }

    void onButton(kestrel::KSObject* sender);
    // Rebuilds the account row (after a login or logout).
    void refreshAccountRow();
    // 1 settings, 2 data, 3 about.
    void showTab(int tab);
    void touchAt(const kestrel::KSPoint& point);

    kestrel::KSLayer* page(int tab) const;
    kestrel::KSMenuItemSprite* button(int tag) const;
    // Looked up among this layer's own children by the given tag.
    kestrel::KSNode* confirmation(int tag) { return getChildByTag(tag); }
    // Whether a toggle shows its "on" picture.
    bool toggleShowsOn(int tag) const;

private:
    // Private, so callers go through create() or scene().
    SettingScene() = default;
    void buildSettingsPage();
    void buildDataPage();
    void buildAboutPage();
    // Builds a toggle button from a picture stem at the given position, showing the given initial
    // state.
    kestrel::KSMenuItemSprite* makeToggle(int tag, const char* stem, bool on, float x, float y);
    void setToggle(int tag, bool on);
    void writeFigures();
    void openConfirmation(int tag);
    void hideConfirmation(int tag);
    void confirmReset();
    void confirmLogout();
    void showGameCenterButtons(bool on);
    void leave();

    kestrel::KSLayer* m_settings = nullptr;
    kestrel::KSLayer* m_data = nullptr;
    kestrel::KSLayer* m_about = nullptr;
    kestrel::KSMenuItemSprite* m_connect = nullptr;
    kestrel::KSMenuItemSprite* m_logout = nullptr;
    kestrel::KSMenuItemSprite* m_leaderboard = nullptr;
    kestrel::KSMenuItemSprite* m_achievements = nullptr;
    // Buttons keyed by their Tag value.
    std::map<int, kestrel::KSMenuItemSprite*> m_buttons;
    // Last state of each toggle, keyed by its Tag value.
    std::map<int, bool> m_toggleOn;
    bool m_freeGemHint = false;
    bool m_leaving = false;
};
