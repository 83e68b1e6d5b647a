/*
 * Routes each touch on the battle HUD down a fixed ladder: the open tower menu, the prop bar, the
 * open build menu, then a tower, a tutorial site, a target to designate, the edge strip, a new
 * build menu, the parvel figure and finally a forbidden mark. Whichever step first claims the
 * point ends the walk, so a tap on an overlay never reaches the map below it. The build menu's
 * state lives in buildMenuOpen and buildIcons. openBuildMenu always appends the marker last, at
 * the chosen tile centre, and touchBuildMenu reads that last object to know where to build.
 * designateTarget keeps model->playerTarget and each target's designated flag in step across all
 * built towers.
 */
#include "battle/GameHUD.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "actions/KSFadeOut.h"
#include "actions/KSScaleTo.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/AnimeFamily.h"
#include "battle/BattleArt.h"
#include "battle/Creep.h"
#include "battle/Goods.h"
#include "battle/FlashLightProj.h"
#include "battle/SelSprite.h"
#include "battle/Tower.h"
#include "battle/TutorialLayer.h"
#include "battle/TutorialOverlay.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"
#include "core/KSTouch.h"
#include "platform/RandomSource.h"
#include "save/UsersData.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace kestrel;

namespace {
// The hit radius as a fraction of a node's width: a 60-wide icon is hit within 42.6 units of its
// position.
constexpr double kHitReach = 0.71;
// The playable strip's x bounds in design units; they are converted with BattleArt::design before
// they are compared with touch points.
constexpr float kEdgeLeft = 25.0f;
constexpr float kEdgeRight = 935.0f;
constexpr int kCloseSound = 5;
constexpr int kSelectSound = 6;
constexpr int kDesignateSound = 14;
constexpr int kForbiddenSound = 15;
constexpr int kIconZ = 10;
constexpr int kForbiddenZ = -3;
// Built towers whose define id is above this are skipped by findTowerAt and cannot be picked by a
// tap.
constexpr int kMaxTowerKind = 63;
constexpr int kFlashLightKind = 56;
constexpr int kAuraKind = 49;
constexpr float kIconSeconds = 0.12f;
constexpr int kFirstFigure = 1684;

// Tests a circle around the node's position rather than its box, and ignores its height. Example:
// a node at (100,100) that is 60 wide, touched at (130,140), gives dx -30 and dy -40, a distance
// of 50, which is more than 42.6, so it misses.
bool withinReach(KSNode* node, KSPoint point)
{
    const double dx = static_cast<double>(node->getPositionX()) - point.x;
    const double dy = static_cast<double>(node->getPositionY()) - point.y;
    return std::sqrt(dx * dx + dy * dy) <= kHitReach * node->getContentSize().width;
}

bool boxContains(KSNode* node, KSPoint point) { return node->boundingBox().containsPoint(point); }

// True while the scheduler's pause-all-timers flag is set, whether by the HUD's pause or by a
// popup.
bool isPaused() { return KSDirector::sharedDirector()->getScheduler()->m_bPauseTimers != 0; }
} // namespace

// Snaps a point to the centre of its tile, with x measured from the converted left edge and y from
// zero. Example: tiles of 40 by 40 and a left edge of 25; the point (107,90) gives trunc(2.05)=2
// and trunc(2.25)=2, so the result is (125,100). A zero or negative tile size returns the point
// unchanged.
KSPoint GameHUD::tileCentre(KSPoint p)
{
    const KSSize tile = DataModel::getModel()->tileSize;
    if (tile.width <= 0 || tile.height <= 0)
        return p;
    const float left = BattleArt::design(kEdgeLeft, 0).x;
    return KSPoint(left + tile.width * (std::trunc((p.x - left) / tile.width) + 0.5f),
                   tile.height * (std::trunc(p.y / tile.height) + 0.5f));
}

// Always claims the touch, so later touch events go to this layer.
bool GameHUD::ksTouchBegan(KSTouch* touch, KSEvent*)
{
    handleTouch(convertTouchToNodeSpace(touch));
    return true;
}

