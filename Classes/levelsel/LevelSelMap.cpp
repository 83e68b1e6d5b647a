/*
 * Builds the scrolling map of level selection. Seven page pictures go on the map layer, and
 * animated decorations, theme cups, stage points and routes go on the map batch, all in page
 * coordinates scaled by the art factor. buildMap needs mapLayer and mapBatch already created.
 * After a win, it draws the older routes at once and schedules tickRouteReveal, which grows the
 * newest route by cropping its texture rect; finishRouteReveal then places the avatar and the
 * pulsing here-marker. The file also builds the clouds over far levels and the theme-award panel
 * with the player's picture and name, and asks the data model for a screenshot.
 */
#include "levelsel/LevelSel.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "levels/MapConfig.h"
#include "levelsel/LevelSelHooks.h"
#include "menu/PlayerProfile.h"
#include "platform/MicroblogAccount.h"
#include "model/MapLevel.h"
#include "save/UsersData.h"

#include "actions/KSCallFunc.h"
#include "actions/KSCallFuncN.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeIn.h"
#include "actions/KSFadeOut.h"
#include "actions/KSFadeTo.h"
#include "actions/KSMoveBy.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSRotateBy.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSShow.h"
#include "actions/KSSpawn.h"
#include "base/KSArray.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayerColor.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSAnimate.h"
#include "sprites/KSAnimation.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteBatchNode.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSFileUtils.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace kestrel;

