#pragma once

#include "screens/NamedScreen.h"
#include "screens/ShieldLayer.h"

#include "base/KSPoint.h"

namespace kestrel {
class KSLabelAtlas;
class KSLayer;
class KSMenuItemSprite;
class KSScene;
class KSSprite;
class KSSpriteBatchNode;
class KSSpriteFrame;
} // namespace kestrel
class PlayerProfile;

// The level-selection screen: a map of seven pages scrolled sideways, one
// stage point per level joined by a route that grows as levels open, clouds
// over the levels far ahead, theme trophies and the player's avatar; over it
// the toolbars with the life stars, the lucky-wheel button and the prompts.
class LevelSel : public ShieldLayer, public NamedScreen {
public:
    static constexpr int kPageWidth = 960;
    static constexpr int kPageCount = 7;
    static constexpr int kMapWidth = kPageWidth * kPageCount;
    static constexpr int kTouchPriority = 9;
    static constexpr int kStageTagBase = 1000;
    static constexpr int kCoverTagBase = 1800;
    static constexpr int kLeftToolbarTag = 98;
    static constexpr int kRightToolbarTag = 599;
    static constexpr int kWheelDiscTag = 4012;
    static constexpr int kWheelMenuTag = 4013;
    static constexpr int kSaleBadgeTag = 4014;
    static constexpr int kRatePromptTag = 256;
    static constexpr int kThemeAwardTag = 5678;
    // On the theme-award panel.
    static constexpr int kAwardNameColumns = 8;
    enum ThemeAwardPart { kAwardPicture = 4, kAwardName = 5, kAwardShare = 7, kAwardAvatarFrame = 11, kAwardUid = 15 };
    static constexpr int kThemeLockTag = 505;
    static constexpr int kFigureDarkTag = 1202;
    static constexpr int kFigureShineTag = 1200;
    static constexpr int kFigureBoardTag = 1300;
    static constexpr int kFlingActionTag = 1000;
    static constexpr int kDragLimit = 29;
    static constexpr int kLastMapLevel = 65;
    static constexpr int kThemeLockLevel = 51;
    // Toolbar buttons.
    enum Button { kHome = 100, kShop = 101, kLives = 102, kRanking = 103, kClose = 104, kRate = 105, kWheel = 106 };

    ~LevelSel() override;
    static kestrel::KSScene* scene();
    static LevelSel* create();

