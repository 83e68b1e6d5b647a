#include "LiveBattleFixture.h"

#include "defs/ObjectDefine.h"
#include "script/PixelProbe.h"

#include <cstdlib>
#include <utility>

using namespace kestrel;

namespace {

// Battles on the generated level maps (skipped without them).
using GeneratedMapsTest = LiveBattleTest;

// Every level's generated map gives a playable board.
TEST_F(GeneratedMapsTest, EveryLevelMapLoadsWithWalkablePaths)
{
    for (int level = 1; level <= model->usersData->maxLevel(); ++level) {
        model->setCurrentLevel(level);
        TutorialLayer* layer = buildBattle();
        ASSERT_NE(layer, nullptr) << "level " << level;
        EXPECT_GE(model->pathPoints1->count(), 3u) << level;
        EXPECT_TRUE(model->pathPoints2->count() == 0 || model->pathPoints2->count() >= 3) << level;
        EXPECT_EQ(model->loopPath, model->levelRecord->isTimed()) << level;
        EXPECT_GT(model->buildSites->count() + model->obstacles->count(), 0u) << level;
        layer->loadPresetTowers();
        scene->cleanup();
        model->clearLevel();
        scene = nullptr;
    }
}

using Tile = std::pair<int, int>; // column, row from the bottom

// The board tile under a point of the battle layer.
Tile tileOf(KSPoint at)
{
    return {static_cast<int>((at.x - 25) / 70), static_cast<int>((at.y - 70) / 70)};
}

bool besideEachOther(const Tile& a, const Tile& b)
{
    return std::abs(a.first - b.first) + std::abs(a.second - b.second) == 1;
}

// The stretches a path's monsters walk, each as its tiles; the last point
// only gives the final direction.
std::vector<std::vector<Tile>> stretchesOf(KSArray* path)
{
    std::vector<std::vector<Tile>> stretches;
    for (uint32_t i = 1; i + 1 < path->count(); ++i) {
        Tile at = tileOf(static_cast<KSNumber*>(path->objectAtIndex(i - 1))->m_point);
        const Tile to = tileOf(static_cast<KSNumber*>(path->objectAtIndex(i))->m_point);
        std::vector<Tile> tiles{at};
        while (at != to) {
            at.first += (to.first > at.first) - (to.first < at.first);
            at.second += (to.second > at.second) - (to.second < at.second);
            tiles.push_back(at);
        }
        stretches.push_back(tiles);
    }
    return stretches;
}

int walkLength(const std::vector<std::vector<Tile>>& stretches)
{
    int tiles = 0;
    for (const auto& stretch : stretches)
        tiles += static_cast<int>(stretch.size()) - 1;
    return tiles;
}

// How many stretches pass beside the tile.
int stretchesBeside(const Tile& tile, const std::vector<std::vector<Tile>>& stretches)
{
    int beside = 0;
    for (const auto& stretch : stretches) {
        bool near = false;
        for (const Tile& step : stretch)
            near = near || besideEachOther(tile, step);
        beside += near;
    }
    return beside;
}

// Level 38's last wave sends fast flyers down path 2: its map makes path 2
// the long way, gives sites between the paths and inside path 2's bends, and
// hides planes in the two big chests beside path 2.
TEST_F(GeneratedMapsTest, LevelThirtyEightsMapFavoursTowersOnItsFlyersPath)
{
    model->setCurrentLevel(38);
    ASSERT_NE(buildBattle(), nullptr);
    const auto path1 = stretchesOf(model->pathPoints1);
    const auto path2 = stretchesOf(model->pathPoints2);
    EXPECT_EQ(walkLength(path1), 19);
    EXPECT_EQ(walkLength(path2), 25);

    int besideBoth = 0, besideTwoOfPath2 = 0;
    KSObject* item = nullptr;
    KS_ARRAY_FOREACH(model->buildSites, item)
    {
        const KSRect rect = static_cast<KSNumber*>(item)->m_rect;
        const Tile site = tileOf(KSPoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2));
        besideBoth += stretchesBeside(site, path1) > 0 && stretchesBeside(site, path2) > 0;
        besideTwoOfPath2 += stretchesBeside(site, path2) >= 2;
    }
    EXPECT_GE(besideBoth, 3) << "sites between the two paths";
    EXPECT_GE(besideTwoOfPath2, 8) << "sites inside path 2's bends";