namespace {

// Only four themes have cups on the map; the award panel has six slots.
constexpr int kThemeCount = 4;
constexpr float kRouteTick = 0.02f;
// Points added to the visible route each tick, before scaling by the art factor.
constexpr int kRouteStepPoints = 6;

struct Trophy {
    int page;
    KSPoint cup;
    KSPoint cover;
};
// For each map theme: its page, and the cup and cover positions measured from that page's left
// edge.
const Trophy kTrophies[kThemeCount] = {
    {1, KSPoint(728, 285), KSPoint(710, 255)},
    {2, KSPoint(937, 389), KSPoint(940, 384)},
    {4, KSPoint(596, 522), KSPoint(620, 515)},
    {7, KSPoint(219, 420), KSPoint(212, 430)},
};

// Only award values 1, 3, 5 and 7 have a cup; any other value gives null, and the map then draws
// no cup for that theme.
const char* trophyFrame(int award)
{
    switch (award) {
    case 1:
        return "themeaward_cup.png";
    case 3:
        return "themeaward_cup_clear.png";
    case 5:
        return "themeaward_cup_mission.png";
    case 7:
        return "themeaward_cup_clearandmission.png";
    default:
        return nullptr;
    }
}

float artFactor()
{
    return CPlatfromSizeAdapter::sharedAdapter()->artFactor();
}

KSSpriteFrame* frameNamed(const char* name)
{
    return KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

// A point of a page, x from the page's left edge.
KSPoint onPage(int page, float x, float y)
{
    // Example: page 3 with x 240 and factor 1 gives (1920 + 240, y), that is (2160, y).
    const float f = artFactor();
    return KSPoint((LevelSel::kPageWidth * (page - 1) + x) * f, y * f);
}

// Frames missing from the cache are skipped, and null is returned when none are found, so callers
// check before running the result.
KSAnimate* framesAnimation(const char* const* names, int count, float delay, bool restore)
{
    KSArray* frames = KSArray::create();
    for (int i = 0; i < count; ++i)
        if (KSSpriteFrame* frame = frameNamed(names[i]))
            frames->addObject(frame);
    if (frames->count() == 0)
        return nullptr;
    KSAnimation* animation = KSAnimation::createWithSpriteFrames(frames, delay);
    animation->setRestoreOriginalFrame(restore);
    return KSAnimate::create(animation);
}

KSAction* bobForever()
{
    // Moves down 10 points and back up over 4 s, so the sprite never drifts.
    return KSRepeatForever::create(KSSequence::create(KSMoveBy::create(2.0f, KSPoint(0, -10 * artFactor())),
                                                      KSMoveBy::create(2.0f, KSPoint(0, 10 * artFactor())),
                                                      nullptr));
}

} // namespace

void LevelSel::buildMap()
{
    // Each page picture is anchored at its bottom-left corner on its page's left edge; a missing
    // picture leaves a gap.
    if (!mapLayer)
        return;
    for (int page = 1; page <= kPageCount; ++page) {
        char name[40];
        // Page 1 uses "stagemap_1-10.png" and page 3 uses "stagemap_21-30.png".
        if (page == 1)
            std::snprintf(name, sizeof(name), "stagemap_%d-%d.png", 1, 10);
        else
            std::snprintf(name, sizeof(name), "stagemap_%d1-%d.png", page - 1, 10 * page);
        if (KSSprite* picture = KSSprite::createWithSpriteFrameName(name)) {
            picture->setAnchorPoint(KSPoint(0, 0));
            picture->setPosition(onPage(page, 0, 0));
            mapLayer->addChild(picture, 1);
        }
    }
    // Everything below is added to the batch, so it stops when the batch is missing.
    if (!mapBatch)
        return;
    addDecorations();
    addTrophies();
    addStagePoints();
    scrollToLastPlayed();

    UsersData* user = DataModel::getModel()->usersData;
    const int opened = user->getOpenedLevel();
    // After a win the last route piece is revealed by the tick, which places the avatar and marker
    // itself when it finishes. Example: with level 12 opened, drawRoutes(1, 11) draws routes 1-2
    // to 10-11 at once, and 11-12 grows.
    if (user->winNewLevel && opened > 1) {
        drawRoutes(1, opened - 1);
        routeFrom = opened - 1;
        routeTo = opened;
        routeStep = 0;
        revealing = true;
        schedule(schedule_selector(LevelSel::tickRouteReveal), kRouteTick);
        return;
    }
    // Draws every piece up to the opened level, and the avatar and marker go up at once.
    drawRoutes(1, opened);
    placeAvatar();
    placeHereMarker();
    if (user->showFigureAnimate)
        showNewFigure();
}

void LevelSel::addDecorations()
{
    // Returns null when the frame is missing, so each animated sprite is guarded.
    auto add = [this](const char* frame, KSPoint at, int z = 0) -> KSSprite* {
        KSSprite* sprite = KSSprite::createWithSpriteFrameName(frame);
        if (sprite) {
            sprite->setPosition(at);
            mapBatch->addChild(sprite, z);
        }
        return sprite;
    };
    // The last frame is listed twice, so the mill holds it for one extra beat, then it waits 3 s;
    // restoring sends it back to the first frame.
    if (KSSprite* mill = add("stageani_1_1.png", onPage(1, 420, 560))) {
        const char* names[] = {"stageani_1_1.png", "stageani_1_2.png", "stageani_1_3.png",
                               "stageani_1_4.png", "stageani_1_5.png", "stageani_1_5.png"};
        if (KSAnimate* turn = framesAnimation(names, 6, 0.2f, true))
            mill->runAction(KSRepeatForever::create(KSSequence::create(turn, KSDelayTime::create(3.0f), nullptr)));
    }
    if (KSSprite* wheel = add("stageani_2_2.png", onPage(3, 240, 560)))
        wheel->runAction(KSRepeatForever::create(KSRotateBy::create(5.0f, 360.0f)));
    // The still part is added after the turning wheel, at the same point and z.
    add("stageani_2_1.png", onPage(3, 240, 560));
    if (KSSprite* drift = add("stageani_3_4.png", onPage(4, 840, 580)))
        drift->runAction(bobForever());
    add("stageani_3_3.png", onPage(4, 840, 580));
    // Walks between x 300 and 700 on page 5, taking 3 s each way.
    if (KSSprite* walker = add("stageani_3_2.png", onPage(5, 300, 40))) {
        walker->runAction(KSRepeatForever::create(KSSequence::create(
            KSMoveTo::create(3.0f, onPage(5, 700, 40)), KSMoveTo::create(3.0f, onPage(5, 300, 40)), nullptr)));
    }
    add("stageani_3_1.png", onPage(5, 240, 40));
    if (KSSprite* drift = add("stageani_3_6.png", onPage(5, 860, 580)))
        drift->runAction(bobForever());
    add("stageani_3_5.png", onPage(5, 860, 580));
    // Starts fully transparent, fades in over 0.3 s, stays 3 s, fades out over 2 s, and repeats.
    if (KSSprite* glow = add("stageani_4.png", onPage(6, 460, 580))) {
        glow->setOpacity(0);
        glow->runAction(KSRepeatForever::create(KSSequence::create(
            KSFadeIn::create(0.3f), KSDelayTime::create(3.0f), KSFadeOut::create(2.0f), nullptr)));
    }
    if (KSSprite* flag = add("stageani_5_1.png", onPage(7, 560, 560))) {
        const char* names[] = {"stageani_5_2.png", "stageani_5_3.png", "stageani_5_1.png"};
        // Not restored: the animation ends on stageani_5_1, the starting frame, so the loop has no
        // jump.
        if (KSAnimate* wave = framesAnimation(names, 3, 0.2f, false))
            flag->runAction(KSRepeatForever::create(wave));
    }
    // The end sign appears only once level 65 has a cup.
    if (DataModel::getModel()->usersData->getLevelCup(kLastMapLevel) > 0)
        add("map_theend.png", onPage(7, 420, 310), 3);
}

void LevelSel::addTrophies()
{
    UsersData* user = DataModel::getModel()->usersData;
    for (int theme = 1; theme <= kThemeCount; ++theme) {
        // Each cover is tagged kCoverTagBase + theme (1801 to 1804). Cups and covers sit at z 100,
        // above stage points (3) and routes (2).
        const char* frame = trophyFrame(user->getThemeAward(theme));
        if (!frame)
            continue;
        const Trophy& place = kTrophies[theme - 1];
        if (KSSprite* cup = KSSprite::createWithSpriteFrameName(frame)) {
            cup->setPosition(onPage(place.page, place.cup.x, place.cup.y));
            mapBatch->addChild(cup, 100);
        }
        char cover[40];
        std::snprintf(cover, sizeof(cover), "themeaward_cover_%d.png", theme);
        if (KSSprite* sprite = KSSprite::createWithSpriteFrameName(cover)) {
            sprite->setPosition(onPage(place.page, place.cover.x, place.cover.y));
            mapBatch->addChild(sprite, 100, kCoverTagBase + theme);
        }
    }
}

void LevelSel::addStagePoints()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    MapConfig* table = model->mapConfig;
    // Without a map config the count is 0 and no stage point is drawn.
    const int count = table ? table->levelCount() : 0;
    int cupped = 0;
    for (int level = 1; level <= count; ++level) {
        const MapLevel* record = table->level(level);
        if (!record)
            continue;
        // Indexed by cup - 1 for cups 1 to 3. The mission set is used when mission 0 of the level
        // is done.
        static const char* const kCups[] = {"stagepoint_wood.png", "stagepoint_silver.png", "stagepoint_gold.png"};
        static const char* const kMissionCups[] = {"stagepoint_mission_wood.png", "stagepoint_mission_silver.png",
                                                   "stagepoint_mission_gold.png"};
        const int cup = user->getLevelCup(level);
        const char* frame = record->stagePointFrameName();
        // A cup outside 1 to 3 keeps the level's own stage-point frame and is not counted.
        if (cup >= 1 && cup <= 3) {
            frame = user->isMissionDone(level, 0) ? kMissionCups[cup - 1] : kCups[cup - 1];
            ++cupped;
        }
        if (KSSprite* stage = KSSprite::createWithSpriteFrameName(frame)) {
            stage->setPosition(KSPoint(record->mapPoint.x * artFactor(), record->mapPoint.y * artFactor()));
            // Tagged kStageTagBase + level (level 12 gives 1012), so a stage can be found by its
            // level.
            mapBatch->addChild(stage, 3, kStageTagBase + level);
        }
    }
    // Raises the opened level to the number of cupped levels when that is higher, and saves.
    // Example: 14 cupped levels with 12 opened sets 14. The unsigned compare means a negative
    // opened level is never raised here.
    if (static_cast<unsigned>(cupped) > static_cast<unsigned>(user->getOpenedLevel())) {
        user->setOpenedLevel(cupped, false);
        user->save();
    }
}

