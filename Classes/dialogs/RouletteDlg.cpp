/*
 * Runs the lucky wheel: initContent builds the frame's children under FrameTag tags, and onStart
 * either clears a shown result or pays and spins. spin draws, credits and saves the prize at once,
 * then turns the wheel for kSpinSeconds. Completion then passes through onSpinEnd, onPrizeShown
 * and onFlashDone, which clears spinning and sets resultShown. While spinning, touches are ignored
 * and closing is locked. frameSprite reuses an existing tagged child, so repeated spins reset the
 * same sprites instead of stacking new ones, and wheelAngle carries the stop angle from one spin
 * to the next.
 */
#include "dialogs/RouletteDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "dialogs/DialogKit.h"
#include "dialogs/GemOffers.h"
#include "dialogs/RoulettePrizes.h"
#include "levelsel/LevelSel.h"
#include "levelsel/LevelSelHooks.h"
#include "platform/BridgeFunctions.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"

#include "actions/KSCallFunc.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSDelayTime.h"
#include "actions/KSEaseInOut.h"
#include "actions/KSFadeIn.h"
#include "actions/KSFadeOut.h"
#include "actions/KSFadeTo.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSRGBAProtocol.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

using namespace kestrel;

namespace {

// Effect ids handed to DataModel::playEffect.
constexpr int kButtonSound = 13;
constexpr int kPaySound = 52;
constexpr int kSpinSound = 53;
constexpr int kStopSound = 54;
constexpr int kBigWinSound = 55;
// Design x on which the wheel pieces are centred; kShineAction tags the blink so setShineDelay can
// replace it.
constexpr float kCentreX = 412;
constexpr float kSpinSeconds = 5.0f;
constexpr int kShineAction = 77;

} // namespace

