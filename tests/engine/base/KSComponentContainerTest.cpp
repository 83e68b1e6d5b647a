/*
 * Checks how a component container bound to a mocked owner admits components by unique name,
 * removes them, walks them on visit and tears them down. JournalComponent appends each life-cycle
 * call (enter, exit, update, delete) to a vector the fixture owns, so each test compares that
 * vector with the exact expected sequence. The StrictMock owner fails on any scheduleUpdate or
 * unscheduleUpdate call a test has not announced with EXPECT_CALL. Components come autoreleased,
 * and draining the pool before asserting leaves the container's reference as the only one, so a
 * removal shows up at once as a delete entry.
 */
#include "base/KSComponent.h"
#include "base/KSComponentContainer.h"
#include "base/KSComponentOwner.h"
#include "base/KSNotificationCenter.h"
#include "base/KSPoolManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrel;

namespace {

// Only the two scheduling hooks are mocked; wrapped in StrictMock, an unannounced call to either
// fails the test.
class MockOwner : public KSComponentOwner {
public:
    MOCK_METHOD(void, scheduleUpdate, (), (override));
    MOCK_METHOD(void, unscheduleUpdate, (), (override));
};

// Records its life-cycle calls in a shared journal.
class JournalComponent : public KSComponent {
public:
    JournalComponent(const std::string& name, std::vector<std::string>* journal) : m_journal(journal)
    {
        setName(name);
    }
    // Returns the component autoreleased, so the current pool holds one reference until it is
    // drained.
    static JournalComponent* create(const std::string& name, std::vector<std::string>* journal)
    {
        auto* component = new JournalComponent(name, journal);
        component->autorelease();
        return component;
    }
    ~JournalComponent() override { m_journal->push_back("delete " + getName()); }
    void onEnter() override { m_journal->push_back("enter " + getName()); }
    // Appends " owned" while an owner is still set, which lets tests see that onExit runs before
    // the container clears the owner.
    void onExit() override { m_journal->push_back("exit " + getName() + (getOwner() ? " owned" : "")); }
    // dt is logged in tenths and truncated, so visit(0.5f) logs "update z 5".
    void update(float dt) override { m_journal->push_back("update " + getName() + " " + std::to_string(int(dt * 10))); }

private:
    std::vector<std::string>* m_journal;
};

class ComponentContainerTest : public ::testing::Test {
protected:
    void TearDown() override { KSPoolManager::purgePoolManager(); }
    // Popping the pool gives up its references, so components that nothing else holds are deleted
    // here.
    static void drain() { KSPoolManager::sharedPoolManager()->pop(); }

    testing::StrictMock<MockOwner> owner;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(ComponentContainerTest, AddRefusesATakenName)
{
    KSComponentContainer container(&owner);
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(container.get("move"), nullptr);

    // Scheduling is expected exactly once: the first successful add triggers it, and the refused
    // duplicate and null adds do not.
    EXPECT_CALL(owner, scheduleUpdate()).Times(1);
    auto* first = JournalComponent::create("move", &journal);
    auto* second = JournalComponent::create("move", &journal);
    EXPECT_TRUE(container.add(first));
    // Has the same name as first, so it is refused and never gets an owner or an onEnter entry.
    EXPECT_FALSE(container.add(second));
    EXPECT_FALSE(container.add(nullptr));
    EXPECT_EQ(container.get("move"), first);
    EXPECT_EQ(container.get(nullptr), nullptr);
    EXPECT_EQ(first->getOwner(), &owner);
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"enter move"});
    EXPECT_FALSE(container.isEmpty());
}

TEST_F(ComponentContainerTest, RemoveFindsNamesOfAnyLengthAndReleasesOnce)
{
    // Three adds into an empty container still schedule only once.
    EXPECT_CALL(owner, scheduleUpdate()).Times(1);
    KSComponentContainer container(&owner);
    // The names have lengths 1, 4 and 10; "abc" below is a prefix of two of them and must match
    // neither.
    for (const char* name : {"a", "abcd", "abcdefghij"}) {
        container.add(JournalComponent::create(name, &journal));
    }
    drain(); // the container holds the only references now
    journal.clear();

    EXPECT_FALSE(container.remove("abc"));
    EXPECT_FALSE(container.remove(nullptr));
    // The removal order differs from the insertion order, and each removal logs exit and then
    // delete at once because the container held the last reference.
    for (const char* name : {"abcd", "a", "abcdefghij"}) {
        EXPECT_TRUE(container.remove(name)) << name;
        EXPECT_EQ(container.get(name), nullptr);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"exit abcd owned", "delete abcd", "exit a owned", "delete a",
                                                 "exit abcdefghij owned", "delete abcdefghij"}));
    EXPECT_TRUE(container.isEmpty());

    journal.clear();
    container.visit(0.5f); // nothing left to update
    EXPECT_TRUE(journal.empty());
}

TEST_F(ComponentContainerTest, RemoveAllExitsEachOnceAndUnschedules)
{
    // The strict owner has no expectations yet, so removeAll on a container that never held a
    // component must call neither hook.
    KSComponentContainer unused(&owner);
    unused.removeAll(); // never had a component: no call at all

    KSComponentContainer container(&owner);
    EXPECT_CALL(owner, scheduleUpdate()).Times(1);
    auto* kept = JournalComponent::create("kept", &journal);
    // The extra reference keeps kept alive after removal, so its journal shows exit without
    // delete.
    kept->retain();
    container.add(kept);
    container.add(JournalComponent::create("loose", &journal));
    drain();
    journal.clear();

    // Emptying a container that held components calls unscheduleUpdate exactly once.
    EXPECT_CALL(owner, unscheduleUpdate()).Times(1);
    container.removeAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit kept owned", "exit loose owned", "delete loose"}));
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(kept->getOwner(), nullptr);
    // Only the test's own retain is left, so the container released its reference exactly once.
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
}

TEST_F(ComponentContainerTest, VisitUpdatesInInsertionOrder)
{
    // No unscheduleUpdate is expected, so destroying the container at the end of the block must
    // not call it.
    EXPECT_CALL(owner, scheduleUpdate()).Times(1);
    {
        KSComponentContainer container(&owner);
        container.add(JournalComponent::create("z", &journal));
        container.add(JournalComponent::create("b", &journal));
        drain();
        journal.clear();
        container.visit(0.5f);
        // Updates follow insertion order, not name order: z runs before b.
        EXPECT_EQ(journal, (std::vector<std::string>{"update z 5", "update b 5"}));
        journal.clear();
    }
    // The container's end releases its components without onExit.
    EXPECT_EQ(journal, (std::vector<std::string>{"delete z", "delete b"}));
}

// Checks that purging with no center does nothing, that repeated access returns one instance, and
// that purging clears it.
TEST(KSNotificationCenter, PurgeReleasesTheSingleton)
{
    KSNotificationCenter::purgeNotificationCenter(); // none yet: nothing happens
    KSNotificationCenter* center = KSNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(KSNotificationCenter::sharedNotificationCenter(), center);
    KSNotificationCenter::purgeNotificationCenter();
    EXPECT_FALSE(KSNotificationCenter::hasSharedNotificationCenter());
}
