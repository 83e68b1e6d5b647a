/*
 * Builds and runs the stone shop panel that slides over a host dialog. The panel has a background
 * with a gem counter and close button, and a buy page with four priced products. When the online
 * config allows it, tabs lead to a free page with three offer-wall buttons. Every button goes
 * through onButton into press, chosen by tag. slideIn lifts the host frame out of view and brings
 * the panel in, then onSlideIn enables touches and creates the store link once. close reverses
 * both slides, and onExit releases the sprite sheet that init loaded.
 */
#include "shop/StoneShop.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MenuKit.h"
#include "platform/BridgeFunctions.h"
#include "platform/GameCenterInterface.h"
#include "platform/ShopInterface.h"
#include "platform/StoreProducts.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"
#include "shop/AdWallDlg.h"

#include "actions/KSCallFunc.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <string>

using namespace kestrel;

namespace {

const char* const kSheet = "Themes/LevelSelect/Shop02-hd.plist";
const char* const kTexture = "Themes/LevelSelect/Shop02-hd.pvr.ksz";
constexpr int kMenuSound = 3;
constexpr int kSlideSound = 13;
constexpr int kShopEvent = 2;
constexpr int kBuyEvent = 8;

struct Product {
    float x, y;           // button
    float labelX, labelY; // price label
    const char* price;    // until the store tells
};
// Indexed by product number minus one; those numbers are also the tags of the buy buttons and
// price labels.
const Product kProducts[4] = {
    {254, 334, 186, 298, "$0.99"},
    {586, 334, 520, 298, "$2.99"},
    {254, 152, 186, 116, "$4.99"},
    {586, 152, 520, 116, "$9.99"},
};
const float kWallX[3] = {211, 419, 627};
const char* const kWallPictures[3] = {"buystone_free_a.png", "buystone_free_b.png", "buystone_free_c.png"};

float artFactor()
{
    return CPlatfromSizeAdapter::sharedAdapter()->artFactor();
}

KSPoint centre()
{
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    return KSPoint(design.width / 2, design.height / 2);
}

void logEvent(int type, int value)
{
    GameCenterInterface::create()->logEvent(type, value, 0);
}

// A picture on a plain background; pressed, the picture grows by 5 %.
KSMenuItemSprite* wallButton(const char* picture, KSObject* target, int tag)
{
    // Normal and pressed use the same background, and only the pressed copy's logo is enlarged.
    KSSprite* normal = KSSprite::createWithSpriteFrameName("buystone_free_normal.png");
    KSSprite* pressed = KSSprite::createWithSpriteFrameName("buystone_free_normal.png");
    // With no background there is no button; a missing logo only leaves the button plain.
    if (!normal || !pressed)
        return nullptr;
    for (KSSprite* base : {normal, pressed}) {
        if (KSSprite* logo = KSSprite::createWithSpriteFrameName(picture)) {
            const KSSize size = base->getContentSize();
            logo->setPosition(KSPoint(size.width / 2, size.height / 2));
            if (base == pressed)
                logo->setScale(1.05f);
            base->addChild(logo);
        }
    }
    KSMenuItemSprite* item =
        KSMenuItemSprite::create(normal, pressed, nullptr, target, menu_selector(StoneShop::onButton), 1.0f);
    if (item)
        item->setTag(tag);
    return item;
}

} // namespace

StoneShop* StoneShop::create()
{
    return MenuKit::initialised(new StoneShop());
}

StoneShop::~StoneShop()
{
    // Balances the retain taken when onSlideIn creates the store link.
    if (shopInterface)
        shopInterface->release();
}

