/*
 * Checks the two mission records, the tower kind and the timed kind. It covers constructor
 * argument order, progress that takes the sign of the target, a floor of zero under positive
 * targets and closing that freezes the state. It also covers copies that hold their own list text
 * and the matching of comma-separated name lists. Records are made with new and held in Owned, so
 * each is released when its scope ends rather than by the pool.
 */
#include "PoolFixture.h"

#include "base/KSString.h"
#include "model/TimeActionData.h"
#include "model/TowerActionData.h"

#include <memory>

namespace {

class MissionRecordTest : public PoolFixture {};

// Lets unique_ptr call release instead of delete, giving up the one reference new handed out when
// reset or at scope end.
template <typename T>
struct Releaser {
    void operator()(T* object) const { object->release(); }
};
template <typename T>
using Owned = std::unique_ptr<T, Releaser<T>>;

TEST_F(MissionRecordTest, ConstructorsTakeTheirArgumentsInOrder)
{
    // Level 1 slot 1: big 5, small 5, reward 5, kind 49, type 1, target -5, extra 2.
    Owned<TowerActionData> tower(new TowerActionData(5, 5, 5, 49, 1, -5, 2));
    EXPECT_EQ(tower->bigIcon, 5);
    EXPECT_EQ(tower->smallIcon, 5);
    EXPECT_EQ(tower->getReward(), 5);
    EXPECT_EQ(tower->towerKind, 49);
    EXPECT_EQ(tower->type, 1);
    EXPECT_EQ(tower->getSignedTarget(), -5);
    EXPECT_EQ(tower->extra, 2);

    // Level 7 slot 3: big 3, small 25, reward 10, limit 120, type 5, target -2000, no text.
    Owned<TimeActionData> timed(new TimeActionData(3, 25, 10, 120.0f, 5, -2000, nullptr));
    EXPECT_EQ(timed->bigIcon, 3);
    EXPECT_EQ(timed->smallIcon, 25);
    EXPECT_EQ(timed->getReward(), 10);
    EXPECT_EQ(timed->getTimeLimit(), 120.0f);
    EXPECT_EQ(timed->type, 5);
    EXPECT_EQ(timed->getSignedTarget(), -2000);
    EXPECT_EQ(timed->getListText(), nullptr);
    EXPECT_FALSE(timed->isFinished());
    EXPECT_EQ(timed->getProgress(), 0);
}

// With target -5, getTarget gives 5 and each addProgress(1) moves progress to -1, then -2; after
// adding 3 it sits at -5 and is reached. With target -2000, progress -2024 has passed the target
// without reaching it exactly, so only isReachedOrPassed is true.
TEST_F(MissionRecordTest, ProgressCarriesTheTargetsSign)
{
    Owned<TowerActionData> negative(new TowerActionData(5, 5, 5, 49, 1, -5, 2));
    EXPECT_EQ(negative->getTarget(), 5);
    EXPECT_FALSE(negative->isTargetPositive());
    negative->addProgress(1);
    negative->addProgress(1);
    EXPECT_EQ(negative->getProgress(), -2);
    EXPECT_FALSE(negative->isReached());
    negative->addProgress(3);
    EXPECT_TRUE(negative->isReached());
    EXPECT_TRUE(negative->isReachedOrPassed());

    Owned<TimeActionData> gold(new TimeActionData(3, 25, 10, 120.0f, 5, -2000, nullptr));
    gold->addProgress(1999);
    EXPECT_FALSE(gold->isReachedOrPassed());
    gold->addProgress(25);
    EXPECT_FALSE(gold->isReached());
    EXPECT_TRUE(gold->isReachedOrPassed());
    EXPECT_EQ(gold->getProgress(), -2024);
}

// Target 3 is positive: adding 1, -1, -1 leaves 0 rather than -1, and three more adds then reach
// 3.
TEST_F(MissionRecordTest, APositiveCountNeverFallsBelowZero)
{
    // A hidden tower is sold without having been counted as built.
    Owned<TowerActionData> limit(new TowerActionData(10, 12, 5, 54, 1, 3, 2));
    limit->addProgress(1);
    limit->addProgress(-1);
    limit->addProgress(-1);
    EXPECT_EQ(limit->getProgress(), 0);
    limit->addProgress(1);
    limit->addProgress(1);
    limit->addProgress(1);
    EXPECT_TRUE(limit->isReached());
}

// After the first close, neither the opposite close nor an added 100 changes anything: the outcome
// stays as first given and progress stays at -7.
TEST_F(MissionRecordTest, AClosedMissionKeepsItsStateAndIgnoresEvents)
{
    for (bool succeeded : {true, false}) {
        Owned<TowerActionData> mission(new TowerActionData(5, 23, 5, 49, 2, -50, 2));
        mission->addProgress(7);
        mission->close(succeeded);
        mission->close(!succeeded);
        mission->addProgress(100);
        EXPECT_TRUE(mission->isFinished());
        EXPECT_EQ(mission->isSucceeded(), succeeded);
        EXPECT_EQ(mission->getProgress(), -7);
        EXPECT_FALSE(mission->isReachedOrPassed());
    }
}

// Each text is tried in turn: a list, an empty string and null.
TEST_F(MissionRecordTest, CopiesKeepValuesStateAndTheirOwnText)
{
    const char* texts[] = {",S3Ob1,", "", nullptr};
    for (const char* text : texts) {
        SCOPED_TRACE(text ? text : "(none)");
        Owned<TimeActionData> source(new TimeActionData(4, 2, 5, 6000.0f, 4, 2, text));
        source->addProgress(1);
        Owned<TimeActionData> copy(static_cast<TimeActionData*>(source->copy()));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->retainCount(), 1u);
        EXPECT_EQ(copy->getTimeLimit(), 6000.0f);
        EXPECT_EQ(copy->getProgress(), 1);
        EXPECT_EQ(copy->getReward(), 5);
        if (text == nullptr) {
            EXPECT_EQ(copy->getListText(), nullptr);
        } else {
            ASSERT_NE(copy->getListText(), nullptr);
            // The copy holds a different string object with the same text.
            EXPECT_NE(copy->getListText(), source->getListText());
            EXPECT_STREQ(copy->getListText()->getCString(), text);
        }
        // Destroying the copy first shows that the source's text still reads afterwards.
        copy.reset();
        if (text != nullptr) {
            EXPECT_STREQ(source->getListText()->getCString(), text);
        }
    }

