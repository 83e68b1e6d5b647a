/*
 * Tests the autorelease pool stack and KSObject reference counting. Draining a pool sends one
 * release per autorelease, newest first, and an object autoreleased during a drain is kept for the
 * next one. Deleting an object removes it from whichever pooled stack holds it. The manager's pop
 * drains the top pool and removes it, but never removes the last pool, and purgePoolManager
 * destroys the whole manager. Further tests check unique ids, retain and release across threads,
 * and the type-name hash.
 */
#include "ProbeObject.h"

#include "base/KSArray.h"
#include "base/KSAutoreleasePool.h"
#include "base/KSPoolManager.h"
#include "base/TypeInfo.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kestrel;

namespace {

class PoolTest : public ::testing::Test {
protected:
    void TearDown() override { KSPoolManager::purgePoolManager(); }

    // Drains the current pool without removing it, because it is the only pool on the stack in
    // these tests.
    static void drain() { KSPoolManager::sharedPoolManager()->pop(); }
    static KSAutoreleasePool* pool() { return KSPoolManager::sharedPoolManager()->getCurPool(); }

    std::vector<std::string> destroyed;
};

// Destroys itself into a log and, while being destroyed, autoreleases a
// successor that must live until the next drain.
class SpawningProbe : public ProbeObject {
public:
    // The parent logs "parent" into log when deleted. Its destructor then creates a child that
    // logs into the separate child log, so the two destructions can be told apart.
    SpawningProbe(std::vector<std::string>* log, ProbeObject** spawned) : ProbeObject("parent", log), m_spawned(spawned) {}
    // The child comes from create, so it is autoreleased while the pool is still draining the
    // parent.
    ~SpawningProbe() override { *m_spawned = ProbeObject::create("child", logForChild()); }
    std::vector<std::string>* logForChild() { return m_childLog; }
    void setChildLog(std::vector<std::string>* log) { m_childLog = log; }

private:
    ProbeObject** m_spawned;
    std::vector<std::string>* m_childLog = nullptr;
};

} // namespace

TEST_F(PoolTest, DrainReleasesOnlyWhatThePoolOwns)
{
    // retains and extraAutoreleases are added after create, which already autoreleased once.
    // survives and countAfter give the outcome after one drain.
    struct Case {
        int retains;
        int extraAutoreleases;
        bool survives;
        uint32_t countAfter;
    };
    const Case cases[] = {
        {0, 0, false, 0}, // create only
        {1, 0, true, 1},  // create + retain: the keeper's reference stays
        {1, 1, false, 0}, // autoreleased twice, two references given up
        {2, 1, true, 1},
    };
    for (const Case& c : cases) {
        destroyed.clear();
        ProbeObject* probe = ProbeObject::create("p", &destroyed);
        for (int i = 0; i < c.retains; ++i) probe->retain();
        for (int i = 0; i < c.extraAutoreleases; ++i) probe->autorelease();
        EXPECT_EQ(probe->autoreleaseCount(), 1u + c.extraAutoreleases);
        drain();
        EXPECT_EQ(destroyed.empty(), c.survives) << "retains " << c.retains;
        if (c.survives) {
            EXPECT_EQ(probe->retainCount(), c.countAfter);
            EXPECT_EQ(probe->autoreleaseCount(), 0u);
            while (probe->retainCount() > 1) probe->release();
            probe->release();
        }
    }
}

TEST_F(PoolTest, DrainDestroysLastAutoreleasedFirst)
{
    ProbeObject::create("a", &destroyed);
    ProbeObject::create("b", &destroyed);
    ProbeObject::create("c", &destroyed);
    drain();
    // Objects are released in the reverse of the order they were autoreleased.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(pool()->count(), 0u);
}

TEST_F(PoolTest, ObjectAutoreleasedDuringDrainLivesUntilNextDrain)
{
    std::vector<std::string> childLog;
    ProbeObject* child = nullptr;
    auto* parent = new SpawningProbe(&destroyed, &child);
    parent->setChildLog(&childLog);
    parent->autorelease();

    drain();
    EXPECT_EQ(destroyed, std::vector<std::string>{"parent"});
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(childLog.empty());
    // The child was autoreleased into the same current pool during the drain but was not released
    // by it.
    EXPECT_TRUE(pool()->containsObject(child));
    EXPECT_EQ(child->autoreleaseCount(), 1u);

    drain();
    EXPECT_EQ(childLog, std::vector<std::string>{"child"});
}

