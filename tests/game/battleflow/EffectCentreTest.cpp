/*
 * Runs for design widths 960 and 1136 at height 640, rebuilding the size adapter for that screen
 * in each run. Each run loads a blank magic sheet, then builds and runs a one-wave battle. The
 * tests check that the countdown panel, the shade and the ice, speed and slow magic pieces all sit
 * at the design area's centre or cover it.
 */
#include "FlowFixture.h"

#include "nodes/KSLayerColor.h"

using namespace kestrel;

namespace {

// The effect layer's centred pieces on each design width: the design area
// already holds the side margins of the wide design, so its centre is half
// its width.
class EffectCentreTest : public FlowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // The adapter is purged first so that `initWithScreenSize` applies this run's width
        // instead of the fixture's.
        CPlatfromSizeAdapter::purge();
        CPlatfromSizeAdapter::initWithScreenSize(GetParam(), 640);
        design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
        // The design width equals the screen width, so its centre is half the parameter: 480 or
        // 568.
        ASSERT_FLOAT_EQ(design.width, static_cast<float>(GetParam()));
        loadSheet("Themes/Items/PropMagic-hd.plist",
                  framesOf({"magic_ice_1.png", "magic_ice_2.png", "magic_ice_3.png", "magic_spark.png",
                            "magic_speed_1.png", "magic_speed_2.png", "magic_speed_3.png", "magic_slow_1.png",
                            "magic_slow_2.png", "countdown_11.png", "countdown_12.png", "countdown_13.png",
                            "countdown_14.png", "countdown_03.png"},
                           40, 40));
        useLevel(1, makeLevel(1, 1, entries({new MonsterList(1, 18, 1, 1.0f)})));
        model->setCurrentLevel(1);
        ASSERT_NE(buildBattle(), nullptr);
        // Running the scene lets the effect layer's pieces enter it and their actions run.
        runBattle();
    }

    void expectCentred(KSNode* node, const char* what) const
    {
        ASSERT_NE(node, nullptr) << what;
        EXPECT_FLOAT_EQ(node->getPositionX(), design.width / 2) << what;
        EXPECT_FLOAT_EQ(node->getPositionY(), design.height / 2) << what;
    }

    KSSize design;
};

TEST_P(EffectCentreTest, CountdownAndShadeCoverTheDesignArea)
{
    AnimeFamily* effects = model->effectLayer;
    // The qualified call runs `AnimeFamily`'s own `startCountdown`, bypassing any override.
    effects->AnimeFamily::startCountdown();
    play(0.3);
    ASSERT_NE(effects->countdownPanel, nullptr);
    EXPECT_FLOAT_EQ(effects->countdownPanel->getPositionX(), design.width / 2);
    KSNode* shade = effects->getChildByTag(AnimeFamily::kShadeTag);
    ASSERT_NE(shade, nullptr);
    // Placed at x 0 with the full design size, the shade spans the whole design area.
    EXPECT_FLOAT_EQ(shade->getPositionX(), 0);
    EXPECT_FLOAT_EQ(shade->getContentSize().width, design.width);
    EXPECT_FLOAT_EQ(shade->getContentSize().height, design.height);
}

TEST_P(EffectCentreTest, IceSpeedAndSlowMagicAndTheirSparksStandAtTheCentre)
{
    AnimeFamily* effects = model->effectLayer;
    effects->playPropMagic("ice");
    expectCentred(effects->iceBurst, "ice burst");
    expectCentred(effects->iceRing, "ice ring");
    expectCentred(effects->iceShardsIn, "ice shards");
    expectCentred(effects->iceSpark, "ice spark");
    effects->playPropMagic("speed");
    // The speed pieces are found by their child tags, 1021 through 1024.
    for (int tag = 1021; tag <= 1024; ++tag)
        expectCentred(effects->getChildByTag(tag), ("speed " + std::to_string(tag)).c_str());
    effects->playPropMagic("slow");
    expectCentred(effects->getChildByTag(1037), "slow spark");
    expectCentred(effects->getChildByTag(1038), "slow flash");
}

// 960 and 1136 are the two design widths checked.
INSTANTIATE_TEST_SUITE_P(DesignWidths, EffectCentreTest, ::testing::Values(960, 1136));

} // namespace
