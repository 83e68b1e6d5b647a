#include "TowerFixture.h"

#include "defs/ExPower.h"

using namespace kestrel;

namespace {

// Damage a tower of each kind deals per second to one monster standing well inside its range,
// from the definition: shots per second x damage x the shots that meet a near target, plus
// poison for kind 57. Beams (53, 56) burn every 0.1 s and count their critical ticks and rays
// on top, so for them the figure is a floor.
struct Rate {
    double perSecond;
    bool floorOnly;
};

Rate expectedRate(const TowerDefine* define, int level)
{
    const int kind = define->id;
    const double damage = define->getDamage(level);
    const ExPower* effect = define->getEffect(level);
    if (kind == 53)
        return {damage * define->getEffect(1)->multiplier * 10.0, true};
    if (kind == 56)
        return {damage * 10.0, true};
    const double shots = 1000.0 / define->getFireInterval(level);
    const int arrows = (kind == 57 || kind == 60 || kind == 62) ? effect->count : 1;
    double rate = shots * damage * arrows;
    if (kind == 57)
        rate += effect->amount / define->effectTickTime;
    return {rate, false};
}

} // namespace

TEST_F(TowerTest, SustainedFireMatchesTheDefinitionsForEveryKindAndLevel)
{
    constexpr double kSeconds = 12.0;
    const KSPoint site(300.0f, 300.0f);
    for (int kind = 49; kind <= 62; ++kind) {
        for (int level = 1; level <= 3; ++level) {
            Tower* tower = build(kind, site, level);
            ASSERT_NE(tower, nullptr);
            Creep* monster = addMonster(site + KSPoint(70, 0), 10000000);
            for (int i = 0; i < static_cast<int>(kSeconds * 60); ++i)
                frame();
            const double measured = (10000000 - monster->hitPoints) / kSeconds;
            const Rate expected = expectedRate(tower->define, level);
            EXPECT_GE(measured, expected.perSecond * 0.85) << "kind " << kind << " level " << level;
            if (!expected.floorOnly) {
                EXPECT_LE(measured, expected.perSecond * 1.15) << "kind " << kind << " level " << level;
            }
            // Off the field for the next pair: the tower sold, the monster far away and still.
            tower->sell();
            tower->removeFromParentAndCleanup(true);
            monster->stopAllActions();
            monster->setPosition(KSPoint(-5000, -5000));
        }
    }
}
