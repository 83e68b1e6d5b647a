/*
 * Runs the help screen with three pages (tips, monsters and towers), each a hidden child layer
 * that showTab switches by tab number 1 to 3. init loads the sheets, builds every page and shows
 * the tips page. Touches on tab sprites switch pages, touches on tower icons refresh the detail
 * sprites, and the arrow buttons step through the tips. Each grid position maps through towerAt to
 * a tower index whose TowerDefine sits at that index plus kFirstTowerKind. An icon stays locked
 * until the saved opened level reaches its kUnlockLevels entry. close moves to the main menu once,
 * and onExit frees the children and the help texture.
 */
#include "menu/HelpScene.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "defs/ObjectConfig.h"
#include "defs/TowerDefine.h"
#include "menu/HelpSprite.h"
#include "menu/MainScene.h"
#include "menu/MenuKit.h"
#include "platform/MenuServices.h"
#include "save/UsersData.h"

#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLayer.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "nodes/KSTransitionSlideInT.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {

constexpr int kTowerPageDetails[] = {HelpScene::kPictureTag, HelpScene::kTitleTag, HelpScene::kPriceTag,
                                     HelpScene::kTextTag};
// Indexed by grid position, not by tower index: position 0 opens at level 1 and position 13 at
// level 41.
const int kUnlockLevels[HelpScene::kTowerCount] = {1, 2, 3, 5, 7, 10, 16, 19, 23, 27, 31, 34, 37, 41};
const float kRowY[] = {460, 351, 242, 131};
const float kColumnX[] = {167, 276, 384, 493};
constexpr int kFirstTowerKind = 49;
constexpr int kSelectSound = 13;
constexpr int kTabSound = 3;

const char* const kTabNames[] = {"tip", "monster", "tower"};

// Formats one string argument into a frame name; snprintf cuts results longer than 127 characters.
std::string frameName(const char* format, const char* text)
{
    char name[128];
    std::snprintf(name, sizeof name, format, text);
    return name;
}

TowerDefine* towerDefine(int tower)
{
    return dynamic_cast<TowerDefine*>(DataModel::getModel()->getDefine(tower + kFirstTowerKind));
}

} // namespace

KSScene* HelpScene::scene()
{
    return MenuKit::sceneWith(create());
}

HelpScene* HelpScene::create()
{
    return MenuKit::initialised(new HelpScene());
}

HelpScene::~HelpScene() = default;

int HelpScene::towerAt(int position)
{
    // Swaps four grid slots: positions 7, 9, 10 and 11 show towers 9, 10, 11 and 7. Every other
    // position shows the tower with the same number.
    switch (position) {
    case 7: return 9;
    case 9: return 10;
    case 10: return 11;
    case 11: return 7;
    default: return position;
    }
}

int HelpScene::unlockLevel(int position)
{
    return position >= 0 && position < kTowerCount ? kUnlockLevels[position] : 0;
}

bool HelpScene::init()
{
    if (!ShieldLayer::init())
        return false;
    setKeypadEnabled(true);
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile(kSheet);
    DataModel* model = DataModel::getModel();
    char items[128];
    std::snprintf(items, sizeof items, model->objectConfig->itemSheetFormat->getCString(), 4);
    frames->addSpriteFramesWithFile(items);

    MenuKit::addCentred(this, "help_bg.png");
    MenuKit::addTabs(this, "help_title_", kTabNames, 570, kTipsTab);
    if (KSSprite* ring = MenuKit::sprite("popup_close_frame.png", 865, 526))
        addChild(ring, 1);
    setTouchEnabled(true);
    buildTips();
    buildMonsters();
    buildTowers();
    // Every page was built hidden, so showTab's already-visible check passes and the tips page
    // becomes the only one shown.
    showTab(1);
    MenuKit::addCloseButton(this, this, menu_selector(HelpScene::onButton), kCloseTag);
    MenuServices::shared()->logEvent(MenuServices::kEventHelp, 1);
    return true;
}

