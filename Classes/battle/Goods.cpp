/*
 * A battle target (obstacle, monster or gate) that holds hit points and reacts to tower hits. hurt
 * calls applyDamage, which lowers the hit points, starts poison, marks and splash, and calls
 * playHitEffect; that in turn uses playEffectAnimation to put each effect on a child sprite tagged
 * with the effect's number. Every one-shot effect adds one to runningEffects and its
 * onEffectFinished takes it back. The target is handed to DataModel::removeGoods only when that
 * count reaches zero with no hit points left, and kRemoved then marks it gone. die and payOut
 * credit gold, kill counters and drops through the shared DataModel.
 */
#include "battle/Goods.h"

#include "battle/GameHUD.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/AnimeFamily.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "defs/MonsterDefine.h"
#include "defs/ObjectDefine.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "save/UsersData.h"

#include "actions/actions.h"
#include "defs/ExPower.h"
#include "platform/RandomSource.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace kestrel;

namespace {
// The runningEffects value once the target has been handed to removeGoods; die and
// onEffectFinished return at once when they see it.
constexpr int kRemoved = -100;
constexpr int kObstacleDeathSound = 19;
constexpr int kFirstBossKind = 35;
constexpr int kBossKind = 46;
// Action tags stopped at a death, so the target moves no further.
constexpr int kMoveTags[] = {5, 3, 4};
constexpr int kPoisonTower = 57;
constexpr int kMarkTower = 60;
constexpr int kMarkedHitSound = 9;
constexpr float kDelayedFinishSeconds = 0.1f;
// The health bar disappears 3 s after its last change.
constexpr float kBarHideSeconds = 3.0f;
constexpr int kBarHideTag = -3;
constexpr int kDelayedFinishTag = -4;

// Insets and offsets measured on the high-definition art, which every
// window size draws (the standard 960 x 640 one at content scale 1).
bool hdLayout() { return CPlatfromSizeAdapter::sharedAdapter()->hdArt; }
constexpr int kBarZ = 999;
constexpr int kGateIdleTag = -5;
constexpr int kSmokeZ = 99;
constexpr int kSplitStripeZ = 39;
// The status ending has no tower field of its own.
constexpr double kStatusFadeSeconds = 0.5;
// A non-zero value would add a rotation to the status fade; at zero the rotation is left out.
constexpr float kStatusTurnDegrees = 0.0f;
// Status ranks, weakest to strongest.
constexpr int kRankOrder[] = {-90, -121, -118, -120, -125, -117, -116, -98};
// Clearing one status clears those after it too.
constexpr int kClearOrder[] = {-115, -116, -117, -125, -118, -120, -121, -90};
// Gate fire stages 1..3 by frame format.
const char* const kGateFireFormats[] = {"GateFire2%d.png", "GateFire1%d.png", "GateFire3%d.png"};

// A definition that is neither a MonsterDefine nor an ObjectDefine counts as 0 hit points here and
// as 0 gold below.
int definitionHp(const Objects* define)
{
    if (auto* monster = dynamic_cast<const MonsterDefine*>(define))
        return monster->hp;
    if (auto* object = dynamic_cast<const ObjectDefine*>(define))
        return object->hp;
    return 0;
}

int definitionGold(const Objects* define)
{
    if (auto* monster = dynamic_cast<const MonsterDefine*>(define))
        return monster->gold;
    if (auto* object = dynamic_cast<const ObjectDefine*>(define))
        return object->gold;
    return 0;
}
} // namespace

// On a failed init the object is deleted and null is returned; otherwise it is autoreleased, so
// the caller must retain it or add it to a parent.
Goods* Goods::create(int kind, float hpFactor, const char* frameName, const char* objectName)
{
    auto* goods = new Goods();
    if (!goods->init(kind, hpFactor, frameName, objectName)) {
        delete goods;
        return nullptr;
    }
    goods->autorelease();
    return goods;
}

Goods::~Goods() = default;

bool Goods::init(int kind, float hpFactor, const char* frameName, const char* objectName)
{
    if (!KSSprite::init())
        return false;
    DataModel* model = DataModel::getModel();
    // An unknown kind fails the whole create.
    define = model->getDefine(kind);
    if (!define)
        return false;
    setContentSize(define->size);
    setAnchorPoint(KSPoint(0.5f, 0.5f));
    // Objects take their name from the caller (empty when none is given). Monsters are named after
    // the first frame of their first row, built from the definition's two-number frame format.
    if (kind < DataModel::kFirstMonsterKind) {
        name = KSString(objectName ? objectName : "");
    } else {
        char frame[128];
        std::snprintf(frame, sizeof frame, define->frameFormat.getCString(), 1, 1);
        name = KSString(frame);
    }
    if (kind == kGateKind) {
        dressGate();
    } else {
        const char* shown = kind >= DataModel::kFirstMonsterKind ? name.getCString() : frameName;
        if (KSSpriteFrame* frame = frameNamed(shown))
            setDisplayFrame(frame);
        // The "B2.png" object in theme 2 gets a turning piece on top.
        if (shown && std::strcmp(shown, "B2.png") == 0 && model->theme == 2)
            addSpinner();
    }
    // A gate takes its hit points from the level record when one is loaded. hpFactor scales and
    // truncates the base: 300 at 1.5 gives 450, and 7 at 0.5 gives 3. Current, maximum and pending
    // hit points all start equal.
    const int baseHp = kind == kGateKind && model->levelRecord ? model->levelRecord->gateHp : definitionHp(define);
    hitPoints = static_cast<int>(static_cast<float>(baseHp) * hpFactor);
    maxHitPoints = hitPoints;
    pendingHitPoints = hitPoints;
    return true;
}

