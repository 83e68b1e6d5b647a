/*
 * Shows up to nine promotion pictures in a grid and opens a web page for the picture that is
 * tapped. init first adopts and loads the sheet downloaded on an earlier visit, then lays out the
 * pictures (a placeholder stands in for any missing one) and starts a new download for the next
 * visit. Touches track how far a press drifts left, and releaseAt opens the page only for presses
 * that stayed put. onExit removes the scene's own sheet and then unloads the downloaded one.
 */
#include "menu/RecommendScene.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "menu/MenuKit.h"
#include "platform/PlatformHooks.h"
#include "screens/Loading.h"

#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <cstdio>

using namespace kestrel;

namespace {
// Pictures per row: nine pictures fill a row of 5 and a row of 4.
constexpr int kPerRow = 5;
// A touch that drifts more than this many units left is treated as a drag, not a tap.
constexpr int kDragCancel = 10;
} // namespace

RecommendScene::RecommendScene() : m_sheet(DataModel::getModel()->writablePath.getCString()) {}

RecommendScene::~RecommendScene() = default;

KSScene* RecommendScene::scene()
{
    return MenuKit::sceneWith(create(), 1);
}

RecommendScene* RecommendScene::create()
{
    return MenuKit::initialised(new RecommendScene());
}

bool RecommendScene::init()
{
    if (!KSLayer::init())
        return false;
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    // The scene's own art (background, close button and placeholder) comes from this fixed sheet.
    frames->addSpriteFramesWithFile(kSheet);
    m_sheet.adoptFreshPair();
    // If the current pair is missing or unusable, a download starts at once.
    if (!m_sheet.hasBothFiles() || !m_sheet.load())
        m_sheet.fetch();
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    if (KSSprite* back = KSSprite::createWithSpriteFrameName("recommend_bg.png")) {
        back->setPosition(KSPoint(design.width / 2, design.height / 2));
        addChild(back, 0);
    }
    KSMenuItemSprite* close = MenuKit::button("recommend_close_normal.png", "recommend_close_pressed.png", nullptr,
                                              this, menu_selector(RecommendScene::onClose), kCloseTag, 1.2f);
    if (close) {
        close->setAnchorPoint(KSPoint(1, 1));
        close->setPosition(KSPoint(design.width, design.height));
        if (KSMenu* menu = KSMenu::create(close, nullptr)) {
            menu->setPosition(KSPoint(0, 0));
            addChild(menu, 1, 1);
        }
    }
    m_icons = KSLayer::create();
    addChild(m_icons, 2);
    const bool hd = adapter->hdArt;
    // In HD, picture 1 sits at (140,432) and picture 5 at (820,432). After the fifth, x resets and
    // y drops by 230, so picture 6 sits at (140,202).
    const float startX = hd ? 140 : 70, startY = hd ? 432 : 216, stepX = hd ? 170 : 85, stepY = hd ? 230 : 115;
    float x = startX, y = startY;
    for (int i = 1; i <= kPictures; ++i) {
        char name[16];
        // "%.2d" gives "01.png" to "09.png", the only names PromotionSheet registers.
        std::snprintf(name, sizeof name, "%.2d.png", i);
        KSSprite* picture = frames->spriteFrameByName(name) ? KSSprite::createWithSpriteFrameName(name)
                                                            : KSSprite::createWithSpriteFrameName("recommend_default.png");
        if (picture) {
            picture->setPosition(KSPoint(x + adapter->sideMargin.width, y));
            // The tag i is the picture's number; releaseAt builds the page URL from it,
            // placeholders included.
            m_icons->addChild(picture, 0, i);
        }
        x += stepX;
        if (i % kPerRow == 0) {
            x = startX;
            y -= stepY;
        }
    }
    setTouchEnabled(true);
    // A fresh download starts on every visit; adoptFreshPair picks it up on the next visit.
    m_sheet.fetch();
    return true;
}

void RecommendScene::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

bool RecommendScene::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    // Each press starts a new drag count; returning true claims the touch so moved and ended
    // events arrive here.
    m_dragX = 0;
    m_lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void RecommendScene::ksTouchMoved(KSTouch* touch, KSEvent*)
{
    const KSPoint now = convertTouchToNodeSpace(touch);
    // Moving left adds to m_dragX: a 15-unit move left gives +15. Moving right makes it negative
    // and never reaches kDragCancel.
    m_dragX -= static_cast<int>(now.x - m_lastTouch.x);
    m_lastTouch = now;
}

void RecommendScene::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    releaseAt(convertTouchToNodeSpace(touch), m_dragX);
}

void RecommendScene::releaseAt(const KSPoint& point, int dragX)
{
    if (dragX > kDragCancel || !m_icons)
        return;
    // Child bounding boxes are in the icon layer's space, so the point is shifted by the layer's
    // position.
    const KSPoint inIcons(point.x - m_icons->getPosition().x, point.y - m_icons->getPosition().y);
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(m_icons->getChildren(), child)
    {
        auto* picture = static_cast<KSNode*>(child);
        if (!picture->boundingBox().containsPoint(inIcons))
            continue;
        char path[64];
        // Picture 3 opens "/android/recommend/03.html" under the content URL.
        std::snprintf(path, sizeof path, "/android/recommend/%.2d.html", picture->getTag());
        openWebPage(MenuKit::contentUrl(path).c_str());
        return;
    }
}

void RecommendScene::onClose(KSObject*)
{
    // Touch and the close menu are switched off so a second tap cannot start another scene change.
    setTouchEnabled(false);
    if (auto* menu = dynamic_cast<KSMenu*>(getChildByTag(1)))
        menu->setEnabled(false);
    if (KSScene* hub = Loading::scene(1, false))
        KSDirector::sharedDirector()->replaceScene(hub);
}

void RecommendScene::onExit()
{
    // Children go first, and m_icons is cleared so a late releaseAt finds no layer.
    removeAllChildrenWithCleanup(true);
    m_icons = nullptr;
    setTouchEnabled(false);
    KSLayer::onExit();
    // The scene's sheet is dropped only while its texture is still cached.
    if (KSTextureCache::sharedTextureCache()->textureForKey(kTexture)) {
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
        KSTextureCache::sharedTextureCache()->removeTextureForKey(kTexture);
    }
    // Downloaded frames are removed after the scene's own sheet.
    m_sheet.unload();
}