TEST_F(PoolTest, PopKeepsTheLastPoolAndDropsUpperOnes)
{
    KSPoolManager* manager = KSPoolManager::sharedPoolManager();
    // pop on a manager with no pool does nothing and creates no pool.
    manager->pop(); // no pool yet: nothing happens
    EXPECT_EQ(manager->getCurPool(), nullptr);

    // The first create makes the bottom pool on demand.
    ProbeObject::create("bottom", &destroyed);
    KSAutoreleasePool* bottom = manager->getCurPool();
    manager->push();
    ProbeObject::create("top", &destroyed);
    EXPECT_EQ(manager->poolCount(), 2u);
    EXPECT_NE(manager->getCurPool(), bottom);

    manager->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"top"});
    EXPECT_EQ(manager->poolCount(), 1u);
    EXPECT_EQ(manager->getCurPool(), bottom);

    // Popping the last pool drains it but keeps it, so the count stays at 1.
    manager->pop();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"top", "bottom"}));
    EXPECT_EQ(manager->poolCount(), 1u);
    EXPECT_EQ(manager->getCurPool(), bottom);
}

TEST_F(PoolTest, DeletedObjectLeavesThePool)
{
    ProbeObject* keep = ProbeObject::create("keep", &destroyed);
    ProbeObject* gone = ProbeObject::create("gone", &destroyed);
    gone->autorelease(); // stands twice
    gone->retain();
    // Deleting the object directly removes both of its pool entries, so the drain below does not
    // touch it again.
    delete gone;
    EXPECT_EQ(pool()->count(), 1u);
    EXPECT_TRUE(pool()->containsObject(keep));
    drain();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"gone", "keep"}));
}

TEST_F(PoolTest, ObjectInALowerPoolLeavesItWhenDeleted)
{
    KSPoolManager* manager = KSPoolManager::sharedPoolManager();
    ProbeObject* lower = ProbeObject::create("lower", &destroyed);
    KSAutoreleasePool* bottom = manager->getCurPool();
    manager->push();
    delete lower;
    // Deletion also clears entries in a pool below the current one.
    EXPECT_EQ(bottom->count(), 0u);
}

TEST_F(PoolTest, PurgeReleasesEverythingStillPooled)
{
    std::vector<std::string> childLog;
    ProbeObject* child = nullptr;
    ProbeObject::create("plain", &destroyed);
    auto* parent = new SpawningProbe(&destroyed, &child);
    parent->setChildLog(&childLog);
    parent->autorelease();
    KSPoolManager::sharedPoolManager()->push();
    ProbeObject::create("upper", &destroyed);

    // Purging drains every pool, including the child autoreleased during the purge, and then
    // removes the manager itself.
    KSPoolManager::purgePoolManager();
    EXPECT_FALSE(KSPoolManager::hasSharedPoolManager());
    // plain, parent and upper go to destroyed; the child logs separately.
    EXPECT_EQ(destroyed.size(), 3u);
    EXPECT_EQ(childLog, std::vector<std::string>{"child"});
}

TEST_F(PoolTest, CreateWithNullFirstObjectLeavesNothingInThePool)
{
    KSPoolManager::sharedPoolManager()->push();
    // A null first argument returns null and leaves no autoreleased array behind.
    EXPECT_EQ(KSArray::createWithObjects(nullptr), nullptr);
    EXPECT_EQ(pool()->count(), 0u);
}

TEST_F(PoolTest, ObjectsGetIncreasingUniqueIds)
{
    ProbeObject a("a", nullptr);
    ProbeObject b("b", nullptr);
    EXPECT_GT(a.getUniqueId(), 0u);
    // Ids are positive and increase by one per constructed object. A stack-constructed object
    // starts with one reference.
    EXPECT_EQ(b.getUniqueId(), a.getUniqueId() + 1);
    EXPECT_EQ(a.retainCount(), 1u);
}

TEST(KSObjectThreads, ConcurrentRetainReleaseKeepsTheCount)
{
    std::vector<std::string> destroyed;
    auto* probe = new ProbeObject("shared", &destroyed);
    // Each thread does one million retain and release pairs. A count back at 1 with no destruction
    // shows that no concurrent update was lost.
    auto hammer = [probe] {
        for (int i = 0; i < 1000000; ++i) {
            probe->retain();
            probe->release();
        }
    };
    std::thread first(hammer);
    std::thread second(hammer);
    first.join();
    second.join();
    EXPECT_EQ(probe->retainCount(), 1u);
    EXPECT_TRUE(destroyed.empty());
    probe->release();
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST(TypeInfoHash, HashesTheUpperCasedTypeName)
{
    EXPECT_EQ(ksHashTypeName(""), 0);
    // A one-letter name hashes to the character code of its upper-case letter.
    EXPECT_EQ(ksHashTypeName("a"), 'A');
    EXPECT_EQ(ksHashTypeName("ab"), 1090545169);
    EXPECT_EQ(ksHashTypeName("N7kestrel10KSDirectorE"), 2078630725);
}
