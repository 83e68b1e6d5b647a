/*
 * Routes the shop's touches. A touch that begins on a button scales that button to 1.1 as press
 * feedback. Moving more than 4 points sideways shrinks the buttons back. Lifting the touch
 * performs the action. Hit tests use points converted into the frame's node space. On lift the
 * checks run in this order: page titles, the "+" button, the gem counter area, and last the
 * controls of the visible page.
 */
#include "shop/ShopDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MenuKit.h"
#include "platform/GameCenterInterface.h"
#include "save/UsersData.h"
#include "shop/ShopCatalog.h"

#include "core/KSTouch.h"
#include "sprites/KSSprite.h"

#include <cmath>

using namespace kestrel;

namespace {

constexpr int kMenuSound = 3;
constexpr int kShopEvent = 2;
// Shop event values for the three page titles, in title order.
const int kTitleLogValues[3] = {5, 1, 2};

void logShop(int value)
{
    GameCenterInterface::create()->logEvent(kShopEvent, value, 0);
}

} // namespace

bool ShopDlg::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    // Reset on each touch, so every drag is measured from its own start.
    dragDistance = 0;
    KSSprite* frame = getFrame();
    if (!frame)
        return true;
    // Hit tests use frame space, while lastTouch keeps the screen location that the drag measure
    // uses.
    const KSPoint point = frame->convertTouchToNodeSpace(touch);
    lastTouch = touch->getLocation();
    const int page = visiblePage();
    // Only one button grows per touch, and the "+" button is checked before any page button.
    if (addStonesButton && MenuKit::hits(addStonesButton, point)) {
        pressFeedback(addStonesButton, 1.1f);
    } else if (page == kPropsPage && buyButton) {
        if (MenuKit::hits(buyButton, point))
            pressFeedback(buyButton, 1.1f);
    } else if (page == kPacksPage) {
        // The pack buttons exist only while the packs are for sale.
        for (int tag : {kSmallPackTag, kLargePackTag}) {
            KSSprite* button = packButton(tag);
            if (button && MenuKit::hits(button, point)) {
                pressFeedback(button, 1.1f);
                break;
            }
        }
    }
    // Every touch is claimed, so moved and ended always follow.
    return true;
}

void ShopDlg::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    const KSPoint now = touch->getLocation();
    // Example: the finger moves right 3 points and then 2, so dragDistance reaches -5; since 5 >
    // 4, the pressed buttons are shrunk back to 1.0.
    dragDistance -= static_cast<int>(now.x - lastTouch.x);
    lastTouch = now;
    if (std::abs(dragDistance) <= 4)
        return;
    // Every candidate button is reset, not just the one that grew; pressFeedback skips null
    // buttons.
    pressFeedback(addStonesButton, 1.0f);
    const int page = visiblePage();
    if (page == kPropsPage)
        pressFeedback(buyButton, 1.0f);
    if (page == kPacksPage) {
        pressFeedback(packButton(kSmallPackTag), 1.0f);
        pressFeedback(packButton(kLargePackTag), 1.0f);
    }
}

void ShopDlg::pressFeedback(KSNode* node, float scale)
{
    if (node)
        node->setScale(scale);
}

void ShopDlg::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    const KSPoint point = frame->convertTouchToNodeSpace(touch);
    DataModel* model = DataModel::getModel();
    // Title i opens page i + 1 and logs kTitleLogValues[i].
    for (int i = 0; i < 3; ++i) {
        KSNode* title = frame->getChildByTag(kFirstTitleTag + i);
        if (title && MenuKit::hits(title, point)) {
            model->playEffect(kMenuSound);
            showTab(i + 1);
            logShop(kTitleLogValues[i]);
            return;
        }
    }
    if (addStonesButton && MenuKit::hits(addStonesButton, point)) {
        addStonesButton->setScale(1.0f);
        slideStoneShopIn();
        return;
    }
    const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    if (gemLabel) {
        const KSPoint at = gemLabel->getPosition();
        // The gem area starts 4 art units left of and 6 below the label's position. With f 2 and
        // the label at (100, 50), it covers x 92 to 256 and y 38 to 114.
        if (KSRect(at.x - 4 * f, at.y - 6 * f, 82 * f, 38 * f).containsPoint(point)) {
            slideStoneShopIn();
            return;
        }
    }
    const int page = visiblePage();
    if (page == kPropsPage && buyButton) {
        if (MenuKit::hits(buyButton, point)) {
            buyButton->setScale(1.0f);
            buySelectedProp();
            return;
        }
        touchTopBar(point, false);
        return;
    }
    if (page == kPacksPage) {
        KSSprite* small = packButton(kSmallPackTag);
        KSSprite* large = packButton(kLargePackTag);
        UsersData* user = model->usersData;
        if (small && MenuKit::hits(small, point)) {
            small->setScale(1.0f);
            // The stones are charged here, and the pack is then granted through the store-product
            // path.
            if (user->getDiamond() < kSmallPackPrice) {
                showNoStones(0);
            } else {
                user->addDiamond(-kSmallPackPrice, true);
                refreshStones();
                grantPackage299();
            }
            return;
        }
        if (large && MenuKit::hits(large, point)) {
            large->setScale(1.0f);
            if (user->getDiamond() < kLargePackPrice) {
                showNoStones(2);
            } else {
                user->addDiamond(-kLargePackPrice, true);
                refreshStones();
                grantPackage699();
            }
            return;
        }
        touchTopBar(point, true);
        return;
    }
    if (page == kFiguresPage) {
        for (int index = 0; index < kFigureCount; ++index) {
            // Figure button tags follow figure id order, so index i stands for figure kFirstFigure
            // + i.
            KSNode* button = getPage(kFiguresPage)->getChildByTag(kFirstFigureTag + index);
            if (button && MenuKit::hits(button, point)) {
                pressFigure(ShopCatalog::kFirstFigure + index);
                return;
            }
        }
    }
}

bool ShopDlg::touchTopBar(const KSPoint& point, bool fromPacks)
{
    // The first rectangle that contains the point wins.
    for (int order = 0; order < kPropCount; ++order) {
        if (!topBarRects[order].containsPoint(point))
            continue;
        logShop(5);
        // selectProp switches to the props page only when it accepts the prop, so from the packs
        // page the switch is made here first.
        if (fromPacks)
            showTab(kPropsPage);
        selectProp(order);
        // Returns true even when selectProp refuses the prop.
        return true;
    }
    return false;
}
