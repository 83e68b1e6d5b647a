/*
 * Runs the life-request dialog, which has two pages. The star page buys one life star for gems and
 * shows the gem count, an add-gems button and the embedded gem shop panel. The unlimited page buys
 * unlimited lives through the store and can show a sale countdown. initContent builds both pages
 * and hides the star page; setTab then switches title frames and visibility. Taps on titles, the
 * gem count and the unlimited buy picture are routed by hand in ksTouchEnded. Menu buttons go
 * through onButton. Store purchases go through a ShopInterface bridge made on the first unlimited
 * buy, whose callback calls back into the dialog.
 */
#include "dialogs/LifeRequestDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "dialogs/DialogKit.h"
#include "dialogs/GemOffers.h"
#include "levelsel/LevelSel.h"
#include "levelsel/LevelSelHooks.h"
#include "platform/ShopInterface.h"
#include "platform/StoreProducts.h"
#include "save/UsersData.h"

#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

using namespace kestrel;

namespace {

constexpr int kTabSound = 3;
constexpr int kBuySound = 32;
// The star page's tag on the frame.
constexpr int kStarPageTag = 2;

void setFrame(KSSprite* sprite, const char* name)
{
    // The sprite is left as it is when the frame is not in the cache.
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (sprite && frame)
        sprite->setDisplayFrame(frame);
}

} // namespace

