/*
 * Tests KSArray, a reference-holding array of KSObject, and the ksCArray block beneath it. The
 * tests check the growth rule, the retains and releases made by add, insert, replace and remove,
 * no-op handling of absent objects and out-of-range indexes, both iteration macros, and deep copy.
 * Probes record their names in destroyed when deleted, so the tests can check destruction order,
 * and each test ends by purging the pool manager.
 */
#include "ProbeObject.h"

#include "base/KSArray.h"
#include "base/KSPoolManager.h"
#include "base/ksCArrayBlock.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

class ArrayTest : public ::testing::Test {
protected:
    // Purging after each test releases whatever is still autoreleased, so no pool or probe leaks
    // into the next test.
    void TearDown() override { KSPoolManager::purgePoolManager(); }
    ProbeObject* probe(const std::string& name) { return ProbeObject::create(name, &destroyed); }
    // Names of destroyed probes, in the order their destructors ran.
    std::vector<std::string> destroyed;
};

} // namespace

TEST_F(ArrayTest, CapacityStartsAtOneAndDoubles)
{
    // A requested capacity of 0 is raised to 1.
    KSArray* array = KSArray::createWithCapacity(0);
    EXPECT_EQ(array->capacity(), 1u);
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 5; ++i) {
        array->addObject(probe("p"));
        capacities.push_back(array->capacity());
    }
    // Capacity doubles only when an add finds the array full: 1, then 2 at the second add, 4 at
    // the third, 8 at the fifth.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8}));
    array->removeAllObjects();
    EXPECT_EQ(array->capacity(), 8u); // blocks never shrink
}

TEST(CArrayBlock, KeepsOneSlotFree)
{
    ksCArray* two = ksCArrayNew(2);
    int a = 1, b = 2, c = 3;
    ksCArrayAppendValue(two, &a);
    EXPECT_EQ(two->capacity, 2u);
    ksCArrayInsertValueAtIndex(two, &b, 0);
    // ksCArray grows as soon as an insert would fill it: with 2 of 2 slots used it doubles to 4.
    // The new value goes to index 0 and shifts a right.
    EXPECT_EQ(two->capacity, 4u);
    EXPECT_EQ(two->block[0], &b);
    EXPECT_EQ(two->block[1], &a);
    ksCArrayRemoveValue(two, &c); // absent: nothing
    ksCArrayRemoveValue(two, &b);
    EXPECT_EQ(two->count, 1u);
    EXPECT_EQ(two->block[0], &a);
    EXPECT_TRUE(ksCArrayContainsValue(two, &a));
    EXPECT_FALSE(ksCArrayContainsValue(two, &b));
    ksCArrayFree(two);

    ksCArray* one = ksCArrayNew(0);
    EXPECT_EQ(one->capacity, 1u);
    ksCArrayAppendValue(one, &a);
    // With capacity 1, the first append fills it, so the block grows to 2 immediately.
    EXPECT_EQ(one->capacity, 2u);
    ksCArrayFree(one);
}

