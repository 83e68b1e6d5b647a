/*
 * Shows a modal layer over the game: a dim cover, the connect board, a close button, a login
 * button and a hint sprite that bobs beside the login button. create runs init, which sets the
 * model's modalFlag, loads two sprite sheets and builds the art, then addButtons adds the menu and
 * addHint. onButton either closes and replaces the scene with Loading, or starts loginWeibo, puts
 * waiters on the parent and removes itself. The layer claims every touch while shown; onExit
 * clears modalFlag again and unloads both sheets when their textures are cached.
 */
#include "weibo/LoginDlg.h"

#include "weibo/LoginWaiters.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "platform/BridgeFunctions.h"
#include "screens/Loading.h"

#include "actions/KSActionInterval.h"
#include "actions/KSDelayTime.h"
#include "actions/KSMoveBy.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSSequence.h"
#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

using namespace kestrel;

namespace {

// Dim cover opacity out of 255, so the game stays faintly visible.
constexpr uint8_t kDimAlpha = 180;
constexpr float kButtonScale = 1.1f;

KSSprite* frame(const char* name)
{
    return KSSprite::createWithSpriteFrameName(name);
}

// Frames are removed only while the sheet's texture is still in the cache.
void unloadSheet(const char* plist, const char* texture)
{
    if (KSTextureCache::sharedTextureCache()->textureForKey(texture))
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist);
}

} // namespace

LoginDlg* LoginDlg::create()
{
    auto* dialog = new LoginDlg();
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    // Returned autoreleased on success; null when init fails.
    dialog->autorelease();
    return dialog;
}

bool LoginDlg::init()
{
    if (!KSLayer::init())
        return false;
    // Set here and cleared by onButton and onExit.
    DataModel::getModel()->modalFlag = true;
    setTouchEnabled(true);
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile(kItemsSheet);
    frames->addSpriteFramesWithFile(kComicSheet);

    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    // Art positions are design coordinates scaled by artFactor and shifted horizontally by the
    // side margin. Example: f 1 and m 0 put the board at (481, 315).
    const float f = adapter->artFactor();
    const float m = adapter->sideMargin.width;
    if (KSLayerColor* dim = KSLayerColor::create(ksColor4B{0, 0, 0, kDimAlpha}, adapter->designSize.width,
                                                 adapter->designSize.height)) {
        dim->setPosition(KSPoint(0, 0));
        addChild(dim, 1);
        if (KSSprite* board = frame("doconnect_bg.png")) {
            board->setPosition(KSPoint(481 * f + m, 315 * f));
            dim->addChild(board, 2);
        }
        if (KSSprite* ring = frame("popup_close_frame.png")) {
            // Same point as the close button, so the ring frames it.
            ring->setPosition(KSPoint(815 * f + m, 512 * f));
            dim->addChild(ring, 2);
        }
    }
    addButtons();
    return true;
}

void LoginDlg::addButtons()
{
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float f = adapter->artFactor();
    const float m = adapter->sideMargin.width;
    KSMenuItemSprite* close = nullptr;
    if (KSSprite* picture = frame("popup_close.png")) {
        close = KSMenuItemSprite::create(picture, frame("popup_close.png"), nullptr, this,
                                         menu_selector(LoginDlg::onButton), kButtonScale);
        close->setTag(kCloseTag);
        close->setPosition(KSPoint(815 * f + m, 512 * f));
    }
    KSMenuItemSprite* login = nullptr;
    KSSprite* normal = frame("btn_green_b.png");
    KSSprite* selected = frame("btn_green_b.png");
    if (normal && selected) {
        // The label is added to both images so the text shows in both states; anchor (0, 0) puts
        // it at the image's bottom-left.
        for (KSSprite* image : {normal, selected}) {
            if (KSSprite* label = frame("doconnect_login.png")) {
                label->setAnchorPoint(KSPoint(0, 0));
                image->addChild(label);
            }
        }
        login = KSMenuItemSprite::create(normal, selected, nullptr, this, menu_selector(LoginDlg::onButton),
                                         kButtonScale);
        login->setTag(kLoginTag);
        login->setPosition(KSPoint(480 * f + m, 211 * f));
    }
    KSMenu* menu = KSMenu::create(nullptr);
    // Without a menu, neither button nor the hint is added.
    if (!menu)
        return;
    for (KSMenuItemSprite* item : {close, login})
        if (item)
            menu->addChild(item);
    menu->setPosition(KSPoint(0, 0));
    addChild(menu, 3, kMenuTag);
    if (login)
        addHint(login);
}

void LoginDlg::addHint(KSNode* loginButton)
{
    KSSprite* hint = frame("toweibo_freestone.png");
    if (!hint)
        return;
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float f = adapter->artFactor();
    const KSSize button = loginButton->getContentSize();
    // Example: f 1, m 0 and a 200 by 80 button give (550, 241).
    hint->setPosition(KSPoint(adapter->sideMargin.width + f * (button.width / 2 + 450), f * (button.height / 2 + 201)));
    addChild(hint, 4, kHintTag);
    bob(hint);
}

void LoginDlg::bob(KSNode* hint)
{
    // Two 20-point hops of 0.1 s up and down, then 2 s of rest; the moves cancel out, so the hint
    // returns to its place every 2.4 s cycle.
    auto* hop = static_cast<KSActionInterval*>(
        KSSequence::create(KSMoveBy::create(0.1f, KSPoint(0, 20)), KSMoveBy::create(0.1f, KSPoint(0, -20)),
                           KSMoveBy::create(0.1f, KSPoint(0, 20)), KSMoveBy::create(0.1f, KSPoint(0, -20)),
                           KSDelayTime::create(2.0f), nullptr));
    hint->runAction(KSRepeatForever::create(hop));
}

void LoginDlg::onButton(KSObject* sender)
{
    // Senders that are not nodes are ignored.
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    DataModel* model = DataModel::getModel();
    model->playEffect(kButtonSound);
    // Kept alive until the end of this call: removal may release the last hold.
    retain();
    if (item->getTag() == kCloseTag) {
        removeFromParentAndCleanup(true);
        model->modalFlag = false;
        if (KSScene* next = Loading::scene(8, false))
            KSDirector::sharedDirector()->replaceScene(next);
    } else if (item->getTag() == kLoginTag) {
        // Login starts and the waiters go onto the parent before removal, since getParent is read
        // first and removal detaches the layer.
        loginWeibo();
        LoginWaiters::waitOnScreen(getParent());
        removeFromParentAndCleanup(true);
        model->modalFlag = false;
    }
    release();
}

void LoginDlg::onExit()
{
    KSLayer::onExit();
    // Removing the touch delegate stops this layer from swallowing touches once it is gone.
    KSDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    removeAllChildrenWithCleanup(true);
    // Cleared again for exits that do not pass through onButton.
    DataModel::getModel()->modalFlag = false;
    unloadSheet(kItemsSheet, kItemsTexture);
    unloadSheet(kComicSheet, kComicTexture);
}

bool LoginDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    // Claiming every touch, together with the swallowing registration below, keeps touches from
    // reaching layers underneath.
    return true;
}

void LoginDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}
