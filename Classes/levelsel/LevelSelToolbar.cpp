/*
 * Builds and runs the level-selection screen's toolbars, popups and prompts. buildToolbar places
 * the left menu and the right life bar, and past level 24 a spinning roulette button, then
 * schedules one-second countdowns. tickLifeStars, tickRoulette and tickLifeSale each count down a
 * minutes:seconds pair kept in LevelSel fields through takeSecond. When a pair reaches zero they
 * reread UsersData, slide nodes or hide a badge. Every toolbar tap goes to onToolbarButton by tag,
 * and while the modal flag is set it only answers the popups' own buttons.
 */
#include "levelsel/LevelSel.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "levelsel/LevelSelHooks.h"
#include "levelsel/LevelSelMenu.h"
#include "platform/PlatformHooks.h"
#include "save/UsersData.h"
#include "screens/Loading.h"

#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeTo.h"
#include "actions/KSMoveBy.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "core/KSTime.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cstdio>
#include <vector>

using namespace kestrel;

namespace {

constexpr const char* kDigits = "Themes/Items/num_white_18.png";
constexpr int kMenuSound = 3;
// X positions of life stars 1 to kLifeStarsMax in art units, indexed by star number minus one and
// multiplied by artFactor where used.
constexpr float kStarX[UsersData::kLifeStarsMax] = {66, 110, 154, 198, 242};

float artFactor()
{
    return CPlatfromSizeAdapter::sharedAdapter()->artFactor();
}

// Glyph size is 18x30 scaled by artFactor; %02d only pads, so 7 shows as "07" but 125 still takes
// three characters.
KSLabelAtlas* digits(int value, KSPoint at, KSPoint anchor)
{
    const float f = artFactor();
    KSLabelAtlas* label = KSLabelAtlas::create("00", kDigits, static_cast<uint32_t>(18 * f),
                                               static_cast<uint32_t>(30 * f), '.');
    if (!label)
        return nullptr;
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", value);
    label->setString(text);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    return label;
}

void setDigits(KSLabelAtlas* label, int value)
{
    // A null label is skipped, so the tick methods still count down when digits() failed to create
    // one.
    if (!label)
        return;
    char text[16];
    std::snprintf(text, sizeof(text), "%02d", value);
    label->setString(text);
}

// One second off a minutes:seconds countdown; true when a minute was taken.
bool takeSecond(int& minutes, int& seconds)
{
    if (seconds > 0) {
        --seconds;
        return false;
    }
    // At 0:00 it still returns true and sets seconds to 59, so callers test for zero before
    // calling; e.g. 2:00 becomes 1:59, and 0:05 becomes 0:04 with false.
    if (minutes > 0)
        --minutes;
    seconds = 59;
    return true;
}

} // namespace

// Every button made here calls onToolbarButton and is told apart only by its tag; with a pressed
// frame the selected scale is 1, otherwise the default selected scale gives the press feedback.
// Returns null if either frame is missing.
KSMenuItemSprite* LevelSel::makeButton(const char* frame, int tag, KSPoint at, const char* pressed)
{
    KSSprite* normal = KSSprite::createWithSpriteFrameName(frame);
    KSSprite* selected = KSSprite::createWithSpriteFrameName(pressed ? pressed : frame);
    if (!normal || !selected)
        return nullptr;
    KSMenuItemSprite* item =
        KSMenuItemSprite::create(normal, selected, nullptr, this, menu_selector(LevelSel::onToolbarButton),
                                 pressed ? 1.0f : KSMenuItemSprite::kDefaultSelectedScale);
    if (!item)
        return nullptr;
    item->setTag(tag);
    item->setPosition(at);
    return item;
}