KSSpriteFrame* Goods::frameNamed(const char* frameName)
{
    return frameName ? KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName) : nullptr;
}

void Goods::dressGate()
{
    const char* format = define->frameFormat.getCString();
    char frameName[128];
    // Frame (1,0) is the resting picture. Frames (1,1) to (1,4) plus the resting one make the idle
    // flicker, played at 0.1 s a frame and repeated after a 5 s rest. Frames the cache lacks are
    // skipped, and with none found no idle action runs.
    std::snprintf(frameName, sizeof frameName, format, 1, 0);
    KSSpriteFrame* still = frameNamed(frameName);
    if (still)
        setDisplayFrame(still);
    KSArray* frames = KSArray::create();
    for (int i = 1; i <= 4; ++i) {
        std::snprintf(frameName, sizeof frameName, format, 1, i);
        if (KSSpriteFrame* frame = frameNamed(frameName))
            frames->addObject(frame);
    }
    if (still)
        frames->addObject(still);
    if (frames->count() > 0) {
        KSAction* idle = KSRepeatForever::create(KSSequence::create(
            KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, 0.1f)), KSDelayTime::create(5.0f)));
        idle->setTag(kGateIdleTag);
        runAction(idle);
    }
    // Frame (0,0) is laid over the gate from its bottom-left corner as a front piece.
    std::snprintf(frameName, sizeof frameName, format, 0, 0);
    if (KSSprite* front = KSSprite::createWithSpriteFrameName(frameName)) {
        front->setAnchorPoint(KSPoint(0.0f, 0.0f));
        front->setPosition(KSPoint(0.0f, 0.0f));
        addChild(front);
    }
}

void Goods::addSpinner()
{
    KSSprite* spinner = KSSprite::createWithSpriteFrameName("B21.png");
    if (!spinner)
        return;
    spinner->setAnchorPoint(KSPoint(0.5f, 0.5f));
    // The spinner is centered 3 units above the middle and turns 10 degrees a second.
    spinner->setPosition(KSPoint(getContentSize().width / 2, getContentSize().height / 2 + 3.0f));
    addChild(spinner, 1, kSpinnerTag);
    spinner->runAction(KSRepeatForever::create(KSRotateBy::create(1.0f, 10.0f)));
}

// Ignores the requested time and returns the current position.
KSPoint Goods::predictPosition(float) { return getPosition(); }

int Goods::getKind() const { return define ? define->id : 0; }

KSFiniteTimeAction* Goods::frameSequence(const char* format, int variant, int count, float delay)
{
    // Under kNoRow the format takes one number (the frame); otherwise it takes the row, then the
    // frame. Missing frames are dropped. When none exist, a plain delay of the same length keeps
    // the timing and whatever follows in the sequence, e.g. 7 frames at 0.1 s become a 0.7 s wait.
    // Returns null for no format or a count below 1.
    if (!format || count < 1)
        return nullptr;
    KSArray* frames = KSArray::create();
    for (int i = 1; i <= count; ++i) {
        char name[128];
        if (variant == kNoRow)
            std::snprintf(name, sizeof name, format, i);
        else
            std::snprintf(name, sizeof name, format, variant, i);
        if (KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name))
            frames->addObject(frame);
    }
    if (frames->count() == 0)
        return KSDelayTime::create(delay * static_cast<float>(count));
    return KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, delay));
}