// The dialog is autoreleased only when the frame init succeeds; otherwise it is deleted and null
// is returned.
RouletteDlg* RouletteDlg::create()
{
    auto* dialog = new RouletteDlg();
    if (!dialog->initWithFrame(kTabFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void RouletteDlg::loadResources()
{
    // The sheet loaded here is released again in onExit.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
}

void RouletteDlg::registerWithTouchDispatcher()
{
    // ksTouchBegan always returns true, so with swallowing on, every touch reaching this delegate
    // stops here.
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

KSNode* RouletteDlg::frameChild(int tag) const
{
    return getFrame() ? getFrame()->getChildByTag(tag) : nullptr;
}

KSSprite* RouletteDlg::frameSprite(const char* name, int tag, int z, float y)
{
    // An existing child is returned unchanged, without moving it, so callers reset its visibility,
    // scale and actions themselves.
    if (KSNode* old = frameChild(tag))
        return static_cast<KSSprite*>(old);
    return DialogKit::place(getFrame(), name, kCentreX, y, z, tag);
}

void RouletteDlg::initContent()
{
    setTouchEnabled(true);
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    // Multiplies design coordinates into frame coordinates, as in the label position below.
    const float f = DialogKit::artFactor();
    DialogKit::place(frame, "stone_bg.png", 110, 478, 99);
    DialogKit::place(frame, "stone_add.png", 169, 486, 99, kAddTag);
    DialogKit::place(frame, "wheel_share.png", 7, 268, 2, kShareTag);
    // The label is also kept in gemLabel, for refreshStones and for the tap box around the gem
    // count.
    if (KSLabelAtlas* label = DialogKit::digits("0000", "0")) {
        label->setPosition(KSPoint(60 * f, 470 * f));
        frame->addChild(label, 111, kGemLabelTag);
        gemLabel = label;
    }
    DialogKit::place(frame, "wheel_mainbg.png", 410, 275, 0);
    frameSprite("wheel_shine_1.png", kShineTag, 0);
    // 0.2 seconds per frame is the idle blink; a big win speeds it to 0.1 and clearResult restores
    // it.
    setShineDelay(0.2f);
    frameSprite("wheel_thewheel.png", kWheelTag, 2);
    // The glow starts transparent; spin fades it in and out while the wheel turns.
    if (KSSprite* glow = frameSprite("wheel_spin.png", kGlowTag, 2))
        glow->setOpacity(0);
    frameSprite("wheel_start_bg.png", kStartBackTag, 2);
    KSSprite* normal = KSSprite::createWithSpriteFrameName("wheel_start_normal.png");
    KSSprite* pressed = KSSprite::createWithSpriteFrameName("wheel_start_pressed.png");
    if (normal && pressed) {
        KSMenuItemSprite* start =
            KSMenuItemSprite::create(normal, pressed, nullptr, this, menu_selector(RouletteDlg::onStart), 1.0f);
        start->setTag(kStartTag);
        const KSSize size = frame->getContentSize();
        // Placed by fractions of the frame size instead of by artFactor.
        start->setPosition(KSPoint(0.503f * size.width, 0.5f * size.height));
        KSMenu* menu = KSMenu::create(start, nullptr);
        menu->setPosition(KSPoint(0, 0));
        frame->addChild(menu, 2, kStartMenuTag);
    }
    int minutes = 0;
    int seconds = 0;
    // State 1 means the free spin is still available: its badge is shown, and pay charges nothing
    // for it.
    wheelState = DataModel::getModel()->usersData->getRouletteState(minutes, seconds);
    if (wheelState == 1)
        frameSprite("wheel_start_first.png", kFreeBadgeTag, 2);
    DialogKit::place(frame, "wheel_mainframe.png", kCentreX, 274, 2);
    refreshStones();

    // The shop is added after refreshStones, so that first refresh skips the shop.
    gemShop = GemOffers::addShop(this);
}

void RouletteDlg::setShineDelay(float seconds)
{
    KSNode* shine = frameChild(kShineTag);
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    if (!shine)
        return;
    // The old blink stops before the frames are checked, so missing frames leave the shine still.
    shine->stopActionByTag(kShineAction);
    KSArray* frames = KSArray::create();
    for (const char* name : {"wheel_shine_1.png", "wheel_shine_2.png"})
        if (KSSpriteFrame* picture = cache->spriteFrameByName(name))
            frames->addObject(picture);
    if (frames->count() < 2)
        return;
    // The delay given is per frame of the two-frame loop.
    KSAction* blink = KSRepeatForever::create(KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, seconds)));
    blink->setTag(kShineAction);
    shine->runAction(blink);
}

void RouletteDlg::refreshStones()
{
    DialogKit::setNumber(static_cast<KSLabelAtlas*>(gemLabel), "%d", DataModel::getModel()->usersData->getDiamond());
    if (gemShop)
        GemOffers::refreshShop(gemShop);
}

void RouletteDlg::onStart(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    // Only the start item, found by tag, may trigger a spin.
    if (!button || button->getTag() != kStartTag)
        return;
    if (DataModel::getModel()->modalDialogOpen || spinning)
        return;
    // A press while a result is shown only clears it, so a new spin needs another press.
    if (resultShown) {
        clearResult();
        return;
    }
    if (pay())
        spin();
}

void RouletteDlg::clearResult()
{
    DataModel::getModel()->playEffect(kButtonSound);
    for (int tag : {kStartBackTag, kStartMenuTag})
        if (KSNode* node = frameChild(tag))
            node->runAction(KSFadeTo::create(0.2f, 255));
    if (KSNode* back = frameChild(kWinBackTag))
        back->runAction(KSFadeOut::create(0.2f));
    if (KSNode* shown = frameChild(kPrizeTag)) {
        // Clearing the tag first keeps frameChild from finding the fading sprite, so the next
        // prize can take kPrizeTag; removeNode deletes the old one after the fade.
        shown->setTag(-1);
        shown->runAction(KSSequence::create(KSFadeOut::create(0.2f),
                                            KSCallFuncN::create(this, callfuncN_selector(RouletteDlg::removeNode)), nullptr));
    }
    if (KSNode* backdrop = getChildByTag(kBigWinTag)) {
        // A visible backdrop means the big-win blink is running, so the idle speed is restored.
        if (backdrop->isVisible())
            setShineDelay(0.2f);
        backdrop->stopAllActions();
        backdrop->setVisible(false);
    }
    resultShown = false;
}

bool RouletteDlg::pay()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    // The free spin moves the state to 2, records it in the user data, removes the badge and skips
    // the gem check.
    if (wheelState == 1) {
        wheelState = 2;
        user->setRouletteUsed();
        model->playEffect(kPaySound);
        if (KSNode* badge = frameChild(kFreeBadgeTag))
            badge->removeFromParentAndCleanup(true);
        return true;
    }
    // Too few gems shows the no-stones panel and returns false, so no spin starts.
    if (user->getDiamond() < kSpinPrice) {
        model->playEffect(kButtonSound);
        openNoStones();
        return false;
    }
    model->playEffect(kPaySound);
    user->addDiamond(-kSpinPrice, false);
    refreshStones();
    return true;
}

void RouletteDlg::openNoStones()
{
    // The panel is built once and later only shown again.
    if (KSNode* old = getChildByTag(kNoStonesTag)) {
        old->setVisible(true);
        return;
    }
    GemOffers::openNoStones(this, GemOffers::kWheelOwner, 100, kNoStonesTag);
}

void RouletteDlg::spin()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    // Drawn and credited now, saved together with the payment: quitting
    // during the spin keeps the prize.
    prize = RoulettePrizes::indexFor(RandomSource::uniform(RoulettePrizes::kDrawRange));
    RoulettePrizes::credit(user, prize);
    user->save();

    setCloseLocked(true);
    spinning = true;
    model->playEffect(kSpinSound);
    for (int tag : {kStartBackTag, kStartMenuTag}) {
        if (KSNode* node = frameChild(tag)) {
            node->stopAllActions();
            // The start controls stay in place but turn invisible; clearResult fades them back.
            if (auto* tinted = dynamic_cast<KSRGBAProtocol*>(node))
                tinted->setOpacity(0);
        }
    }
    // The win background pops from 0.1 to full size, while the wait sign shrinks from 1.5, both
    // within 0.2 seconds.
    if (KSSprite* back = frameSprite("wheel_win_bg.png", kWinBackTag, 1)) {
        back->stopAllActions();
        back->setVisible(true);
        back->setOpacity(255);
        back->setScale(0.1f);
        back->runAction(KSScaleTo::create(0.2f, 1.0f));
    }
    if (KSSprite* wait = frameSprite("wheel_win_wait.png", kWaitTag, 1)) {
        wait->stopAllActions();
        wait->setVisible(true);
        wait->setScale(1.5f);
        wait->runAction(KSScaleTo::create(0.2f, 1.0f));
    }
    const int angle = RoulettePrizes::at(prize).angle;
    if (KSNode* wheel = frameChild(kWheelTag)) {
        // Stopping first keeps a previous rotation from adding to the new one.
        wheel->unscheduleAllSelectors();
        wheel->stopAllActions();
        // turnFrom gives the rotation from the last stop angle to the prize's angle, eased at rate
        // 3 over the five seconds.
        const float turn = RoulettePrizes::turnFrom(wheelAngle, angle);
        wheel->runAction(KSSequence::create(KSEaseInOut::create(KSRotateBy::create(kSpinSeconds, turn), 3.0f),
                                            KSCallFunc::create(this, callfunc_selector(RouletteDlg::onSpinEnd)),
                                            nullptr));
    } else {
        // Without a wheel, a plain delay keeps the timing, so onSpinEnd still fires.
        runAction(KSSequence::create(KSDelayTime::create(kSpinSeconds),
                                     KSCallFunc::create(this, callfunc_selector(RouletteDlg::onSpinEnd)), nullptr));
    }
    // Recorded even without a wheel node, as the start angle for the next spin.
    wheelAngle = static_cast<float>(angle);
    if (KSNode* glow = frameChild(kGlowTag)) {
        glow->unscheduleAllSelectors();
        glow->stopAllActions();
        // The glow makes one full eased turn while fading: it appears at 0.5 s, holds 3.4 s and is
        // gone at 4.5 s, before the wheel stops.
        glow->runAction(KSSpawn::create(
            KSEaseInOut::create(KSRotateBy::create(kSpinSeconds, 360.0f), 3.0f),
            KSSequence::create(KSDelayTime::create(0.5f), KSFadeIn::create(0.3f), KSDelayTime::create(3.4f),
                               KSFadeOut::create(0.3f), nullptr)));
    }
}