bool StoneShop::init()
{
    if (!ShieldLayer::init())
        return false;
    // The sheet loaded here is removed again in onExit, together with its texture.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    const float f = artFactor();
    panelBackground = KSSprite::createWithSpriteFrameName("buystone_bg.png");
    if (panelBackground) {
        panelBackground->setPosition(centre());
        addChild(panelBackground, 1, kBackgroundTag);
        if (KSLabelAtlas* gems = KSLabelAtlas::create("0000", "Themes/Items/num_brown_18.png",
                                                      static_cast<uint32_t>(18 * f), static_cast<uint32_t>(30 * f),
                                                      '.')) {
            gems->setAnchorPoint(KSPoint(0.5f, 0.5f));
            gems->setPosition(KSPoint(480 * f, 456 * f));
            // The label's z and tag are both kGemLabelTag, and refreshStoneLabel looks it up by
            // that tag.
            panelBackground->addChild(gems, kGemLabelTag, kGemLabelTag);
            refreshStoneLabel();
        }
        const KSSize size = panelBackground->getContentSize();
        // The close button sits at 88% across and 90% up the background; its ring is drawn at z
        // 98, under the menu at 99.
        const KSPoint closeAt(0.88f * size.width, 0.9f * size.height);
        if (KSSprite* ring = KSSprite::createWithSpriteFrameName("popup_close_frame.png")) {
            ring->setPosition(closeAt);
            panelBackground->addChild(ring, 98);
        }
        KSSprite* closeNormal = KSSprite::createWithSpriteFrameName("popup_close.png");
        KSSprite* closePressed = KSSprite::createWithSpriteFrameName("popup_close.png");
        if (closeNormal && closePressed) {
            closePressed->setScale(1.1f);
            if (KSMenuItemSprite* close = KSMenuItemSprite::create(closeNormal, closePressed, nullptr, this,
                                                                   menu_selector(StoneShop::onButton), 1.0f)) {
                close->setTag(kCloseTag);
                close->setPosition(closeAt);
                if (KSMenu* menu = KSMenu::create(close, nullptr)) {
                    menu->setPosition(KSPoint(0, 0));
                    panelBackground->addChild(menu, 99);
                }
            }
        }
    }
    buildBuyPage();
    // Registered as the offer-wall view until onExit clears it.
    setOfferWallShopView(this);
    logEvent(kShopEvent, 3);
    buildTabsAndFreePage();
    return true;
}

void StoneShop::buildBuyPage()
{
    buyPage = KSNode::create();
    // buyPage uses kBuyPageTag as both z and tag; showPage toggles it against freePage.
    addChild(buyPage, kBuyPageTag, kBuyPageTag);
    buyPanel = KSSprite::createWithSpriteFrameName("buystone_buy.png");
    // Without the panel the page stays empty, and priceText returns empty for every product.
    if (!buyPanel)
        return;
    buyPanel->setPosition(centre());
    buyPage->addChild(buyPanel, kPanelTag, kPanelTag);
    const float f = artFactor();
    KSMenu* menu = KSMenu::create();
    for (int product = 1; product <= 4; ++product) {
        const Product& p = kProducts[product - 1];
        if (KSLabelTTF* label = KSLabelTTF::create(p.price, "Arial", 22 * f)) {
            label->setColor(ksColor3B{255, 247, 153});
            // Positions are design coordinates times the art factor. With f 2, product 1's label
            // sits at (372, 596) and its button at (508, 668).
            label->setPosition(KSPoint(p.labelX * f, p.labelY * f));
            buyPanel->addChild(label, product, product);
        }
        KSSprite* normal = KSSprite::createWithSpriteFrameName("buystone_buy_normal.png");
        KSSprite* pressed = KSSprite::createWithSpriteFrameName("buystone_buy_pressed.png");
        if (!menu || !normal)
            continue;
        // A missing pressed sprite reuses the normal one.
        if (KSMenuItemSprite* item = KSMenuItemSprite::create(normal, pressed ? pressed : normal, nullptr, this,
                                                              menu_selector(StoneShop::onButton), 1.0f)) {
            // Tags 1 to 4 are what press treats as purchases.
            item->setTag(product);
            item->setPosition(KSPoint(p.x * f, p.y * f));
            menu->addChild(item);
        }
    }
    if (menu) {
        menu->setPosition(KSPoint(0, 0));
        // The menu goes at z -1, behind the price labels.
        buyPanel->addChild(menu, -1);
    }
}

