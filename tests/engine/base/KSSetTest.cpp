/*
 * Checks that KSSet holds each object at most once with a single reference, ignores null, copies
 * into a new set that retains every member, and releases only members it still holds.
 */
#include "ProbeObject.h"

#include "base/KSPoolManager.h"
#include "base/KSSet.h"

#include <gtest/gtest.h>

using namespace kestrel;

TEST(KSSet, AddRemoveAndCopyKeepCountsRight)
{
    std::vector<std::string> destroyed;
    auto* a = new ProbeObject("a", &destroyed);
    auto* b = new ProbeObject("b", &destroyed);
    auto* set = new KSSet();
    set->addObject(a);
    set->addObject(b);
    set->addObject(a); // already in: neither a second entry nor a second reference
    set->addObject(nullptr);
    EXPECT_EQ(set->count(), 2u);
    EXPECT_EQ(a->retainCount(), 2u);
    // Orders the two elements: the first is less than the second.
    EXPECT_TRUE(*set->begin() < *std::next(set->begin()));

    KSSet* copied = set->copy();
    EXPECT_EQ(copied->count(), 2u);
    EXPECT_EQ(copied->retainCount(), 1u);
    EXPECT_EQ(a->retainCount(), 3u);
    copied->release();

    set->removeObject(a);
    EXPECT_FALSE(set->containsObject(a));
    EXPECT_EQ(set->count(), 1u);
    set->removeObject(a); // not in the set: no second release
    EXPECT_EQ(a->retainCount(), 1u);

    KSObject* asObject = set;
    // Called through the KSObject type, copy gives null even though the set's own copy works.
    EXPECT_EQ(asObject->copy(), nullptr);

    a->release();
    b->release();
    // b survives its own release because the set still holds it.
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    set->release();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b"}));
    KSPoolManager::purgePoolManager();
}