void LevelSel::buildToolbar()
{
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    const float f = artFactor();
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;

    if (KSSprite* left = KSSprite::createWithSpriteFrameName("stagemap_toolbar_leftbg.png")) {
        left->setAnchorPoint(KSPoint(0, 1));
        left->setPosition(KSPoint(0, design.height));
        addChild(left, 98, kLeftToolbarTag);
        // Buttons whose frames fail come back null and are filtered out next, because
        // createWithItems stops at the first null and would drop every later button too.
        KSMenuItem* items[] = {makeButton("stagemap_toolbar_home.png", kHome, KSPoint(61 * f, 54 * f), nullptr),
                               makeButton("stagemap_toolbar_shop.png", kShop, KSPoint(162 * f, 54 * f), nullptr),
                               makeButton("stagemap_toolbar_leaderboard.png", kRanking, KSPoint(262.4f * f, 54 * f),
                                          nullptr)};
        std::vector<KSMenuItem*> made;
        for (KSMenuItem* item : items)
            if (item)
                made.push_back(item);
        if (LevelSelMenu* menu = LevelSelMenu::createWithItems(made.data(), made.size())) {
            menu->setPosition(KSPoint(0, 0));
            menu->setAnchorPoint(KSPoint(0, 0));
            left->addChild(menu);
        }
    }

    rightToolbar = KSSprite::createWithSpriteFrameName("stagemap_toolbar_rightbg.png");
    if (rightToolbar) {
        rightToolbar->setAnchorPoint(KSPoint(1, 1));
        // On art factors below 1 the right bar sits 2 units past the right edge.
        rightToolbar->setPosition(KSPoint(design.width + (f < 1.0f ? 2 : 0), design.height));
        addChild(rightToolbar, 99, kRightToolbarTag);
    }

    // The roulette appears only once more than 24 levels are opened and getRouletteState reports a
    // nonzero state; that call also fills wheelMinutes and wheelSeconds.
    if (user->getOpenedLevel() > 24) {
        wheelState = user->getRouletteState(wheelMinutes, wheelSeconds);
        if (wheelState != 0) {
            if (KSSprite* disc = KSSprite::createWithSpriteFrameName("wheel_btn_bg.png")) {
                disc->setPosition(KSPoint(design.width / 2, design.height + 20 * f));
                // Spins the disc one full turn every 8 seconds, forever.
                disc->runAction(KSRepeatForever::create(KSRotateBy::create(8.0f, 360.0f)));
                addChild(disc, 99, kWheelDiscTag);
            }
            KSMenuItemSprite* button = makeButton("wheel_btn.png", kWheel, KSPoint(100 * f, 100 * f), "wheel_btn.png");
            if (LevelSelMenu* menu = button ? LevelSelMenu::create(button, nullptr) : nullptr) {
                menu->setPosition(KSPoint(design.width / 2 - 100 * f, design.height - 105 * f));
                addChild(menu, 99, kWheelMenuTag);
                // The countdown labels are children of the button, so they move with it when
                // moveWheelBy slides the menu.
                wheelMinutesLabel = digits(wheelMinutes, KSPoint(76 * f, 46 * f), KSPoint(0.5f, 0.5f));
                wheelSecondsLabel = digits(wheelSeconds, KSPoint(124 * f, 46 * f), KSPoint(0.5f, 0.5f));
                if (wheelMinutesLabel)
                    button->addChild(wheelMinutesLabel);
                if (wheelSecondsLabel)
                    button->addChild(wheelSecondsLabel);
            }
            // Scheduled even if the button failed; tickRoulette then counts down with null labels.
            schedule(schedule_selector(LevelSel::tickRoulette), 1.0f);
        }
    }

    if (!rightToolbar)
        return;
    // With unlimited lives the bar shows only the badge: no stars, timer button or sale countdown.
    if (user->isLifeForever()) {
        if (KSSprite* badge = KSSprite::createWithSpriteFrameName("stagemap_toolbar_unlimited.png")) {
            badge->setAnchorPoint(KSPoint(0, 0));
            badge->setPosition(KSPoint(0, 0));
            rightToolbar->addChild(badge);
        }
        return;
    }
    livesButton = makeButton("stagemap_toolbar_timer_normal.png", kLives, KSPoint(146 * f, 26 * f),
                             "stagemap_toolbar_timer_pressed.png");
    if (LevelSelMenu* menu = livesButton ? LevelSelMenu::create(livesButton, nullptr) : nullptr) {
        menu->setPosition(KSPoint(0, 0));
        menu->setAnchorPoint(KSPoint(0, 0));
        rightToolbar->addChild(menu, -2, 6);
    }
    // Stars and the next-star time must be read before updateLifeStars(0), which draws from these
    // fields.
    lifeStars = user->getLifeStars();
    user->getNextStarTime(starMinutes, starSeconds);
    updateLifeStars(0);
    // The sale offer is checked only with all stars full; state 1 shows the badge and starts the
    // sale countdown.
    if (lifeStars == UsersData::kLifeStarsMax) {
        saleState = user->getLifeForeverSaleState(saleMinutes, saleSeconds);
        if (saleState == 1) {
            showSaleBadge();
            schedule(schedule_selector(LevelSel::tickLifeSale), 1.0f);
        }
    }
}