void RouletteDlg::onSpinEnd()
{
    DataModel::getModel()->playEffect(kStopSound);
    if (KSNode* wait = frameChild(kWaitTag))
        wait->setVisible(false);
    // Gem prizes were already credited when the spin began, so the count is refreshed now.
    refreshStones();
    const RoulettePrize& won = RoulettePrizes::at(prize);
    KSSprite* picture = KSSprite::createWithSpriteFrameName(won.picture);
    // Without the prize picture the animation is skipped, but the chain still runs, so spinning is
    // cleared.
    if (!picture) {
        onPrizeShown();
        return;
    }
    // Gem prizes overlay their amount picture at the centre of the stone picture.
    if (won.amountPicture)
        if (KSSprite* amount = KSSprite::createWithSpriteFrameName(won.amountPicture)) {
            const KSSize size = picture->getContentSize();
            amount->setPosition(KSPoint(size.width / 2, size.height / 2));
            picture->addChild(amount);
        }
    const float f = DialogKit::artFactor();
    picture->setPosition(KSPoint(kCentreX * f, 475 * f));
    picture->setScaleY(0.5f);
    getFrame()->addChild(picture, 1, kPrizeTag);
    // The prize drops from y 475 to 265 while unsquashing, then settles at 275 after 0.3 seconds
    // in total.
    picture->runAction(KSSequence::create(
        KSSpawn::create(KSScaleTo::create(0.2f, 1.0f), KSMoveTo::create(0.2f, KSPoint(kCentreX * f, 265 * f))),
        KSMoveTo::create(0.1f, KSPoint(kCentreX * f, 275 * f)),
        KSCallFunc::create(this, callfunc_selector(RouletteDlg::onPrizeShown)), nullptr));
}

