#pragma once

#include "screens/CommonDlg.h"

namespace kestrel {
class KSLayer;
class KSSprite;
} // namespace kestrel

// The dialog of one level (the data model's current level): an information
// page (map preview, cups, number and kind, instruction, towers) and a
// missions page, flipped by the tab; its play button starts the battle.
class LevelInfoDlg : public CommonDlg {
public:
    static constexpr int kPlayTag = 1000;
    static constexpr int kTouchPriority = 9;

    static LevelInfoDlg* create();

    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override {}
    void loadResources() override {}

    // 1 the information page; anything else the missions page.
    void setPage(int page);
    void onPlay(kestrel::KSObject* sender);

    kestrel::KSLayer* getInfoPage() const { return infoPage; }
    kestrel::KSLayer* getMissionPage() const { return missionPage; }
    kestrel::KSSprite* getTabPicture() const { return tabPicture; }
    int getLevel() const { return m_level; }

protected:
    LevelInfoDlg() = default;

private:
    void buildInfoPage();
    void buildMissionPage();
    void addMapPreview(int theme);
    void addStageNumber(kestrel::KSLayer* page, bool withKind);
    void unloadPreview();

    kestrel::KSLayer* infoPage = nullptr;
    kestrel::KSLayer* missionPage = nullptr;
    kestrel::KSSprite* tabPicture = nullptr;
    int m_level = 0;
    int m_theme = 0;
};