void LevelSel::scrollToLastPlayed()
{
    MapConfig* table = DataModel::getModel()->mapConfig;
    const int last = DataModel::getModel()->usersData->getLastPlayedLevel();
    // Clamped to 1 to 65: a last level of 0 gives 1, and 70 gives 65.
    const int level = last < 1 ? 1 : (last > kLastMapLevel ? kLastMapLevel : last);
    const MapLevel* record = table ? table->level(level) : nullptr;
    if (!record)
        return;
    const float width = CPlatfromSizeAdapter::sharedAdapter()->designSize.width;
    // Centres the level horizontally. The result is capped at 0, so the map's left edge never
    // moves right of the screen's left edge. Example: width 960 and level x 300 give 480 - 300 =
    // 180, which becomes 0.
    mapOffsetX = static_cast<int>(width / 2 - record->mapPoint.x * artFactor());
    if (mapOffsetX > 0)
        mapOffsetX = 0;
    mapLayer->setPosition(KSPoint(static_cast<float>(mapOffsetX), 0));
}

KSPoint LevelSel::routeAnchor(int from) const
{
    const float height = CPlatfromSizeAdapter::sharedAdapter()->designSize.height;
    // Route pictures are page-sized. From a multiple of 10 the picture sits on the page boundary;
    // otherwise it sits at the middle of the page that holds the level. Example: from 12 gives x
    // 1440, the middle of the second page, and from 10 gives x 960.
    const int page = from / 10;
    const float x = from % 10 == 0 ? kPageWidth * page : kPageWidth * page + kPageWidth / 2;
    return KSPoint(x * artFactor(), height / 2);
}