void LevelSel::showSaleBadge()
{
    // The tag check keeps repeated refills from stacking badges.
    if (!rightToolbar || rightToolbar->getChildByTag(kSaleBadgeTag))
        return;
    if (KSSprite* badge = KSSprite::createWithSpriteFrameName("stagemap_toolbar_limited.png")) {
        badge->setPosition(KSPoint(rightToolbar->getContentSize().width / 2, 27 * artFactor()));
        rightToolbar->addChild(badge, -2, kSaleBadgeTag);
    }
}

void LevelSel::setStarPicture(int star, const char* frame)
{
    // Stars are children of the right bar tagged 1 to kLifeStarsMax, so the star number is the
    // tag; stopping actions first keeps a running flash from overwriting the new frame.
    KSSprite* sprite = rightToolbar ? static_cast<KSSprite*>(rightToolbar->getChildByTag(star)) : nullptr;
    KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame);
    if (sprite && picture) {
        sprite->stopAllActions();
        sprite->setDisplayFrame(picture);
    }
}

void LevelSel::updateLifeStars(int mode)
{
    UsersData* user = DataModel::getModel()->usersData;
    // Modes 0 build, 1 refill with flash, 2 refresh, 3 tick labels only, 4 repaint all; other
    // modes, unlimited lives or a missing bar do nothing.
    if (mode < 0 || mode > 4 || user->isLifeForever() || !rightToolbar)
        return;
    const float f = artFactor();
    if (mode == 0) {
        // Star i is lit when lifeStars >= i; with 3 of 5 stars, tags 1 to 3 are active and 4 and 5
        // disabled.
        for (int i = 1; i <= UsersData::kLifeStarsMax; ++i) {
            KSSprite* star =
                KSSprite::createWithSpriteFrameName(lifeStars >= i ? "lifestar_active.png" : "lifestar_disable.png");
            if (!star)
                continue;
            star->setPosition(KSPoint(kStarX[i - 1] * f, 78 * f));
            rightToolbar->addChild(star, 1, i);
        }
        if (livesButton) {
            starMinutesLabel = digits(starMinutes, KSPoint(30 * f, 42 * f), KSPoint(0, 0));
            starSecondsLabel = digits(starSeconds, KSPoint(76 * f, 42 * f), KSPoint(0, 0));
            if (starMinutesLabel)
                livesButton->addChild(starMinutesLabel);
            if (starSecondsLabel)
                livesButton->addChild(starSecondsLabel);
            // The timer button is hidden when all stars are full, since there is nothing to count
            // down.
            livesButton->setVisible(lifeStars < UsersData::kLifeStarsMax);
        }
        if (lifeStars < UsersData::kLifeStarsMax)
            schedule(schedule_selector(LevelSel::tickLifeStars), 1.0f);
        return;
    }
    // Mode 3 is the per-second tick and keeps the locally decremented time instead of rereading
    // UsersData.
    if (mode != 3) {
        lifeStars = user->getLifeStars();
        user->getNextStarTime(starMinutes, starSeconds);
    }
    if (mode == 1)
        LevelSelHooks::shared()->lifeStarsTicked(this, lifeStars, true);
    if (mode == 1 || mode == 2) {
        // The star tagged with the new count is the one just earned; mode 1 flashes it, mode 2
        // just switches it to the active frame.
        KSSprite* star = static_cast<KSSprite*>(rightToolbar->getChildByTag(lifeStars));
        if (star && mode == 1) {
            KSArray* frames = KSArray::create();
            // Each found frame plays for 0.1 seconds, ending on the active picture; missing frames
            // are skipped.
            for (const char* name :
                 {"lifestar_flash1.png", "lifestar_flash2.png", "lifestar_flash3.png", "lifestar_active.png"})
                if (KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name))
                    frames->addObject(frame);
            if (frames->count() > 0)
                star->runAction(KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, 0.1f)));
        } else if (star) {
            setStarPicture(lifeStars, "lifestar_active.png");
        }
        // Reaching full stars rechecks the sale offer, the same way buildToolbar does.
        if (lifeStars == UsersData::kLifeStarsMax) {
            saleState = user->getLifeForeverSaleState(saleMinutes, saleSeconds);
            if (saleState == 1)
                showSaleBadge();
        }
    } else if (mode == 4) {
        for (int i = 1; i <= UsersData::kLifeStarsMax; ++i)
            setStarPicture(i, lifeStars >= i ? "lifestar_active.png" : "lifestar_disable.png");
    }
    // Below full, the labels show the current time and the countdown keeps running.
    if (lifeStars < UsersData::kLifeStarsMax) {
        setDigits(starMinutesLabel, starMinutes);
        setDigits(starSecondsLabel, starSeconds);
        return;
    }
    // Full: stop the star countdown and slide the timer button up 150 units on art factors below
    // 1, 300 otherwise.
    unschedule(schedule_selector(LevelSel::tickLifeStars));
    if (livesButton)
        livesButton->runAction(KSMoveBy::create(1.0f, KSPoint(0, f < 1.0f ? 150 : 300)));
}