bool Goods::hurt(TowerDefine* tower, int level, float factor)
{
    if (!tower)
        return false;
    // A death takes the target off the field, which may free it.
    retain();
    // A target already at zero is "killed" again by applyDamage without taking more damage;
    // aliveBefore tells that case apart.
    const bool aliveBefore = hitPoints >= 1;
    // Tower levels are 1-based here; applyDamage takes an index and adds 1 back for its lookups.
    const bool killed = applyDamage(tower, level - 1, factor);
    DataModel* model = DataModel::getModel();
    const int kind = getKind();
    if (!killed) {
        updateHealthBar();
        // Boss kind 46 pays 1% of each surviving hit as gold, at least 1: factor 1 with damage 250
        // gives 2.
        if (kind == kBossKind) {
            const int share = static_cast<int>(factor * static_cast<float>(tower->getDamage(level)) * 0.01f);
            model->addMoney(std::max(1, share));
            if (model->battleLayer)
                model->battleLayer->refreshAfterGoldChange(kBossKind);
        }
    } else if (!aliveBefore) {
        // Struck after its death: only the tower's free hit picture.
        if (model->effectLayer)
            model->effectLayer->playHitEffect(tower, getPosition());
    } else if (runningEffects != kRemoved) {
        // Kinds 42 to 45 and the gate show their health on the HUD boss bar, which is hidden when
        // they die.
        if (((kind > 41 && kind <= 45) || kind == kGateKind) && model->battleLayer && model->battleLayer->hud)
            model->battleLayer->hud->hideBossBar();
        die();
        model->updateMissions(tower->id, kind, definitionGold(define), &name);
        // For towers 55 and 64 the removal check runs 0.1 s later, and the extra count balances
        // the decrement in onEffectFinished. For other towers with effects still running, the last
        // of their onEffectFinished calls does the removal.
        if (tower->id == 55 || tower->id == 64) {
            runningEffects += 1;
            KSAction* finish = KSSequence::create(KSDelayTime::create(kDelayedFinishSeconds),
                                                  KSCallFunc::create(this, callfunc_selector(Goods::onEffectFinished)));
            finish->setTag(kDelayedFinishTag);
            runAction(finish);
        } else if (tower->id == kPoisonTower || runningEffects == 0) {
            // Without a running hit effect nothing else would take it away.
            runningEffects += 1;
            // The count was raised first, so this call's decrement brings it back down and the
            // removal can go ahead.
            onEffectFinished();
        }
    }
    release();
    return killed;
}

bool Goods::applyDamage(TowerDefine* tower, int levelIndex, float factor)
{
    // Hits on a target already at zero count as kills without changing anything.
    if (hitPoints < 1)
        return true;
    const int kind = getKind();
    DataModel* model = DataModel::getModel();
    const float damage = factor * static_cast<float>(tower->getDamage(levelIndex + 1));
    // The damage is subtracted as a float and the result truncated: 100 hit points less 37.5
    // leaves 62.
    hitPoints = static_cast<int>(static_cast<float>(hitPoints) - damage);
    ExPower* effect = tower->getEffect(levelIndex + 1);
    bool killed = false;
    if (hitPoints < 1) {
        // An obstacle plays its death sound and is flagged dead once, on its first killing hit.
        if (kind <= kLastObstacleKind && !dead) {
            dead = true;
            model->playEffect(kObstacleDeathSound);
        }
        for (int tag : kMoveTags)
            stopActionByTag(tag);
        killed = true;
    } else {
        if (kind == kGateKind)
            startSmoke();
        // A surviving poisoned target gets the effect duration divided by the tick time as its
        // tick count, with a 1 s tick when none is set; duration 5 at 0.5 s gives 10 ticks. When
        // the poison loop is already running, only the tick count is refreshed, so the schedule
        // and damage per tick stay as they were. Poison returns before marks and splash.
        if (tower->id == kPoisonTower && effect) {
            const double tick = tower->effectTickTime > 0.0 ? tower->effectTickTime : 1.0;
            poisonTicks = static_cast<int>(static_cast<double>(effect->duration) / tick);
            KSNode* poison = getChildByTag(kPoisonTag);
            if (poison && poison->getActionByTag(kPoisonTag))
                return false;
            poisonDamage = effect->amount;
            playHitEffect(tower, false);
            schedule(schedule_selector(Goods::poisonTick), static_cast<float>(tick));
            return false;
        }
    }
    bool marked = false;
    // Tower 60 marks a surviving monster once, when effect -98 is not showing and a draw from
    // RandomSource::uniform(100) falls below the effect's amount.
    if (tower->id == kMarkTower && !killed && kind >= DataModel::kFirstMonsterKind && !isEffectVisible(-98) &&
        !markedBy60 && effect && RandomSource::uniform(100) < effect->amount) {
        markedBy60 = true;
        marked = true;
    }
    playHitEffect(tower, marked);
    // A killing poison hit ends any tick still scheduled.
    if (tower->id == kPoisonTower) {
        unschedule(schedule_selector(Goods::poisonTick));
        poisonTicks = 0;
        return killed;
    }
    // Towers 51, 58, 61 and 65 also hit the targets around this one.
    if (tower->id == 51 || tower->id == 58 || tower->id == 61 || tower->id == 65)
        splashDamage(tower, levelIndex);
    return killed;
}

bool Goods::isEffectVisible(int tag) const
{
    // getChildByTag is not const, hence the cast; the check only reads.
    KSNode* child = const_cast<Goods*>(this)->getChildByTag(tag);
    return child && child->isVisible();
}

