#include "../GameServicesEnvironment.h"

#include "platform/FileNotificationSystem.h"
#include "platform/LocalNotificationManager.h"
#include "platform/PlatformStateFile.h"

#include <vector>

namespace {

class LocalNotificationManagerTest : public GameServicesTest {
protected:
    LocalNotificationManager* manager() { return LocalNotificationManager::shared(); }
    // Seconds of a local (UTC) time on the start day.
    static int64_t at(int hour, int minute, int second) { return kStart - 12 * 3600 + hour * 3600 + minute * 60 + second; }
    static std::vector<int> tags(const std::vector<LocalNotification>& list)
    {
        std::vector<int> result;
        for (const LocalNotification& entry : list)
            result.push_back(entry.tag);
        return result;
    }
    static std::vector<int> badges(const std::vector<LocalNotification>& list)
    {
        std::vector<int> result;
        for (const LocalNotification& entry : list)
            result.push_back(entry.badge);
        return result;
    }
};

TEST_F(LocalNotificationManagerTest, NightFireTimesMoveToNineKeepingMinutesAndSeconds)
{
    struct Row {
        int64_t due, expected;
    };
    const Row table[] = {
        {at(3, 20, 15), at(9, 20, 15)}, {at(7, 59, 59), at(9, 59, 59)}, {at(0, 0, 0), at(9, 0, 0)},
        {at(8, 0, 0), at(8, 0, 0)},     {at(23, 30, 0), at(23, 30, 0)},
    };
    setNow(at(0, 0, 0) - 3600);
    for (const Row& row : table) {
        ASSERT_TRUE(manager()->schedule("x", 101, static_cast<int>(row.due - now())));
        EXPECT_EQ(manager()->pending().front().fireTime, row.expected) << row.due;
    }
}

TEST_F(LocalNotificationManagerTest, NightRuleFollowsTheLocalZoneAcrossADaylightChange)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 2026-03-29 00:30 UTC is 01:30 CET; clocks go to summer time at 02:00.
    setNow(1774744200);
    manager()->schedule("x", 101, 3600); // 03:30 CEST
    // 09:30 CEST = 07:30 UTC
    EXPECT_EQ(manager()->pending().front().fireTime, 1774769400);
}

TEST_F(LocalNotificationManagerTest, PreparedRemindersCountBadgesAndReplaceTheirTag)
{
    ASSERT_TRUE(manager()->schedule("生命星", 101, 600));
    ASSERT_TRUE(manager()->schedule("100%中奖 %s %n", 102, 7200));
    EXPECT_EQ(badges(manager()->pending()), (std::vector<int>{1, 2}));
    EXPECT_EQ(manager()->pending()[1].text, "100%中奖 %s %n");

    manager()->schedule("again", 101, 1200);
    ASSERT_EQ(manager()->pending().size(), 2u);
    EXPECT_EQ(manager()->pending()[0].text, "again");
    EXPECT_EQ(manager()->pending()[0].fireTime, now() + 1200);
    EXPECT_TRUE(manager()->scheduled().empty());
}

TEST_F(LocalNotificationManagerTest, CancelAndExpiryRenumberTheSystemList)
{
    EXPECT_FALSE(manager()->cancel(101));
    EXPECT_FALSE(manager()->removeExpired());

    manager()->schedule("stars", 101, 600);
    manager()->schedule("wheel", 102, 7200);
    manager()->schedulePending();
    EXPECT_TRUE(manager()->pending().empty());
    EXPECT_EQ(tags(manager()->scheduled()), (std::vector<int>{101, 102}));

    // Pending and handed over: both go.
    manager()->schedule("stars", 101, 900);
    EXPECT_TRUE(manager()->cancel(101));
    EXPECT_TRUE(manager()->pending().empty());
    EXPECT_EQ(tags(manager()->scheduled()), (std::vector<int>{102}));
    EXPECT_EQ(badges(manager()->scheduled()), (std::vector<int>{1}));

    manager()->schedule("stars", 101, 60);
    manager()->schedulePending();
    advance(61);
    EXPECT_TRUE(manager()->removeExpired());
    EXPECT_EQ(tags(manager()->scheduled()), (std::vector<int>{102}));
    EXPECT_EQ(badges(manager()->scheduled()), (std::vector<int>{1}));
    EXPECT_FALSE(manager()->removeExpired());
}

