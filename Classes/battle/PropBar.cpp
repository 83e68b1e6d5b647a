/*
 * Runs the battle's prop bar: five item buttons on the bottom bar, one per row of kItems, each
 * with a stock badge. attach builds the items from the user's save and adds the bar to the HUD
 * under kHudTag, where forHud finds it again. touchPropBar hit-tests the bottom bar's children and
 * routes a tap to the mission panel, to the stone-to-prop dialog when a prop is out of stock, or
 * to useProp. useProp spends one prop, applies or animates its effect, starts the cooldown and
 * redraws the picture and badge. Freeze, slow and speed-up schedule their own ends on this node,
 * so the bar must stay attached while they run.
 */
#include "battle/PropBar.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSHide.h"
#include "actions/KSMoveTo.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/AnimeFamily.h"
#include "battle/BarItemSprite.h"
#include "battle/Creep.h"
#include "battle/GameHUD.h"
#include "battle/Tower.h"
#include "battle/TutorialLayer.h"
#include "battle/TutorialOverlay.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "defs/ExPower.h"
#include "defs/Objects.h"
#include "defs/TowerDefine.h"
#include "nodes/KSLabelAtlas.h"
#include "battle/BattleServices.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {

// One row per prop button, indexed by tag minus kFirstItemTag.
struct PropRow {
    int prop;              // save record's prop kind
    const char* picture;   // "%s01.png" in stock, "%s02.png" none left
    // Seconds copied into the item's cooldownSeconds.
    float cooldown;
    // Effect played when the prop is used.
    int sound;
};

// By tag 100..104: bomb, Parvel hit point, speed-up, freeze, slow.
const PropRow kItems[PropBar::kItemCount] = {
    {UsersData::kBomb, "BarBomb", 100, 41},  {UsersData::kParvelHp, "BarBlood", 240, 42},
    {UsersData::kSpeed, "BarSpeed", 60, 43}, {UsersData::kFreeze, "BarICE", 90, 44},
    {UsersData::kSlow, "BarSlow", 80, 45},
};

constexpr int kBadgeBackZ = 4;
constexpr int kBadgeZ = 5;
constexpr int kItemZ = 1;
constexpr int kMissionSound = 13;
constexpr int kDialogZ = 9999;
constexpr int kFreezeDefine = 60;
// hasActiveEffect on the rank keeps a second freeze or slow from restarting an animation that is
// already running.
constexpr int kFreezeEffectTag = -116;
constexpr int kFreezeRank = -98;
constexpr int kSlowDefine = 54;
constexpr int kSlowEffectTag = -121;
constexpr int kSlowRank = -120;
constexpr int kBombDefine = 58;
constexpr int kParvelFrames = -19;
// Parvel figure ids start here; the frame format takes the figure minus this value.
constexpr int kFirstFigure = 1684;
// This figure keeps changing frames up to 12 hit points instead of 10.
constexpr int kBonusHpFigure = 1687;
constexpr int kIceFrameZ = 29;

float artFactor() { return CPlatfromSizeAdapter::sharedAdapter()->artFactor(); }

const PropRow* rowOf(int tag)
{
    const int index = tag - PropBar::kFirstItemTag;
    return index >= 0 && index < PropBar::kItemCount ? &kItems[index] : nullptr;
}

// Tag 100 sits at 422 and each next tag 110 further, so tag 104 gives 862; callers scale by
// artFactor.
float itemX(int tag) { return static_cast<float>(110 * tag - 11000 + 422); }

// For example, BarBomb gives BarBomb01.png while in stock and BarBomb02.png when empty.
std::string pictureOf(const PropRow& row, bool inStock)
{
    return std::string(row.picture) + (inStock ? "01.png" : "02.png");
}

void setFrame(KSSprite* sprite, const std::string& name)
{
    if (KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str()))
        sprite->setDisplayFrame(frame);
}