bool Goods::hasActiveEffect(int rank) const
{
    // True when the rank, or any stronger rank after it in kRankOrder, is showing: rank -118
    // checks -118, -120, -125, -117, -116 and -98. A rank missing from the list checks nothing and
    // gives false.
    const int* first = std::find(std::begin(kRankOrder), std::end(kRankOrder), rank);
    for (const int* tag = first; tag != std::end(kRankOrder); ++tag)
        if (isEffectVisible(*tag))
            return true;
    return false;
}

void Goods::clearEffects(int tag)
{
    // Clears the tag and every tag after it in kClearOrder: -117 clears -117, -125, -118, -120,
    // -121 and -90. Each child's action with its own tag is stopped and the child hidden, so
    // playEffectAnimation can reuse it later. A tag not in the list clears nothing.
    const int* first = std::find(std::begin(kClearOrder), std::end(kClearOrder), tag);
    for (const int* cleared = first; cleared != std::end(kClearOrder); ++cleared) {
        if (KSNode* child = getChildByTag(*cleared)) {
            child->stopActionByTag(*cleared);
            child->setVisible(false);
        }
    }
}

void Goods::playHitEffect(TowerDefine* tower, bool marked)
{
    const int kind = getKind();
    // Monster-only effects here start at kind 17.
    const bool monster = kind >= 17;
    const bool living = monster && hitPoints >= 1;
    // oneShot plays once and fades away; status loops until it is cleared.
    auto oneShot = [&](int tag) { playEffectAnimation(tower, tag, false, false); };
    auto status = [&](int tag) { playEffectAnimation(tower, tag, true, false); };
    auto markedShot = [&](int plain, int markedTag) {
        if (marked) {
            DataModel::getModel()->playEffect(kMarkedHitSound);
            oneShot(markedTag);
        } else {
            oneShot(plain);
        }
    };
    switch (tower->id) {
    case 49: oneShot(-109); break;
    case 50:
        oneShot(-108);
        if (monster)
            status(-125);
        break;
    case 51: markedShot(-106, -124); break;
    case 52: oneShot(-102); break;
    case 53: oneShot(-105); break;
    case 54:
        oneShot(-107);
        // Tower 54's status -121 is held back while -118 or a stronger status shows; tower 55's
        // -120 likewise yields to -125 and stronger.
        if (living && !hasActiveEffect(-118))
            status(-121);
        break;
    case 55:
        oneShot(-96);
        if (living && !hasActiveEffect(-125))
            status(-120);
        break;
    case 56: oneShot(-104); break;
    case 57: status(kPoisonTag); break;
    case 58:
    case 65: markedShot(-101, -113); break;
    case 59: oneShot(-97); break;
    case 60:
        oneShot(-94);
        // Once tower 60 has marked the target, each later hit keeps status -117 up unless -98 is
        // showing; playEffectAnimation loops -117 whatever flag it receives.
        if (markedBy60 && !isEffectVisible(-98))
            playEffectAnimation(tower, -117, marked, false);
        break;
    case 61: markedShot(-92, -123); break;
    case 62: oneShot(-93); break;
    case 64:
        oneShot(-98);
        if (monster)
            status(-115);
        break;
    default: break;
    }
}