void StoneShop::buildTabsAndFreePage()
{
    if (!panelBackground)
        return;
    const float f = artFactor();
    // Tabs and the free page exist only when this device kind's online config value is "1".
    // Otherwise only a title is shown, and freePage, buyTab and freeTab stay null.
    const bool free = isOnlineConfigEqual(isPad() ? "ShowPadADWall3" : "ShowPhoneADWall3", "1");
    if (!free) {
        if (KSSprite* title = KSSprite::createWithSpriteFrameName("buystone_title.png")) {
            title->setPosition(KSPoint(424 * f, 579 * f));
            panelBackground->addChild(title);
        }
        return;
    }
    if (KSSprite* back = KSSprite::createWithSpriteFrameName("buystone_tab_bg.png")) {
        back->setPosition(KSPoint(424 * f, 579 * f));
        panelBackground->addChild(back);
    }
    buyTab = KSMenuItemSprite::create(KSSprite::createWithSpriteFrameName("buystone_tab_buy_disable.png"),
                                      KSSprite::createWithSpriteFrameName("buystone_tab_buy_active.png"), nullptr,
                                      this, menu_selector(StoneShop::onButton), 1.0f);
    freeTab = KSMenuItemSprite::create(KSSprite::createWithSpriteFrameName("buystone_tab_free_disable.png"),
                                       KSSprite::createWithSpriteFrameName("buystone_tab_free_active.png"), nullptr,
                                       this, menu_selector(StoneShop::onButton), 1.0f);
    if (KSMenu* tabs = KSMenu::create()) {
        tabs->setPosition(KSPoint(0, 0));
        if (buyTab) {
            buyTab->setTag(kBuyTabTag);
            buyTab->setPosition(KSPoint(310 * f, 576 * f));
            tabs->addChild(buyTab);
        }
        if (freeTab) {
            freeTab->setTag(kFreeTabTag);
            freeTab->setPosition(KSPoint(530 * f, 576 * f));
            tabs->addChild(freeTab);
        }
        panelBackground->addChild(tabs, 1);
    }
    if (buyTab)
        buyTab->setNormalImage(KSSprite::createWithSpriteFrameName("buystone_tab_buy_active.png"));

    freePage = KSNode::create();
    // Hidden until the free tab is pressed.
    freePage->setVisible(false);
    addChild(freePage, kFreePageZ);
    freePanel = KSSprite::createWithSpriteFrameName("buystone_free.png");
    if (!freePanel)
        return;
    freePanel->setPosition(centre());
    freePage->addChild(freePanel, kPanelTag, kPanelTag);
    if (KSMenu* walls = KSMenu::create()) {
        walls->setPosition(KSPoint(0, 0));
        for (int i = 0; i < 3; ++i) {
            if (KSMenuItemSprite* item = wallButton(kWallPictures[i], this, kFirstWallTag + i)) {
                // The three walls share y 296, with each x taken from kWallX.
                item->setPosition(KSPoint(kWallX[i] * f, 296 * f));
                walls->addChild(item);
            }
        }
        freePanel->addChild(walls, 1);
    }
}

void StoneShop::refreshStoneLabel()
{
    if (!panelBackground)
        return;
    // With no background or no atlas label there is nothing to update.
    if (auto* label = dynamic_cast<KSLabelAtlas*>(panelBackground->getChildByTag(kGemLabelTag)))
        label->setString(std::to_string(DataModel::getModel()->usersData->getDiamond()).c_str());
}

void StoneShop::refreshHost()
{
    // Inside a CommonDlg the host's refreshStones is called instead; anywhere else only this
    // panel's label is set.
    if (auto* host = dynamic_cast<CommonDlg*>(getParent()))
        host->refreshStones();
    else
        refreshStoneLabel();
}

void StoneShop::slideIn()
{
    const float f = artFactor();
    DataModel::getModel()->playEffect(kSlideSound);
    // Over 0.3 s the host frame rises 30 and then 670 above its place. Over the same 0.3 s the
    // panel overshoots to -30 and settles at 0.
    if (hostFrame) {
        const KSPoint at = hostFrame->getPosition();
        hostFrame->runAction(KSSequence::create(KSMoveTo::create(0.1f, KSPoint(at.x, at.y + 30 * f)),
                                                KSMoveTo::create(0.2f, KSPoint(at.x, at.y + 670 * f))));
    }
    // onSlideIn runs only after both moves, so touches stay off during the slide.
    runAction(KSSequence::create(KSMoveTo::create(0.2f, KSPoint(0, -30 * f)), KSMoveTo::create(0.1f, KSPoint(0, 0)),
                                 KSCallFunc::create(this, callfunc_selector(StoneShop::onSlideIn))));
}

void StoneShop::onSlideIn()
{
    setTouchEnabled(true);
    // The store link is created once and kept across later slides.
    if (shopInterface)
        return;
    shopInterface = ShopInterface::create(this);
    if (!shopInterface)
        return;
    shopInterface->retain();
    // Runs after the store granted the product, only while this panel is on screen.
    shopInterface->setFollowUp([this](ShopInterface*, int product) {
        if (StoreProducts::stonesOf(product) > 0)
            refreshHost();
    });
    addChild(shopInterface, kStoreLinkTag, kStoreLinkTag);
    // Prices are requested once, when the link is created.
    shopInterface->loadPrices();
}