TEST_F(ArrayTest, CreateWithObjectsRetainsEachOnce)
{
    ProbeObject* a = probe("a");
    ProbeObject* b = probe("b");
    KSArray* array = KSArray::createWithObjects(a, b, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(0), a);
    EXPECT_EQ(array->objectAtIndex(1), b);
    // Each probe is held by the pool, from create, and once by the array.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(b->retainCount(), 2u);
    array->retain();
    // Draining the pool leaves the array as the only holder of a and b, so both survive.
    KSPoolManager::sharedPoolManager()->pop();
    EXPECT_TRUE(destroyed.empty());
    array->release();
    // Releasing the array releases its elements from the last index back to the first.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ArrayTest, LookupsAndRemovalsOfAbsentObjects)
{
    KSArray* array = KSArray::create();
    ProbeObject* a = probe("a");
    EXPECT_EQ(array->lastObject(), nullptr);
    // An absent object yields the all-ones index.
    EXPECT_EQ(array->indexOfObject(a), 0xFFFFFFFFu);
    EXPECT_FALSE(array->containsObject(a));
    EXPECT_EQ(array->objectAtIndex(0), nullptr);
    array->removeObject(a);
    // The out-of-range remove, insert and replace calls and the null add are all ignored, so the
    // count and a's references stay unchanged.
    array->removeObjectAtIndex(3);
    array->insertObject(a, 2);
    array->replaceObjectAtIndex(0, a);
    array->addObject(nullptr);
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(ArrayTest, RemoveTakesOnlyTheFirstOccurrence)
{
    KSArray* array = KSArray::create();
    ProbeObject* a = probe("a");
    ProbeObject* b = probe("b");
    array->addObject(a);
    array->addObject(b);
    array->addObject(a);
    // a is held by the pool and by the array twice.
    EXPECT_EQ(a->retainCount(), 3u);
    array->removeObject(a);
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(0), b);
    EXPECT_EQ(array->objectAtIndex(1), a);
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(array->lastObject(), a);

    // Passing false removes b without releasing it, so the reference the array held passes to the
    // caller, which releases it next.
    array->removeObjectAtIndex(0, false); // the caller keeps b's reference
    EXPECT_EQ(b->retainCount(), 2u);
    b->release();
}

TEST_F(ArrayTest, InsertAndReplaceKeepOrderAndCounts)
{
    KSArray* array = KSArray::create();
    ProbeObject* a = probe("a");
    ProbeObject* b = probe("b");
    ProbeObject* c = probe("c");
    array->addObject(a);
    array->addObject(c);
    array->insertObject(b, 1);
    array->insertObject(c, 3); // at the end
    EXPECT_EQ(array->indexOfObject(b), 1u);
    EXPECT_EQ(array->count(), 4u);

    array->replaceObjectAtIndex(0, a); // by itself: stays alive
    EXPECT_EQ(array->objectAtIndex(0), a);
    // The replacement retains the new object before releasing the old one, so replacing a with
    // itself leaves its count at 2.
    EXPECT_EQ(a->retainCount(), 2u);

    array->replaceObjectAtIndex(0, b);
    EXPECT_EQ(array->objectAtIndex(0), b);
    EXPECT_EQ(a->retainCount(), 1u);
    // b is at index 0 and index 1, plus the pool's reference, making 3.
    EXPECT_EQ(b->retainCount(), 3u);
}

TEST_F(ArrayTest, WalksForwardAndBackward)
{
    KSArray* array = KSArray::createWithObjects(probe("a"), probe("b"), probe("c"), nullptr);
    std::string forward, backward;
    KSObject* object = nullptr;
    KS_ARRAY_FOREACH(array, object) { forward += static_cast<ProbeObject*>(object)->name(); }
    KS_ARRAY_FOREACH_REVERSE(array, object) { backward += static_cast<ProbeObject*>(object)->name(); }
    EXPECT_EQ(forward, "abc");
    EXPECT_EQ(backward, "cba");

    KSArray* empty = KSArray::create();
    // On an empty array the loop body never runs.
    KS_ARRAY_FOREACH(empty, object) { ADD_FAILURE(); }
}

TEST_F(ArrayTest, DeepCopyHoldsOnlyNewCopies)
{
    auto* a = new CopyableProbe("a", &destroyed);
    auto* b = new CopyableProbe("b", &destroyed);
    ProbeObject* plain = probe("plain");
    KSArray* source = KSArray::create();
    source->addObject(a);
    // The copy holds only copyable elements, so it ends up with 2 of the 3 objects.
    source->addObject(plain); // cannot be copied: left out
    source->addObject(b);

    auto* copied = static_cast<KSArray*>(source->copy());
    ASSERT_NE(copied, nullptr);
    // copy returns an array with one reference that is not in the pool; the caller releases it
    // below.
    EXPECT_EQ(copied->retainCount(), 1u);
    EXPECT_EQ(copied->autoreleaseCount(), 0u);
    ASSERT_EQ(copied->count(), 2u);
    auto* first = static_cast<ProbeObject*>(copied->objectAtIndex(0));
    EXPECT_NE(first, a);
    EXPECT_EQ(first->name(), "a'");
    // Each element copy is held only by the copied array. The originals keep their own counts: a
    // has its new reference plus the source's.
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(static_cast<ProbeObject*>(copied->objectAtIndex(1))->name(), "b'");
    EXPECT_EQ(source->count(), 3u);
    EXPECT_EQ(a->retainCount(), 2u);
    copied->release();

    KSArray* viaCreate = KSArray::createWithArray(source);
    // createWithArray puts its result in the pool and returns null for a null source.
    EXPECT_EQ(viaCreate->autoreleaseCount(), 1u);
    EXPECT_EQ(KSArray::createWithArray(nullptr), nullptr);
    // These releases balance the new calls, leaving a and b held only by the source array until
    // the purge.
    a->release();
    b->release();
}
