/*
 * Runs the level selection map. init builds the map layer and sheets, or first plays the star loss
 * screen and builds the map when it finishes. Touches scroll the map sideways within its width,
 * fling it with an eased glide, and pick stages, friend avatars and theme covers. A tapped open
 * stage passes the life and theme lock checks before LevelInfoDlg opens for it. The screen
 * registers itself as the model's levelSelect and as a shop grant observer, and onExit and the
 * destructor undo both. Entry analytics go through LevelSelHooks, and reaching either map edge
 * shows an ad once until the drag turns.
 */
#include "levelsel/LevelSel.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "levels/MapConfig.h"
#include "levelsel/LevelInfoDlg.h"
#include "levelsel/LevelSelHooks.h"
#include "levelsel/RundelDlg.h"
#include "model/MapLevel.h"
#include "platform/ShopInterface.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"
#include "screens/Loading.h"
#include "screens/StarLossStars.h"

#include "actions/KSEaseExponentialOut.h"
#include "actions/KSMoveTo.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSScene.h"
#include "platform/KSLog.h"
#include "platform/PlatformHooks.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <cmath>

using namespace kestrel;

namespace {

const char* const kMapSheets[] = {
    "Themes/LevelSelect/basemap1-hd.plist",
    "Themes/LevelSelect/basemap2-hd.plist",
    "Themes/LevelSelect/LevelSel01-hd.plist",
    "Themes/LevelSelect/LevelSel02-hd.plist",
};
constexpr const char* kMapTexture = "Themes/LevelSelect/LevelSel01-hd.pvr.ksz";
constexpr int kBatchCapacity = 10;
constexpr int kPressRadius = 30;
constexpr int kTapRadius = 50;
constexpr int kSelectSound = 13;
constexpr int kMenuSound = 3;
constexpr int kMenuMusic = 33;

float artFactor()
{
    return CPlatfromSizeAdapter::sharedAdapter()->artFactor();
}

float designWidth()
{
    return CPlatfromSizeAdapter::sharedAdapter()->designSize.width;
}

} // namespace

// Clears the model's pointer only if it still names this screen, so a newer LevelSel that
// registered itself stays in place.
LevelSel::~LevelSel()
{
    DataModel* model = DataModel::getModel();
    if (model->levelSelect == this)
        model->levelSelect = nullptr;
    ShopInterface::clearGrantObserver(this);
}

KSScene* LevelSel::scene()
{
    KSScene* scene = KSScene::create();
    LevelSel* layer = LevelSel::create();
    if (!scene || !layer)
        return nullptr;
    scene->addChild(layer, 0);
    CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(scene);
    return scene;
}

LevelSel* LevelSel::create()
{
    auto* layer = new LevelSel();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LevelSel::init()
{
    if (!ShieldLayer::init())
        return false;
    setKeypadEnabled(true);
    DataModel* model = DataModel::getModel();
    model->levelSelect = this;
    // Unlimited lives bought in a dialog that closed before the store answered.
    ShopInterface::setGrantObserver(this, [this](int) {
        // The lambda holds this; clearing the observer in onExit and the destructor ends its calls
        // together with the screen.
        if (DataModel::getModel()->usersData->isLifeForever())
            showUnlimitedLives();
    });
    // The battle leaves the flag set at its end; no dialog of this new
    // screen is open yet.
    model->modalFlag = CommonDlg::openDialogCount() > 0;
    UsersData* user = model->usersData;

    mapLayer = KSLayer::create();
    addChild(mapLayer, 0);
    // Map sprites share one batch from the LevelSel01 texture, with an initial capacity of 10.
    // Without the batch the screen still builds, and stage lookups that need it return early.
    mapBatch = KSSpriteBatchNode::create(kMapTexture, kBatchCapacity);
    if (mapBatch)
        mapLayer->addChild(mapBatch, 100);
    else
        KSLog("level selection: no map texture %s", kMapTexture);

    // A pending star loss is spent and saved once, and the flag is cleared first so a later init
    // does not take a second star.
    if (user->userLoseStar) {
        user->userLoseStar = false;
        user->useLifeStar();
        user->save();
    }
    // After a lost star, unused frames and textures are purged and the map waits for the star loss
    // screen. buildScreen then runs from onStarLossDone, so this path returns before building
    // anything itself.
    if (model->starLost) {
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
        KSTextureCache::sharedTextureCache()->removeUnusedTextures();
        mapReady = false;
        showStarLossScreen();
        model->starLost = false;
        return true;
    }
    loadSheets();
    KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers = 0;
    buildScreen();
    runLoginStep(false);
    return true;
}

void LevelSel::loadSheets()
{
    for (const char* sheet : kMapSheets)
        KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet);
}