void RouletteDlg::onPrizeShown()
{
    // Only indices below kBigWins get the white flash and the pulsing backdrop.
    if (prize >= RoulettePrizes::kBigWins) {
        onFlashDone();
        return;
    }
    // The flash layer is created once, covers the design size above the other children, and is
    // reused.
    KSLayerColor* flash = static_cast<KSLayerColor*>(getChildByTag(kFlashTag));
    if (!flash) {
        const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
        flash = KSLayerColor::create(ksColor4B{255, 255, 255, 255}, design.width, design.height);
        if (flash)
            addChild(flash, 999, kFlashTag);
    }
    DataModel::getModel()->playEffect(kBigWinSound);
    // If the layer could not be made, the chain goes straight on.
    if (!flash) {
        onFlashDone();
        return;
    }
    flash->setVisible(true);
    flash->setOpacity(255);
    // The white holds for 0.2 seconds and fades over 0.8.
    flash->runAction(KSSequence::create(KSDelayTime::create(0.2f), KSFadeOut::create(0.8f),
                                        KSCallFunc::create(this, callfunc_selector(RouletteDlg::onFlashDone)),
                                        nullptr));
}

void RouletteDlg::onFlashDone()
{
    if (prize < RoulettePrizes::kBigWins) {
        KSSprite* backdrop = static_cast<KSSprite*>(getChildByTag(kBigWinTag));
        if (!backdrop && (backdrop = KSSprite::createWithSpriteFrameName("wheel_bigwin_bg.png"))) {
            const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
            backdrop->setPosition(KSPoint(design.width / 2, design.height / 2));
            addChild(backdrop, 0, kBigWinTag);
        }
        if (backdrop) {
            backdrop->stopAllActions();
            backdrop->setVisible(true);
            // The backdrop pulses between half and full opacity, 0.3 seconds each way, until
            // clearResult hides it.
            backdrop->setOpacity(127);
            backdrop->runAction(KSRepeatForever::create(
                KSSequence::create(KSFadeTo::create(0.3f, 255), KSFadeTo::create(0.3f, 127), nullptr)));
        }
        setShineDelay(0.1f);
    }
    // The end of the spin chain: touches and closing work again, and the next start press clears
    // the result.
    spinning = false;
    resultShown = true;
    setCloseLocked(false);
}