KSSpriteFrame* LevelSel::routeFrame(int from, int to)
{
    char name[40];
    // Example: from 11 to 12 gives "route_11-12.png".
    std::snprintf(name, sizeof(name), "route_%d-%d.png", from, to);
    return frameNamed(name);
}

KSSprite* LevelSel::routePicture(int from, int to)
{
    KSSpriteFrame* frame = routeFrame(from, to);
    return frame ? KSSprite::createWithSpriteFrame(frame) : nullptr;
}

void LevelSel::drawRoutes(int from, int to)
{
    if (!mapBatch)
        return;
    // Draws each piece a to a + 1 for a from `from` up to to - 1, so to <= from draws nothing.
    // Missing pictures are skipped.
    for (int a = from; a < to; ++a) {
        if (KSSprite* route = routePicture(a, a + 1)) {
            route->setPosition(routeAnchor(a));
            mapBatch->addChild(route, 2);
        }
    }
}

void LevelSel::tickRouteReveal(float)
{
    MapConfig* table = DataModel::getModel()->mapConfig;
    const MapLevel* start = table ? table->level(routeFrom) : nullptr;
    const MapLevel* end = table ? table->level(routeTo) : nullptr;
    // Created on the first tick and reused afterwards; finishRouteReveal leaves it on the batch as
    // the finished route.
    if (!routeSprite) {
        routeSprite = routePicture(routeFrom, routeTo);
        if (routeSprite && mapBatch)
            mapBatch->addChild(routeSprite, 2);
    }
    // Any missing piece ends the reveal at once, which still places the avatar and marker.
    if (!routeSprite || !start || !end) {
        finishRouteReveal();
        return;
    }
    KSSpriteFrame* whole = routeFrame(routeFrom, routeTo);
    if (!whole) {
        finishRouteReveal();
        return;
    }
    // Reset each tick because setTextureRect below narrows the displayed rect; the full rect is
    // read back from the frame.
    routeSprite->setDisplayFrame(whole);
    const KSRect full = whole->getRect();
    const KSPoint p1 = start->mapPoint;
    const KSPoint p2 = end->mapPoint;
    // The picture's shape picks the axis. A wide picture grows right (1) when the end stage is
    // further right, else left (0). A tall picture grows up (2) when the start is lower, else down
    // (3).
    if (full.size.width >= full.size.height)
        routeDirection = p2.x > p1.x ? 1 : 0;
    else
        routeDirection = p1.y < p2.y ? 2 : 3;
    const bool horizontal = routeDirection <= 1;
    const float length = horizontal ? full.size.width : full.size.height;
    // The picture is centred on its page, not on the won level: the part
    // between the picture's edge and that level's stage shows at once, so
    // that the route visibly grows from the stage on the first tick.
    const float f = artFactor();
    const KSPoint anchor = routeAnchor(routeFrom);
    float lead = 0;
    switch (routeDirection) {
    // Example for direction 1: anchor x 1440, width 960, start x 1100 and factor 1 give a lead of
    // 1100 - 960 = 140.
    case 1: lead = p1.x * f - (anchor.x - full.size.width / 2); break;
    case 0: lead = (anchor.x + full.size.width / 2) - p1.x * f; break;
    case 2: lead = p1.y * f - (anchor.y - full.size.height / 2); break;
    default: lead = (anchor.y + full.size.height / 2) - p1.y * f; break;
    }
    lead = lead < 0 ? 0 : lead;
    // Example: with a lead of 140, factor 1 and a length of 960, ticks show 146, 152 and so on.
    // The 137th tick reaches 962 and finishes, after about 2.7 s at 0.02 s a tick.
    const int visible = static_cast<int>(lead) + static_cast<int>(f * kRouteStepPoints * (routeStep + 1));
    ++routeStep;
    if (visible >= length) {
        finishRouteReveal();
        return;
    }
    // The sprite is centred on the anchor, so a shift of half the hidden length keeps the kept
    // part where it sits in the full picture. Example for direction 1: visible 146 and hidden 814
    // move the sprite 407 left, so its left edge stays at anchor - 480.
    const float hidden = length - visible;
    KSRect cut = full;
    KSPoint shift(0, 0);
    switch (routeDirection) {
    case 1: // rightwards: the left part
        cut.size.width = visible;
        shift.x = -hidden / 2;
        break;
    case 0: // leftwards: the right part
        cut.origin.x += hidden;
        cut.size.width = visible;
        shift.x = hidden / 2;
        break;
    case 2: // upwards: the bottom part
        cut.origin.y += hidden;
        cut.size.height = visible;
        shift.y = -hidden / 2;
        break;
    default: // downwards: the top part
        cut.size.height = visible;
        shift.y = hidden / 2;
        break;
    }
    // Unrotated, with the untrimmed size equal to the cut so the sprite's size matches the cropped
    // part.
    routeSprite->setTextureRect(cut, false, cut.size);
    routeSprite->setPosition(KSPoint(anchor.x + shift.x, anchor.y + shift.y));
}

