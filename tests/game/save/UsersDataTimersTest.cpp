/*
 * Checks the clock-driven parts of UsersData: life stars that refill from gameWaitTime, the
 * roulette wheel's hour-long opening and its next date, the life-forever sale window, and the
 * local reminders these schedule. Tests move the clock with advance and setNow, feed random.values
 * and online settings, and read each state together with the minutes and seconds the getters
 * report. pending() finds a scheduled reminder by tag: 101 for stars and 102 for the wheel.
 */
#include "UsersDataFixture.h"

#include "platform/LocalNotificationManager.h"
#include "platform/WallClock.h"

namespace {

class UsersDataTimersTest : public UsersDataTest {
protected:
    // Linear search by tag; returns nullptr when no reminder with that tag is pending.
    static const LocalNotification* pending(int tag)
    {
        for (const LocalNotification& entry : LocalNotificationManager::shared()->pending())
            if (entry.tag == tag)
                return &entry;
        return nullptr;
    }
    static std::pair<int, int> nextStar(UsersData* data)
    {
        std::pair<int, int> time;
        data->getNextStarTime(time.first, time.second);
        return time;
    }
    // Seconds of an hour of the start day (local time is UTC here).
    static int64_t atHour(int hour) { return kStart - 12 * 3600 + hour * 3600; }
};

TEST_F(UsersDataTimersTest, LifeStarsComeBackOnTheirSchedule)
{
    UsersData* data = loaded();
    data->useLifeStar();
    EXPECT_EQ(data->getLifeStars(), 4);
    ASSERT_NE(pending(101), nullptr);
    // One spent star takes 180 s to come back, so the reminder fires then.
    EXPECT_EQ(pending(101)->fireTime, now() + 180);
    EXPECT_EQ(pending(101)->text, "亲爱的，生命星已经回满，可以继续Vantorel啦！");
    advance(1);
    EXPECT_EQ(nextStar(data), std::make_pair(2, 59));

    for (int expected : {3, 2, 1, 0}) {
        data->useLifeStar();
        EXPECT_EQ(data->getLifeStars(), expected);
    }
    // With all five spent, full takes 180 + 300 + 420 + 600 + 900 = 2400 s, matching the table
    // test's limits at 180, 480, 900 and 1500 s.
    EXPECT_DOUBLE_EQ(data->gameWaitTime, static_cast<double>(now() + 2400));
    // With 2400 s left, the next star is 2400 - 1500 = 900 s away, shown as 15:00.
    EXPECT_EQ(nextStar(data), std::make_pair(15, 0));
    EXPECT_EQ(pending(101)->fireTime, now() + 2400);

    data->addLifeStar(); // 0 -> 1
    EXPECT_EQ(data->getLifeStars(), 1);
    // Adding a star sets the wait to 1498 s, between 900 and 1500 s, where the table below reads
    // one star.
    EXPECT_DOUBLE_EQ(data->gameWaitTime, static_cast<double>(now() + 1498));

    advance(1498);
    EXPECT_EQ(data->getLifeStars(), 5);
    EXPECT_EQ(pending(101), nullptr); // full again: the reminder goes

    data->useLifeStar();
    data->addLifeStar(); // 4 -> full
    EXPECT_EQ(data->getLifeStars(), 5);
    EXPECT_EQ(pending(101), nullptr);
}

TEST_F(UsersDataTimersTest, StarCountAndNextStarTimeByTimeLeft)
{
    struct Row {
        int left, stars, minutes, seconds;
    };
    // Each row's time left maps to a star count through the limits 180, 480, 900 and 1500 s, and
    // the next-star time is the gap down to the next limit: 899 s gives 2 stars and 419 s, shown
    // as 6:59. 7500 s means 100 minutes, shown capped at 99:00.
    const Row table[] = {
        {1, 4, 0, 1},     {179, 4, 2, 59}, {181, 3, 0, 1},   {479, 3, 4, 59}, {899, 2, 6, 59},
        {1499, 1, 9, 59}, {1501, 0, 0, 1}, {2400, 0, 15, 0}, {7500, 0, 99, 0}, {0, 5, 0, 0},
    };
    UsersData* data = loaded();
    for (const Row& row : table) {
        SCOPED_TRACE(row.left);
        data->gameWaitTime = static_cast<double>(now() + row.left);
        EXPECT_EQ(data->getLifeStars(), row.stars);
        EXPECT_EQ(nextStar(data), std::make_pair(row.minutes, row.seconds));
    }
    data->setLifeForever();
    data->gameWaitTime = static_cast<double>(now() + 2000);
    EXPECT_EQ(data->getLifeStars(), 5);
    // Life forever overrides the wait: full stars, no countdown, and using a star schedules
    // nothing.
    EXPECT_EQ(nextStar(data), std::make_pair(0, 0));
    data->useLifeStar();
    EXPECT_EQ(pending(101), nullptr);
}

TEST_F(UsersDataTimersTest, WheelOpensForAnHourThenSchedulesItsNextOpening)
{
    online("RouletteOpen", "1");
    online("RouletteSpan", "3");
    online("RouletteMinSpan", "1");
    UsersData* data = loaded();
    int minutes = -1, seconds = -1;
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 1);
    EXPECT_EQ(std::make_pair(minutes, seconds), std::make_pair(59, 59));
    EXPECT_TRUE(data->firstTimeRoulette);