void LevelSel::buildScreen()
{
    // Touches are only turned on after the map, toolbar and clouds exist and the hooks have the
    // map layer.
    buildMap();
    buildToolbar();
    buildClouds();
    LevelSelHooks::shared()->attachMap(mapLayer);
    setTouchEnabled(true);
    DataModel::getModel()->playMusic(kMenuMusic, 1);
}

void LevelSel::showStarLossScreen()
{
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    starLossPicture = KSSprite::createWithSpriteFrameName("loading_bg.png");
    const bool shown = starLossPicture != nullptr;
    if (shown) {
        starLossPicture->setPosition(KSPoint(design.width / 2, design.height / 2));
        addChild(starLossPicture);
    }
    // When the picture is missing or StarLossStars declines, the map is built at once. Otherwise
    // the sheets load now and the map waits for the callback.
    if (!shown || !StarLossStars::show(starLossPicture, this, callfunc_selector(LevelSel::onStarLossDone))) {
        // Nothing to watch: the map comes at once.
        loadSheets();
        onStarLossDone();
        return;
    }
    loadSheets();
}

void LevelSel::onStarLossDone()
{
    // mapReady makes the callback build the map once; a second call after that does nothing.
    if (mapReady)
        return;
    if (starLossPicture) {
        starLossPicture->removeFromParentAndCleanup(true);
        starLossPicture = nullptr;
    }
    KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers = 0;
    buildScreen();
    runLoginStep(true);
    mapReady = true;
    showMapAd();
}

void LevelSel::onEnterTransitionDidFinish()
{
    ShieldLayer::onEnterTransitionDidFinish();
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    // Without a rating page there is nothing to ask for.
    const bool prompt = ratePromptDue(user->rated, user->getOpenedLevel()) &&
                        !LevelSelHooks::shared()->ratePageAddress().empty();
    if (prompt)
        showRatePrompt();
    reportEntryEvents();
    if (!prompt)
        showMapAd();
}

void LevelSel::reportEntryEvents()
{
    UsersData* user = DataModel::getModel()->usersData;
    LevelSelHooks* hooks = LevelSelHooks::shared();
    hooks->logEvent(1, user->getCurParvelFigure() - 1684, 0);
    // Event 9 carries the gem totals in slots 1 to 4: earned, bought, spent and held. Each prop
    // event below uses the same slots.
    hooks->logEvent(9, user->diamondEarned, 1);
    hooks->logEvent(9, user->diamondBought, 2);
    hooks->logEvent(9, user->diamondSpent, 3);
    hooks->logEvent(9, user->getDiamond(), 4);
    // Events 31..35: bomb, Parvel hit points, speed, freeze, slow.
    const int props[] = {UsersData::kBomb, UsersData::kParvelHp, UsersData::kSpeed, UsersData::kFreeze,
                         UsersData::kSlow};
    for (int i = 0; i < 5; ++i) {
        const int kind = props[i];
        hooks->logEvent(31 + i, user->propEarned[kind], 1);
        hooks->logEvent(31 + i, user->propBought[kind], 2);
        hooks->logEvent(31 + i, user->propSpent[kind], 3);
        hooks->logEvent(31 + i, user->getPropCount(kind), 4);
    }
}