LifeRequestDlg* LifeRequestDlg::create()
{
    auto* dialog = new LifeRequestDlg();
    if (!dialog->initWithFrame(kTabFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

LifeRequestDlg::~LifeRequestDlg()
{
    // storeBridge is set only in buyUnlimited and is released here.
    if (storeBridge)
        storeBridge->release();
}

void LifeRequestDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void LifeRequestDlg::initContent()
{
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    // Both titles are kept as pointers for the touch tests and for setTab's frame swaps.
    starTitle = DialogKit::place(frame, "getlife_title_get_active.png", 302, 507, 2);
    unlimitedTitle = DialogKit::place(frame, "getlife_title_unlimited_active.png", 523, 507, 2);
    // The star page is built first. Its refreshStones call reaches gemShop while it is still null,
    // and the shop panel is added only at the end of the page.
    buildStarPage();
    buildUnlimitedPage();
    // The dialog opens on the unlimited page until setTab is called.
    if (starPage)
        starPage->setVisible(false);
    setTouchEnabled(true);
}

void LifeRequestDlg::buildStarPage()
{
    KSSprite* frame = getFrame();
    // initContent has already checked that the frame exists.
    const KSSize size = frame->getContentSize();
    const float f = DialogKit::artFactor();
    starPage = KSNode::create();
    // The page's origin is the frame's centre, so its children use offsets from the centre, such
    // as the stone 70 above it.
    starPage->setPosition(KSPoint(size.width / 2, size.height / 2));
    frame->addChild(starPage, 2, kStarPageTag);

    DialogKit::place(starPage, "getlife_stone.png", 0, 70);
    DialogKit::place(starPage, "stone_amountbg.png", -150, -70);
    if (KSMenuItemSprite* add = DialogKit::pictureButton("stone_add.png", kAddGemsTag, this,
                                                         menu_selector(LifeRequestDlg::onButton), 1.1f)) {
        add->setPosition(KSPoint(-74 * f, -70 * f));
        KSMenu* menu = KSMenu::create(add, nullptr);
        menu->setPosition(KSPoint(0, 0));
        starPage->addChild(menu, 99);
    }
    // Starts at "0"; refreshStones writes the real count at the end of this method.
    if (KSLabelAtlas* label = DialogKit::digits("0000", "0")) {
        label->setPosition(KSPoint(-186 * f, -85 * f));
        starPage->addChild(label, 111, kGemLabelTag);
        gemLabel = label;
    }
    const int stars = DataModel::getModel()->usersData->getLifeStars();
    for (int i = 1; i <= UsersData::kLifeStarsMax; ++i) {
        // Stars are spaced 45 design units apart from 66: star 1 at 66, star 3 at 156. Each is
        // tagged with its number, which flashStar looks up.
        const float x = std::trunc(std::trunc(66.0f) + 45.0f * (i - 1));
        // With 2 stars, stars 1 and 2 show as active and the rest as disabled.
        DialogKit::place(starPage, stars >= i ? "lifestar_active.png" : "lifestar_disable.png", x, -70, 0, i);
    }
    DialogKit::place(starPage, "sepline.png", 2, -122);

    KSSprite* normal = DialogKit::captioned("btn_blue_m.png", "getlife_get.png");
    KSSprite* pressed = DialogKit::captioned("btn_blue_m_pressed.png", "getlife_get.png");
    // The disabled picture may be null; it is passed along as it is.
    KSSprite* disabled = KSSprite::createWithSpriteFrameName("getlife_get_disable.png");
    if (normal && pressed) {
        KSMenuItemSprite* buy = KSMenuItemSprite::create(normal, pressed, disabled, this,
                                                         menu_selector(LifeRequestDlg::onButton), 1.0f);
        buy->setTag(kBuyTag);
        buy->setPosition(KSPoint(0.5f * size.width, 0.18f * size.height));
        // When the stars are already full, the button starts disabled.
        if (stars >= UsersData::kLifeStarsMax)
            buy->setEnabled(false);
        KSMenu* menu = KSMenu::create(buy, nullptr);
        menu->setPosition(KSPoint(0, 0));
        frame->addChild(menu, 99, kBuyMenuTag);
    }
    refreshStones();

    // This may be null. The later calls through GemOffers and the null check in refreshStones
    // allow for that.
    gemShop = GemOffers::addShop(this);
}

void LifeRequestDlg::buildUnlimitedPage()
{
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    const float f = adapter->artFactor();
    // The page is a child of the dialog, not of the frame. The sale labels are shifted right by
    // the side margin scaled by the art factor.
    const float offset = adapter->sideMargin.width * f;
    unlimitedPage = KSNode::create();
    addChild(unlimitedPage, 2);

    // Fills saleMinutes and saleSeconds through references. The returned state is kept for
    // buyUnlimited's product choice.
    saleState = DataModel::getModel()->usersData->getLifeForeverSaleState(saleMinutes, saleSeconds);
    // Any time left counts as a sale. It selects the limited background and lowers the buy picture
    // from 188 to 152.
    const bool sale = saleMinutes != 0 || saleSeconds != 0;
    KSSprite* background = KSSprite::createWithSpriteFrameName(sale ? "unlimited_bg_limited.png" : "unlimited_bg.png");
    if (background) {
        background->setPosition(KSPoint(design.width / 2, design.height / 2));
        unlimitedPage->addChild(background);
        unlimitedBuy = DialogKit::place(background, "unlimited_buy.png", 557, sale ? 152 : 188, 1);
    }
    // Without a sale, the labels stay null and no countdown is scheduled.
    if (!sale)
        return;
    const float xs[2] = {312, 358};
    // Pointers to the two members let one loop create and store both labels.
    KSLabelAtlas** labels[2] = {&saleMinutesLabel, &saleSecondsLabel};
    const int values[2] = {saleMinutes, saleSeconds};
    for (int i = 0; i < 2; ++i) {
        if (KSLabelAtlas* label = DialogKit::digits("00", "00")) {
            DialogKit::setNumber(label, "%02d", values[i]);
            label->setAnchorPoint(KSPoint(0, 0));
            label->setPosition(KSPoint(offset + xs[i] * f, 170 * f));
            unlimitedPage->addChild(label, 2);
            *labels[i] = label;
        }
    }
    // Ticks once a second until tickSale unschedules itself.
    schedule(schedule_selector(LifeRequestDlg::tickSale), 1.0f);
}

void LifeRequestDlg::tickSale(float)
{
    // At 0:00, the countdown stops itself; the labels keep showing 00:00.
    if (saleMinutes == 0 && saleSeconds == 0) {
        unschedule(schedule_selector(LifeRequestDlg::tickSale));
        return;
    }
    // When the seconds reach 0, a minute is borrowed: 3:00 becomes 2:59, and only then is the
    // minutes label rewritten.
    if (saleSeconds > 0) {
        --saleSeconds;
    } else {
        --saleMinutes;
        saleSeconds = 59;
        DialogKit::setNumber(saleMinutesLabel, "%02d", saleMinutes);
    }
    DialogKit::setNumber(saleSecondsLabel, "%02d", saleSeconds);
}

KSNode* LifeRequestDlg::buyMenu() const
{
    // The buy menu lives on the frame, not on the star page, so setTab shows and hides it
    // separately.
    return getFrame() ? getFrame()->getChildByTag(kBuyMenuTag) : nullptr;
}

void LifeRequestDlg::setTab(int tab)
{
    // Tab values outside kUnlimitedTab through kUnlimitedAlone are ignored.
    if (tab < kUnlimitedTab || tab > kUnlimitedAlone)
        return;
    const bool stars = tab == kStarTab;
    // Alone mode hides both titles, so ksTouchEnded's visibility checks stop tab switching by
    // touch. The single title is added once, and its kTag marks it as already present.
    if (tab == kUnlimitedAlone) {
        if (starTitle)
            starTitle->setVisible(false);
        if (unlimitedTitle)
            unlimitedTitle->setVisible(false);
        if (unlimitedPage && !unlimitedPage->getChildByTag(kTag)) {
            const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
            if (KSSprite* title = KSSprite::createWithSpriteFrameName("unlimited_single_title.png")) {
                title->setPosition(KSPoint(design.width / 2, design.height / 2 + 210 * DialogKit::artFactor()));
                unlimitedPage->addChild(title, 3, kTag);
            }
        }
    } else {
        // The selected tab's title gets the active frame and the other gets the disabled one.
        setFrame(starTitle, stars ? "getlife_title_get_active.png" : "getlife_title_get_disable.png");
        setFrame(unlimitedTitle, stars ? "getlife_title_unlimited_disable.png" : "getlife_title_unlimited_active.png");
    }
    // In alone mode, stars is false, so the unlimited page shows and the star page and buy menu
    // hide.
    if (starPage)
        starPage->setVisible(stars);
    if (unlimitedPage)
        unlimitedPage->setVisible(!stars);
    if (KSNode* menu = buyMenu())
        menu->setVisible(stars);
}

void LifeRequestDlg::flashStar(int count)
{
    // count is the star's number, which is also its tag. After buying the third star, the star
    // tagged 3 flashes.
    KSSprite* star = starPage ? dynamic_cast<KSSprite*>(starPage->getChildByTag(count)) : nullptr;
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    // The active frame must exist, because the animation ends on it and leaves the star showing
    // it.
    if (!star || !cache->spriteFrameByName("lifestar_active.png"))
        return;
    KSArray* frames = KSArray::create();
    // Missing flash frames are skipped; each remaining frame lasts 0.1 seconds.
    for (const char* name : {"lifestar_flash1.png", "lifestar_flash2.png", "lifestar_flash3.png", "lifestar_active.png"})
        if (KSSpriteFrame* frame = cache->spriteFrameByName(name))
            frames->addObject(frame);
    // Stops any earlier flash before starting the new one.
    star->stopAllActions();
    KSAction* flash = KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, 0.1f));
    flash->setTag(kFlashActionTag);
    star->runAction(flash);
}

void LifeRequestDlg::refreshStones()
{
    // setNumber ignores a null gemLabel, which happens when the label could not be made.
    DialogKit::setNumber(static_cast<KSLabelAtlas*>(gemLabel), "%d", DataModel::getModel()->usersData->getDiamond());
    if (gemShop)
        GemOffers::refreshShop(gemShop);
}

void LifeRequestDlg::onButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    // Nothing below the no-stones dialog answers while it is open.
    if (!button || DataModel::getModel()->modalDialogOpen)
        return;
    // Routes by the tags set in buildStarPage.
    if (button->getTag() == kBuyTag)
        buyStar();
    else if (button->getTag() == kAddGemsTag)
        openGemShop();
}

