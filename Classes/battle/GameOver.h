#pragma once

#include "screens/ShieldLayer.h"

namespace kestrel {
class KSFiniteTimeAction;
class KSLabelAtlas;
class KSLayer;
class KSMenu;
class KSSprite;
} // namespace kestrel

// The win or lose panel that ends a battle: judges the cup and the missions,
// writes the result into the save record, reports it, and offers home,
// retry or continue, and share. After the last level's win it shows the
// final panel with its free-stone share offer.
class GameOver : public ShieldLayer {
public:
    static constexpr int kWinTag = 1000;
    static constexpr int kLoseTag = 1001;
    static constexpr int kContentTag = 2003;
    static constexpr int kBoardTag = 2004;
    static constexpr int kFirstStampTag = 4001;
    static constexpr int kMissionCupTag = 11111;
    static constexpr int kBusyTag = 9999;
    static constexpr int kTouchPriority = 13;
    static constexpr int kFinalLevel = 65;
    static constexpr int kFreeStones = 100;
    enum Button { kRetry = 2, kContinue = 3, kHome = 7, kShare = 8, kFinalShare = 9 };
    enum Cup { kWood = 1, kSilver = 2, kGold = 3 };

    struct MissionEntry {
        int reward = 0;
        bool stamp = false;
        bool done = false;
    };

    static GameOver* create();
    // Sets the battle result and the modal flag and adds the panel to the
    // scene (win z and tag 1000, lose 1001); the panel builds itself on
    // entering.
    static GameOver* showWin(kestrel::KSNode* scene);
    static GameOver* showLose(kestrel::KSNode* scene);

    // Gold from 10, silver from 4, else wood: the Parvel's hit points, or
    // the seconds left on a looping map.
    static int judgeCup(int points);
    // The battle's missions at a win: earlier successes are marked done
    // without pay, new successes and open positive missions other than
    // type 4 are recorded with their rewards (credited).
    static void settleMissions(MissionEntry entries[3]);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchCancelled(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void registerWithTouchDispatcher() override;

    void menuCallback(kestrel::KSObject* sender);
    // Runs the current stage of the win animation (1 to 11).
    void playWinSequence();
    void showFinalPanel();
    // The final panel's picture as "game.jpg" for sharing.
    void saveFinalScreenshot();

    bool isWin() const { return m_win; }
    bool isReady() const { return m_ready; }
    int getCup() const { return m_cup; }
    int getWinStage() const { return m_winStage; }
    int getShownNumber() const { return m_shownNumber; }
    int getTargetNumber() const { return m_targetNumber; }
    const MissionEntry& missionEntry(int i) const { return m_missions[i < 0 ? 0 : (i > 2 ? 2 : i)]; }
    kestrel::KSLayer* getContent() const { return m_content; }
    kestrel::KSLayer* getFinalLayer() const { return m_finalLayer; }
    kestrel::KSSprite* getBoard() const { return m_board; }

protected:
    GameOver() = default;

private:
    static GameOver* show(kestrel::KSNode* scene, bool won);
    void buildPanel();
    void buildWin();
    void buildLose();
    void addButtons();
    void judgeWin();
    void recordLose();
    void reportResult();
    void startLoseAnimation();
    kestrel::KSSprite* boardSprite(const char* frame, float x, float y, int z = 0, int tag = -1);
    kestrel::KSLabelAtlas* numberLabel(const char* font, int width, int height, int value, float x, float y,
                                       kestrel::KSNode* parent, int z);
    // Runs the stage's animation on the node (or on the panel without one),
    // then the next stage.
    void runStage(kestrel::KSNode* node, kestrel::KSFiniteTimeAction* animation, int next);
    void onStageDone();
    void startCounting(int afterStage);
    void countStep();
    void loseCountStep();
    bool popStamp(int index);
    void popGemShine();
    void leaveWith(int tag, bool starAtStake);
    void stopBattleActions();

    kestrel::KSSprite* m_background = nullptr;
    kestrel::KSSprite* m_board = nullptr;
    kestrel::KSSprite* m_cupSprite = nullptr;
    kestrel::KSSprite* m_missionCup = nullptr;
    kestrel::KSSprite* m_info = nullptr;
    kestrel::KSSprite* m_gemShine = nullptr;
    kestrel::KSSprite* m_boardShine = nullptr;
    kestrel::KSLayer* m_content = nullptr;
    kestrel::KSLayer* m_finalLayer = nullptr;
    kestrel::KSSprite* m_title = nullptr;
    kestrel::KSLabelAtlas* m_totalWaves = nullptr;
    kestrel::KSLabelAtlas* m_counter = nullptr;
    kestrel::KSLabelAtlas* m_levelLabel = nullptr;
    kestrel::KSLabelAtlas* m_gemLabel = nullptr;
    kestrel::KSNode* m_freeStone = nullptr;
    kestrel::KSMenu* m_menu = nullptr;
    bool m_win = false;
    bool m_looping = false;
    bool m_ready = false;
    int m_shownNumber = 0;
    int m_targetNumber = 0;
    int m_winStage = 0;
    int m_nextStage = 0;
    int m_afterCounting = 5;
    int m_cup = 0;
    int m_waveReached = 0;
    int m_loseShown = 0;
    MissionEntry m_missions[3];
};