TEST_F(LocalNotificationManagerTest, CancelOfAReminderOnlyPendingLeavesTheSystemListRenumbered)
{
    FileNotificationSystem system;
    for (const int tag : {102, 103}) {
        LocalNotification entry;
        entry.tag = tag;
        entry.text = "handed over";
        entry.setFireTime(now() + 600 * tag);
        entry.badge = tag - 95; // 7 and 8: out of step
        system.schedule(entry);
    }
    manager()->schedule("stars", 101, 900);
    EXPECT_FALSE(manager()->cancel(101));
    EXPECT_TRUE(manager()->pending().empty());
    EXPECT_EQ(tags(manager()->scheduled()), (std::vector<int>{102, 103}));
    EXPECT_EQ(badges(manager()->scheduled()), (std::vector<int>{1, 2}));
    // Nothing pending either after a new process reads the files.
    LocalNotificationManager::purge();
    EXPECT_TRUE(manager()->pending().empty());
}

// A reminder follows the wall clock: flown from Berlin to New York, the one
// due at 11:00 fires at 11:00 New York time, handed over or still pending.
TEST_F(LocalNotificationManagerTest, RemindersKeepTheirLocalTimeAcrossAZoneChange)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const int64_t tenBerlin = 1780300800; // 2026-06-01 08:00 UTC, 10:00 CEST
    setNow(tenBerlin);
    manager()->schedule("stars", 101, 3600); // 11:00
    manager()->schedulePending();
    manager()->schedule("wheel", 102, 7200); // 12:00, still pending
    ASSERT_EQ(manager()->scheduled().at(0).fireTime, tenBerlin + 3600);

    setenv("TZ", "America/New_York", 1);
    tzset();
    const int64_t elevenNewYork = 1780326000; // 15:00 UTC
    EXPECT_EQ(manager()->scheduled().at(0).fireTime, elevenNewYork);
    manager()->schedulePending();
    const std::vector<LocalNotification> list = manager()->scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].fireTime, elevenNewYork + 3600);

    // Not due at the moment the old zone named, due at the new one.
    setNow(tenBerlin + 3601);
    EXPECT_FALSE(manager()->removeExpired());
    setNow(elevenNewYork);
    EXPECT_TRUE(manager()->removeExpired());
    EXPECT_EQ(tags(manager()->scheduled()), std::vector<int>{102});
}

TEST_F(LocalNotificationManagerTest, ASecondBackgroundPhaseLeavesOneReminderPerTag)
{
    manager()->schedule("stars", 101, 600);
    manager()->schedulePending();
    manager()->schedule("stars", 101, 1500);
    manager()->schedulePending();
    const std::vector<LocalNotification> list = manager()->scheduled();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fireTime, now() + 1500);
    EXPECT_EQ(list[0].badge, 1);
}

TEST_F(LocalNotificationManagerTest, PendingAndScheduledRemindersOutliveTheProcess)
{
    manager()->schedule("wheel", 102, 7200);
    manager()->schedulePending();
    manager()->schedule("stars", 101, 60);
    LocalNotificationManager::purge();

    ASSERT_EQ(manager()->pending().size(), 1u);
    EXPECT_EQ(manager()->pending()[0].tag, 101);
    EXPECT_EQ(tags(manager()->scheduled()), (std::vector<int>{102}));
}

TEST_F(LocalNotificationManagerTest, DamagedStateFilesReadAsEmptyLists)
{
    writeFile(PlatformStateFile::pathFor(FileNotificationSystem::kStateFile), "[{\"nfkey\": ");
    writeFile(PlatformStateFile::pathFor(LocalNotificationManager::kPendingFile), "[{\"nfkey\": \"x\"}]");
    EXPECT_TRUE(manager()->pending().empty());
    EXPECT_TRUE(manager()->scheduled().empty());
    EXPECT_TRUE(manager()->schedule("stars", 101, 60));
    manager()->schedulePending();
    EXPECT_EQ(tags(manager()->scheduled()), (std::vector<int>{101}));
}

} // namespace