void LevelSel::onExit()
{
    DataModel* model = DataModel::getModel();
    if (model->levelSelect == this)
        model->levelSelect = nullptr;
    ShopInterface::clearGrantObserver(this);
    // The life star timer is stopped before the children go. Every node pointer is then nulled, so
    // touch handlers that check mapLayer return early.
    unschedule(schedule_selector(LevelSel::tickLifeStars));
    LevelSelHooks::shared()->detachMap();
    removeAllChildrenWithCleanup(true);
    mapLayer = nullptr;
    mapBatch = nullptr;
    cloudLayer = nullptr;
    avatar = nullptr;
    starLossPicture = nullptr;
    pressedStage = nullptr;
    routeSprite = nullptr;
    rightToolbar = nullptr;
    livesButton = nullptr;
    starMinutesLabel = starSecondsLabel = wheelMinutesLabel = wheelSecondsLabel = nullptr;
    ShieldLayer::onExit();
}

void LevelSel::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void LevelSel::keyBackClicked()
{
    DataModel* model = DataModel::getModel();
    // Back is ignored while a modal dialog is open. Otherwise it goes to Loading scene 1 and marks
    // an interstitial as due.
    if (model->modalFlag)
        return;
    model->playEffect(kMenuSound);
    if (KSScene* menu = Loading::scene(1, false))
        KSDirector::sharedDirector()->replaceScene(menu);
    model->interstitialDue = true;
}

KSPoint LevelSel::screenPoint(KSTouch* touch)
{
    return convertTouchToNodeSpace(touch);
}

// ---- touches ----

bool LevelSel::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    // Returning true even when modal or with the promotion up claims the touch, so moved and ended
    // still reach this layer.
    if (DataModel::getModel()->modalFlag || figurePromotionShown() || !mapLayer)
        return true;
    dragDistance = 0;
    const KSPoint at = screenPoint(touch);
    previousTouch = at;
    // Stage hits use map coordinates: the screen x minus the map's offset, which moves and flings
    // keep at 0 or below.
    const int level = stageAt(KSPoint(at.x - mapOffsetX, at.y), kPressRadius);
    // Only opened levels grow to 1.2 while pressed; locked ones give no feedback.
    if (level > 0 && level <= DataModel::getModel()->usersData->getOpenedLevel() && mapBatch) {
        pressedStage = static_cast<KSSprite*>(mapBatch->getChildByTag(kStageTagBase + level));
        if (pressedStage)
            pressedStage->setScale(1.2f);
    }
    return true;
}

void LevelSel::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    if (DataModel::getModel()->modalFlag || figurePromotionShown() || !mapLayer)
        return;
    const KSPoint at = screenPoint(touch);
    const float dx = at.x - previousTouch.x;
    previousTouch = at;
    // dragDistance sums the negated moves since the press, so dragging right makes it negative and
    // dragging left positive.
    dragDistance = static_cast<int>(dragDistance - dx);
    // Its sign re-arms the edge ad on one side: a rightward drag re-arms the right edge, a
    // leftward one the left edge.
    if (dragDistance < 1)
        rightEdgeAdShown = false;
    else
        leftEdgeAdShown = false;
    // Beyond kDragLimit the press counts as a drag, and the pressed stage returns to normal size.
    if (std::abs(dragDistance) > kDragLimit && pressedStage) {
        pressedStage->setScale(1.0f);
        pressedStage = nullptr;
    }
    // The last step sets the fling speed: a final move of 10 points gives 80, which flingMap turns
    // into an 80-point glide.
    flingVelocity = 8.0f * dx;
    float x = mapLayer->getPosition().x + dx;
    // The map may range from 0, with its left edge at the screen's left, to designWidth -
    // kMapWidth, with its right edge at the screen's right. Each edge ad fires once until
    // re-armed.
    const float rightEnd = designWidth() - kMapWidth;
    if (x > 0.0f) {
        x = 0.0f;
        if (!leftEdgeAdShown) {
            leftEdgeAdShown = true;
            showMapSceneLeftAd();
        }
    } else if (x < rightEnd) {
        x = rightEnd;
        if (!rightEdgeAdShown) {
            rightEdgeAdShown = true;
            showMapSceneRightAd();
        }
    }
    mapLayer->setPosition(KSPoint(x, 0.0f));
    // mapOffsetX keeps the clamped position as an int for the hit tests.
    mapOffsetX = static_cast<int>(x);
}