void GameHUD::handleTouch(KSPoint point)
{
    DataModel* model = DataModel::getModel();
    TutorialLayer* map = model->battleLayer;
    // The tower menu is only asked when a battle layer exists, because touchTowerMenu dereferences
    // it.
    if (map && touchTowerMenu(point))
        return;
    if (touchPropBar(point))
        return;
    if (touchBuildMenu(point))
        return;
    // The top band swallows taps. Outside tutorial mode, so does a paused or modal battle, and
    // that happens before any tower or tile can react.
    if (topBand.containsPoint(point) || ((isPaused() || model->modalFlag) && model->mapStyle != kTutorialMode))
        return;
    if (Tower* tower = findTowerAt(point)) {
        model->playEffect(kSelectSound);
        if (map)
            map->showTowerMenu(tower);
        if (model->mapStyle == kTutorialMode)
            TutorialOverlay::afterTowerMenuOpened(this);
        return;
    }
    // The tile centre is computed once and is shared by the tutorial, build-menu and forbidden
    // steps.
    const KSPoint centre = tileCentre(point);
    if (model->mapStyle == kTutorialMode && touchTutorialSite(point, centre))
        return;
    // With no towers built, a designated target could not be attacked, so the target search is
    // skipped and the tap goes on to building.
    if (model->builtTowers && model->builtTowers->count() > 0) {
        // Touching nothing goes on down the ladder.
        if (Goods* target = findTargetAt(point)) {
            designateTarget(target);
            return;
        }
    }
    // Taps outside the playable strip show the mark at the raw point, not at a tile centre.
    if (point.x < BattleArt::design(kEdgeLeft, 0).x || point.x > BattleArt::design(kEdgeRight, 0).x) {
        showForbidden(point);
        return;
    }
    if (openBuildMenu(point, centre, model->tileSize))
        return;
    if (touchParvel(point))
        return;
    // openBuildMenu returns false when there is no free site here. The forbidden mark then shows
    // at the tile centre, unless a build menu is still open.
    if (!buildMenuOpen)
        showForbidden(centre);
}

// The battle layer's answer decides the result: 0 means the tap was not on the menu and it falls
// through. 2 means the gold changed, so the label is refreshed. Any other value plays the close
// sound. The gold read before the call lets the tutorial compare amounts.
bool GameHUD::touchTowerMenu(KSPoint point)
{
    DataModel* model = DataModel::getModel();
    const int goldBefore = model->getMoney();
    const int answer = model->battleLayer->handleTowerMenuTouch(point);
    if (answer == 0)
        return false;
    if (answer == 2)
        setMoneyLabel(model->getMoney());
    else
        model->playEffect(kCloseSound);
    if (model->mapStyle == kTutorialMode)
        TutorialOverlay::afterTowerMenu(this, answer, goldBefore);
    return true;
}

// The first visible icon within reach wins. A tap that hits no icon closes the menu and still
// consumes the touch, so that the same tap does not also act on the map.
bool GameHUD::touchBuildMenu(KSPoint point)
{
    if (!buildMenuOpen || !buildIcons || buildIcons->count() == 0)
        return false;
    DataModel* model = DataModel::getModel();
    SelSprite* hit = nullptr;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(buildIcons, item)
    {
        auto* icon = static_cast<SelSprite*>(item);
        if (icon->isVisible() && withinReach(icon, point)) {
            hit = icon;
            break;
        }
    }
    if (!hit) {
        closeBuildMenu(false);
        return true;
    }
    if (hit->kind == SelSprite::kMarker) {
        model->playEffect(kCloseSound);
        closeBuildMenu(false);
        return true;
    }
    // An icon whose value is 0 swallows the tap without building.
    if (hit->value == 0)
        return true;
    // The marker is always the array's last object and sits on the chosen tile centre, which is
    // where the tower goes.
    auto* marker = static_cast<KSNode*>(buildIcons->lastObject());
    if (!buildOnSite(marker->getPosition(), hit->kind)) {
        // The gold fell since the menu opened: as a too-expensive icon.
        hit->refresh(hit->kind, nullptr);
        return true;
    }
    // The random-tower icon leaves the menu open after a build, and every other kind closes it.
    if (hit->kind != MapLevel::kRandomTowerKind)
        closeBuildMenu(true);
    return true;
}

