/*
 * Builds the shop dialog from the Shop01 sprite sheet: a gem area, three tab titles, a top bar of
 * prop counters, one node per tab page and a parked StoneShop child, and then opens the props tab.
 * showTab flips page and title visibility. refreshStones and syncWithSave redraw gems, counters
 * and figure buttons from the save data, with shownCounts holding what each counter shows. Pages,
 * counters and buttons are cached as pointers to child nodes; onExit clears them after removing
 * the children, then unloads the sheet and its texture.
 */
#include "shop/ShopDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MenuKit.h"
#include "platform/GameCenterInterface.h"
#include "save/UsersData.h"
#include "shop/FigureSprite.h"
#include "shop/ShopCatalog.h"
#include "shop/ShopCounter.h"
#include "shop/StoneShop.h"

#include "actions/KSDelayTime.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <string>

using namespace kestrel;

namespace {

const char* const kSheet = "Themes/LevelSelect/Shop01-hd.plist";
const char* const kTexture = "Themes/LevelSelect/Shop01-hd.pvr.ksz";
const char* const kTitleStems[3] = {"shop_title_magic", "shop_title_pack", "shop_title_parvel"};
const float kTitleX[3] = {309, 480, 651};
const float kHoleX[4] = {151, 370, 589, 808};
constexpr float kCounterX0 = 288;
constexpr float kCounterStep = 109;

float artFactor()
{
    return CPlatfromSizeAdapter::sharedAdapter()->artFactor();
}

UsersData* save()
{
    return DataModel::getModel()->usersData;
}

// A sprite of the frame at a design point of the parent.
KSSprite* place(KSNode* parent, const char* frame, float x, float y, int z = 0, int tag = -1)
{
    // Returns null without a parent or a cached frame, so callers check the result. Design points
    // are scaled by the art factor.
    KSSprite* sprite = parent ? KSSprite::createWithSpriteFrameName(frame) : nullptr;
    if (!sprite)
        return nullptr;
    const float f = artFactor();
    sprite->setPosition(KSPoint(x * f, y * f));
    parent->addChild(sprite, z, tag);
    return sprite;
}

// A picture laid on a button at its origin.
KSSprite* lay(KSNode* button, const char* frame, int tag = -1)
{
    KSSprite* sprite = button ? KSSprite::createWithSpriteFrameName(frame) : nullptr;
    if (!sprite)
        return nullptr;
    // Anchored by its lower-left corner on the button's origin and drawn above the button at z 1.
    sprite->setAnchorPoint(KSPoint(0, 0));
    sprite->setPosition(KSPoint(0, 0));
    button->addChild(sprite, 1, tag);
    return sprite;
}

std::string titleFrame(int index, bool active)
{
    // Index 1, inactive, gives shop_title_pack_disable.png.
    return std::string(kTitleStems[index]) + (active ? "_active.png" : "_disable.png");
}

} // namespace