void HelpScene::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void HelpScene::buildTips()
{
    m_tips = KSLayer::create();
    m_tips->setVisible(false);
    addChild(m_tips, 1);
    MenuKit::addCentred(m_tips, "help_tip_bg.png");
    if (KSSprite* tip = MenuKit::sprite("help_tip_1.png", 487, 314))
        m_tips->addChild(tip, 1, kTipTag);
    for (int i = 0; i < kTipCount; ++i) {
        if (KSSprite* dot = MenuKit::sprite(i == 0 ? "help_point_active.png" : "help_point_disable.png",
                                            437 + 30 * i, 108))
            m_tips->addChild(dot, 1, kFirstDotTag + i);
    }
    auto arrow = [this](const char* active, const char* disabled, int tag, float x) {
        KSSprite* normal = KSSprite::createWithSpriteFrameName(active);
        KSSprite* off = KSSprite::createWithSpriteFrameName(disabled);
        if (!normal || !off)
            return static_cast<KSMenuItemSprite*>(nullptr);
        KSMenuItemSprite* item =
            KSMenuItemSprite::create(normal, nullptr, off, this, menu_selector(HelpScene::onButton), 1.2f);
        if (item) {
            item->setTag(tag);
            item->setPosition(MenuKit::at(x, 311));
        }
        return item;
    };
    m_leftArrow = arrow("help_left_active.png", "help_left_disable.png", kLeftTag, 54);
    m_rightArrow = arrow("help_right_active.png", "help_right_disable.png", kRightTag, 907);
    if (m_leftArrow && m_rightArrow) {
        m_leftArrow->setEnabled(false);
        if (KSMenu* menu = KSMenu::create(m_leftArrow, m_rightArrow, nullptr)) {
            menu->setPosition(KSPoint(0, 0));
            m_tips->addChild(menu, 2);
        }
    }
    // Tips are numbered from 1, while dot i counts from 0; the left arrow starts disabled because
    // tip 1 is the first.
    m_tipIndex = 1;
}

void HelpScene::buildMonsters()
{
    m_monsters = KSLayer::create();
    m_monsters->setVisible(false);
    addChild(m_monsters, 1);
    if (KSSprite* monsters = MenuKit::sprite("help_monster.png", 481, 296))
        m_monsters->addChild(monsters);
}

void HelpScene::buildTowers()
{
    m_towers = KSLayer::create();
    m_towers->setVisible(false);
    addChild(m_towers, 1);
    if (KSSprite* back = MenuKit::sprite("help_tower_bg.png", 461, 298))
        m_towers->addChild(back);
    const int opened = DataModel::getModel()->usersData->getOpenedLevel();
    m_icons.assign(kTowerCount, nullptr);
    for (int p = 0; p < kTowerCount; ++p) {
        const int tower = towerAt(p);
        TowerDefine* define = towerDefine(tower);
        // A tower with no define is drawn locked as well, so define is dereferenced only for
        // unlocked icons.
        const bool locked = opened < kUnlockLevels[p] || !define;
        const std::string frame =
            locked ? "help_tower_locked.png" : frameName("help_tower_%s.png", define->key.getCString());
        HelpSprite* icon = HelpSprite::createWithSpriteFrameName(frame.c_str());
        if (!icon)
            continue;
        icon->locked = locked;
        // Four columns per row: position 5 goes to column 276 (5 % 4 = 1) and row 351 (5 / 4 = 1).
        icon->setPosition(MenuKit::at(kColumnX[p % 4], kRowY[p / 4]));
        // Tagged with the tower's define id, not with the grid position.
        m_towers->addChild(icon, 1, tower + kFirstTowerKind);
        m_icons[p] = icon;
    }
    if (KSSprite* selection = KSSprite::createWithSpriteFrameName("help_tower_selected.png"))
        m_towers->addChild(selection, 2, kSelectionTag);
    struct Detail {
        int tag;
        float x, y;
    };
    for (const Detail& d : {Detail{kPictureTag, 701, 419}, Detail{kTitleTag, 700, 291}, Detail{kPriceTag, 764, 226},
                            Detail{kTextTag, 703, 145}}) {
        // These placeholders start with the locked frame; showTower(0) below swaps in the first
        // tower's details.
        KSSprite* holder = KSSprite::createWithSpriteFrameName("help_tower_locked.png");
        if (!holder)
            continue;
        holder->setPosition(MenuKit::at(d.x, d.y));
        m_towers->addChild(holder, 1, d.tag);
    }
    showTower(0);
}

// The details and the selection frame of the tower at a grid position.
void HelpScene::showTower(int position)
{
    // Nothing changes when the position has no icon or its tower has no define.
    HelpSprite* icon = this->icon(position);
    TowerDefine* define = towerDefine(towerAt(position));
    if (!icon || !define)
        return;
    for (HelpSprite* other : m_icons)
        if (other)
            other->selected = other == icon;
    const char* key = define->key.getCString();
    MenuKit::setFrame(m_towers->getChildByTag(kPictureTag), frameName("btower_%s.png", key));
    MenuKit::setFrame(m_towers->getChildByTag(kTitleTag), frameName("help_tower_%s_title.png", key));
    // The price at upgrade index 0 selects a prebuilt image; for example, a price of 100 uses
    // "help_tower_money_100.png".
    MenuKit::setFrame(m_towers->getChildByTag(kPriceTag), "help_tower_money_" + std::to_string(define->getPrice(0)) + ".png");
    MenuKit::setFrame(m_towers->getChildByTag(kTextTag), frameName("help_tower_%s_desp.png", key));
    if (KSNode* selection = m_towers->getChildByTag(kSelectionTag))
        selection->setPosition(icon->getPosition());
}

