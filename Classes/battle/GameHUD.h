#pragma once

#include "base/KSPoint.h"
#include "base/KSRect.h"
#include "base/KSSize.h"
#include "nodes/KSLayer.h"

namespace kestrel {
class KSArray;
class KSDictionary;
class KSLabelAtlas;
class KSMenuItemSprite;
class KSSprite;
class KSString;
} // namespace kestrel
class Goods;
class SelSprite;
class Tower;

// The battle's overlay: top bar (gold, waves, speed, pause and menu buttons,
// boss or gate bar), bottom bar (mission icon, battle timer), the Parvel's
// sign and figure, the battle clock, the music fade-in, and every touch of
// the battle.
class GameHUD : public kestrel::KSLayer {
public:
    // Button tags (3 x definition id + 27).
    enum Button { kPauseButton = 12, kSpeedButton = 15, kMenuButton = 18 };
    enum ToolbarKind { kNoToolbar = -1, kGateToolbar = 1, kBossToolbar = 2 };
    static constexpr int kGoldLabelTag = 221;
    static constexpr int kTotalWavesTag = 222;
    static constexpr int kCurrentWaveTag = 223;
    static constexpr int kBottomBarZ = 2999;
    static constexpr int kMissionIconTag = 106;
    static constexpr int kTimerTag = 110;
    static constexpr int kHpSignTag = 501;
    static constexpr int kParvelBaseTag = 502;
    static constexpr int kParvelFigureTag = 503;
    static constexpr int kChanceTag = 123456;
    static constexpr int kTutorialMode = 1;

    static GameHUD* create();
    ~GameHUD() override;

    bool init() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void ksTouchEnded(kestrel::KSTouch*, kestrel::KSEvent*) override {}
    void keyBackClicked() override;

    // The whole touch ladder for one point in the HUD's coordinates.
    void handleTouch(kestrel::KSPoint point);

    // Labels and marks.
    virtual void setMoneyLabel(int gold);
    // Shown as two digits.
    virtual void setWaveLabel(int wave);
    // Mission position 1..3: 1 done before, 2 succeeded now, else failed.
    virtual void setMissionMark(int position, int mark);
    void markDoneMissions();
    // The boss or gate bar; it only falls.
    void updateBossBar(float ratio);
    float getBossRatio() const { return m_progressRatio; }
    // The boss or the gate is gone.
    void hideBossBar();

    // Battle openings; without their popups they start the countdown.
    virtual void showPropIntroPopup(int prop);
    virtual void showModeTourPopup();
    virtual void showNewTowerPopup();
    // True when the tutorial overlay drives the battle's start.
    virtual bool startsTutorial();
    // The prop bar's share of the touch ladder; true takes the touch.
    virtual bool touchPropBar(kestrel::KSPoint point);
    // The pause menu over the battle (keypad back, menu button, leaving the
    // application).
    virtual void pauseGame();
    // Where the prop bar's items go once the bottom bar exists.
    virtual void addPropItems(kestrel::KSSprite* bottomBar);

    // The Parvel's idle turn (1 forces the first kind, else random).
    void playParvelIdle(int kind);
    virtual void resumeParvelAnimation();
    void nextParvelIdle();

    // Battle clock (every second from the first wave on) and the timer of
    // timed levels.
    void startBattleClock();
    void battleClockTick(float dt);
    void showBattleTimer();
    // The timer's three digits for the seconds left.
    static void timerDigits(int seconds, int digits[3]);
    void showTimerDigits(int seconds);
    void flipTimerMedal();
    void flipTimerMedalFrame();
    void wiggleGateTip(kestrel::KSNode* tip);

    // Music from silence to full volume over 4 s.
    void startBattleMusic();
    void musicFadeTick(float dt);

    void onButton(kestrel::KSObject* item);
    // The speed button and the popups' buttons (tags 15 and from 20 on).
    virtual void onOtherButton(int tag);
    void setButtonState(int tag, int state);
    // Pause toggle: timers held without a menu.
    void togglePause();
    void hideBars();
    void showBars();