void LevelSel::tickLifeStars(float)
{
    // At 0:00 the next star is due, so mode 1 rereads stars and time from UsersData instead of
    // decrementing.
    if (starMinutes == 0 && starSeconds == 0) {
        updateLifeStars(1);
        return;
    }
    takeSecond(starMinutes, starSeconds);
    updateLifeStars(3);
    // false marks an ordinary tick; the refill path reports true from updateLifeStars(1).
    LevelSelHooks::shared()->lifeStarsTicked(this, lifeStars, false);
}

void LevelSel::tickRoulette(float)
{
    // When the wheel time ends, the disc and button slide up 300 art units, the timer stops and
    // the state is reread; the returned time is discarded in locals.
    if (wheelMinutes == 0 && wheelSeconds == 0) {
        moveWheelBy(300, 0.2f);
        unschedule(schedule_selector(LevelSel::tickRoulette));
        int minutes = 0;
        int seconds = 0;
        wheelState = DataModel::getModel()->usersData->getRouletteState(minutes, seconds);
        return;
    }
    // The minutes label changes only when a minute was taken, e.g. 3:00 to 2:59.
    if (takeSecond(wheelMinutes, wheelSeconds))
        setDigits(wheelMinutesLabel, wheelMinutes);
    setDigits(wheelSecondsLabel, wheelSeconds);
}

void LevelSel::tickLifeSale(float)
{
    if (saleMinutes == 0 && saleSeconds == 0) {
        unschedule(schedule_selector(LevelSel::tickLifeSale));
        // Hidden rather than removed, so showSaleBadge's tag check still finds it and does not add
        // a visible one again.
        if (KSNode* badge = rightToolbar ? rightToolbar->getChildByTag(kSaleBadgeTag) : nullptr)
            badge->setVisible(false);
        return;
    }
    takeSecond(saleMinutes, saleSeconds);
}

void LevelSel::moveWheelBy(float dy, float seconds)
{
    // Both the disc and the menu get the same scaled move, so they stay aligned.
    const float distance = dy * artFactor();
    for (int tag : {kWheelDiscTag, kWheelMenuTag})
        if (KSNode* node = getChildByTag(tag))
            node->runAction(KSMoveBy::create(seconds, KSPoint(0, distance)));
}

void LevelSel::restoreRouletteButton()
{
    const float f = artFactor();
    // Down 330 then up 30 is a net -300, undoing moveWheelBy(300) with a small bounce.
    for (int tag : {kWheelDiscTag, kWheelMenuTag})
        if (KSNode* node = getChildByTag(tag))
            node->runAction(KSSequence::create(KSMoveBy::create(0.2f, KSPoint(0, -330 * f)),
                                               KSMoveBy::create(0.1f, KSPoint(0, 30 * f)), nullptr));
}