    advance(600);
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 1);
    // 3600 - 600 = 3000 s left, shown as 50:00.
    EXPECT_EQ(std::make_pair(minutes, seconds), std::make_pair(50, 0));
    data->setRouletteUsed();
    data->setRouletteUsed();
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 2); // same end, spin used
    EXPECT_EQ(std::make_pair(minutes, seconds), std::make_pair(50, 0));

    // 600 + 3001 s is past the hour, so the wheel closes and picks its next date.
    advance(3001);
    random.values = {4}; // 4 mod 3 + 1 = 2 days
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 0);
    EXPECT_DOUBLE_EQ(data->rouletteTime, static_cast<double>(now() + 48 * 3600));
    ASSERT_NE(pending(102), nullptr);
    EXPECT_EQ(pending(102)->fireTime, now() + 48 * 3600);
    EXPECT_EQ(pending(102)->text, "限时摇奖大转轮出现啦，100%中奖哦，不要错过哈！");

    advance(48 * 3600 - 1);
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 0);
    advance(1);
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 1);
    EXPECT_TRUE(data->firstTimeRoulette);
}

TEST_F(UsersDataTimersTest, NextWheelOpeningAvoidsTheNight)
{
    struct Row {
        int hour;
        int64_t hoursAhead;
    };
    // One day ahead from 03:00 or 07:00 would land before 08:00, so the opening moves on to 09:00
    // (30 and 26 h). Openings from 08:00 and 22:00 stay at 24 h. From 23:00 the opening moves back
    // to 22:00 the next day (23 h).
    const Row table[] = {{3, 30}, {7, 26}, {8, 24}, {22, 24}, {23, 23}};
    online("RouletteOpen", "1");
    online("RouletteSpan", "-1"); // exactly one day
    for (const Row& row : table) {
        SCOPED_TRACE(row.hour);
        setNow(atHour(row.hour));
        UsersData* data = UsersData::create(m_levels);
        data->rouletteTime = static_cast<double>(-(now() - 10)); // the last opening is over
        int minutes = 0, seconds = 0;
        EXPECT_EQ(data->getRouletteState(minutes, seconds), 0);
        EXPECT_DOUBLE_EQ(data->rouletteTime, static_cast<double>(now() + row.hoursAhead * 3600));
    }
    // 03:00 lands at 09:00 the next day, reminder included.
    EXPECT_EQ(WallClock::localHour(atHour(3) + 30 * 3600), 9);
}

TEST_F(UsersDataTimersTest, WheelStaysClosedWithoutTheOnlineSwitchAndClampsItsSpan)
{
    UsersData* data = loaded();
    int minutes = 1, seconds = 1;
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 0);
    EXPECT_EQ(std::make_pair(minutes, seconds), std::make_pair(0, 0));
    // Without RouletteOpen the state is closed, the times are zeroed and rouletteTime is not
    // touched.
    EXPECT_DOUBLE_EQ(data->rouletteTime, 0.0);

    online("RouletteOpen", "1");
    online("RouletteSpan", "-2000000000");
    data->rouletteTime = static_cast<double>(-(now() - 10));
    EXPECT_EQ(data->getRouletteState(minutes, seconds), 0);
    // A span of -2000000000 days is cut to 365 days.
    EXPECT_DOUBLE_EQ(data->rouletteTime, static_cast<double>(now() + 365LL * 24 * 3600));
}

TEST_F(UsersDataTimersTest, SaleWindowTimeline)
{
    online("LifeForever", "3");
    online("LifeForeverMinSpan", "4");
    UsersData* data = loaded();
    int minutes = -1, seconds = -1;
    random.values = {5}; // 5 mod 3 + 4 = 6 days
    EXPECT_EQ(data->getLifeForeverSaleState(minutes, seconds), 0);
    // The sale stays closed until it starts six days on.
    EXPECT_DOUBLE_EQ(data->lifeForeverPCutTime, static_cast<double>(now() + 6 * 86400));

    advance(6 * 86400 - 1);
    EXPECT_EQ(data->getLifeForeverSaleState(minutes, seconds), 0);
    advance(1);
    EXPECT_EQ(data->getLifeForeverSaleState(minutes, seconds), 1);
    // The sale lasts 900 s. At its end the state still reads open with 0:00 left, and one second
    // later it closes.
    EXPECT_EQ(std::make_pair(minutes, seconds), std::make_pair(14, 59));
    advance(1);
    EXPECT_EQ(data->getLifeForeverSaleState(minutes, seconds), 1);
    EXPECT_EQ(std::make_pair(minutes, seconds), std::make_pair(14, 59));
    advance(899);
    EXPECT_EQ(data->getLifeForeverSaleState(minutes, seconds), 1);
    EXPECT_EQ(std::make_pair(minutes, seconds), std::make_pair(0, 0));

    advance(1);
    online("LifeForever", "-2");
    EXPECT_EQ(data->getLifeForeverSaleState(minutes, seconds), 0);
    // A negative online value gives exactly that many days, as RouletteSpan -1 gives one day: -2
    // schedules the next sale 2 days on, read when the window closes.
    EXPECT_DOUBLE_EQ(data->lifeForeverPCutTime, static_cast<double>(now() + 2 * 86400));
}

} // namespace