KSLabelAtlas* countLabel(int define, const char* fallback, int width, int height, int stock)
{
    // Uses the font define's frame format and glyph size, or the fallback file and size when the
    // define is missing.
    Objects* font = DataModel::getModel()->getDefine(define);
    const char* file = font ? font->frameFormat.getCString() : fallback;
    const uint32_t w = font ? static_cast<uint32_t>(font->size.width) : static_cast<uint32_t>(width);
    const uint32_t h = font ? static_cast<uint32_t>(font->size.height) : static_cast<uint32_t>(height);
    KSLabelAtlas* label = KSLabelAtlas::create("00", file, w, h, '.');
    if (label)
        label->setString(std::to_string(stock).c_str());
    return label;
}

// Pauses the timers for the dialog and records whether closing it should resume them; a dialog
// opened while already paused leaves them paused.
void setPauseForDialog(CommonDlg* dialog)
{
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    if (scheduler->m_bPauseTimers) {
        dialog->resumeOnClose = false;
    } else {
        dialog->resumeOnClose = true;
        scheduler->m_bPauseTimers = 1;
    }
}

} // namespace

PropBar* PropBar::attach(GameHUD* hud, KSSprite* bottomBar)
{
    // Returns null for a missing HUD or bar or a failed init; otherwise the autoreleased bar is
    // added to the HUD.
    if (!hud || !bottomBar)
        return nullptr;
    auto* bar = new PropBar();
    if (!bar->initOn(hud, bottomBar)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    hud->addChild(bar, 0, kHudTag);
    return bar;
}

PropBar* PropBar::forHud(KSNode* hud)
{
    return hud ? dynamic_cast<PropBar*>(hud->getChildByTag(kHudTag)) : nullptr;
}

int PropBar::toggleSpeed()
{
    KSScheduler* scheduler = KSDirector::sharedDirector()->getScheduler();
    // Only an exact scale of 1 goes to 2; any other scale is reset to 1.
    if (scheduler->m_fTimeScale == 1.0f) {
        scheduler->m_fTimeScale = 2.0f;
        return 2;
    }
    scheduler->m_fTimeScale = 1.0f;
    return 1;
}

// Levels with a looping path count as timed, and the bomb and Parvel hit point are forbidden
// there.
bool PropBar::isTimedLevel() { return DataModel::getModel()->loopPath; }

bool PropBar::initOn(GameHUD* hud, KSSprite* bottomBar)
{
    if (!KSNode::init())
        return false;
    m_hud = hud;
    m_bar = bottomBar;
    // Items are made in tag order, 100 to 104.
    for (int i = 0; i < kItemCount; ++i)
        createItem(kFirstItemTag + i);
    return true;
}

void PropBar::createItem(int tag)
{
    const PropRow& row = *rowOf(tag);
    const float f = artFactor();
    const KSPoint at(itemX(tag) * f, 35 * f);
    if (KSSprite* blank = KSSprite::createWithSpriteFrameName("BarBlank.png")) {
        blank->setPosition(at);
        m_bar->addChild(blank, 0);
    }
    UsersData* user = DataModel::getModel()->usersData;
    const bool unlocked = user->isItemUnlocked(row.prop);
    // Only an unlocked item can be forbidden, so a locked bomb still shows as locked.
    const bool forbidden = unlocked && isTimedLevel() && (row.prop == UsersData::kBomb || row.prop == UsersData::kParvelHp);
    const int stock = user->getPropCount(row.prop);
    // The picture is locked first, then forbidden, then by stock; an unlocked slow with 0 left
    // shows BarSlow02.png.
    std::string picture = !unlocked ? "BarLocked.png" : forbidden ? "BarForbidden.png" : pictureOf(row, stock > 0);
    BarItemSprite* item = BarItemSprite::createWithSpriteFrameName(picture.c_str());
    if (!item)
        return;
    item->locked = !unlocked;
    item->forbidden = forbidden;
    item->cooldownSeconds = row.cooldown;
    item->setPosition(at);
    m_bar->addChild(item, kItemZ, tag);
    // Only usable items get a badge background and a badge.
    if (unlocked && !forbidden) {
        if (KSSprite* back = KSSprite::createWithSpriteFrameName("BarCounterBG.png")) {
            back->setPosition(KSPoint((itemX(tag) + 28) * f, 60 * f));
            m_bar->addChild(back, kBadgeBackZ);
        }
        setBadge(tag, stock);
    }
}

void PropBar::setBadge(int tag, int stock)
{
    // Any old badge is removed first, so each tag has at most one.
    auto found = m_badges.find(tag);
    if (found != m_badges.end()) {
        if (found->second)
            found->second->removeFromParentAndCleanup(true);
        m_badges.erase(found);
    }
    const float f = artFactor();
    const float x = itemX(tag);
    KSNode* node = nullptr;
    KSPoint at;
    // Badges by stock: 0 or less gets a fixed zero sprite, 1 to 9 a one-digit label, 10 to 99 a
    // two-digit label, and 100 or more a fixed sprite. Stock 7 on tag 100 sits at (443, 51) before
    // scaling.
    if (stock <= 0) {
        node = KSSprite::createWithSpriteFrameName("BarCounter00.png");
        at = KSPoint(x + 28, 58);
    } else if (stock < 10) {
        node = countLabel(-6, "Themes/Items/BarCounter02.png", 15, 20, stock);
        at = KSPoint(x + 21, 51);
    } else if (stock < 100) {
        node = countLabel(-7, "Themes/Items/BarCounter01.png", 12, 20, stock);
        at = KSPoint(x + 15, 53);
    } else {
        node = KSSprite::createWithSpriteFrameName("BarCounter03.png");
        at = KSPoint(x + 28, 60);
    }
    // If the badge cannot be made, the tag is left without one.
    if (!node)
        return;
    node->setPosition(KSPoint(at.x * f, at.y * f));
    m_bar->addChild(node, kBadgeZ);
    m_badges[tag] = node;
}

BarItemSprite* PropBar::item(int tag) const
{
    return m_bar ? dynamic_cast<BarItemSprite*>(m_bar->getChildByTag(tag)) : nullptr;
}

KSNode* PropBar::badge(int tag) const
{
    auto found = m_badges.find(tag);
    return found == m_badges.end() ? nullptr : found->second;
}

bool PropBar::touchPropBar(KSPoint point)
{
    if (!m_bar)
        return false;
    DataModel* model = DataModel::getModel();
    TutorialOverlay* tutorial = TutorialOverlay::forHud(m_hud);
    // While a modal is up, taps are swallowed unless the tutorial overlay is at a step other than
    // 0.
    if (model->modalFlag && !(tutorial && tutorial->step != 0))
        return true;
    const float f = artFactor();
    // Hit-testing shifts each child's x by the scaled side margin.
    const float offset = CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width * f;
    KSNode* hit = nullptr;
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(m_bar->getChildren(), object)
    {
        auto* child = static_cast<KSNode*>(object);
        // Children tagged -1 never take a tap.
        if (child->getTag() == -1)
            continue;
        const KSSize size = child->getContentSize();
        const KSPoint at = child->getPosition();
        const float left = offset + at.x - size.width / 2;
        const float bottom = at.y - size.height / 2;
        // The first child in child order whose box holds the point wins.
        if (point.x >= left && point.x <= left + size.width && point.y >= bottom && point.y <= bottom + size.height) {
            hit = child;
            break;
        }
    }
    if (!hit)
        return false;
    const int tag = hit->getTag();
    if (tag == kTimerTag)
        return true;
    if (tag == kMissionIconTag) {
        model->playEffect(kMissionSound);
        if (CommonDlg* panel = BattleServices::shared()->createMissionPanel()) {
            setPauseForDialog(panel);
            if (model->effectLayer)
                model->effectLayer->addChild(panel, kDialogZ);
        }
        return true;
    }
    auto* bar = dynamic_cast<BarItemSprite*>(hit);
    // Taps on other bar children return true without doing anything.
    if (!bar || !rowOf(tag))
        return true;
    // Cooling, locked and forbidden items ignore the tap.
    if (bar->cooling || bar->locked || bar->forbidden)
        return true;
    useProp(bar, tag);
    return true;
}

bool PropBar::useSlot(int slot)
{
    // Slot 0 is tag 100; unlike a tap, a slot with no stock returns false instead of opening the
    // dialog.
    const int tag = kFirstItemTag + slot;
    const PropRow* row = rowOf(tag);
    auto* bar = m_bar ? dynamic_cast<BarItemSprite*>(m_bar->getChildByTag(tag)) : nullptr;
    if (!row || !bar || bar->cooling || bar->locked || bar->forbidden ||
        DataModel::getModel()->usersData->getPropCount(row->prop) <= 0)
        return false;
    useProp(bar, tag);
    return true;
}

void PropBar::useProp(BarItemSprite* bar, int tag)
{
    const PropRow& row = *rowOf(tag);
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    // When the stock is out, the stone-to-prop dialog opens instead of the prop being used.
    if (user->getPropCount(row.prop) <= 0) {
        openStoneToProp(tag);
        return;
    }
    // The count returned here drives the picture and the badge below.
    const int stock = user->addProp(row.prop, -1, true);
    // Speed-up, freeze and slow act at once; the bomb, the Parvel hit point and the freeze's ice
    // frame wait for the prop animation, or come straight from playPropAnimation when there is no
    // effect layer.
    if (row.prop == UsersData::kSpeed) {
        applyPropEffect(kSpeedUp);
    } else if (row.prop == UsersData::kFreeze) {
        applyPropEffect(kFreeze);
    } else if (row.prop == UsersData::kSlow) {
        // Slow starts a count of kSlowApplications and is applied again every second by slowTick.
        slowTicksLeft = kSlowApplications;
        applyPropEffect(kSlow);
        schedule(schedule_selector(PropBar::slowTick), 1.0f);
    }
    playPropAnimation(tag);
    model->playEffect(row.sound);
    // Logs event 30 with the slot number, 1 to 5.
    BattleServices::shared()->logEvent(30, tag - kFirstItemTag + 1, 0);
    bar->startCooldown();
    if (stock <= 0)
        setFrame(bar, pictureOf(row, false));
    setBadge(tag, stock);
}

void PropBar::playPropAnimation(int tag)
{
    // Indexed by tag minus 100, matching kItems.
    static const char* const kMagic[kItemCount] = {"bomb", "blood", "speed", "ice", "slow"};
    if (AnimeFamily* effects = DataModel::getModel()->effectLayer) {
        effects->playPropMagic(kMagic[tag - kFirstItemTag]);
        return;
    }
    // Without the effect layer its animations' effects come at once.
    switch (tag) {
    case 100: applyPropEffect(kBombKill); break;
    case 101: applyPropEffect(kParvelHp); break;
    case 103: showIceFrame(); break;
    default: break;
    }
}

void PropBar::openStoneToProp(int tag)
{
    DataModel* model = DataModel::getModel();
    if (model->modalFlag)
        return;
    CommonDlg* dialog = BattleServices::shared()->createStoneToPropDlg(tag);
    if (!dialog)
        return;
    setPauseForDialog(dialog);
    if (model->effectLayer)
        model->effectLayer->addChild(dialog, kDialogZ);
}

void PropBar::updatePropItem(int stock, int tag)
{
    const PropRow* row = rowOf(tag);
    BarItemSprite* bar = item(tag);
    if (!row || !bar)
        return;
    // Locked and forbidden items keep their pictures and have no badge.
    if (bar->locked || bar->forbidden)
        return;
    setFrame(bar, pictureOf(*row, true));
    // A stock of 0 removes the badge rather than showing the zero badge that setBadge would make.
    if (stock > 0) {
        setBadge(tag, stock);
    } else if (KSNode* old = badge(tag)) {
        old->removeFromParentAndCleanup(true);
        m_badges.erase(tag);
    }
}

void PropBar::refreshPendingPropItem()
{
    // Refreshes the item named by pendingPropTag from the saved count, then clears the tag even
    // when it names no item.
    const PropRow* row = rowOf(pendingPropTag);
    if (row)
        updatePropItem(DataModel::getModel()->usersData->getPropCount(row->prop), pendingPropTag);
    pendingPropTag = 0;
}

template <typename Visit> void PropBar::forEachMonster(Visit visit)
{
    DataModel* model = DataModel::getModel();
    if (!model->creepPool)
        return;
    for (int serial = 0; serial < model->spawnSerial; ++serial) {
        const int index = model->getCreepIndex(serial);
        if (index < 0 || static_cast<uint32_t>(index) >= model->creepPool->count())
            continue;
        // Only Creep objects are visited; anything else in the pool is skipped.
        auto* creep = dynamic_cast<Creep*>(model->creepPool->objectAtIndex(static_cast<uint32_t>(index)));
        // Dying monsters are left alone: no second kill, no new move.
        if (creep && !creep->dead && creep->hitPoints >= 1)
            visit(creep);
    }
}

void PropBar::applyPropEffect(int kind)
{
    DataModel* model = DataModel::getModel();
    auto towerDefine = [&](int id) { return dynamic_cast<TowerDefine*>(model->getDefine(id)); };
    switch (kind) {
    case kFreeze: {
        TowerDefine* look = towerDefine(kFreezeDefine);
        auto freeze = [&](Creep* creep) {
            // The animation starts only when no effect of the rank is active, but the slow itself
            // is applied on every use.
            if (!creep->hasActiveEffect(kFreezeRank))
                creep->playEffectAnimation(look, kFreezeEffectTag, true, false);
            creep->applySlow(ExPower::create(1e-7, 0, 0, static_cast<unsigned>(kFreezeSeconds)));
        };
        if (Creep* boss = model->bossCreep) {
            if (!boss->dead && boss->hitPoints >= 1)
                freeze(boss);
        }
        forEachMonster(freeze);
        // spawnFrozen stays set until endFreeze; a repeated freeze cancels the pending end and
        // runs its full time again.
        model->spawnFrozen = true;
        unschedule(schedule_selector(PropBar::endFreeze));
        runOnce(schedule_selector(PropBar::endFreeze), kFreezeSeconds);
        break;
    }
    case kSlow: {
        TowerDefine* look = towerDefine(kSlowDefine);
        auto slow = [&](Creep* creep, int seconds) {
            if (!creep->hasActiveEffect(kSlowRank))
                creep->playEffectAnimation(look, kSlowEffectTag, true, false);
            // Negative seconds are clamped to 0.
            creep->applySlow(ExPower::create(0.25, 0, 0, static_cast<unsigned>(seconds < 0 ? 0 : seconds)));
        };
        if (Creep* boss = model->bossCreep) {
            if (!boss->dead && boss->hitPoints >= 1)
                slow(boss, slowTicksLeft);
        }
        forEachMonster([&](Creep* creep) { slow(creep, kSlowApplications); });
        break;
    }
    case kSpeedUp: {
        // Each use runs its full time: the towers' overlay counts again from
        // now, as the end of the faster fire does.
        KSObject* object = nullptr;
        KS_ARRAY_FOREACH(model->builtTowers, object)
        static_cast<Tower*>(object)->startSpeedUp();
        // The factor stays at 0.5 until endSpeedUp sets it back to 1; a repeated use restarts that
        // end.
        model->fireIntervalFactor = 0.5f;
        unschedule(schedule_selector(PropBar::endSpeedUp));
        runOnce(schedule_selector(PropBar::endSpeedUp), kSpeedUpSeconds);
        break;
    }
    case kParvelHp: {
        const int before = model->parvelHp;
        model->parvelHp = before + 1;
        TutorialLayer* layer = model->battleLayer;
        if (layer && layer->parvelHpLabel)
            layer->parvelHpLabel->setString(std::to_string(model->parvelHp).c_str());
        const int figure = model->usersData->getCurParvelFigure();
        // Frames change only while the previous hit points were below 10, or below 12 for figure
        // 1687.
        if (!(before < 10 || (figure == kBonusHpFigure && before < 12)))
            break;
        const int hp = model->parvelHp;
        // Frame index: figure 1687 at 11 hit points uses 41, an even count below 10 uses the next
        // odd index, and any other count uses itself. So 4 gives 5 and 7 gives 7.
        int index = hp;
        if (figure == kBonusHpFigure && hp == 11)
            index = 41;
        else if (hp % 2 == 0 && hp < 10)
            index = hp + 1;
        Objects* frames = model->getDefine(kParvelFrames);
        if (!frames || !layer || !layer->parvelSprite)
            break;
        char name[64];
        // The format takes the figure's offset and the index; figure 1687 at 11 hit points gives
        // (3, 41).
        std::snprintf(name, sizeof name, frames->frameFormat.getCString(), figure - kFirstFigure, index);
        KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
        if (!frame)
            break;
        KSSprite* parvel = layer->parvelSprite;
        parvel->stopAllActions();
        parvel->setRotation(0.0f);
        parvel->setDisplayFrame(frame);
        if (m_hud) {
            // After a random pause, GameHUD resumes the Parvel's own animation.
            const float pause = static_cast<float>(RandomSource::uniform(12) + 2);
            parvel->runAction(KSSequence::create(
                KSDelayTime::create(pause), KSCallFunc::create(m_hud, callfunc_selector(GameHUD::resumeParvelAnimation))));
        }
        break;
    }
    case kBombKill: {
        TowerDefine* bomb = towerDefine(kBombDefine);
        if (!bomb)
            break;
        // Collected first: a death may take a monster out of the serial table.
        KSArray* doomed = KSArray::create();
        forEachMonster([&](Creep* creep) { doomed->addObject(creep); });
        KSObject* object = nullptr;
        KS_ARRAY_FOREACH(doomed, object)
        {
            auto* creep = static_cast<Creep*>(object);
            // Checked again, since an earlier hurt in this loop may already have finished this
            // monster.
            if (creep->dead || creep->hitPoints < 1)
                continue;
            // Hit points and pending points are set to 1, so any damage of at least 1 from the
            // bomb at level 2 ends the monster whatever its health was.
            creep->hitPoints = 1;
            creep->pendingHitPoints = 1;
            creep->hurt(bomb, 2, 1.0f);
        }
        break;
    }
    default:
        break;
    }
}

void PropBar::slowTick(float)
{
    const int before = slowTicksLeft;
    slowTicksLeft -= 1;
    // The tick that finds 2 or less is the last. Starting from 3, ticks find 3 and then 2, so two
    // ticks follow the first application.
    if (before <= 2)
        unschedule(schedule_selector(PropBar::slowTick));
    applyPropEffect(kSlow);
}

void PropBar::runOnce(SEL_SCHEDULE selector, float seconds)
{
    // Fires once after the delay (repeat 0) and starts paused when the node is not running.
    getScheduler()->scheduleSelector(selector, this, seconds, 0, 0.0f, !isRunning());
}

void PropBar::endFreeze(float)
{
    unschedule(schedule_selector(PropBar::endFreeze));
    DataModel::getModel()->spawnFrozen = false;
}

void PropBar::endSpeedUp(float)
{
    unschedule(schedule_selector(PropBar::endSpeedUp));
    DataModel::getModel()->fireIntervalFactor = 1.0f;
}

void PropBar::showIceFrame()
{
    if (!m_hud)
        return;
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    const char* const names[] = {"magic_ice_topleft.png", "magic_ice_topright.png", "magic_ice_botleft.png",
                                 "magic_ice_botright.png"};
    // Each of the four ice corners is reused by tag from the HUD when present. Even indices are
    // left corners and indices below 2 are top corners.
    for (int i = 0; i < 4; ++i) {
        const int tag = kFirstIceFrameTag + i;
        auto* corner = dynamic_cast<KSSprite*>(m_hud->getChildByTag(tag));
        if (!corner) {
            corner = KSSprite::createWithSpriteFrameName(names[i]);
            if (!corner)
                continue;
            m_hud->addChild(corner, kIceFrameZ, tag);
        }
        const KSSize size = corner->getContentSize();
        const bool right = i % 2 == 1;
        const bool top = i < 2;
        const float insideX = right ? design.width - size.width / 2 : size.width / 2;
        const float insideY = top ? design.height - size.height / 2 : size.height / 2;
        const float outsideX = right ? design.width + size.width / 2 : -size.width / 2;
        const float outsideY = top ? design.height + size.height / 2 : -size.height / 2;
        // Stopping first lets a repeated freeze restart the corner's timer from the inside
        // position.
        corner->stopAllActions();
        corner->setPosition(KSPoint(insideX, insideY));
        corner->setVisible(true);
        // The corner stays for kFreezeSeconds, then slides past the edge in 0.2 s and hides.
        corner->runAction(KSSequence::create(KSDelayTime::create(kFreezeSeconds),
                                             KSMoveTo::create(0.2f, KSPoint(outsideX, outsideY)), KSHide::create()));
    }
}