    // Operations of the touch handling, also for players without touches.
    // The tile centre of a point (design units of the HUD).
    static kestrel::KSPoint tileCentre(kestrel::KSPoint point);
    // A tower of that kind on the free build site under the point, paid
    // from the gold; null (nothing changed) when the site is not free, the
    // kind is not allowed here or the gold is short. The random kind pays
    // and starts a roll, answering null.
    Tower* buildTowerAt(kestrel::KSPoint point, int kind);
    // Designates an object for every tower; the designated object again (or
    // null) releases it. Only while towers are built.
    void designateTarget(Goods* target);
    kestrel::KSRect freeSiteAt(kestrel::KSPoint centre, bool& found) const;

    // Build menu.
    bool openBuildMenu(kestrel::KSPoint point, kestrel::KSPoint centre, kestrel::KSSize tile);
    void closeBuildMenu(bool built);
    // The open build menu's tower icons judged again under the current gold.
    void refreshBuildIcons();
    // Positions of n icons for a site centre (layout of the build menu).
    static void buildMenuLayout(int count, kestrel::KSPoint centre, kestrel::KSSize tile, float designWidth,
                                float bandBottom, kestrel::KSPoint* positions);
    Tower* findTowerAt(kestrel::KSPoint point) const;
    Goods* findTargetAt(kestrel::KSPoint point) const;
    void showForbidden(kestrel::KSPoint point);

    // Random tower roll.
    void buildRandomTower(kestrel::KSPoint site);
    void finishRandomTower(kestrel::KSNode* chance);
    // The kind a roll lands on from a site's text, 0 when it gives none.
    static int rollKind(const kestrel::KSString* text);

    bool buildMenuOpen = false;
    int tutorialStep = 0;
    kestrel::KSRect topBand;
    kestrel::KSArray* buildIcons = nullptr;
    SelSprite* forbiddenMark = nullptr;
    kestrel::KSSprite* bottomBar = nullptr;
    kestrel::KSSprite* toolbarBack = nullptr;
    kestrel::KSSprite* progressBar = nullptr;
    kestrel::KSSprite* missionShine = nullptr;
    kestrel::KSLabelAtlas* goldLabel = nullptr;
    kestrel::KSLabelAtlas* totalWavesLabel = nullptr;
    kestrel::KSLabelAtlas* waveLabel = nullptr;
    kestrel::KSDictionary* propCounters = nullptr;
    bool pausedByToggle = false;
    int chanceCounter = 0;
    int toolbarKind = kNoToolbar;

protected:
    GameHUD() = default;
    void placeTopBar();
    void createTopToolbar(int kind);
    kestrel::KSMenuItemSprite* createTopButton(int defineId, kestrel::KSPoint at, int state, float selectedScale);
    void createBottomBar();
    void placeMapItems();
    void placeProgressBar(kestrel::KSSprite* bar, float fullWidth);
    void showGateTip();
    void loseOnTime();
    kestrel::KSLabelAtlas* numberLabel(const char* text, int defineId, const char* font, int width, int height);
    bool touchTowerMenu(kestrel::KSPoint point);
    bool touchBuildMenu(kestrel::KSPoint point);
    bool touchParvel(kestrel::KSPoint point);
    // A flash light whose ray runs is left out of a designation change.
    static bool rayRuns(Tower* tower);
    // The tutorial's build site (maps of the tutorial style); true takes the
    // touch.
    virtual bool touchTutorialSite(kestrel::KSPoint point, kestrel::KSPoint centre);
    // Pays and builds on a site centre once the gold is checked again.
    Tower* buildOnSite(kestrel::KSPoint centre, int kind);
    bool allowsKind(int kind) const;
    bool chanceRunningAt(kestrel::KSPoint point);
    void startCountdown();

    float m_progressRatio = 1.0f;
    float m_progressWidth = 0.0f;
    int m_timerSeconds = 0;
};