// Builds on an already-chosen centre using the level-0 price. It returns null when the define is
// missing or the gold is short, and also for the random kind, which has its price taken here
// before buildRandomTower runs. The build counter in the user data is incremented before either
// path.
Tower* GameHUD::buildOnSite(KSPoint centre, int kind)
{
    DataModel* model = DataModel::getModel();
    auto* define = dynamic_cast<TowerDefine*>(model->getDefine(kind));
    if (!define || model->getMoney() < define->getPrice(0))
        return nullptr;
    model->usersData->towerBuild.add(1);
    if (kind == MapLevel::kRandomTowerKind) {
        model->addMoney(-define->getPrice(0));
        setMoneyLabel(model->getMoney());
        buildRandomTower(centre);
        return nullptr;
    }
    Tower* tower = model->buildTower(centre, kind, 1, 3);
    model->updateTowerMissions(kind, 0);
    setMoneyLabel(model->getMoney());
    return tower;
}

// Level kinds are stored as KSNumber floats and truncated to int before they are compared. With no
// level record or kind list, every kind is refused.
bool GameHUD::allowsKind(int kind) const
{
    MapLevel* record = DataModel::getModel()->levelRecord;
    if (!record || !record->towerKinds)
        return false;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(record->towerKinds, item)
    if (static_cast<int>(static_cast<KSNumber*>(item)->m_fValue) == kind)
        return true;
    return false;
}

// Builds at a point without the menu. The tile must be a free build site, the kind must be allowed
// on this level and no chance roll may be running there. Both branches call buildOnSite, but the
// random kind always yields null.
Tower* GameHUD::buildTowerAt(KSPoint point, int kind)
{
    const KSPoint centre = tileCentre(point);
    bool found = false;
    freeSiteAt(centre, found);
    if (!found || !allowsKind(kind) || chanceRunningAt(centre))
        return nullptr;
    if (kind == MapLevel::kRandomTowerKind) {
        buildOnSite(centre, kind);
        return nullptr;
    }
    return buildOnSite(centre, kind);
}

// A tile covered by a built tower's sprite rect returns an empty rect with found false. Otherwise
// it returns the first build-site rect containing the centre. found, not the rect, tells a hit
// from a miss.
KSRect GameHUD::freeSiteAt(KSPoint centre, bool& found) const
{
    found = false;
    DataModel* model = DataModel::getModel();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->builtTowers, item)
    if (DataModel::getSpriteRect(static_cast<KSNode*>(item)).containsPoint(centre))
        return KSRect();
    KS_ARRAY_FOREACH(model->buildSites, item)
    {
        const KSRect rect = static_cast<KSNumber*>(item)->m_rect;
        if (rect.containsPoint(centre)) {
            found = true;
            return rect;
        }
    }
    return KSRect();
}

void GameHUD::closeBuildMenu(bool built)
{
    buildMenuOpen = false;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(buildIcons, item)
    {
        auto* icon = static_cast<SelSprite*>(item);
        // Kinds below 3 are hidden at once. Every other icon shrinks to scale 0 over 0.12 s and
        // stays visible, which is why openBuildMenu resets visibility and scale.
        if (icon->kind < 3)
            icon->setVisible(false);
        else
            icon->runAction(KSScaleTo::create(kIconSeconds, 0.0f));
    }
    if (DataModel::getModel()->mapStyle == kTutorialMode)
        TutorialOverlay::afterBuildMenu(this, built);
}

// Has effect only while the menu is open. It re-runs refresh on every icon above the marker kind,
// so that their look follows the current state.
void GameHUD::refreshBuildIcons()
{
    if (!buildMenuOpen)
        return;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(buildIcons, item)
    {
        auto* icon = static_cast<SelSprite*>(item);
        if (icon->kind > SelSprite::kMarker)
            icon->refresh(icon->kind, nullptr);
    }
}