void LevelSel::finishRouteReveal()
{
    // Also reached from the tick's early exits, so it restores the full frame and the anchor
    // position of whatever sprite exists.
    routeStep = 0;
    revealing = false;
    unschedule(schedule_selector(LevelSel::tickRouteReveal));
    if (routeSprite) {
        if (KSSpriteFrame* whole = routeFrame(routeFrom, routeTo))
            routeSprite->setDisplayFrame(whole);
        routeSprite->setPosition(routeAnchor(routeFrom));
    }
    UsersData* user = DataModel::getModel()->usersData;
    // Clears the win flag, so rebuilding the map does not reveal this route again.
    user->setWinNewLevel(false, true);
    placeAvatar();
    if (avatar) {
        // Squash pop: from 0.1 height to (1, 1.2) in 0.2 s, then settles at 0.8, the scale
        // placeAvatar sets.
        avatar->setScaleY(0.1f);
        avatar->runAction(KSSequence::create(KSScaleTo::create(0.2f, 1.0f, 1.2f), KSScaleTo::create(0.1f, 0.8f),
                                             nullptr));
    }
    placeHereMarker();
    if (user->showFigureAnimate)
        showNewFigure();
}

void LevelSel::placeAvatar()
{
    DataModel* model = DataModel::getModel();
    UsersData* user = model->usersData;
    // Clears the win flag here too, so any caller of placeAvatar ends a pending reveal.
    user->setWinNewLevel(false, true);
    const MapLevel* record = model->mapConfig ? model->mapConfig->level(user->getOpenedLevel()) : nullptr;
    if (!record || !mapLayer)
        return;
    // Removes the previous avatar, so repeated calls leave one.
    if (avatar)
        avatar->removeFromParentAndCleanup(true);
    avatar = KSSprite::createWithSpriteFrameName("stage_avatar_single.png");
    if (!avatar)
        return;
    const float f = artFactor();
    const KSSize size = avatar->getContentSize();
    avatar->setAnchorPoint(KSPoint(0.5f, 0.0f));
    // Bottom-centre anchor, raised 85 points (scaled) from the stage's centre less half the
    // avatar's height. Its z of 101 puts it above the cloud layer (100).
    avatar->setPosition(KSPoint(record->mapPoint.x * f, record->mapPoint.y * f - size.height / 2 + 85 * f));
    avatar->setScale(0.8f);
    mapLayer->addChild(avatar, 101);

    // The player's microblog picture, else "UserHead.png", goes behind the avatar frame (z -1) at
    // the centre of its content.
    KSSprite* face = playerPicture(PlayerProfile(model->writablePath.getCString(), LevelSelHooks::shared()->userId()));
    if (!face)
        face = KSSprite::createWithSpriteFrameName("UserHead.png");
    if (face) {
        face->setScale(1.2f);
        face->setPosition(KSPoint(size.width / 2, size.height / 2));
        avatar->addChild(face, -1);
    }
}