void Goods::playEffectAnimation(TowerDefine* tower, int tag, bool loop, bool variant)
{
    if (!tower || !tower->projectileFrames)
        return;
    const int kind = getKind();
    // Every call here passes variant false. Tags below -109 therefore use row -1 with the B count
    // and time, and all other tags use row 0 with the A values: -121 takes B, -102 takes A.
    const int variantIndex = variant ? (tag == -121 ? -10 : 0) : (tag < -109 ? -1 : 0);
    const bool statusFrames = variantIndex == -1;
    const int count = statusFrames ? tower->effectCountB : tower->effectCountA;
    const float delay = static_cast<float>(statusFrames ? tower->effectTimeB : tower->effectTimeA);
    // Effect -116 has its own "PIce" frames.
    const char* format = tag == -116 ? "PIce%d%d.png" : tower->projectileFrames->getCString();
    const bool loops = loop || tag == -117;

    // An effect whose own action is still running is left alone rather than restarted.
    auto* child = static_cast<KSSprite*>(getChildByTag(tag));
    if (child && child->getActionByTag(tag))
        return;
    const KSSize size = getContentSize();
    if (!child) {
        // A new child starts on the sequence's last frame, or as an empty sprite when that frame
        // is missing.
        char last[128];
        std::snprintf(last, sizeof last, format, variantIndex, std::max(1, count));
        child = KSSprite::createWithSpriteFrameName(last);
        if (!child)
            child = KSSprite::create();
        if (!child)
            return;
        // -115 hangs from the top edge, the standing tags sit on the bottom edge (-98 only for
        // kinds above 34), and the rest are centered.
        const bool standing = tag == -125 || tag == -121 || tag == -120 || tag == -119 || tag == -102 ||
                              (tag == -98 && kind > 34);
        if (tag == -115) {
            child->setAnchorPoint(KSPoint(0.5f, 1.0f));
            child->setPosition(KSPoint(size.width * 0.5f, size.height));
        } else if (standing) {
            child->setAnchorPoint(KSPoint(0.5f, 0.0f));
            child->setPosition(KSPoint(size.width * 0.5f, 0.0f));
        } else {
            child->setAnchorPoint(KSPoint(0.5f, 0.5f));
            child->setPosition(KSPoint(size.width * 0.5f, size.height * 0.5f));
        }
        // A z of tag plus 129 puts -125 at 4 and -92 at 37, below the split stripe at 39 and the
        // health bar at 999.
        addChild(child, tag + 129, tag);
    }
    // Effect -103 on kinds above 17 also shows the split stripe (tag -90), made from row -2's
    // first frame, unless -118 or a stronger status shows. onEffectFinished's sweep stops at -92,
    // so only clearEffects hides the stripe.
    if (kind > 17 && tag == -103 && !hasActiveEffect(-118)) {
        auto* stripe = static_cast<KSSprite*>(getChildByTag(-90));
        if (!stripe) {
            char first[128];
            std::snprintf(first, sizeof first, format, -2, 1);
            stripe = KSSprite::createWithSpriteFrameName(first);
            if (stripe) {
                stripe->setAnchorPoint(KSPoint(0.5f, 0.0f));
                stripe->setPosition(KSPoint(size.width * 0.5f, 0.0f));
                addChild(stripe, kSplitStripeZ, -90);
            }
        }
        if (stripe)
            stripe->setVisible(true);
    }
    // These are reset because an earlier run may have left the child faded or scaled up.
    child->setVisible(true);
    child->setOpacity(255);
    child->setScale(1.0f);
    KSFiniteTimeAction* frames = frameSequence(format, variantIndex, count, delay);
    // Looping effects carry no finish callback and do not add to runningEffects, so they never
    // hold back removal.
    if (loops) {
        if (!frames)
            return;
        KSAction* repeat = KSRepeatForever::create(static_cast<KSActionInterval*>(frames));
        repeat->setTag(tag);
        child->runAction(repeat);
        return;
    }
    KSFiniteTimeAction* ending = nullptr;
    // Status frames end by growing to 1.5 times while fading over 0.5 s; other effects simply fade
    // over the tower's effectFadeTime.
    if (statusFrames) {
        const float seconds = static_cast<float>(kStatusFadeSeconds);
        ending = kStatusTurnDegrees != 0.0f
                     ? static_cast<KSFiniteTimeAction*>(KSSpawn::create(KSRotateBy::create(seconds, kStatusTurnDegrees),
                                                                        KSScaleTo::create(seconds, 1.5f),
                                                                        KSFadeOut::create(seconds)))
                     : KSSpawn::create(KSScaleTo::create(seconds, 1.5f), KSFadeOut::create(seconds));
    } else {
        ending = KSFadeOut::create(static_cast<float>(tower->effectFadeTime));
    }
    KSFiniteTimeAction* finish = KSCallFunc::create(this, callfunc_selector(Goods::onEffectFinished));
    KSAction* shot = frames ? KSSequence::create(frames, ending, finish) : KSSequence::create(ending, finish);
    shot->setTag(tag);
    // Each one-shot adds one count, which its onEffectFinished takes back.
    runningEffects += 1;
    child->runAction(shot);
}

void Goods::onEffectFinished()
{
    if (runningEffects == kRemoved)
        return;
    // The count never drops below zero.
    runningEffects = std::max(0, runningEffects - 1);
    // Hides every effect child from -125 to -92 whose own tagged action has ended, which leaves
    // looping statuses showing.
    for (int tag = -125; tag <= -92; ++tag) {
        KSNode* child = getChildByTag(tag);
        if (child && child->isVisible() && !child->getActionByTag(tag))
            child->setVisible(false);
    }
    // Removal waits for the last one-shot to finish and for the hit points to be gone.
    if (runningEffects > 0 || hitPoints >= 1)
        return;
    // The sprite is hidden with opacity and scale reset, then marked removed before anything else
    // can run. All actions and schedules are stopped before it is handed to the model.
    setVisible(false);
    setOpacity(255);
    setScale(1.0f);
    runningEffects = kRemoved;
    stopAllActions();
    unscheduleAllSelectors();
    DataModel::getModel()->removeGoods(this);
}

void Goods::stopEffects()
{
    // Tags 3 and 4 are two of the kMoveTags.
    stopActionByTag(3);
    stopActionByTag(4);
    unschedule(schedule_selector(Goods::poisonTick));
    poisonTicks = 0;
    if (KSNode* poison = getChildByTag(kPoisonTag)) {
        poison->stopActionByTag(kPoisonTag);
        poison->setVisible(false);
    }
    // The status chain from kFirstClearedTag onward is cleared, followed by the pending bar hide
    // and the bar itself.
    clearEffects(kFirstClearedTag);
    stopActionByTag(kBarHideTag);
    if (KSNode* bar = getChildByTag(kBarTag))
        bar->setVisible(false);
}

