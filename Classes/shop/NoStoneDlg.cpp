/*
 * Shows the not-enough-stones notice. setKind picks a row of kKinds for its pictures and store
 * product. Once the notice is on screen, it makes sure its parent holds one ShopInterface under
 * kStoreLinkTag. OK asks that interface to buy the row's product, while cancel only closes; both
 * buttons end the notice. On exit the modal flag drops, and when a shop owns the notice, the
 * shop's subDialogOpen flag is cleared.
 */
#include "shop/NoStoneDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MenuKit.h"
#include "platform/ShopInterface.h"
#include "platform/StoreProducts.h"
#include "shop/ShopDlg.h"

#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"

using namespace kestrel;

namespace {

struct KindLook {
    const char* picture;
    const char* price;  // child of the picture, or null
    const char* figure; // figure picture above, or null
    int product;
};

// Rows follow the Kind enum, so kGirlFigure is row 3. The last row has product 0, which makes OK
// close without buying.
const KindLook kKinds[] = {
    {"nostone_pack_buybg.png", "nostone_buy_6.png", nullptr, 14},
    {"nostone_buy.png", nullptr, nullptr, 11},
    {"nostone_pack_buybg.png", "nostone_buy_12.png", nullptr, 15},
    {"nostone_parvel_buybg.png", "nostone_buy_12.png", "shop_parvel_girl.png", 12},
    {"nostone_parvel_buybg.png", "nostone_buy_25.png", "shop_parvel_fat.png", 13},
    {"nostone_parvel_buybg.png", nullptr, nullptr, 0},
};
constexpr int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));

} // namespace

NoStoneDlg* NoStoneDlg::create()
{
    auto* dialog = new NoStoneDlg();
    if (!dialog->initWithFrame(kNoticeFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

int NoStoneDlg::productFor(int kind)
{
    // Out of range kinds, including the unset -1, also give 0.
    return kind >= 0 && kind < kKindCount ? kKinds[kind].product : 0;
}

void NoStoneDlg::initContent()
{
    setTouchEnabled(true);
    DataModel::getModel()->modalDialogOpen = true;
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    // No close button: OK or cancel only.
    frame->removeAllChildrenWithCleanup(true);
    // The buttons go in after the frame's children were cleared, so they are the frame's only
    // content until setKind adds the pictures.
    addConfirmButtons(frame, this, menu_selector(NoStoneDlg::onButton), "btn_blue_m_ok.png");
}

void NoStoneDlg::addConfirmButtons(KSSprite* frame, KSObject* target, SEL_MenuHandler selector, const char* okCaption)
{
    KSMenuItemSprite* ok = MenuKit::button("btn_blue_m.png", "btn_blue_m_pressed.png", okCaption, target, selector,
                                           kOkTag, 1.0f);
    KSMenuItemSprite* cancel = MenuKit::button("btn_green_m.png", "btn_green_m_pressed.png", "btn_green_m_cancel.png",
                                               target, selector, kCancelTag, 1.0f);
    KSMenu* menu = KSMenu::create();
    if (!menu || !frame)
        return;
    const KSSize box = frame->boundingBox().size;
    if (ok) {
        // Placed by fractions of the frame size: a frame 600 wide and 400 high puts OK at (198,
        // 124) and cancel at (402, 124).
        ok->setPosition(KSPoint(0.33f * box.width, 0.31f * box.height));
        menu->addChild(ok);
    }
    if (cancel) {
        cancel->setPosition(KSPoint(0.67f * box.width, 0.31f * box.height));
        menu->addChild(cancel);
    }
    menu->setPosition(KSPoint(0, 0));
    frame->addChild(menu, 99);
}

void NoStoneDlg::setOwner(CommonDlg* owner, int ownerKind)
{
    m_owner = owner;
    m_ownerKind = ownerKind;
}

void NoStoneDlg::setKind(int kind)
{
    KSSprite* frame = getFrame();
    // A rejected kind leaves m_kind as it was, so OK still buys the earlier product, or none.
    if (kind < 0 || kind >= kKindCount || !frame)
        return;
    m_kind = kind;
    const KindLook& look = kKinds[kind];
    const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    if (KSSprite* picture = KSSprite::createWithSpriteFrameName(look.picture)) {
        picture->setPosition(KSPoint(401 * f, 348 * f));
        frame->addChild(picture, 2);
        if (look.price) {
            if (KSSprite* price = KSSprite::createWithSpriteFrameName(look.price)) {
                // The price sits on the picture's lower-left corner.
                price->setAnchorPoint(KSPoint(0, 0));
                price->setPosition(KSPoint(0, 0));
                picture->addChild(price);
            }
        }
    }
    if (look.figure) {
        if (KSSprite* figure = KSSprite::createWithSpriteFrameName(look.figure)) {
            figure->setPosition(KSPoint(401 * f, 438 * f));
            frame->addChild(figure, 2);
        }
    }
}

void NoStoneDlg::onEnterTransitionDidFinish()
{
    CommonDlg::onEnterTransitionDidFinish();
    KSNode* parent = getParent();
    // Only the first notice under a parent creates the store link; later notices reuse it.
    if (!parent || parent->getChildByTag(kStoreLinkTag))
        return;
    // The owner keeps the interface for later notices; a granted product
    // refreshes its gems while it is on screen.
    ShopInterface* shop = ShopInterface::create(parent);
    if (!shop)
        return;
    auto* ownerDialog = dynamic_cast<CommonDlg*>(parent);
    // The follow-up refreshes the owner's gems only for products that bring stones, and does
    // nothing when the parent is not a CommonDlg.
    shop->setFollowUp([ownerDialog](ShopInterface*, int product) {
        if (ownerDialog && StoreProducts::stonesOf(product) > 0)
            ownerDialog->refreshStones();
    });
    parent->addChild(shop, kStoreLinkTag, kStoreLinkTag);
}

void NoStoneDlg::onButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    if (!button)
        return;
    const int tag = button->getTag();
    if (tag == kCancelTag) {
        dismiss();
        DataModel::getModel()->playEffect(kCloseSound);
        return;
    }
    if (tag != kOkTag)
        return;
    const int product = productFor(m_kind);
    KSNode* parent = getParent();
    // With product 0, or with no store link under the parent, OK only closes.
    if (product != 0 && parent) {
        if (auto* shop = dynamic_cast<ShopInterface*>(parent->getChildByTag(kStoreLinkTag)))
            shop->purchase(product);
    }
    dismiss();
}

void NoStoneDlg::onExit()
{
    DataModel::getModel()->modalDialogOpen = false;
    // Only a shop owner is told, and only when the parent really is a ShopDlg.
    if (m_ownerKind == kShopOwner) {
        if (auto* shop = dynamic_cast<ShopDlg*>(getParent()))
            shop->subDialogOpen = false;
    }
    m_owner = nullptr;
    CommonDlg::onExit();
}

void NoStoneDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool NoStoneDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}