void LevelSel::placeHereMarker()
{
    DataModel* model = DataModel::getModel();
    const MapLevel* record =
        model->mapConfig ? model->mapConfig->level(model->usersData->getOpenedLevel()) : nullptr;
    if (!record || !mapBatch)
        return;
    const float f = artFactor();
    // Three rings at the opened level's stage. Ring 0 pulses at once and rings 1 and 2 start after
    // 0.3 s and 0.6 s, so the pulses ripple. A missing frame stops at the first ring.
    for (int ring = 0; ring < 3; ++ring) {
        KSSprite* marker = KSSprite::createWithSpriteFrameName("stagemap_local.png");
        if (!marker)
            return;
        marker->setPosition(KSPoint(record->mapPoint.x * f, record->mapPoint.y * f));
        marker->setScale(0.1f);
        mapBatch->addChild(marker, 2);
        if (ring == 0) {
            startMarkerPulse(marker);
            continue;
        }
        marker->setVisible(false);
        marker->runAction(KSSequence::create(KSDelayTime::create(0.3f * ring), KSShow::create(),
                                             KSCallFuncN::create(this, callfuncN_selector(LevelSel::startMarkerPulse)),
                                             nullptr));
    }
}

void LevelSel::startMarkerPulse(KSNode* marker)
{
    // One 1.6 s cycle: grow to 1.4 in 0.6 s, fade out while growing to 2.0 in 0.4 s, wait 0.6 s,
    // then jump back to opaque at 0.1.
    marker->runAction(KSRepeatForever::create(KSSequence::create(
        KSScaleTo::create(0.6f, 1.4f), KSSpawn::create(KSFadeTo::create(0.4f, 0), KSScaleTo::create(0.4f, 2.0f), nullptr),
        KSDelayTime::create(0.6f), KSSpawn::create(KSFadeTo::create(0.0f, 255), KSScaleTo::create(0.0f, 0.1f), nullptr),
        nullptr)));
}