void Goods::die()
{
    if (runningEffects == kRemoved)
        return;
    stopEffects();
    // Opacity 0 hides the body while its effect children play out until removal; the spinner's
    // opacity is set separately.
    setOpacity(0);
    if (auto* spinner = dynamic_cast<KSSprite*>(getChildByTag(kSpinnerTag)))
        spinner->setOpacity(0);
    payOut();
}

// The count raised here is taken back by the onEffectFinished call, which removes the target at
// once unless other effects are still running. Missions are credited to the given tower.
void Goods::dieFromEffect(int towerKind)
{
    die();
    runningEffects += 1;
    DataModel::getModel()->updateMissions(towerKind, getKind(), definitionGold(define), &name);
    onEffectFinished();
}

void Goods::payOut()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    const int kind = getKind();
    const int gold = definitionGold(define);
    // Gold goes both to the battle's money and to the lifetime total.
    model->addMoney(gold);
    user->allMoney.add(gold);
    // Small monsters run from kFirstMonsterKind to 34 and bosses from 35 to 46; obstacles count as
    // cleared objects.
    if (kind >= DataModel::kFirstMonsterKind && kind < kFirstBossKind) {
        model->killCount += 1;
        model->addSmallKill();
    } else if (kind >= kFirstBossKind && kind <= kBossKind) {
        model->killCount += 1;
        user->killBoss.add(1);
    } else if (kind <= kLastObstacleKind) {
        user->clearObjects.add(1);
    }
    if (model->effectLayer) {
        const KSPoint at = getPosition();
        const float middle = at.y + getContentSize().height * 0.5f;
        // The cloud variant is 2 above kind 33, 1 for obstacles and 0 otherwise.
        model->effectLayer->playCloudEffect(at, kind > 33 ? 2 : (kind <= kLastObstacleKind ? 1 : 0));
        model->effectLayer->showRewardEffect(KSPoint(at.x + 6.0f, middle), gold);
        // Every death may drop a prop, counted by the small-monster kills.
        const int drop = user->checkItemDrop(model->getSmallKills());
        // A negative drop value is shown as a second reward beside the gold, 106 units to the
        // right on HD art and 53 otherwise. The drop check runs only when an effect layer exists.
        if (drop < 0) {
            model->effectLayer->showRewardEffect(KSPoint(at.x + (hdLayout() ? 106.0f : 53.0f), middle), drop);
        }
    }
    // A dead target can no longer be the player's chosen target.
    designated = false;
    if (model->playerTarget == this) {
        if (model->effectLayer)
            model->effectLayer->setTargetMark(this, false);
        model->playerTarget = nullptr;
    }
    if (model->battleLayer)
        model->battleLayer->refreshAfterGoldChange(kind);
}

void Goods::poisonTick(float)
{
    // Out of ticks: the poison picture stops and the schedule ends.
    if (poisonTicks <= 0) {
        if (KSNode* poison = getChildByTag(kPoisonTag)) {
            poison->stopActionByTag(kPoisonTag);
            poison->setVisible(false);
        }
        unschedule(schedule_selector(Goods::poisonTick));
        return;
    }
    // Something else killed the target between ticks.
    if (hitPoints < 1) {
        unschedule(schedule_selector(Goods::poisonTick));
        return;
    }
    poisonTicks -= 1;
    // Each tick deals flat damage, taken from both the shown and the pending hit points.
    hitPoints -= poisonDamage;
    pendingHitPoints -= poisonDamage;
    if (hitPoints > 0) {
        updateHealthBar();
        return;
    }
    unschedule(schedule_selector(Goods::poisonTick));
    // A monster's death sound and flag come with its own die.
    if (getKind() <= kLastObstacleKind && !dead) {
        dead = true;
        DataModel::getModel()->playEffect(kObstacleDeathSound);
    }
    // retain and release keep the object alive while dieFromEffect may drop the last reference
    // through removeGoods. The kill is credited to poison tower 57.
    retain();
    dieFromEffect(kPoisonTower);
    release();
}