void RouletteDlg::removeNode(KSNode* node)
{
    node->removeFromParentAndCleanup(true);
}

void RouletteDlg::openGemShop()
{
    GemOffers::slideIn(gemShop);
}

bool RouletteDlg::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    if (spinning)
        return true;
    dragDistance = 0;
    KSNode* add = frameChild(kAddTag);
    KSNode* share = frameChild(kShareTag);
    if (DialogKit::touchOn(add, touch))
        add->setScale(1.1f);
    else if (DialogKit::touchOn(share, touch))
        share->setScale(1.1f);
    return true;
}

void RouletteDlg::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    if (spinning)
        return;
    const float dx = touch->getLocationInView().x - touch->getPreviousLocationInView().x;
    // Accumulates leftward horizontal motion in view points; past 4 either way, the press scaling
    // on both buttons is undone.
    dragDistance = static_cast<int>(dragDistance - dx);
    if (std::abs(dragDistance) <= 4)
        return;
    for (int tag : {kAddTag, kShareTag})
        if (KSNode* node = frameChild(tag))
            node->setScale(1.0f);
}

void RouletteDlg::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    if (spinning)
        return;
    DataModel* model = DataModel::getModel();
    KSNode* add = frameChild(kAddTag);
    KSNode* share = frameChild(kShareTag);
    const float f = DialogKit::artFactor();
    // The label's position, divided back into design units, anchors an 82 by 38 tap box around the
    // gem count.
    const KSPoint count = gemLabel ? gemLabel->getPosition() : KSPoint(0, 0);
    if (DialogKit::touchOn(add, touch)) {
        add->setScale(1.0f);
        openGemShop();
    } else if (gemLabel &&
               DialogKit::touchInBox(getFrame(), touch, KSPoint(count.x / f - 4, count.y / f - 6), 82, 38)) {
        openGemShop();
    } else if (DialogKit::touchOn(share, touch)) {
        model->playEffect(kButtonSound);
        takeScreenshot();
        shareToWeibo(5);
        LevelSelHooks::shared()->logEvent(5, 6, 0);
        share->setScale(1.0f);
    }
}

void RouletteDlg::takeScreenshot()
{
    DataModel::getModel()->saveScreenshotOf(getParent(), {4, 15, 1000, 1001, 61});
}

void RouletteDlg::onExit()
{
    // Only when the wheel was closed (hidden, then removed) over a screen
    // that stays: a screen going away would keep the new actions.
    auto* screen = dynamic_cast<LevelSel*>(getParent());
    if (screen && screen->isRunning() && !isVisible())
        screen->restoreRouletteButton();
    // Releases the sheet that loadResources added and stops schedules before the base class exits.
    DialogKit::releaseSheet(kSheet);
    unscheduleAllSelectors();
    CommonDlg::onExit();
}