void LevelSel::buildClouds()
{
    const int opened = DataModel::getModel()->usersData->getOpenedLevel();
    // Above level 85 no cloud layer is made. The cloud layer's z of 100 keeps it under the avatar.
    if (opened > 85 || !mapLayer)
        return;
    cloudLayer = KSLayer::create();
    mapLayer->addChild(cloudLayer, 100);
    const float f = artFactor();
    auto cloud = [this, f](int picture, float x) {
        char name[40];
        std::snprintf(name, sizeof(name), "stagemap_cloud_%d.png", picture);
        if (KSSprite* sprite = KSSprite::createWithSpriteFrameName(name)) {
            sprite->setAnchorPoint(KSPoint(0, 0));
            sprite->setPosition(KSPoint(x * f, 0));
            cloudLayer->addChild(sprite);
        }
    };
    // From level 56 to 85 only picture 3 remains, at x 6240.
    if (opened > 55) {
        cloud(3, 1440 + 4800);
        return;
    }
    // Clouds start at index (opened - 1) / 5 and run to index 10, 480 apart from x 1440, cycling
    // pictures 1 to 4. Example: level 12 gives indices 2 to 10, nine clouds from x 2400 to 6240.
    for (int i = (opened - 1) / 5; i <= 10; ++i)
        cloud(i % 4 + 1, 1440 + 480 * i);
}

void LevelSel::showThemeAwards()
{
    DataModel* model = DataModel::getModel();
    // A panel built earlier is only shown again, keeping its first contents.
    model->modalFlag = true;
    if (KSNode* panel = getChildByTag(kThemeAwardTag)) {
        panel->setVisible(true);
        return;
    }
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    const KSSize design = adapter->designSize;
    const float f = adapter->artFactor();
    const float offset = adapter->sideMargin.width;
    // A dark backing over the whole design size; the panel's z and tag are both kThemeAwardTag.
    KSLayerColor* panel = KSLayerColor::create(ksColor4B{0, 0, 0, 178}, design.width, design.height);
    if (!panel)
        return;
    addChild(panel, kThemeAwardTag, kThemeAwardTag);
    // The z doubles as the tag, so parts such as the share button (7) and avatar ring (11) can be
    // found on the panel.
    auto add = [panel](const char* frame, KSPoint at, int z) -> KSSprite* {
        KSSprite* sprite = KSSprite::createWithSpriteFrameName(frame);
        if (sprite) {
            sprite->setPosition(at);
            panel->addChild(sprite, z, z);
        }
        return sprite;
    };
    add("themeaward_bg.png", KSPoint(design.width / 2, design.height / 2), 2);
    LevelSelHooks* hooks = LevelSelHooks::shared();
    // State 0 gets the ring with the player's picture and name; any other state gets the
    // "UserMe.png" picture.
    if (hooks->loginState() == 0) {
        const KSPoint at(offset + 240 * f, 400 * f);
        KSSprite* ring = add("themeaward_avatar.png", at, kAwardAvatarFrame);
        addPlayerOnPanel(panel, at, ring ? ring->getContentSize().width : 0.0f);
    } else {
        add("UserMe.png", KSPoint(offset + 230 * f, 400 * f), 3);
    }
    // Design coordinates for themes 1 to 6: two slots in the top row on the right and four in the
    // bottom row.
    const KSPoint slots[] = {KSPoint(566, 440), KSPoint(732, 440), KSPoint(230, 200),
                             KSPoint(398, 200), KSPoint(566, 200), KSPoint(732, 200)};
    UsersData* user = model->usersData;
    for (int theme = 1; theme <= 6; ++theme) {
        const int award = user->getThemeAward(theme);
        // Award 0 shows a disabled cup; values without a cup frame leave the slot empty.
        const char* frame = award == 0 ? "themeaward_disable.png" : trophyFrame(award);
        if (!frame)
            continue;
        if (KSSprite* cup = KSSprite::createWithSpriteFrameName(frame)) {
            cup->setPosition(KSPoint(offset + slots[theme - 1].x * f, slots[theme - 1].y * f));
            panel->addChild(cup, 5);
        }
    }
    add("popup_close_frame.png", KSPoint(offset + 828 * f, 576 * f), 6);
    KSSprite* normal = KSSprite::createWithSpriteFrameName("popup_close.png");
    KSSprite* pressed = KSSprite::createWithSpriteFrameName("popup_close.png");
    if (normal && pressed) {
        // The close item reports through onToolbarButton with tag kClose. The menu sits at the
        // origin, so item positions are panel coordinates.
        KSMenuItemSprite* close = KSMenuItemSprite::create(normal, pressed, nullptr, this,
                                                           menu_selector(LevelSel::onToolbarButton),
                                                           KSMenuItemSprite::kDefaultSelectedScale);
        close->setTag(kClose);
        close->setPosition(KSPoint(offset + 828 * f, 577 * f));
        KSMenu* menu = KSMenu::create(close, nullptr);
        menu->setPosition(KSPoint(0, 0));
        panel->addChild(menu, 15, 15);
    }
    add("themeaward_share.png", KSPoint(offset + 100 * f, 462 * f), kAwardShare);
}

