/*
 * Converts design coordinates to screen points and builds the sprites, buttons, tabs and scenes
 * the menu screens share. at and sprite add the side margin, while addCentred and hits use raw
 * coordinates. addTabs and markTab must get the same prefix, names and firstTag, since markTab
 * finds the tabs by those tags.
 */
#include "menu/MenuKit.h"

#include "CPlatfromSizeAdapter.h"

#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSSettings.h"

using namespace kestrel;

KSPoint MenuKit::at(float x, float y)
{
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const float f = adapter->artFactor();
    // Only x gets the margin: with factor 1.5 and margin 20, (100, 50) maps to (170, 75).
    return KSPoint(x * f + adapter->sideMargin.width, y * f);
}

KSSprite* MenuKit::sprite(const char* frame, float x, float y)
{
    KSSprite* picture = KSSprite::createWithSpriteFrameName(frame);
    if (picture)
        picture->setPosition(at(x, y));
    return picture;
}

namespace {
KSSprite* withCaption(const char* frame, const char* caption)
{
    KSSprite* picture = KSSprite::createWithSpriteFrameName(frame);
    // A missing caption frame leaves the plain picture; the label goes at z 1 with tag 1.
    if (picture && caption) {
        if (KSSprite* label = KSSprite::createWithSpriteFrameName(caption)) {
            label->setAnchorPoint(KSPoint(0, 0));
            label->setPosition(KSPoint(0, 0));
            picture->addChild(label, 1, 1);
        }
    }
    return picture;
}
} // namespace

KSMenuItemSprite* MenuKit::button(const char* normal, const char* pressed, const char* caption, KSObject* target,
                                  SEL_MenuHandler selector, int tag, float selectedScale)
{
    KSSprite* up = withCaption(normal, caption);
    // Both states are built separately even when pressed is null, each with its own caption.
    KSSprite* down = withCaption(pressed ? pressed : normal, caption);
    if (!up || !down)
        return nullptr;
    KSMenuItemSprite* item = KSMenuItemSprite::create(up, down, nullptr, target, selector, selectedScale);
    if (item)
        item->setTag(tag);
    return item;
}

bool MenuKit::hits(KSNode* node, const KSPoint& point)
{
    if (!node)
        return false;
    const KSSize size = node->getContentSize();
    const KSPoint at = node->getPosition();
    // The box is centred on the position, so it assumes a centred anchor and ignores scale: at
    // (100, 100) with size 40 by 20 it spans x 80..120 and y 90..110.
    const KSRect box(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
    return box.containsPoint(point);
}

KSScene* MenuKit::sceneWith(KSNode* layer, int tag)
{
    KSScene* scene = layer ? KSScene::create() : nullptr;
    if (!scene)
        return nullptr;
    scene->addChild(layer, 0, tag);
    CPlatfromSizeAdapter::sharedAdapter()->adaptLayer(layer);
    return scene;
}

std::string MenuKit::contentUrl(const std::string& path)
{
    const std::string server = KSSettings::shared()->getString("contentServer");
    if (server.empty())
        return "";
    // One trailing slash is dropped so paths starting with '/' join cleanly: server "s/" and
    // "/p.jpg" give "s/p.jpg".
    return (server.back() == '/' ? server.substr(0, server.size() - 1) : server) + path;
}

void MenuKit::setFrame(KSNode* node, const std::string& frame)
{
    auto* sprite = dynamic_cast<KSSprite*>(node);
    KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
    if (sprite && picture)
        sprite->setDisplayFrame(picture);
}

KSSprite* MenuKit::addCentred(KSNode* parent, const char* frame, int z)
{
    KSSprite* picture = KSSprite::createWithSpriteFrameName(frame);
    if (!picture)
        return nullptr;
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    // Centred on the design size without the side margin; parent must not be null.
    picture->setPosition(KSPoint(design.width / 2, design.height / 2));
    parent->addChild(picture, z);
    return picture;
}

void MenuKit::addTabs(KSNode* parent, const std::string& prefix, const char* const names[3], float y, int firstTag)
{
    const float xs[] = {257, 478, 699};
    for (int i = 0; i < 3; ++i) {
        // All three start active; markTab then picks which one stays active.
        if (KSSprite* tab = sprite((prefix + names[i] + "_active.png").c_str(), xs[i], y))
            parent->addChild(tab, 1, firstTag + i);
    }
}

void MenuKit::markTab(KSNode* parent, const std::string& prefix, const char* const names[3], int tab, int firstTag)
{
    // tab is 1-based: tab 2 with firstTag 1000 makes tag 1001 active and tags 1000 and 1002
    // disabled; a tab outside 1..3 disables all.
    for (int i = 1; i <= 3; ++i)
        setFrame(parent->getChildByTag(firstTag + i - 1), prefix + names[i - 1] + (i == tab ? "_active.png" : "_disable.png"));
}

void MenuKit::addCloseButton(KSNode* parent, KSObject* target, SEL_MenuHandler selector, int tag)
{
    KSMenuItemSprite* close = button("popup_close.png", nullptr, nullptr, target, selector, tag, 1.2f);
    KSMenu* menu = close ? KSMenu::create(close, nullptr) : nullptr;
    if (!menu)
        return;
    close->setPosition(at(865, 526));
    menu->setPosition(KSPoint(0, 0));
    // z 2 places it above the tabs that addTabs adds at z 1.
    parent->addChild(menu, 2);
}