void GameHUD::buildMenuLayout(int count, KSPoint centre, KSSize tile, float designWidth, float bandBottom,
                              KSPoint* positions)
{
    if (count <= 0)
        return;
    const int columns = count > 8 ? (count + 1) / 2 : 4;
    const int rows = (count + columns - 1) / columns;
    const int m = rows > 1 ? columns : count;
    const float u = 1.3f * static_cast<float>(m) - 0.3f;
    const float wi = static_cast<float>(static_cast<int>(tile.width));
    const float r = static_cast<float>(static_cast<int>(1.2f * tile.height));
    KSPoint start(centre.x - wi * (0.5f * u - 0.5f), centre.y + r);
    if (start.x < wi)
        start.x = 0.8f * wi;
    else if (start.x + wi * u > designWidth)
        start.x = designWidth - wi * (u + 0.3f - 0.5f);
    // The rows go above the tile when they fit below the top band. In the 5-icon example,
    // 200+48*2=296 is the limit, so the top row sits at 296 and the next at 248. Otherwise the
    // first row sits one row below the centre and the rows go downwards.
    if (centre.y + r * static_cast<float>((rows + 1) / 2 + 1) <= bandBottom)
        start.y += r * static_cast<float>(rows - 1);
    else
        start.y = centre.y - r;
    for (int i = 0; i < count; ++i)
        positions[i] = KSPoint(start.x + wi * static_cast<float>(i % columns) * 1.3f,
                               start.y - r * static_cast<float>(i / columns));
}

// Returns true whenever the touch is consumed, even if no menu opens because a roll is still
// running. Returns false only when the level has no kinds or the tile is not a free site.
bool GameHUD::openBuildMenu(KSPoint point, KSPoint centre, KSSize tile)
{
    DataModel* model = DataModel::getModel();
    MapLevel* record = model->levelRecord;
    if (!record || !record->towerKinds || record->towerKinds->count() == 0)
        return false;
    // On random-tower levels, a roll is first checked at the raw point as well as at the tile
    // centre.
    if (record->isRandomTower() && chanceRunningAt(point))
        return true;
    bool found = false;
    freeSiteAt(centre, found);
    if (!found)
        return false;
    // A roll still running on this tile keeps it.
    if (chanceRunningAt(centre))
        return true;
    buildMenuOpen = true;
    const int n = static_cast<int>(record->towerKinds->count());
    std::vector<KSPoint> positions(static_cast<size_t>(n));
    buildMenuLayout(n, centre, tile, CPlatfromSizeAdapter::sharedAdapter()->designSize.width, topBand.origin.y,
                    positions.data());
    model->playEffect(kSelectSound);
    // An empty icon array is dropped so that it is rebuilt. A filled one is reused, and its icons
    // are only repositioned.
    if (buildIcons && buildIcons->count() == 0) {
        buildIcons->release();
        buildIcons = nullptr;
    }
    if (!buildIcons) {
        buildIcons = KSArray::createWithCapacity(6);
        buildIcons->retain();
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(record->towerKinds, item)
        {
            SelSprite* icon = SelSprite::createAsBuildIcon(static_cast<int>(static_cast<KSNumber*>(item)->m_fValue));
            if (!icon)
                continue;
            if (model->effectLayer)
                model->effectLayer->addChild(icon, kIconZ);
            buildIcons->addObject(icon);
        }
        // The marker is appended after every tower icon, which keeps the last-object rule that
        // touchBuildMenu and buildOnSite rely on.
        SelSprite* marker = SelSprite::createAsMarker();
        if (model->effectLayer)
            model->effectLayer->addChild(marker, kIconZ);
        buildIcons->addObject(marker);
    }
    int index = 0;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(buildIcons, item)
    {
        auto* icon = static_cast<SelSprite*>(item);
        if (icon->kind == SelSprite::kMarker) {
            icon->setVisible(true);
            icon->setPosition(centre);
            icon->setScale(1.0f);
            continue;
        }
        icon->setVisible(true);
        // The index is clamped to the n computed positions. Icons that failed to be created leave
        // fewer icons than positions.
        icon->setPosition(positions[static_cast<size_t>(std::min(index++, n - 1))]);
        icon->refresh(icon->kind, nullptr);
        icon->stopAllActions();
        icon->setScale(0.1f);
        icon->runAction(KSScaleTo::create(kIconSeconds, 1.0f));
    }
    return true;
}

// Returns the first tower in builtTowers order whose define exists and whose reach circle holds
// the point.
Tower* GameHUD::findTowerAt(KSPoint point) const
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(DataModel::getModel()->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        if (tower->define && tower->define->id <= kMaxTowerKind && withinReach(tower, point))
            return tower;
    }
    return nullptr;
}