KSLayer* HelpScene::page(int tab) const
{
    return tab == 1 ? m_tips : tab == 2 ? m_monsters : tab == 3 ? m_towers : nullptr;
}

HelpSprite* HelpScene::icon(int position) const
{
    return position >= 0 && position < static_cast<int>(m_icons.size()) ? m_icons[position] : nullptr;
}

void HelpScene::showTab(int tab)
{
    KSLayer* shown = page(tab);
    // Tapping the current tab does nothing, so the tab mark is not redrawn.
    if (!shown || shown->isVisible())
        return;
    for (int i = 1; i <= 3; ++i)
        if (KSLayer* other = page(i))
            other->setVisible(i == tab);
    MenuKit::markTab(this, "help_title_", kTabNames, tab, kTipsTab);
}

void HelpScene::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    touchAt(convertTouchToNodeSpace(touch));
}

void HelpScene::touchAt(const KSPoint& point)
{
    for (int i = 0; i < 3; ++i) {
        // Tab sprites carry tags kTipsTab to kTipsTab+2 for tabs 1 to 3. The logged value is the
        // tab number plus one, because init logs 1 when the screen opens.
        if (MenuKit::hits(getChildByTag(kTipsTab + i), point)) {
            DataModel::getModel()->playEffect(kTabSound);
            showTab(i + 1);
            MenuServices::shared()->logEvent(MenuServices::kEventHelp, i + 2);
            return;
        }
    }
    if (!m_towers || !m_towers->isVisible())
        return;
    for (int p = 0; p < kTowerCount; ++p) {
        HelpSprite* icon = m_icons[p];
        if (!icon || icon->locked)
            return;
        // Icons that the point misses are deselected as the loop passes them; tapping the icon
        // that is already selected stops without redrawing.
        if (!MenuKit::hits(icon, point)) {
            icon->selected = false;
            continue;
        }
        if (icon->selected)
            return;
        showTower(p);
    }
}

void HelpScene::turnTip(int step)
{
    const int next = m_tipIndex + step;
    // Keeps the index between 1 and kTipCount, so a left step on tip 1 or a right step on the last
    // tip is ignored.
    if (next < 1 || next > kTipCount || !m_tips)
        return;
    m_tipIndex = next;
    MenuKit::setFrame(m_tips->getChildByTag(kTipTag), "help_tip_" + std::to_string(m_tipIndex) + ".png");
    // Dot i lights up when i + 1 equals the current tip index.
    for (int i = 0; i < kTipCount; ++i)
        MenuKit::setFrame(m_tips->getChildByTag(kFirstDotTag + i),
                 i + 1 == m_tipIndex ? "help_point_active.png" : "help_point_disable.png");
    if (m_leftArrow)
        m_leftArrow->setEnabled(m_tipIndex > 1);
    if (m_rightArrow)
        m_rightArrow->setEnabled(m_tipIndex < kTipCount);
}

void HelpScene::onButton(KSObject* sender)
{
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    DataModel::getModel()->playEffect(kSelectSound);
    switch (item->getTag()) {
    case kRightTag: turnTip(1); return;
    case kLeftTag: turnTip(-1); return;
    case kCloseTag: close(); return;
    default: return;
    }
}

void HelpScene::keyBackClicked()
{
    // The back key is ignored while a modal dialog is open.
    if (!DataModel::getModel()->modalFlag)
        close();
}

void HelpScene::close()
{
    // Prevents a second replaceScene when the close button and the back key both fire before the
    // transition runs.
    if (m_closing)
        return;
    m_closing = true;
    setTouchEnabled(false);
    if (KSScene* menu = MainScene::scene())
        KSDirector::sharedDirector()->replaceScene(KSTransitionSlideInT::create(0.2f, menu));
}

void HelpScene::onExit()
{
    removeAllChildrenWithCleanup(true);
    m_icons.clear();
    // Cleared because their nodes were just removed, so later calls see null pages and arrows
    // instead of removed nodes.
    m_tips = m_monsters = m_towers = nullptr;
    m_leftArrow = m_rightArrow = nullptr;
    setTouchEnabled(false);
    ShieldLayer::onExit();
    // Frames and texture are unloaded only when the help texture is still in the cache.
    if (KSTextureCache::sharedTextureCache()->textureForKey(kTexture)) {
        KSSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
        KSTextureCache::sharedTextureCache()->removeTextureForKey(kTexture);
    }
}