    Owned<TowerActionData> tower(new TowerActionData(1, 10, 10, 66, 2, -200, 2));
    tower->close(true);
    Owned<TowerActionData> towerCopy(static_cast<TowerActionData*>(tower->copy()));
    EXPECT_TRUE(towerCopy->isSucceeded());
    EXPECT_EQ(towerCopy->towerKind, 66);
    EXPECT_EQ(towerCopy->getSignedTarget(), -200);
    EXPECT_TRUE(towerCopy->countsTowerKind(57));
}

// Type 4 checks obstacle names and type 3 checks tower names. A name counts only as a whole item,
// so S3Ob1 and S3Ob10 never match each other. An empty list counts any non-empty name, while a
// null list or an empty name counts nothing.
TEST_F(MissionRecordTest, ListTextsMatchWholeNames)
{
    struct Case {
        const char* text;
        const char* name;
        bool obstacle;
        bool counts;
    } cases[] = {
        {",S3Ob1,S3Ob2,", "S3Ob1", true, true},
        {",S3Ob1,S3Ob2,", "S3Ob2", true, true},
        {",S3Ob1,", "S3Ob10", true, false},
        {",S3Ob10,", "S3Ob1", true, false},
        {",S1Ob1,S1Ob0,S1Ob10,", "S1Ob1", true, true},
        {"", "L2Ob7", true, true},
        {"", "", true, false},
        {nullptr, "S3Ob1", true, false},
        {"tstar,", "tstar", false, true},
        {"tstar,", "tsun", false, false},
        {"", "tmoon", false, true},
        {nullptr, "tstar", false, false},
        {"tstar,", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "(none)") + " / " + c.name);
        Owned<TimeActionData> mission(new TimeActionData(4, 1, 5, 60.0f, c.obstacle ? 4 : 3, 1, c.text));
        bool counts = c.obstacle ? mission->listCountsObstacle(c.name) : mission->listCountsTower(c.name);
        EXPECT_EQ(counts, c.counts);
    }
}

} // namespace