void LifeRequestDlg::buyStar()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    const int stars = user->getLifeStars();
    if (stars >= UsersData::kLifeStarsMax)
        return;
    // When gems are short, the no-stones dialog opens once; its kNoStonesTag stops a second copy
    // while the first is open.
    if (user->getDiamond() < kStarPrice) {
        if (getChildByTag(kNoStonesTag))
            return;
        GemOffers::openNoStones(this, GemOffers::kLivesOwner, 100, kNoStonesTag);
        return;
    }
    model->playEffect(kBuySound);
    LevelSelHooks::shared()->logEvent(8, 18, 0);
    // The star is saved with its payment.
    user->addDiamond(-kStarPrice, false);
    user->addLifeStar();
    user->save();
    refreshStones();
    // stars still holds the count before the purchase, so max minus one means the stars are now
    // full and the buy button is disabled.
    if (stars == UsersData::kLifeStarsMax - 1)
        if (auto* menu = buyMenu())
            if (auto* buy = dynamic_cast<KSMenuItem*>(menu->getChildByTag(kBuyTag)))
                buy->setEnabled(false);
    // Flashes the star just gained, whose tag equals the new count.
    flashStar(user->getLifeStars());
    if (auto* screen = dynamic_cast<LevelSel*>(getParent()))
        screen->updateLifeStars(2);
}

