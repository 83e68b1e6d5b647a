/*
 * Confirms a stone purchase of one Parvel figure for a ShopDlg. setShop names the shop and the
 * figure; OK asks that shop to charge stones for the figure. Either button hides the notice,
 * detaches it and leaves the modal state. On exit it clears the shop's subDialogOpen flag and
 * drops the shop pointer.
 */
#include "shop/BuyParvelDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "shop/NoStoneDlg.h"
#include "shop/ShopDlg.h"

#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "sprites/KSSprite.h"

#include <tuple>

using namespace kestrel;

namespace {

constexpr int kPickSound = 13;

} // namespace

BuyParvelDlg* BuyParvelDlg::create()
{
    auto* dialog = new BuyParvelDlg();
    if (!dialog->initWithFrame(kNoticeFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void BuyParvelDlg::setShop(ShopDlg* shop, int figure)
{
    m_shop = shop;
    m_figure = figure;
}

void BuyParvelDlg::initContent()
{
    setTouchEnabled(true);
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    // Each entry is a frame name and a design point, scaled by the art factor.
    for (const auto& [name, x, y] : {std::tuple<const char*, float, float>{"nostone_top.png", 401, 418},
                                     {"shop_buyparvel_text.png", 398, 272},
                                     {"sepline_s.png", 401, 210}}) {
        if (KSSprite* picture = KSSprite::createWithSpriteFrameName(name)) {
            picture->setPosition(KSPoint(x * f, y * f));
            frame->addChild(picture, 2);
        }
    }
    NoStoneDlg::addConfirmButtons(frame, this, menu_selector(BuyParvelDlg::onButton), "shop_buyparvel_buy.png");
}

void BuyParvelDlg::onButton(KSObject* sender)
{
    auto* button = dynamic_cast<KSNode*>(sender);
    if (!button)
        return;
    const int tag = button->getTag();
    if (tag != kOkTag && tag != kCancelTag)
        return;
    setVisible(false);
    DataModel::getModel()->playEffect(kPickSound);
    // Without a shop, OK works as a plain close.
    if (tag == kOkTag && m_shop)
        m_shop->buyFigureWithGems(m_figure);
    dismiss();
}

void BuyParvelDlg::dismiss()
{
    // The retain keeps the notice alive through its own removal, so leaveModal and release run on
    // a live object.
    retain();
    removeFromParentAndCleanup(true);
    leaveModal();
    release();
}

void BuyParvelDlg::onExit()
{
    if (m_shop)
        m_shop->subDialogOpen = false;
    m_shop = nullptr;
    CommonDlg::onExit();
}

void BuyParvelDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool BuyParvelDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}