    bool init() override;
    const char* screenName() const override { return "level-select"; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool ksTouchBegan(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchMoved(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void ksTouchEnded(kestrel::KSTouch* touch, kestrel::KSEvent* event) override;
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;

    // The level information dialog of a level: page 1 without a cup or with
    // every mission done, else page 2.
    void showLevelInfo(int level);
    // Top centre of a level's stage point; (0, 0) without one.
    kestrel::KSPoint getStagePosition(int level);

    // Map.
    void showStarLossScreen();
    void onStarLossDone();
    void buildMap();
    void drawRoutes(int from, int to);
    void buildClouds();
    void placeAvatar();
    void placeHereMarker();
    void tickRouteReveal(float dt);
    void finishRouteReveal();
    bool tapStage(kestrel::KSPoint mapPoint);
    bool tapFriendAvatar(kestrel::KSPoint mapPoint);
    void showThemeAwards();
    // Saves the screen as the writable folder's "game.jpg" for sharing.
    void takeScreenshot();
    void flingMap();

    // Toolbar, timers and prompts.
    void buildToolbar();
    void updateLifeStars(int mode);
    void showUnlimitedLives();
    void giveLoginReward();
    void showRateReward();
    void restoreRouletteButton();
    void showMapAd();
    void showRatePrompt();
    void onRateChoice(bool rate);
    void showNewFigure();
    void onToolbarButton(kestrel::KSObject* sender);
    void tickLifeStars(float dt);
    void tickRoulette(float dt);
    void tickLifeSale(float dt);

    // The rating rule: true when the prompt is due.
    static bool ratePromptDue(double rated, int openedLevel);

    kestrel::KSLayer* getMapLayer() const { return mapLayer; }
    kestrel::KSSpriteBatchNode* getMapBatch() const { return mapBatch; }
    kestrel::KSLayer* getCloudLayer() const { return cloudLayer; }
    kestrel::KSSprite* getAvatar() const { return avatar; }
    kestrel::KSSprite* getRouteSprite() const { return routeSprite; }
    kestrel::KSSprite* getRightToolbar() const { return rightToolbar; }
    kestrel::KSMenuItemSprite* getLivesButton() const { return livesButton; }
    kestrel::KSLabelAtlas* getStarMinutesLabel() const { return starMinutesLabel; }
    kestrel::KSLabelAtlas* getStarSecondsLabel() const { return starSecondsLabel; }
    int getMapOffsetX() const { return mapOffsetX; }
    int getLifeStars() const { return lifeStars; }
    int getWheelState() const { return wheelState; }
    int getSaleState() const { return saleState; }
    bool isMapReady() const { return mapReady; }
    bool isRevealingRoute() const { return revealing; }
    // Edge interstitials asked for in the current drag direction.
    bool leftEdgeAdAsked() const { return leftEdgeAdShown; }
    bool rightEdgeAdAsked() const { return rightEdgeAdShown; }

protected:
    LevelSel() = default;

private:
    void loadSheets();
    void buildScreen();
    void addDecorations();
    void addTrophies();
    void addStagePoints();
    void scrollToLastPlayed();
    void runLoginStep(bool offerOnly);
    void reportEntryEvents();
    static kestrel::KSSpriteFrame* routeFrame(int from, int to);
    kestrel::KSSprite* routePicture(int from, int to);
    void startMarkerPulse(kestrel::KSNode* marker);
    kestrel::KSPoint routeAnchor(int from) const;
    int stageAt(kestrel::KSPoint mapPoint, float radius) const;
    kestrel::KSMenuItemSprite* makeButton(const char* frame, int tag, kestrel::KSPoint at, const char* pressed);
    void setStarPicture(int star, const char* frame);
    void showSaleBadge();
    // The player's picture and name (or id) on the theme-award panel.
    void addPlayerOnPanel(kestrel::KSNode* panel, kestrel::KSPoint at, float frameWidth);
    // The picture of the player's microblog account; null without one.
    static kestrel::KSSprite* playerPicture(const PlayerProfile& profile);
    void showTimeLabels(kestrel::KSLabelAtlas* minutesLabel, int minutes, kestrel::KSLabelAtlas* secondsLabel,
                        int seconds);
    bool tapLifeToolbar(kestrel::KSPoint screenPoint);
    void endFigurePromotion();
    void pulseShine();
    void moveWheelBy(float dy, float seconds);
    bool figurePromotionShown() const;
    bool popupShown(int tag) const;
    kestrel::KSPoint screenPoint(kestrel::KSTouch* touch);

    kestrel::KSLayer* mapLayer = nullptr;
    kestrel::KSSpriteBatchNode* mapBatch = nullptr;
    kestrel::KSLayer* cloudLayer = nullptr;
    kestrel::KSSprite* avatar = nullptr;
    kestrel::KSSprite* starLossPicture = nullptr;
    int mapOffsetX = 0;
    int dragDistance = 0;
    float flingVelocity = 0.0f;
    bool leftEdgeAdShown = false;
    bool rightEdgeAdShown = false;
    bool mapReady = true;
    kestrel::KSSprite* pressedStage = nullptr;
    int routeFrom = 0;
    int routeTo = 0;
    int routeStep = 0;
    int routeDirection = 0;
    kestrel::KSSprite* routeSprite = nullptr;
    bool revealing = false;
    kestrel::KSPoint previousTouch;

    kestrel::KSSprite* rightToolbar = nullptr;
    kestrel::KSMenuItemSprite* livesButton = nullptr;
    kestrel::KSLabelAtlas* starMinutesLabel = nullptr;
    kestrel::KSLabelAtlas* starSecondsLabel = nullptr;
    kestrel::KSLabelAtlas* wheelMinutesLabel = nullptr;
    kestrel::KSLabelAtlas* wheelSecondsLabel = nullptr;
    int lifeStars = 0;
    int starMinutes = 0;
    int starSeconds = 0;
    int wheelMinutes = 0;
    int wheelSeconds = 0;
    int wheelState = 0;
    int saleMinutes = 0;
    int saleSeconds = 0;
    int saleState = 0;
};