    // The four big chests: the two beside path 2 hide planes, the two inside
    // path 1's bend leave build sites; all the chests together pay for many
    // towers.
    int planeChests = 0, siteChests = 0, gold = 0;
    KS_ARRAY_FOREACH(model->obstacles, item)
    {
        auto* chest = static_cast<Goods*>(item);
        gold += static_cast<ObjectDefine*>(model->getDefine(chest->getKind()))->gold;
        if (chest->getKind() != 9)
            continue;
        const bool planes = chest->type == 59 - 48;
        EXPECT_TRUE(planes || chest->type == 0) << chest->type;
        (planes ? planeChests : siteChests) += 1;
        const KSRect box = chest->boundingBox();
        bool beside = false;
        for (float dx : {0.25f, 0.75f})
            for (float dy : {0.25f, 0.75f}) {
                const Tile tile =
                    tileOf(KSPoint(box.getMinX() + dx * box.size.width, box.getMinY() + dy * box.size.height));
                beside = beside || stretchesBeside(tile, planes ? path2 : path1) > 0;
            }
        EXPECT_TRUE(beside) << (planes ? "planes off path 2" : "sites off path 1");
    }
    EXPECT_EQ(planeChests, 2);
    EXPECT_EQ(siteChests, 2);
    EXPECT_GE(gold, 10 * model->levelRecord->startGold);
    scene->cleanup();
    model->clearLevel();
    scene = nullptr;
}

// On every level with the Parvel, its hit-point sign and its figure share no
// pixel: each is drawn alone on the running battle and the two drawings are
// compared.
TEST_F(GeneratedMapsTest, TheHitPointSignStandsClearOfTheParvel)
{
    auto drawAlone = [this](KSNode* shown) {
        KSObject* item = nullptr;
        KS_ARRAY_FOREACH(scene->getChildren(), item)
        static_cast<KSNode*>(item)->setVisible(item == model->battleLayer);
        KS_ARRAY_FOREACH(model->battleLayer->getChildren(), item)
        static_cast<KSNode*>(item)->setVisible(item == shown);
        frame();
        return PixelProbe::fromSurface(*surface);
    };
    for (int level = 1; level <= model->usersData->maxLevel(); ++level) {
        model->setCurrentLevel(level);
        if (model->mapConfig->level(level)->isTimed())
            continue;
        model->usersData->checkNewLevelPlayed();
        KSScene* battle = TutorialLayer::scene();
        ASSERT_NE(battle, nullptr) << level;
        if (director->getRunningScene())
            director->replaceScene(battle);
        else
            director->runWithScene(battle);
        scene = battle;
        frame();
        KSNode* sign = model->battleLayer->getChildByTag(GameHUD::kHpSignTag);
        KSNode* figure = model->battleLayer->getChildByTag(GameHUD::kParvelFigureTag);
        ASSERT_NE(sign, nullptr) << level;
        ASSERT_NE(figure, nullptr) << level;
        const PixelProbe signDrawn = drawAlone(sign);
        const PixelProbe figureDrawn = drawAlone(figure);
        int shared = 0;
        auto painted = [](const PixelProbe::Rgb& p) { return p.r + p.g + p.b > 24; };
        for (int y = 0; y < signDrawn.height(); ++y)
            for (int x = 0; x < signDrawn.width(); ++x)
                shared += painted(signDrawn.at(x, y)) && painted(figureDrawn.at(x, y));
        EXPECT_EQ(shared, 0) << "level " << level;
    }
}

} // namespace