std::string StoneShop::priceText(int product) const
{
    // Empty for numbers outside 1 to 4, before the panel exists, or when the label is gone.
    if (!buyPanel || product < 1 || product > 4)
        return "";
    auto* label = dynamic_cast<KSLabelTTF*>(buyPanel->getChildByTag(product));
    return label ? label->getString() : "";
}

void StoneShop::onButton(KSObject* sender)
{
    // All buttons here share this selector, and the tag tells which one was pressed.
    if (auto* button = dynamic_cast<KSNode*>(sender))
        press(button->getTag());
}

void StoneShop::press(int tag)
{
    // While an ad-wall notice is open, every button, close included, is ignored.
    if (wallDialogOpen)
        return;
    if (tag >= 1 && tag <= 4) {
        if (shopInterface)
            shopInterface->purchase(tag);
        // The buy is logged even when no store link exists.
        logEvent(kBuyEvent, tag);
        return;
    }
    if (tag >= kFirstWallTag && tag < kFirstWallTag + 3) {
        if (!freePage)
            return;
        AdWallDlg* notice = AdWallDlg::create();
        if (!notice)
            return;
        // The flag is set before the notice is added, and the notice learns which wall button
        // opened it.
        wallDialogOpen = true;
        notice->setWallButton(tag);
        freePage->addChild(notice, kWallDialogZ);
        // The three walls log 5, 6 and 7.
        logEvent(kBuyEvent, 5 + tag - kFirstWallTag);
        return;
    }
    switch (tag) {
    case kCloseTag:
        DataModel::getModel()->playEffect(kMenuSound);
        close();
        return;
    case kBuyTabTag:
        logEvent(kShopEvent, 3);
        showPage(false);
        return;
    case kFreeTabTag:
        // Offer-wall points are queried each time the free tab is chosen.
        queryOfferWallPoints();
        logEvent(kShopEvent, 4);
        showPage(true);
        return;
    default:
        return;
    }
}

void StoneShop::showPage(bool free)
{
    // Does nothing when the tabs were not built, which is whenever the free page is off.
    if (!freePage || !buyTab || !freeTab)
        return;
    freePage->setVisible(free);
    buyPage->setVisible(!free);
    buyTab->setNormalImage(
        KSSprite::createWithSpriteFrameName(free ? "buystone_tab_buy_disable.png" : "buystone_tab_buy_active.png"));
    freeTab->setNormalImage(
        KSSprite::createWithSpriteFrameName(free ? "buystone_tab_free_active.png" : "buystone_tab_free_disable.png"));
}

void StoneShop::close()
{
    const float f = artFactor();
    // The panel rises 30 and then drops to kParkedY times the art factor. The host frame returns
    // to the screen centre, not to its earlier position.
    runAction(KSSequence::create(KSMoveTo::create(0.1f, KSPoint(0, -30 * f)),
                                 KSMoveTo::create(0.2f, KSPoint(0, kParkedY * f))));
    if (hostFrame) {
        const KSPoint at = centre();
        hostFrame->runAction(KSSequence::create(KSMoveTo::create(0.2f, KSPoint(at.x, at.y + 30 * f)),
                                                KSMoveTo::create(0.1f, at)));
    }
    // Touches go off at once, before the slide finishes.
    setTouchEnabled(false);
}

void StoneShop::onExit()
{
    setOfferWallShopView(nullptr);
    // All children are removed here, so the cached pointers are cleared and nothing later reaches
    // removed nodes.
    removeAllChildrenWithCleanup(true);
    panelBackground = buyPanel = freePanel = nullptr;
    buyPage = freePage = nullptr;
    buyTab = freeTab = nullptr;
    hostFrame = nullptr;
    ShieldLayer::onExit();
    // Frames and texture are dropped only after the layer has exited.
    KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    KSTextureCache::sharedTextureCache()->removeTextureForKey(kTexture);
}

void StoneShop::registerWithTouchDispatcher()
{
    // The delegate swallows touches, and ksTouchBegan claims every one, so nothing under the panel
    // gets touches while it is enabled.
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool StoneShop::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}