ShopDlg* ShopDlg::create()
{
    auto* dialog = new ShopDlg();
    // A missing frame counts as failure, so the builders can call getFrame without checking it.
    if (!dialog->initWithFrame(kShopFrame) || !dialog->getFrame()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

ShopDlg::~ShopDlg()
{
    // Matches the retain in buildStoneShop.
    if (stoneShop)
        stoneShop->release();
}

void ShopDlg::loadResources()
{
    // Pictures are found by frame name, so without this sheet in the cache they come out null.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
}

void ShopDlg::initContent()
{
    setTouchEnabled(true);
    if (!getFrame())
        return;
    buildGemArea();
    buildTitlesAndCounters();
    buildPropsPage();
    buildPacksPage();
    buildFiguresPage();
    buildStoneShop();
    // Runs after every page exists, so it can hide the other pages.
    showTab(kPropsPage);
}

void ShopDlg::buildGemArea()
{
    KSSprite* frame = getFrame();
    const float f = artFactor();
    place(frame, "shop_stone_bg.png", 110, 538, 99);
    addStonesButton = place(frame, "shop_stone_add.png", 169, 546, 99);
    if (addStonesButton) {
        // Two quick pulses take 0.8 s in all, then a 1.5 s pause follows, so one cycle lasts 2.3
        // s.
        auto* pulse = KSSequence::create(KSScaleTo::create(0.2f, 1.2f), KSScaleTo::create(0.2f, 1.0f),
                                         KSScaleTo::create(0.2f, 1.2f), KSScaleTo::create(0.2f, 1.0f),
                                         KSDelayTime::create(1.5f));
        addStonesButton->runAction(KSRepeatForever::create(pulse));
    }
    // The glyph size scales with the art factor; z 111 keeps the number above the stone background
    // at 99.
    KSLabelAtlas* gems = KSLabelAtlas::create("0", "Themes/Items/num_white_18.png", static_cast<uint32_t>(18 * f),
                                              static_cast<uint32_t>(30 * f), '.');
    if (gems) {
        gems->setString(std::to_string(save()->getDiamond()).c_str());
        gems->setAnchorPoint(KSPoint(0, 0));
        gems->setPosition(KSPoint(60 * f, 530 * f));
        frame->addChild(gems, 111, kGemLabelTag);
        gemLabel = gems;
    }
}

void ShopDlg::buildTitlesAndCounters()
{
    KSSprite* frame = getFrame();
    const float f = artFactor();
    for (int i = 0; i < 3; ++i)
        place(frame, titleFrame(i, true).c_str(), kTitleX[i], 575, 1, kFirstTitleTag + i);
    // The bar and its counters show and hide together.
    topRow = KSNode::create();
    frame->addChild(topRow, 1);
    topBar = place(topRow, "shop_magic_topbg.png", 480, 481, 1);
    UsersData* user = save();
    for (int order = 0; order < kPropCount; ++order) {
        const int kind = ShopCatalog::prop(order).kind;
        const float x = kCounterX0 + kCounterStep * order;
        // A locked prop gets no counter. Instead a lock goes on the bar, placed in the bar's own
        // coordinates at 221 + 110 × order.
        if (user->isItemUnlocked(kind)) {
            place(topRow, "shop_magic_counter.png", x, 508, 2);
            shownCounts[order] = user->getPropCount(kind);
            counterNodes[order] = ShopCounter::create(topRow, order, shownCounts[order], 3);
        } else if (topBar) {
            place(topBar, "shop_item_locked.png", 221 + 110 * order, 64, 1);
        }
        // Touch rectangles are kept for every prop, locked or not. Order 2 covers 447 to 517
        // design units across, scaled by the art factor.
        topBarRects[order] = KSRect((229 + 109 * order) * f, 453 * f, 70 * f, 70 * f);
    }
}

void ShopDlg::buildPropsPage()
{
    propsPage = KSNode::create();
    getFrame()->addChild(propsPage, 5);
    UsersData* user = save();
    bool any = false;
    for (int order = 0; order < kPropCount; ++order) {
        // Only unlocked props get a highlight; the one for order 4 starts lit, matching the
        // default selection below.
        if (!user->isItemUnlocked(ShopCatalog::prop(order).kind))
            continue;
        any = true;
        if (KSSprite* light = place(propsPage, "shop_magic_highlight.png", 261 + 110 * order, 488, 4,
                                    kFirstHighlightTag + order))
            light->setVisible(order == 4);
    }
    if (!any) {
        place(propsPage, "shop_locked_bg.png", 479, 268);
        place(propsPage, "shop_locked_magic.png", 479, 268, 1);
        return;
    }
    // The selection starts on order 4, the slow prop, with its picture, text and price.
    selectedProp = 4;
    selectedPrice = ShopCatalog::prop(4).price;
    place(propsPage, "shop_magic_botbg.png", 480, 242);
    selectedItemPicture = place(propsPage, ShopCatalog::prop(4).item, 266, 273, 1);
    selectedTextPicture = place(propsPage, ShopCatalog::prop(4).text, 603, 288, 1);
    buyButton = place(propsPage, "shop_btn_buybg.png", 522, 158, 2);
    buyPricePicture = lay(buyButton, ShopCatalog::prop(4).priceTag);
}

bool ShopDlg::packsOpen() const
{
    const int opened = save()->getOpenedLevel();
    // Packs open past level 23; at level 24 the bomb must also be unlocked. So 23 gives false, 24
    // without the bomb gives false, and 25 gives true.
    return opened > 23 && (opened != 24 || save()->isItemUnlocked(UsersData::kBomb));
}

void ShopDlg::buildPacksPage()
{
    packsPage = KSNode::create();
    getFrame()->addChild(packsPage, 5);
    if (!packsOpen()) {
        place(packsPage, "shop_locked_bg.png", 479, 268);
        place(packsPage, "shop_locked_pack.png", 479, 268, 1);
        return;
    }
    place(packsPage, "shop_pack_botbg.png", 480, 242);
    place(packsPage, "shop_bestbuy.png", 811, 351, 3);
    // Pack buttons carry their tags so packButton can find them; lay skips a null button.
    lay(place(packsPage, "shop_btn_buybg.png", 270, 156, 2, kSmallPackTag), "shop_btn_buy_210.png");
    lay(place(packsPage, "shop_btn_buybg.png", 687, 156, 2, kLargePackTag), "shop_btn_buy_350.png");
}

void ShopDlg::buildFiguresPage()
{
    figuresPage = KSNode::create();
    getFrame()->addChild(figuresPage, 5);
    // The borders sit about midway between neighbouring holes.
    for (float x : {260.0f, 479.0f, 698.0f})
        place(figuresPage, "shop_hole_border.png", x, 301, 2);
    for (int index = 0; index < kFigureCount; ++index)
        buildFigure(index);
    // Sets the in-use buttons and lights, which buildFigure leaves as owned and hidden.
    applyFigureStates();
}

void ShopDlg::buildFigure(int index)
{
    const ShopCatalog::Figure& figure = ShopCatalog::figureAt(index);
    const float x = kHoleX[index];
    UsersData* user = save();
    // Cup level 0 means always available; otherwise a nonzero cup at that level unlocks the
    // figure.
    const bool available = figure.cupLevel == 0 || user->getLevelCup(figure.cupLevel) != 0;
    place(figuresPage, "shop_hole_bg.png", x, 384, 0);
    if (available) {
        if (KSSprite* light = place(figuresPage, "shop_hole_light.png", x, 384, 1, kFirstLightTag + index))
            light->setVisible(false);
    }
    KSSprite* picture = place(figuresPage, (std::string(figure.stem) + ".png").c_str(), x, 384, 3);
    place(figuresPage, available ? figure.namePlate : figure.lockedPlate, x, 209, 3);
    // The first button sits at 152, one unit off its hole at 151.
    const float buttonX = index == 0 ? 152 : x;
    FigureSprite* button = nullptr;
    if (!available) {
        place(figuresPage, "shop_hole_cover.png", x, 384, 4);
        button = FigureSprite::createWithFrameName("shop_btn_locked.png", FigureSprite::kLocked);
    } else if (figure.cupLevel != 0 && !user->isFigureBought(figure.id)) {
        // Every figure for sale shows its price on the same plain button.
        button = FigureSprite::createWithFrameName("shop_btn_parvel_buybg.png", FigureSprite::kForSale);
        // The price picture is tagged so applyFigureStates can remove it once the figure is
        // bought.
        lay(button, figure.priceTag, FigureSprite::kPriceTag);
    } else {
        button = FigureSprite::createWithFrameName("shop_btn_select.png", FigureSprite::kOwned);
    }
    if (button) {
        const float f = artFactor();
        button->setPosition(KSPoint(buttonX * f, 118 * f));
        figuresPage->addChild(button, 3, kFirstFigureTag + index);
    }
    // Locked figures stay still under their cover.
    if (!available || !picture)
        return;
    // Idle animation: a wait, then the frames at 0.1 s each.
    KSArray* frames = KSArray::create();
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    for (const char* const* suffix = figure.frames; *suffix; ++suffix) {
        // Missing frames are skipped. With all nine of the girl's frames found, the loop is a 5 s
        // wait followed by 0.9 s of frames.
        if (KSSpriteFrame* frame = cache->spriteFrameByName((std::string(figure.stem) + *suffix + ".png").c_str()))
            frames->addObject(frame);
    }
    if (frames->count() == 0)
        return;
    KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, 0.1f);
    picture->runAction(
        KSRepeatForever::create(KSSequence::create(KSDelayTime::create(figure.idleWait), KSAnimate::create(animation))));
}

void ShopDlg::applyFigureStates()
{
    UsersData* user = save();
    const int inUse = user->getCurParvelFigure();
    for (int index = 0; index < kFigureCount; ++index) {
        const ShopCatalog::Figure& figure = ShopCatalog::figureAt(index);
        FigureSprite* button = figureButton(figure.id);
        // Locked buttons are left as they are. Owned ones lose the price picture and show either
        // in use or select.
        if (button && button->state != FigureSprite::kLocked) {
            const bool owned = figure.cupLevel == 0 || user->isFigureBought(figure.id);
            if (owned) {
                button->removeChildByTag(FigureSprite::kPriceTag, true);
                if (figure.id == inUse)
                    button->show("shop_btn_using.png", FigureSprite::kInUse);
                else
                    button->show("shop_btn_select.png", FigureSprite::kOwned);
            }
        }
        // Only available figures have a light, so locked ones find none; each light follows the
        // figure in use.
        if (KSNode* light = figuresPage ? figuresPage->getChildByTag(kFirstLightTag + index) : nullptr)
            light->setVisible(figure.id == inUse);
    }
}

void ShopDlg::buildStoneShop()
{
    stoneShop = StoneShop::create();
    if (!stoneShop)
        return;
    // Retained here and released in the destructor, so the stone shop outlives its removal in
    // onExit.
    stoneShop->retain();
    // Starts parked at kParkedY, and hostFrame gives it the dialog's frame.
    stoneShop->setPosition(KSPoint(0, StoneShop::kParkedY * artFactor()));
    stoneShop->hostFrame = getFrame();
    addChild(stoneShop, 200);
}

void ShopDlg::showTab(int page)
{
    // Pages out of range, and the page already shown, are ignored.
    if (page < kPropsPage || page > kFiguresPage || page == visiblePage())
        return;
    currentPage = page;
    // The top bar and its counters hide on the figures page only.
    if (topRow)
        topRow->setVisible(page != kFiguresPage);
    for (int p = kPropsPage; p <= kFiguresPage; ++p) {
        if (KSNode* node = getPage(p))
            node->setVisible(p == page);
        // Title tags and stems are indexed by p - 1, so the page numbers map onto the three titles
        // in order.
        MenuKit::setFrame(getFrame()->getChildByTag(kFirstTitleTag + p - 1), titleFrame(p - 1, p == page));
    }
}

int ShopDlg::visiblePage() const
{
    return currentPage;
}

KSNode* ShopDlg::getPage(int page) const
{
    switch (page) {
    case kPropsPage:
        return propsPage;
    case kPacksPage:
        return packsPage;
    case kFiguresPage:
        return figuresPage;
    default:
        return nullptr;
    }
}

KSNode* ShopDlg::counterNode(int order) const
{
    return order >= 0 && order < kPropCount ? counterNodes[order] : nullptr;
}

FigureSprite* ShopDlg::figureButton(int figure) const
{
    const int index = figure - ShopCatalog::kFirstFigure;
    if (!figuresPage || index < 0 || index >= kFigureCount)
        return nullptr;
    // Id 1686 gives index 1 and the tag kFirstFigureTag + 1.
    return dynamic_cast<FigureSprite*>(figuresPage->getChildByTag(kFirstFigureTag + index));
}

KSSprite* ShopDlg::packButton(int tag) const
{
    return packsPage ? dynamic_cast<KSSprite*>(packsPage->getChildByTag(tag)) : nullptr;
}

void ShopDlg::refreshStones()
{
    if (auto* label = dynamic_cast<KSLabelAtlas*>(gemLabel))
        label->setString(std::to_string(save()->getDiamond()).c_str());
    if (stoneShop)
        stoneShop->refreshStoneLabel();
    // Counters and figure buttons also follow the save data after a gem change.
    syncWithSave();
}

void ShopDlg::syncWithSave()
{
    UsersData* user = save();
    for (int order = 0; order < kPropCount; ++order) {
        const int count = user->getPropCount(ShopCatalog::prop(order).kind);
        // A changed count may replace the node when its width changes, so the returned node is
        // stored. Locked props have no node, but their count is still recorded.
        if (counterNodes[order] && count != shownCounts[order])
            counterNodes[order] = ShopCounter::update(counterNodes[order], order, shownCounts[order], count);
        shownCounts[order] = count;
    }
    applyFigureStates();
}

void ShopDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void ShopDlg::onExit()
{
    setTouchEnabled(false);
    // Children go first; without clearing, the cached pointers below would point at removed nodes.
    removeAllChildrenWithCleanup(true);
    counterNodes.fill(nullptr);
    propsPage = packsPage = figuresPage = topRow = nullptr;
    selectedItemPicture = selectedTextPicture = buyButton = buyPricePicture = addStonesButton = topBar = nullptr;
    gemLabel = nullptr;
    CommonDlg::onExit();
    // Unloads the sheet that loadResources added, along with the sheet's texture.
    KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    KSTextureCache::sharedTextureCache()->removeTextureForKey(kTexture);
}