void LevelSel::showUnlimitedLives()
{
    // The star tick is stopped before the bar is cleared, since it updates nodes in that bar.
    unschedule(schedule_selector(LevelSel::tickLifeStars));
    if (!rightToolbar)
        return;
    // Clearing the bar also drops the stars and timer menu, so the cached pointers are reset and
    // later updates do not use nodes no longer in the bar.
    rightToolbar->removeAllChildrenWithCleanup(true);
    livesButton = nullptr;
    starMinutesLabel = starSecondsLabel = nullptr;
    if (KSSprite* badge = KSSprite::createWithSpriteFrameName("stagemap_toolbar_unlimited.png")) {
        badge->setAnchorPoint(KSPoint(0, 0));
        badge->setPosition(KSPoint(0, 0));
        rightToolbar->addChild(badge);
    }
}

bool LevelSel::tapLifeToolbar(KSPoint at)
{
    UsersData* user = DataModel::getModel()->usersData;
    // Taps count only with all stars full and lives not unlimited, the state in which the sale
    // badge can show.
    if (user->isLifeForever() || !rightToolbar || user->getLifeStars() != UsersData::kLifeStarsMax)
        return false;
    KSRect box = rightToolbar->boundingBox();
    // Once the sale time is over, the hit box is shifted up 40 art units.
    if (saleMinutes == 0 && saleSeconds == 0)
        box.origin.y += 40 * artFactor();
    if (!box.containsPoint(at))
        return false;
    // Mode 2 marks a request from the bar itself; the timer button passes 1.
    LevelSelHooks::shared()->openLifeRequest(this, 2);
    return true;
}

void LevelSel::onToolbarButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    if (!button)
        return;
    const int tag = button->getTag();
    DataModel* model = DataModel::getModel();
    LevelSelHooks* hooks = LevelSelHooks::shared();
    // While a popup is modal, only the rate prompt's rate and close buttons and the theme award's
    // close act, with no sound; a close hides every popup shown.
    if (model->modalFlag) {
        if (tag == kRate && popupShown(kRatePromptTag)) {
            getChildByTag(kRatePromptTag)->setVisible(false);
            model->modalFlag = false;
            onRateChoice(true);
        } else if (tag == kClose) {
            if (popupShown(kThemeAwardTag)) {
                getChildByTag(kThemeAwardTag)->setVisible(false);
                model->modalFlag = false;
            }
            if (popupShown(kRatePromptTag)) {
                getChildByTag(kRatePromptTag)->setVisible(false);
                model->modalFlag = false;
                onRateChoice(false);
            }
        }
        return;
    }
    model->playEffect(kMenuSound);
    switch (tag) {
    case kHome:
        hooks->logEvent(6, 1, 0);
        if (KSScene* menu = Loading::scene(1, false))
            KSDirector::sharedDirector()->replaceScene(menu);
        // Home marks an interstitial as due, which showMapAd and runLoginStep read on the map.
        model->interstitialDue = true;
        break;
    case kShop:
        hooks->logEvent(6, 2, 0);
        hooks->openShop(this, 0);
        break;
    case kLives:
        hooks->logEvent(6, 4, 0);
        if (!model->usersData->isLifeForever())
            hooks->openLifeRequest(this, 1);
        break;
    case kRanking:
        hooks->logEvent(6, 3, 0);
        hooks->openFriendRanking(this, 0);
        break;
    case kWheel:
        hooks->logEvent(6, 5, 0);
        // The wheel slides away while the roulette is open; restoreRouletteButton brings it back.
        moveWheelBy(300, 0.2f);
        hooks->openRoulette(this);
        break;
    default:
        break;
    }
}

// ---- prompts ----

bool LevelSel::ratePromptDue(double rated, int openedLevel)
{
    // rated is 0 or 1 as a stage, 2 when done, or a time in seconds after rating; e.g. 0 is due
    // from level 10, 1 only from level 20, and 2 or a time is never due.
    return rated < 2 && ((openedLevel >= 20 && rated == 1) || (openedLevel >= 10 && rated < 1));
}

