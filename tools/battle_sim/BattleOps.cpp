/*
 * Wraps the battle's own player actions so a scripted player can drive them and record a replay.
 * The queries read the model's arrays of build sites, allowed kinds, built towers, obstacles and
 * monsters, and match a point to a tower or obstacle when it lies less than one unit away on each
 * axis. Each action goes through the battle layer or its HUD, compares gold before and after to
 * total what it spent, and hands a line to note. Each of those lines starts with the battle time,
 * so the log reads in call order.
 */
#include "BattleOps.h"

#include "KSNumber.h"
#include "base/KSArray.h"
#include "base/KSPointMath.h"
#include "battle/Creep.h"
#include "battle/GameHUD.h"
#include "battle/Goods.h"
#include "battle/PropBar.h"
#include "battle/Tower.h"
#include "battle/TutorialLayer.h"
#include "data/DataModel.h"
#include "defs/TowerDefine.h"
#include "model/MapLevel.h"

#include <cmath>
#include <cstdio>

using namespace kestrel;

std::vector<KSRect> BattleOps::freeSites() const
{
    std::vector<KSRect> sites;
    GameHUD* hud = m_model->battleLayer ? m_model->battleLayer->hud : nullptr;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->buildSites, item)
    {
        // Each build-site entry is a KSNumber that carries the site's rectangle.
        const KSRect rect = static_cast<KSNumber*>(item)->m_rect;
        bool found = false;
        // The HUD reports through found whether the tile at the site's centre is still free; with
        // no HUD nothing is found and the list stays empty.
        if (hud)
            hud->freeSiteAt(GameHUD::tileCentre(centre(rect)), found);
        if (found)
            sites.push_back(rect);
    }
    return sites;
}

std::vector<int> BattleOps::allowedKinds() const
{
    std::vector<int> kinds;
    if (!m_model->levelRecord)
        return kinds;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->levelRecord->towerKinds, item)
    kinds.push_back(static_cast<int>(static_cast<KSNumber*>(item)->m_fValue));
    return kinds;
}

int BattleOps::gold() const { return m_model->getMoney(); }

int BattleOps::buildPrice(int kind) const
{
    auto* define = dynamic_cast<TowerDefine*>(m_model->getDefine(kind));
    // The level-0 price entry is the build price; -1 when the kind has no tower definition.
    return define ? define->getPrice(0) : -1;
}

KSPoint BattleOps::centre(const KSRect& site)
{
    // For example, origin (100,200) and size 80 by 60 give (140,230).
    return KSPoint(site.origin.x + site.size.width * 0.5f, site.origin.y + site.size.height * 0.5f);
}

Tower* BattleOps::towerAt(KSPoint at) const
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->builtTowers, item)
    {
        auto* tower = static_cast<Tower*>(item);
        const KSPoint p = tower->getPosition();
        // The tolerance lets a point read back from the log, rounded to whole units, find the
        // tower: 140.4 logged as 140 is 0.4 away.
        if (std::fabs(p.x - at.x) < 1.0f && std::fabs(p.y - at.y) < 1.0f)
            return tower;
    }
    return nullptr;
}

bool BattleOps::build(int kind, KSPoint at, double seconds)
{
    GameHUD* hud = m_model->battleLayer ? m_model->battleLayer->hud : nullptr;
    if (!hud)
        return false;
    const int before = gold();
    // The logged coordinates are the snapped tile centre, not the point passed in.
    const KSPoint middle = GameHUD::tileCentre(at);
    // The random kind answers null and rolls its tower on the site.
    Tower* tower = hud->buildTowerAt(middle, kind);
    // A null tower still counts as built when gold went down, as with the random kind.
    if (!tower && gold() == before)
        return false;
    // Spending is the drop in gold across the call.
    m_goldSpent += before - gold();
    ++m_towersBuilt;
    char text[64];
    std::snprintf(text, sizeof text, "build %d at %.0f,%.0f", kind, middle.x, middle.y);
    note(seconds, text);
    return true;
}