void LifeRequestDlg::openGemShop()
{
    if (DataModel::getModel()->modalDialogOpen)
        return;
    GemOffers::slideIn(gemShop);
}

bool LifeRequestDlg::touchOnGemCount(KSTouch* touch) const
{
    if (!starPage || !starPage->isVisible() || !gemLabel)
        return false;
    const float f = DialogKit::artFactor();
    const KSPoint at = gemLabel->getPosition();
    // The label position is turned back into design units. The box starts 12 units to its left and
    // is 100 by 38. A label at (-186f, -85f) gives x from -198 to -98.
    return DialogKit::touchInBox(starPage, touch, KSPoint(at.x / f - 12, at.y / f), 100, 38);
}

bool LifeRequestDlg::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    // A press on the visible unlimited buy picture grows it to 1.1 as feedback.
    dragDistance = 0;
    if (unlimitedPage && unlimitedPage->isVisible() && DialogKit::touchOn(unlimitedBuy, touch))
        unlimitedBuy->setScale(1.1f);
    return true;
}

void LifeRequestDlg::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    const float dx = touch->getLocationInView().x - touch->getPreviousLocationInView().x;
    // The negated horizontal moves are added and truncated to int on each event. A slow move of
    // 0.6 px truncates back to 0, while a single 5 px move passes the 4 px limit and restores the
    // picture's scale.
    dragDistance = static_cast<int>(dragDistance - dx);
    if (std::abs(dragDistance) > 4 && unlimitedBuy)
        unlimitedBuy->setScale(1.0f);
}

void LifeRequestDlg::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    DataModel* model = DataModel::getModel();
    // Only the first match acts, in this order: star title, unlimited title, gem count, unlimited
    // buy. The buy happens whenever the release lands on the picture.
    if (starTitle && starTitle->isVisible() && DialogKit::touchOn(starTitle, touch)) {
        model->playEffect(kTabSound);
        setTab(kStarTab);
    } else if (unlimitedTitle && unlimitedTitle->isVisible() && DialogKit::touchOn(unlimitedTitle, touch)) {
        model->playEffect(kTabSound);
        setTab(kUnlimitedTab);
    } else if (touchOnGemCount(touch)) {
        openGemShop();
    } else if (unlimitedPage && unlimitedPage->isVisible() && DialogKit::touchOn(unlimitedBuy, touch)) {
        model->playEffect(kBuySound);
        unlimitedBuy->setScale(1.0f);
        buyUnlimited();
    }
}

void LifeRequestDlg::buyUnlimited()
{
    // The bridge is made on the first purchase and reused for later ones.
    if (!storeBridge) {
        // Runs only while this dialog is on the stage; the store has saved
        // the unlimited lives before.
        storeBridge = ShopInterface::attach(this, kStoreBridgeTag, [](ShopInterface* shop, int product) {
            auto* dialog = dynamic_cast<LifeRequestDlg*>(shop->getOwner());
            if (!dialog)
                return;
            // Either unlimited product grants the lives; any product that carries stones only
            // refreshes the counts.
            if (product == kUnlimitedProduct || product == kUnlimitedSaleProduct)
                dialog->unlimitedLivesGranted();
            else if (StoreProducts::stonesOf(product) > 0)
                dialog->refreshStones();
        });
        if (!storeBridge)
            return;
    }
    // The sale state read when the dialog opened decides the price.
    m_lastProduct = saleState == 1 ? kUnlimitedSaleProduct : kUnlimitedProduct;
    LevelSelHooks::shared()->logEvent(8, 19, 0);
    // The product id is also kept in m_lastProduct before the purchase starts.
    storeBridge->purchase(m_lastProduct);
}

void LifeRequestDlg::unlimitedLivesGranted()
{
    LevelSel* screen = dynamic_cast<LevelSel*>(getParent());
    // When the parent is not a level selection screen, the model's level selection screen is used
    // instead.
    if (!screen)
        screen = DataModel::getModel()->levelSelect;
    // The screen pointer is taken before close, so the unlimited lives can still be shown
    // afterwards.
    close();
    if (screen)
        screen->showUnlimitedLives();
}

void LifeRequestDlg::onExit()
{
    // Stops tickSale's schedule before the base class runs its own exit.
    unscheduleAllSelectors();
    CommonDlg::onExit();
}