void LevelSel::showRatePrompt()
{
    // The flag is set first so LevelSelMenu instances refuse touches while the prompt is up.
    DataModel::getModel()->modalFlag = true;
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("Themes/Items/pingfen-hd.plist");
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float f = adapter->artFactor();
    // The side margin shifts the board and close button so they stay centred on wider screens.
    const float offset = adapter->sideMargin.width;
    KSLayerColor* layer =
        KSLayerColor::create(ksColor4B{0, 0, 0, 178}, adapter->designSize.width, adapter->designSize.height);
    if (!layer)
        return;
    // Z order and tag are both kRatePromptTag, so popupShown and getChildByTag find the layer.
    addChild(layer, kRatePromptTag, kRatePromptTag);
    if (KSSprite* board = KSSprite::createWithSpriteFrameName("news_bg.png")) {
        board->setPosition(KSPoint(offset + 460 * f, 312 * f));
        layer->addChild(board);
        const KSSize size = board->getContentSize();
        KSMenuItemSprite* rate = makeButton("rate.jpg", kRate, KSPoint(0.536f * size.width, 0.534f * size.height),
                                            "rate.jpg");
        // A plain KSMenu, because LevelSelMenu would refuse these taps while the modal flag is
        // set.
        if (KSMenu* menu = rate ? KSMenu::create(rate, nullptr) : nullptr) {
            menu->setPosition(KSPoint(0, 0));
            board->addChild(menu);
        }
    }
    KSMenuItemSprite* close = makeButton("news_close.png", kClose, KSPoint(offset + 840 * f, 488 * f), nullptr);
    if (KSMenu* menu = close ? KSMenu::create(close, nullptr) : nullptr) {
        menu->setPosition(KSPoint(0, 0));
        layer->addChild(menu, 10);
    }
}

void LevelSel::onRateChoice(bool rate)
{
    UsersData* user = DataModel::getModel()->usersData;
    if (rate) {
        KSTimeVal now;
        KSTime::getTimeOfDay(&now);
        // Saved by the settlement when the game becomes active again.
        user->rated = static_cast<double>(now.tv_sec) + now.tv_usec / 1e6;
        openWebPage(LevelSelHooks::shared()->ratePageAddress().c_str());
        return;
    }
    // Declining advances the stage: past level 19 it becomes 2 so the prompt never returns, past
    // level 9 it becomes 1 so it returns at level 20; below that rated is saved unchanged.
    const int opened = user->getOpenedLevel();
    if (opened > 19)
        user->rated = 2;
    else if (opened > 9)
        user->rated = 1;
    user->save();
}

void LevelSel::runLoginStep(bool offerOnly)
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    LevelSelHooks* hooks = LevelSelHooks::shared();
    // The login offer is made at most once per model, only after Home set interstitialDue and
    // while showLogin is off; the dialog opens only on every tenth run with a nonzero login state.
    const bool offer = !user->showLogin && model->interstitialDue && !model->loginPromptChecked;
    if (offer) {
        model->loginPromptChecked = true;
        if (user->runsTick % 10 == 0 && hooks->loginState() != 0)
            hooks->openLoginDialog(this);
        return;
    }
    // With login state 0 and no earlier reward, the reward is given unless only the offer was
    // asked for.
    if (!offerOnly && !user->hadLogin && hooks->loginState() == 0)
        giveLoginReward();
}

void LevelSel::giveLoginReward()
{
    UsersData* user = DataModel::getModel()->usersData;
    // The hadLogin check grants the 200 diamonds only once, however often this is called.
    if (user->hadLogin)
        return;
    user->hadLogin = true;
    user->addDiamond(200, true);
    LevelSelHooks::shared()->showGetStones(this, 1);
}

void LevelSel::showRateReward()
{
    LevelSelHooks::shared()->showGetStones(this, 2);
}

void LevelSel::showMapAd()
{
    DataModel* model = DataModel::getModel();
    if (!mapReady || !model->interstitialDue || model->usersData->isNoAD())
        return;
    // Cleared before showing, so one Home visit gives at most one interstitial.
    model->interstitialDue = false;
    showMapSceneAd();
}