bool BattleOps::upgrade(Tower* tower, double seconds)
{
    TutorialLayer* layer = m_model->battleLayer;
    // Gold is read before the call because upgradeTower spends it.
    const int before = gold();
    if (!layer || !tower || !layer->upgradeTower(tower))
        return false;
    m_goldSpent += before - gold();
    const KSPoint at = tower->getPosition();
    char text[64];
    std::snprintf(text, sizeof text, "upgrade %.0f,%.0f", at.x, at.y);
    note(seconds, text);
    return true;
}

bool BattleOps::sell(Tower* tower, double seconds)
{
    TutorialLayer* layer = m_model->battleLayer;
    if (!layer || !tower)
        return false;
    // The position is read before the sale so the log line does not depend on the tower after
    // sellTower has handled it.
    const KSPoint at = tower->getPosition();
    // A negative answer means the sale was refused; a sale's refund is not taken off the gold
    // spent.
    if (layer->sellTower(tower) < 0)
        return false;
    char text[64];
    std::snprintf(text, sizeof text, "sell %.0f,%.0f", at.x, at.y);
    note(seconds, text);
    return true;
}

void BattleOps::designate(Goods* target, double seconds)
{
    GameHUD* hud = m_model->battleLayer ? m_model->battleLayer->hud : nullptr;
    Goods* old = m_model->playerTarget;
    // Nothing happens without a HUD, when the choice is unchanged, or with no towers; releasing
    // when nothing is designated therefore logs nothing.
    if (!hud || old == target || !m_model->builtTowers || m_model->builtTowers->count() == 0)
        return;
    // Designating the designated object again releases it.
    hud->designateTarget(target ? target : old);
    if (!target) {
        note(seconds, "release");
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "target %.0f,%.0f", target->getPosition().x, target->getPosition().y);
    note(seconds, text);
}

Goods* BattleOps::targetAt(KSPoint at) const
{
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(m_model->obstacles, item)
    {
        auto* obstacle = static_cast<Goods*>(item);
        const KSPoint p = obstacle->getPosition();
        // Dead obstacles and ones with no hit points left are skipped.
        if (!obstacle->dead && obstacle->hitPoints > 0 && std::fabs(p.x - at.x) < 1.0f && std::fabs(p.y - at.y) < 1.0f)
            return obstacle;
    }
    // The log keeps whole units: a monster is within 0.71 of its line.
    Goods* nearest = nullptr;
    // Only monsters closer than one unit qualify; a monster at (10.4,20.3) logged as 10,20 is 0.5
    // away.
    float best = 1.0f;
    auto consider = [&](Goods* creep) {
        if (!creep || creep->dead || creep->hitPoints <= 0 || !creep->isVisible())
            return;
        const float d = kspDistance(creep->getPosition(), at);
        if (d < best) {
            best = d;
            nearest = creep;
        }
    };
    KS_ARRAY_FOREACH(m_model->creepPool, item)
    consider(static_cast<Goods*>(item));
    // The boss is weighed last; strict comparison keeps the earlier monster on a tie.
    consider(m_model->bossCreep);
    return nearest;
}

bool BattleOps::prop(int slot, double seconds)
{
    GameHUD* hud = m_model->battleLayer ? m_model->battleLayer->hud : nullptr;
    PropBar* bar = hud ? PropBar::forHud(hud) : nullptr;
    // False when there is no HUD or bar, or when the bar refuses the slot.
    if (!bar || !bar->useSlot(slot))
        return false;
    note(seconds, "prop " + std::to_string(slot));
    return true;
}

void BattleOps::note(double seconds, const std::string& action)
{
    char time[32];
    // For example, 12.5 seconds and "sell 140,230" give "12.50 sell 140,230".
    std::snprintf(time, sizeof time, "%.2f ", seconds);
    m_log.push_back(time + action);
}