void LevelSel::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    const KSPoint at = screenPoint(touch);
    // The theme award panel is checked before the modal flag, so its share button (child tag 7)
    // answers regardless. Any other tap while the panel is shown is swallowed.
    if (popupShown(kThemeAwardTag)) {
        KSNode* panel = getChildByTag(kThemeAwardTag);
        KSNode* share = panel->getChildByTag(7);
        if (share && share->boundingBox().containsPoint(at)) {
            takeScreenshot();
            LevelSelHooks::shared()->share(2);
            LevelSelHooks::shared()->logEvent(5, 5, 0);
        }
        return;
    }
    if (DataModel::getModel()->modalFlag || !mapLayer)
        return;
    if (figurePromotionShown()) {
        endFigurePromotion();
        return;
    }
    // Toolbar taps come first, then the fling, then the pressed stage is reset, and only short
    // presses go on to hit testing.
    if (tapLifeToolbar(at))
        return;
    // A speed above 4 means the last move was more than half a point.
    if (std::fabs(flingVelocity) > 4.0f)
        flingMap();
    if (pressedStage) {
        pressedStage->setScale(1.0f);
        pressedStage = nullptr;
    }
    if (std::abs(dragDistance) > kDragLimit)
        return;
    const KSPoint onMap(at.x - mapOffsetX, at.y);
    if (tapStage(onMap) || tapFriendAvatar(onMap) || !mapBatch)
        return;
    // A tap on any of the theme covers 1 to 6 opens the theme awards.
    for (int theme = 1; theme <= 6; ++theme) {
        KSNode* cover = mapBatch->getChildByTag(kCoverTagBase + theme);
        if (cover && cover->boundingBox().containsPoint(onMap)) {
            showThemeAwards();
            return;
        }
    }
}

void LevelSel::flingMap()
{
    if (!mapLayer)
        return;
    // Example: a map at -300 with speed -80 glides to -380, or stops at rightEnd if that is
    // further right.
    float target = mapLayer->getPosition().x + flingVelocity;
    const float rightEnd = designWidth() - kMapWidth;
    target = target > 0.0f ? 0.0f : (target < rightEnd ? rightEnd : target);
    flingVelocity = 0.0f;
    // Stopping the previous glide by tag keeps two glides from running at once.
    mapLayer->stopActionByTag(kFlingActionTag);
    KSAction* glide = KSEaseExponentialOut::create(KSMoveTo::create(1.0f, KSPoint(target, 0.0f)));
    glide->setTag(kFlingActionTag);
    mapLayer->runAction(glide);
    // mapOffsetX takes the target at once, so hit tests during the one-second glide already use
    // the end position.
    mapOffsetX = static_cast<int>(target);
}

int LevelSel::stageAt(KSPoint mapPoint, float radius) const
{
    MapConfig* table = DataModel::getModel()->mapConfig;
    if (!table)
        return 0;
    // Only the levels of the pages around the screen are searched.
    const int q = static_cast<int>(mapOffsetX / static_cast<float>(kPageWidth));
    // With the offset at or below 0, q is minus the number of whole pages scrolled, truncated
    // toward zero. The search covers indices -10q to 19-10q: after 1.5 pages, q is -1 and levels
    // 11 to 30 are searched, clamped to the table.
    int first = -10 * q;
    int end = 20 - 10 * q;
    first = first < 0 ? 0 : first;
    end = end > table->levelCount() ? table->levelCount() : end;
    for (int index = first; index < end; ++index) {
        const MapLevel* record = table->level(index + 1);
        if (!record)
            continue;
        const float dx = record->mapPoint.x - mapPoint.x;
        const float dy = record->mapPoint.y - mapPoint.y;
        // The distance test is strict, and the first match in level order wins.
        if (dx * dx + dy * dy < radius * radius)
            return index + 1;
    }
    return 0;
}

