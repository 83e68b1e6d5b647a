/*
 * Runs the random-tower roll. buildRandomTower closes the build menu and plays a roll animation on
 * one of three reusable chance sprites at the site. When that animation ends, finishRandomTower
 * finds the random site containing the sprite's position, picks a kind from the site's text with
 * rollKind and builds it, or refunds the roll's price. chanceRunningAt lets touch handling see
 * whether a roll is still animating under a point. The sprites carry tags kChanceTag to
 * kChanceTag+2 and are reused in turn through chanceCounter.
 */
#include "battle/GameHUD.h"

#include "KSNumber.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeOut.h"
#include "actions/KSSequence.h"
#include "base/KSArray.h"
#include "battle/BattleArt.h"
#include "battle/RandomTowerType.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "platform/RandomSource.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"

using namespace kestrel;

namespace {
constexpr int kBuildSound = 4;
constexpr int kFirstRollKind = 49;
constexpr int kLastRollKind = 62;
constexpr int kEntryLength = 3;
// Held while the battle is paused.
constexpr int kRollTag = 2;

// The frames that exist of the names given, one step each.
KSFiniteTimeAction* framesOf(std::initializer_list<const char*> names, float delay)
{
    // Missing frames are skipped, but the total time stays delay times the name count; e.g. 5
    // names at 0.1 s with 4 frames found give 0.125 s per frame.
    KSArray* frames = KSArray::createWithCapacity(static_cast<uint32_t>(names.size()));
    for (const char* name : names)
        if (KSSpriteFrame* frame = BattleArt::frame(name))
            frames->addObject(frame);
    if (frames->count() == 0)
        return KSDelayTime::create(delay * static_cast<float>(names.size()));
    return KSAnimate::create(KSAnimation::createWithSpriteFrames(frames, delay * static_cast<float>(names.size()) / static_cast<float>(frames->count())));
}
} // namespace

bool GameHUD::chanceRunningAt(KSPoint point)
{
    for (int i = 0; i < 3; ++i) {
        KSNode* chance = getChildByTag(kChanceTag + i);
        auto* sprite = dynamic_cast<KSSprite*>(chance);
        // A sprite counts only while it is visible, not faded, and its tagged roll action is still
        // running.
        if (sprite && sprite->isVisible() && sprite->getOpacity() > 0 && sprite->getActionByTag(kRollTag) &&
            sprite->boundingBox().containsPoint(point))
            return true;
    }
    return false;
}

void GameHUD::buildRandomTower(KSPoint site)
{
    closeBuildMenu(true);
    const int tag = kChanceTag + chanceCounter;
    auto* chance = dynamic_cast<KSSprite*>(getChildByTag(tag));
    // A reused sprite has faded out at the end of its last roll, so visibility, opacity and frame
    // are reset.
    if (chance) {
        chance->setVisible(true);
        chance->setOpacity(255);
        if (KSSpriteFrame* frame = BattleArt::frame("Chance00.png"))
            chance->setDisplayFrame(frame);
    } else {
        chance = BattleArt::sprite("Chance00.png");
        if (chance->getContentSize().width <= 0)
            chance->setContentSize(DataModel::getModel()->tileSize);
        addChild(chance, kChanceTag, tag);
    }
    // Cycles 0, 1, 2; a fourth roll reuses the first sprite and stops its actions.
    chanceCounter = (chanceCounter + 1) % 3;
    chance->stopAllActions();
    chance->setPosition(site);
    KSAction* roll = chance->runAction(KSSequence::create(
        KSDelayTime::create(0.5f),
        framesOf({"Random11.png", "Random12.png", "Random11.png", "Random12.png", "Random13.png"}, 0.1f),
        framesOf({"air11.png", "air12.png", "air13.png", "air14.png", "air15.png"}, 0.1f),
        KSCallFuncN::create(this, callfuncN_selector(GameHUD::finishRandomTower)), KSFadeOut::create(0.2f)));
    roll->setTag(kRollTag);
}

int GameHUD::rollKind(const KSString* text)
{
    if (!text)
        return 0;
    const std::string entries = text->getCString();
    // Entries are three characters, and only their first two digits count; "05,12" (5 characters)
    // holds one whole entry, so only "05" can be picked.
    const size_t count = entries.size() / kEntryLength;
    if (entries.size() <= 2 || count == 0)
        return 0;
    const size_t k = static_cast<size_t>(RandomSource::uniform(static_cast<int>(count)));
    const char a = entries[k * kEntryLength];
    const char b = entries[k * kEntryLength + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return 0;
    // Two digits plus 48, e.g. "12" gives 60; "00" gives 48, which is outside 49 to 62 and answers
    // 0.
    const int kind = (a - '0') * 10 + (b - '0') + 48;
    return kind >= kFirstRollKind && kind <= kLastRollKind ? kind : 0;
}

void GameHUD::finishRandomTower(KSNode* chance)
{
    DataModel* model = DataModel::getModel();
    const KSPoint at = chance->getPosition();
    const KSString* text = nullptr;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->randomTowerSites, item)
    {
        auto* spot = static_cast<RandomTowerType*>(item);
        // The site is found by the sprite's position; with no site containing it, the text stays
        // null and the roll refunds.
        if (spot->rect.containsPoint(at)) {
            text = &spot->text;
            break;
        }
    }
    const int kind = rollKind(text);
    auto* define = kind ? dynamic_cast<TowerDefine*>(model->getDefine(kind)) : nullptr;
    if (!define) {
        // No tower to give: the roll's price comes back.
        if (auto* random = dynamic_cast<TowerDefine*>(model->getDefine(MapLevel::kRandomTowerKind)))
            model->addMoney(random->getPrice(0));
        setMoneyLabel(model->getMoney());
        return;
    }
    // The kind's sheet is loaded before the tower is built.
    if (model->battleLayer)
        model->battleLayer->loadTowerSheet(define);
    setMoneyLabel(model->getMoney());
    model->buildTower(at, kind, 1, 1);
    model->playEffect(kBuildSound);
}