void Goods::splashDamage(TowerDefine* tower, int levelIndex)
{
    ExPower* effect = tower->getEffect(levelIndex + 1);
    if (!effect || effect->diameter == 0)
        return;
    DataModel* model = DataModel::getModel();
    const int damage = effect->amount;
    // The reach is 0.71 times the effect's diameter: a diameter of 100 gives 71.
    const float radius = 0.71f * static_cast<float>(effect->diameter);
    const bool monster = getKind() >= DataModel::kFirstMonsterKind;
    KSArray* victims = KSArray::create();
    KSObject* item = nullptr;
    // A monster splashes onto spawned, visible monsters other than boss 46; an obstacle splashes
    // onto every obstacle. The walk goes over a copy because dieFromEffect may change the source
    // lists.
    if (monster) {
        KS_ARRAY_FOREACH(model->creepPool, item)
        {
            auto* other = static_cast<Goods*>(item);
            if (other->spawnSerial >= 0 && other->getKind() != kBossKind && other->isVisible())
                victims->addObject(other);
        }
    } else {
        KS_ARRAY_FOREACH(model->obstacles, item)
        victims->addObject(item);
    }
    KS_ARRAY_FOREACH(victims, item)
    {
        auto* other = static_cast<Goods*>(item);
        if (other == this || other->hitPoints < 1 || other->runningEffects == kRemoved)
            continue;
        if (kspDistance(other->getPosition(), getPosition()) > radius)
            continue;
        // Splash deals the effect's flat amount with no damage factor and plays the tower's
        // unmarked hit effect.
        other->pendingHitPoints -= damage;
        other->hitPoints -= damage;
        other->playHitEffect(tower, false);
        if (other->hitPoints >= 1) {
            other->updateHealthBar();
            continue;
        }
        // Obstacles are flagged dead here without the death sound.
        if (other->getKind() <= kLastObstacleKind)
            other->dead = true;
        other->dieFromEffect(tower->id);
    }
}

void Goods::updateHealthBar()
{
    const int kind = getKind();
    DataModel* model = DataModel::getModel();
    // Kinds 42 to 45 and the gate report to the HUD boss bar instead of a bar of their own; a dead
    // one, or one with no maximum, is skipped.
    if ((kind >= 42 && kind <= 45) || kind == kGateKind) {
        if (hitPoints < 1 || maxHitPoints <= 0)
            return;
        if (model->battleLayer && model->battleLayer->hud)
            model->battleLayer->hud->updateBossBar(static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints));
        if (kind != kGateKind)
            return;
        // The gate's tip is removed on the gate's first damage.
        if (model->gateTipPending) {
            model->gateTipPending = false;
            removeChildByTag(kGateTipTag, true);
        }
        // Gate fire depends on the health left. At or under 30% it is stage 3, at or under 60%
        // stage 1, and at or under 80% stage 2, but only while no fire shows yet; otherwise
        // nothing changes. At 55% stage 1 shows; at 75% with fire already burning, stage 0 leaves
        // it as it is.
        const float percent = static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints) * 100.0f;
        int stage = 0;
        if (percent <= 30.0f)
            stage = 3;
        else if (percent <= 60.0f)
            stage = 1;
        else if (percent <= 80.0f)
            stage = getChildByTag(kGateFireTag) ? 0 : 2;
        if (stage != 0 && stage != fireStage)
            showGateFire(stage);
        return;
    }
    // No bar can show a share of nothing.
    if (maxHitPoints <= 0)
        return;
    // Each update cancels the pending hide and arms a fresh 3 s one.
    stopActionByTag(kBarHideTag);
    const float share = std::max(0.0f, static_cast<float>(hitPoints) / static_cast<float>(maxHitPoints));
    auto* bar = static_cast<KSSprite*>(getChildByTag(kBarTag));
    if (!bar) {
        // The bar is built once from definition 0's frame format: row 1 for boss 46 and row 0
        // otherwise, with frame 1 as the frame and frame 2 as the fill.
        Objects* barDefine = model->getDefine(0);
        if (!barDefine)
            return;
        const int variant = kind == kBossKind ? 1 : 0;
        char frameName[128];
        std::snprintf(frameName, sizeof frameName, barDefine->frameFormat.getCString(), variant, 1);
        bar = KSSprite::createWithSpriteFrameName(frameName);
        if (!bar)
            return;
        const float barWidth = bar->getContentSize().width;
        // The bar is centered along the top edge and hangs down from it.
        bar->setAnchorPoint(KSPoint(0.0f, 1.0f));
        bar->setPosition(KSPoint((getContentSize().width - barWidth) * 0.5f, getContentSize().height));
        addChild(bar, kBarZ, kBarTag);
        std::snprintf(frameName, sizeof frameName, barDefine->frameFormat.getCString(), variant, 2);
        if (KSSprite* fill = KSSprite::createWithSpriteFrameName(frameName)) {
            // The fill grows leftward from the bar's inner right edge, inset 2 units on HD art and
            // 1 otherwise.
            fill->setAnchorPoint(KSPoint(1.0f, 0.0f));
            fill->setPosition(hdLayout() ? KSPoint(barWidth - 2.0f, 2.0f) : KSPoint(barWidth - 1.0f, 1.0f));
            bar->addChild(fill, 1, kBarFillTag);
        }
    }
    bar->setVisible(true);
    if (KSNode* fill = bar->getChildByTag(kBarFillTag))
        fill->setScaleX(1.0f - share);
    KSAction* hide = KSSequence::create(KSDelayTime::create(kBarHideSeconds),
                                        KSCallFunc::create(this, callfunc_selector(Goods::hideHealthBar)));
    hide->setTag(kBarHideTag);
    runAction(hide);
}