// Searches in priority order: obstacles first, then creeps in spawn-serial order, then the boss,
// each by bounding box. Anything with no hit points left is skipped, as are hidden creeps and pool
// indices out of range.
Goods* GameHUD::findTargetAt(KSPoint point) const
{
    DataModel* model = DataModel::getModel();
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        if (obstacle->hitPoints > 0 && boxContains(obstacle, point))
            return obstacle;
    }
    if (model->creepPool) {
        for (int serial = 0; serial < model->spawnSerial; ++serial) {
            const int index = model->getCreepIndex(serial);
            if (index < 0 || static_cast<uint32_t>(index) >= model->creepPool->count())
                continue;
            auto* creep = static_cast<Creep*>(model->creepPool->objectAtIndex(static_cast<uint32_t>(index)));
            if (creep->hitPoints > 0 && creep->isVisible() && boxContains(creep, point))
                return creep;
        }
    }
    if (model->bossCreep && model->bossCreep->hitPoints > 0 && boxContains(model->bossCreep, point))
        return model->bossCreep;
    return nullptr;
}

// True only for the flash-light kind whose first projectile is a FlashLightProj in ray mode. Such
// towers are left out when targets change.
bool GameHUD::rayRuns(Tower* tower)
{
    if (tower->getKind() != kFlashLightKind || !tower->projectiles || tower->projectiles->count() == 0)
        return false;
    auto* beam = dynamic_cast<FlashLightProj*>(tower->projectiles->objectAtIndex(0));
    return beam && beam->rayMode;
}

// Tapping the current target releases it, and tapping any other one moves the designation to it.
// Towers with a running ray are not told. Level-3 aura towers get their aura tick scheduled only
// on a new designation. A release removes the mark and plays no sound.
void GameHUD::designateTarget(Goods* target)
{
    DataModel* model = DataModel::getModel();
    if (!target || !model->builtTowers || model->builtTowers->count() == 0)
        return;
    AnimeFamily* effects = model->effectLayer;
    const bool release = target == model->playerTarget;
    // The old designation keeps its flag while the towers are handed the new
    // one, so that a tower holding it can tell it from a target of its own.
    Goods* previous = release ? nullptr : model->playerTarget;
    if (release) {
        if (effects)
            effects->setTargetMark(target, false);
        target->designated = false;
        model->playerTarget = nullptr;
    } else {
        model->playerTarget = target;
        target->designated = true;
    }
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        if (rayRuns(tower))
            continue;
        tower->onTargetChanged(target);
        if (!release && tower->getKind() == kAuraKind && tower->level == 3)
            tower->schedule(schedule_selector(Tower::auraTick), Tower::kAuraInterval);
    }
    if (previous)
        previous->designated = false;
    if (release)
        return;
    model->playEffect(kDesignateSound);
    if (effects)
        effects->setTargetMark(target, true);
}

// Answers only when parvelHp is at least 10 and the tap lands in the figure's box under the battle
// layer. The clip number comes from the figure offset and a random pick: figure 1685 picks from 3
// clips and the others from 2. For figure 1685 and a pick of 2, the path is parvel13.mp3.
bool GameHUD::touchParvel(KSPoint point)
{
    DataModel* model = DataModel::getModel();
    TutorialLayer* map = model->battleLayer;
    KSNode* parvel = map ? map->getChildByTag(kParvelFigureTag) : nullptr;
    if (model->parvelHp < 10 || !parvel || !boxContains(parvel, point))
        return false;
    playParvelIdle(1);
    const int figure = model->usersData->getCurParvelFigure();
    const int n = static_cast<int>(RandomSource::uniform(figure == 1685 ? 3 : 2));
    char path[96];
    std::snprintf(path, sizeof path, "Music/Items/parvel%d%d.mp3", figure - kFirstFigure, n + 1);
    model->playEffectFile(path);
    return true;
}

// The mark is created once and reused. Each call stops the previous fade and restarts it from full
// opacity, so quick taps do not stack marks.
void GameHUD::showForbidden(KSPoint point)
{
    if (!forbiddenMark) {
        forbiddenMark = SelSprite::createAsForbidden(point);
        addChild(forbiddenMark, kForbiddenZ);
    }
    forbiddenMark->stopAllActions();
    forbiddenMark->setPosition(point);
    forbiddenMark->setVisible(true);
    forbiddenMark->setOpacity(255);
    DataModel::getModel()->playEffect(kForbiddenSound);
    forbiddenMark->runAction(KSFadeOut::create(1.0f));
}