bool LevelSel::tapStage(KSPoint mapPoint)
{
    // Taps use a radius of 50 scaled by the art factor, while presses use a fixed 30.
    const int level = stageAt(mapPoint, kTapRadius * artFactor());
    if (level <= 0)
        return false;
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    // A tap on a locked stage is consumed without any action.
    if (level > user->getOpenedLevel())
        return true;
    model->playEffect(kSelectSound);
    model->setCurrentLevel(level);
    // Without lives and without unlimited lives, the lifeless dialog opens instead; the current
    // level has already been set by then.
    if (lifeStars <= 0 && !user->isLifeForever()) {
        LevelSelHooks::shared()->openLifeLess(this);
    } else if (level == kThemeLockLevel && user->getGoldCupCount() <= 39 && user->getNextLevel() == kThemeLockLevel &&
               user->getOpenedLevel() == kThemeLockLevel) {
        if (RundelDlg* lock = RundelDlg::create()) {
            lock->level = kThemeLockLevel;
            addChild(lock, 222, kThemeLockTag);
        }
    } else {
        showLevelInfo(level);
    }
    return true;
}

bool LevelSel::tapFriendAvatar(KSPoint mapPoint)
{
    MapConfig* table = DataModel::getModel()->mapConfig;
    if (!table)
        return false;
    const int q = static_cast<int>(mapOffsetX / static_cast<float>(kPageWidth));
    // Uses the same page window as stageAt but by level number: from -10q, at least 1, up to below
    // 20 - 10q and no further than levelCount.
    const int first = -10 * q < 1 ? 1 : -10 * q;
    for (int level = first; level < 20 - 10 * q && level <= table->levelCount(); ++level) {
        if (LevelSelHooks::shared()->isTouchOnFriendAvatar(mapPoint.x, mapPoint.y, level)) {
            DataModel::getModel()->setCurrentLevel(level);
            LevelSelHooks::shared()->openFriendRanking(this, 1);
            return true;
        }
    }
    return false;
}

void LevelSel::showLevelInfo(int level)
{
    UsersData* user = DataModel::getModel()->usersData;
    // The current level is set before create, which reads it from the model.
    DataModel::getModel()->setCurrentLevel(level);
    LevelInfoDlg* dialog = LevelInfoDlg::create();
    if (!dialog)
        return;
    // A level with no cup yet, or with its first mission done, opens on the information page; any
    // other opens on the missions page.
    const bool firstPage = user->getLevelCup(level) == 0 || user->isMissionDone(level, 0);
    dialog->setPage(firstPage ? 1 : 2);
    addChild(dialog, 99);
}

KSPoint LevelSel::getStagePosition(int level)
{
    KSNode* stage = mapBatch ? mapBatch->getChildByTag(kStageTagBase + level) : nullptr;
    if (!stage)
        return KSPoint(0.0f, 0.0f);
    const KSPoint at = stage->getPosition();
    // Lifts the point from the anchor to the sprite's top edge: height 40, scale 1 and anchor 0.5
    // give 20 above the position.
    const float raise = stage->getContentSize().height * stage->getScaleY() * (1.0f - stage->getAnchorPoint().y);
    return KSPoint(at.x, at.y + raise);
}

bool LevelSel::popupShown(int tag) const
{
    // getChildByTag is non-const, hence the cast. A popup only counts when it is present and
    // visible.
    KSNode* popup = const_cast<LevelSel*>(this)->getChildByTag(tag);
    return popup && popup->isVisible();
}

bool LevelSel::figurePromotionShown() const
{
    return popupShown(kFigureShineTag);
}