void Goods::hideHealthBar()
{
    if (KSNode* bar = getChildByTag(kBarTag))
        bar->setVisible(false);
}

void Goods::showGateFire(int stage)
{
    fireStage = stage;
    // Stage must be 1 to 3; stage 1 uses the GateFire2 frames and stage 2 the GateFire1 frames.
    const char* format = kGateFireFormats[stage - 1];
    char first[64];
    std::snprintf(first, sizeof first, format, 1);
    KSSpriteFrame* frame = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(first);
    // The fire child is made once, at the gate's bottom-left. A new stage swaps in its first frame
    // and restarts a six-frame loop at 0.1 s per frame.
    auto* fire = static_cast<KSSprite*>(getChildByTag(kGateFireTag));
    if (!fire) {
        fire = frame ? KSSprite::createWithSpriteFrame(frame) : KSSprite::create();
        if (!fire)
            return;
        fire->setAnchorPoint(KSPoint(0.0f, 0.0f));
        fire->setPosition(KSPoint(0.0f, 0.0f));
        addChild(fire, 0, kGateFireTag);
    } else if (frame) {
        fire->setDisplayFrame(frame);
    }
    fire->stopAllActions();
    if (KSFiniteTimeAction* frames = frameSequence(format, kNoRow, 6, 0.1f))
        fire->runAction(KSRepeatForever::create(static_cast<KSActionInterval*>(frames)));
}

void Goods::startSmoke()
{
    // Each hit refills 30 ticks of 0.1 s, so the smoke lasts about 3 s after the last hit.
    smokeTicks = 30;
    auto* smoke = static_cast<KSSprite*>(getChildByTag(kSmokeTag));
    if (!smoke) {
        smoke = KSSprite::createWithSpriteFrameName("GateSmoke1.png");
        if (!smoke)
            smoke = KSSprite::create();
        if (!smoke)
            return;
        smoke->setAnchorPoint(KSPoint(0.5f, 0.0f));
        smoke->setPosition(KSPoint(getContentSize().width * 0.5f, 0.0f));
        addChild(smoke, kSmokeZ, kSmokeTag);
        schedule(schedule_selector(Goods::smokeTick), 0.1f);
        return;
    }
    // Hidden smoke with no puff running is shown and rescheduled; visible smoke only gets the
    // refill.
    if (!smoke->isVisible() && !smoke->getActionByTag(kSmokeTag)) {
        smoke->setVisible(true);
        schedule(schedule_selector(Goods::smokeTick), 0.1f);
    }
}

void Goods::smokeTick(float)
{
    KSNode* smoke = getChildByTag(kSmokeTag);
    if (!smoke || smokeTicks <= 0) {
        if (smoke) {
            smoke->setVisible(false);
            smoke->stopActionByTag(kSmokeTag);
        }
        unschedule(schedule_selector(Goods::smokeTick));
        return;
    }
    smokeTicks -= 1;
    // The puff loop starts once and keeps running until the ticks run out: 7 frames at 0.1 s,
    // hidden for 0.7 s, then shown again.
    if (smoke->getActionByTag(kSmokeTag))
        return;
    KSFiniteTimeAction* frames = frameSequence("GateSmoke%d.png", kNoRow, 7, 0.1f);
    KSAction* puff = KSRepeatForever::create(
        KSSequence::create(frames, KSHide::create(), KSDelayTime::create(0.7f), KSShow::create()));
    puff->setTag(kSmokeTag);
    smoke->runAction(puff);
}

void Goods::explode()
{
    DataModel* model = DataModel::getModel();
    // The blast radius is the exploding target's maximum hit points.
    const float radius = static_cast<float>(maxHitPoints);
    retain();
    // Deaths remove obstacles from the list: walk a copy.
    KSArray* standing = KSArray::create();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->obstacles, item)
    standing->addObject(item);
    KS_ARRAY_FOREACH_REVERSE(standing, item)
    {
        auto* other = static_cast<Goods*>(item);
        // One already dying has been paid for.
        if (other == this || other->hitPoints < 1 || other->dead || other->runningEffects == kRemoved)
            continue;
        if (kspDistance(other->getPosition(), getPosition()) > radius)
            continue;
        // Each target in range is set below zero and flagged dead, so later walks and hits treat
        // it as dying; these deaths are credited to tower kind 2.
        other->hitPoints = -1;
        other->pendingHitPoints = -1;
        other->dead = true;
        other->dieFromEffect(2);
    }
    // The exploded target's rectangle becomes a new build site.
    if (model->buildSites)
        model->buildSites->addObject(KSNumber::valueWithKSRect(DataModel::getSpriteRect(this)));
    release();
}