void LevelSel::showNewFigure()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    user->setShowFigureAnimate(false, true);
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    const float f = adapter->artFactor();
    // Overlays are created on the first show and only made visible again later, because
    // endFigurePromotion hides rather than removes them.
    if (!getChildByTag(kFigureDarkTag)) {
        if (KSLayerColor* dark = KSLayerColor::create(ksColor4B{0, 0, 0, 178}, design.width, design.height))
            addChild(dark, 9999, kFigureDarkTag);
    } else {
        getChildByTag(kFigureDarkTag)->setVisible(true);
    }
    KSSprite* shine = static_cast<KSSprite*>(getChildByTag(kFigureShineTag));
    if (!shine && (shine = KSSprite::createWithSpriteFrameName("shine_bg.png"))) {
        shine->setPosition(KSPoint(design.width / 2, design.height / 2));
        addChild(shine, 9999, kFigureShineTag);
    }
    if (shine) {
        shine->setVisible(true);
        shine->stopAllActions();
        shine->setScale(0.1f);
        // Grows from 0.1 to full size in 0.2 seconds, then pulseShine starts the fading.
        shine->runAction(KSSequence::create(KSScaleTo::create(0.2f, 1.0f),
                                            KSCallFunc::create(this, callfunc_selector(LevelSel::pulseShine)),
                                            nullptr));
    }
    KSSprite* board = static_cast<KSSprite*>(getChildByTag(kFigureBoardTag));
    if (!board && (board = KSSprite::createWithSpriteFrameName("newparvel_bg.png"))) {
        board->setPosition(KSPoint(adapter->sideMargin.width + 482 * f, 333 * f));
        addChild(board, 9999, kFigureBoardTag);
    }
    if (!board)
        return;
    board->setVisible(true);
    board->setScale(0.1f);
    const KSSize size = board->getContentSize();
    struct Figure {
        int level;
        const char* still;
        const char* frames[4];
        int count;
    };
    // Ordered from the highest level, so the first level with a cup wins: cups on levels 30 and 50
    // show the fat figure.
    static const Figure kFigures[] = {
        {70, "shop_parvel_old.png", {"shop_parvel_old_1.png", "shop_parvel_old_2.png"}, 2},
        {50,
         "shop_parvel_fat.png",
         {"shop_parvel_fat_1.png", "shop_parvel_fat_2.png", "shop_parvel_fat_3.png", "shop_parvel_fat_4.png"},
         4},
        {30,
         "shop_parvel_girl.png",
         {"shop_parvel_girl_1.png", "shop_parvel_girl_2.png", "shop_parvel_girl_3.png", "shop_parvel_girl_4.png"},
         4},
    };
    const Figure* shown = nullptr;
    for (const Figure& figure : kFigures)
        if (!shown && user->getLevelCup(figure.level) > 0)
            shown = &figure;
    // The previous figure, tag 1, is removed so a repeat show does not stack figures.
    if (KSNode* old = board->getChildByTag(1))
        old->removeFromParentAndCleanup(true);
    if (shown) {
        if (KSSprite* figure = KSSprite::createWithSpriteFrameName(shown->still)) {
            figure->setPosition(KSPoint(size.width / 2, size.height / 2 + 100 * f));
            board->addChild(figure, 1, 1);
            KSArray* frames = KSArray::create();
            for (int i = 0; i < shown->count; ++i)
                if (KSSpriteFrame* frame =
                        KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(shown->frames[i]))
                    frames->addObject(frame);
            if (frames->count() > 0) {
                KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, 0.1f);
                // Restoring the original frame returns the figure to its still picture between
                // plays, which come every 2 seconds.
                animation->setRestoreOriginalFrame(true);
                figure->runAction(KSRepeatForever::create(
                    KSSequence::create(KSDelayTime::create(2.0f), KSAnimate::create(animation), nullptr)));
            }
        }
    }
    // The cover is added once, above the figure at z 2.
    if (!board->getChildByTag(2)) {
        if (KSSprite* cover = KSSprite::createWithSpriteFrameName("newparvel_cover.png")) {
            cover->setPosition(KSPoint(size.width / 2, size.height / 2));
            board->addChild(cover, 2, 2);
        }
    }
    board->runAction(KSScaleTo::create(0.3f, 1.0f));
}

void LevelSel::pulseShine()
{
    // Fades between half and full opacity every 0.3 seconds, forever, until showNewFigure stops
    // the shine's actions on a repeat show.
    if (KSNode* shine = getChildByTag(kFigureShineTag))
        shine->runAction(KSRepeatForever::create(
            KSSequence::create(KSFadeTo::create(0.3f, 128), KSFadeTo::create(0.3f, 255), nullptr)));
}

void LevelSel::endFigurePromotion()
{
    // The nodes are only hidden so showNewFigure can reuse them; the shop then opens with mode 3.
    for (int tag : {kFigureShineTag, kFigureDarkTag, kFigureBoardTag})
        if (KSNode* node = getChildByTag(tag))
            node->setVisible(false);
    LevelSelHooks::shared()->openShop(this, 3);
}