void LevelSel::addPlayerOnPanel(KSNode* panel, KSPoint at, float frameWidth)
{
    const float f = artFactor();
    const std::string uid = LevelSelHooks::shared()->userId();
    const PlayerProfile profile(DataModel::getModel()->writablePath.getCString(), uid);
    KSSprite* picture = playerPicture(profile);
    // Without a picture, no name or id is shown either.
    if (!picture)
        return;
    picture->setPosition(at);
    picture->setScale(1.2f);
    panel->addChild(picture, kAwardPicture, kAwardPicture);
    // Beside the picture and clear of the ring drawn around it.
    const float besidePicture = at.x + std::max(picture->getContentSize().width, frameWidth / 2 + 10 * f);
    std::string name;
    KSLabelTTF* label = nullptr;
    // The name is read through the microblog account, limited by kAwardNameColumns. It is shown at
    // 28 points, 5 points left of the id's position, and tagged kAwardName.
    if (profile.readName(MicroblogAccount::shared(), kAwardNameColumns, name)) {
        label = KSLabelTTF::create(name.c_str(), "Arial", 28 * f);
        if (label) {
            label->setPosition(KSPoint(besidePicture - 5 * f, at.y));
            panel->addChild(label, kAwardName, kAwardName);
        }
    } else if ((label = KSLabelTTF::create(uid.c_str(), "Arial", 32 * f))) {
        // No profile: the id stands for the name.
        label->setPosition(KSPoint(besidePicture, at.y));
        panel->addChild(label, kAwardUid, kAwardUid);
    }
    if (label) {
        label->setAnchorPoint(KSPoint(0, 0.5f));
        // Dark on the panel's parchment.
        label->setColor(ksColor3B{90, 50, 20});
    }
}

KSSprite* LevelSel::playerPicture(const PlayerProfile& profile)
{
    const std::string path = profile.picturePath();
    // An empty path or a missing file gives null, and callers fall back or skip the picture.
    if (path.empty() || !KSFileUtils::sharedFileUtils()->isFileExist(path))
        return nullptr;
    return KSSprite::create(path.c_str());
}

void LevelSel::takeScreenshot()
{
    // The capture and the use of the listed tags belong to DataModel::saveScreenshotOf.
    DataModel::getModel()->saveScreenshotOf(this, {4, 15, 1000, 1001, 61});
}
