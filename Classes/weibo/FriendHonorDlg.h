#pragma once

#include "screens/CommonDlg.h"
#include "weibo/FriendsInMap.h"

#include <string>
#include <vector>

namespace kestrel {
class KSLayer;
class KSMenuItemSprite;
class KSSprite;
} // namespace kestrel

// The player's microblog friends with their cups. Mode 0 ranks all friends
// with the player by gold cups, mode 1 lists the friends at the current
// level. Two or more entries show as a list of four rows a page; fewer as one
// large card (the only friend, or the player with a connect button while not
// logged in). The entries are a snapshot taken when the mode is set.
class FriendHonorDlg : public CommonDlg {
public:
    enum Button { kUp = 0, kDown = 1, kConnect = 3, kShare = 4 };
    enum Tag {
        kMenuTag = 2, kTitleTag = 10, kLevelTag = 11, kRankTag = 1, kHintTag = 3,
        kBoxTagBase = 6, kPictureTagBase = 10, kNameTagBase = 14, kGoldTagBase = 18, kSilverTagBase = 22,
        kBadgeTagBase = 26,
    };
    static constexpr int kRows = 4;
    static constexpr int kTouchPriority = 10;
    static constexpr int kDialogZ = 99;
    static constexpr int kNameColumns = 10;

    static FriendHonorDlg* create();

    void setMode(int mode);
    void onButton(kestrel::KSObject* sender);
    void refreshPage();
    void saveScreenshot();
    void showSingle();
    void showList();
    kestrel::KSMenuItemSprite* makeMenuButton(const char* normal, const char* pressed, const char* disabled, int tag,
                                              kestrel::KSPoint at);
    kestrel::KSMenuItemSprite* makeImageButton(const char* frame, int tag, kestrel::KSPoint at);

    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;
    void initContent() override;
    void refreshStones() override {}
    void loadResources() override {}

    kestrel::KSLayer* getCardLayer() const { return m_card; }
    kestrel::KSLayer* getListLayer() const { return m_list; }
    const std::vector<FRIENDS_IN_MAP>& getEntries() const { return m_entries; }
    int getPageStart() const { return m_start; }
    int getMode() const { return m_mode; }

protected:
    FriendHonorDlg() = default;

private:
    // The avatar file of the uid, else the default head.
    kestrel::KSSprite* headOf(const std::string& uid) const;
    kestrel::KSSprite* addCupPanel(float x, const char* cup, const char* smallCup, float counterX, int count);
    void addRow(int row);
    void showRank(kestrel::KSNode* badge, int rank);
    kestrel::KSMenuItemSprite* pageButton(int tag) const;

    kestrel::KSLayer* m_card = nullptr;
    kestrel::KSLayer* m_list = nullptr;
    std::vector<FRIENDS_IN_MAP> m_entries;
    int m_start = 0;
    int m_mode = 0;
};
