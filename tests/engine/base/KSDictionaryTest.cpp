/*
 * Tests the dictionary's key-kind rule, element order, reference counting, removal, deep copy and
 * string lookup. The first setObject fixes the dictionary to string or integer keys, later calls
 * with the other kind are ignored, and removeAllObjects keeps that kind. Elements are kept in
 * insertion order, which keysOf reads with KS_DICT_FOREACH, and replacing a key's value moves that
 * key to the end. ProbeObject records destructions so tests can see exactly when the dictionary
 * lets go of a value. Each test ends by purging the pool manager, which frees the objects made
 * through create.
 */
#include "ProbeObject.h"

#include "base/KSArray.h"
#include "base/KSBool.h"
#include "base/KSDictionary.h"
#include "base/KSInteger.h"
#include "base/KSPoolManager.h"
#include "base/KSString.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

class DictionaryTest : public ::testing::Test {
protected:
    void TearDown() override { KSPoolManager::purgePoolManager(); }

    // Joins the keys with a trailing comma, e.g. "k,j,"; an element whose string key is empty is
    // printed by its integer key instead.
    static std::string keysOf(KSDictionary* dict)
    {
        std::string keys;
        KSDictElement* element = nullptr;
        KS_DICT_FOREACH(dict, element)
        {
            keys += element->getStrKey()[0] ? element->getStrKey() : std::to_string(element->getIntKey());
            keys += ",";
        }
        return keys;
    }
};

} // namespace

TEST_F(DictionaryTest, TextKeysFixedByFirstInsertion)
{
    KSDictionary* dict = KSDictionary::create();
    EXPECT_EQ(dict->objectForKey("k"), nullptr);
    EXPECT_EQ(dict->objectForKey(1), nullptr);
    EXPECT_EQ(dict->keyType(), KSDictionary::kKeyTypeNone);

    KSString* a = KSString::create("a");
    dict->setObject(a, "k");
    EXPECT_EQ(dict->keyType(), KSDictionary::kKeyTypeString);
    EXPECT_EQ(dict->objectForKey("k"), a);

    // The other kind of key is refused and finds nothing.
    dict->setObject(a, 7);
    EXPECT_EQ(dict->objectForKey(7), nullptr);
    dict->removeObjectForKey(7);
    EXPECT_EQ(dict->count(), 1u);
    // Two references, the pool's and the dictionary's single one, show that the refused
    // integer-key set added none.
    EXPECT_EQ(a->retainCount(), 2u);

    dict->removeAllObjects();
    EXPECT_EQ(dict->count(), 0u);
    // Clearing keeps the key kind, so the integer-key set right after is still refused.
    EXPECT_EQ(dict->keyType(), KSDictionary::kKeyTypeString);
    dict->setObject(a, 7);
    EXPECT_EQ(dict->count(), 0u);
}

TEST_F(DictionaryTest, IntegerKeysFixedByFirstInsertion)
{
    KSDictionary* dict = KSDictionary::create();
    KSInteger* three = KSInteger::create(3);
    dict->setObject(three, 3);
    dict->setObject(KSInteger::create(1), 1);
    dict->setObject(KSInteger::create(-2), -2);
    EXPECT_EQ(dict->keyType(), KSDictionary::kKeyTypeInt);
    EXPECT_EQ(dict->objectForKey(3), three);
    // A text key that spells an integer key is not converted, so it finds nothing and the set
    // below is refused.
    EXPECT_EQ(dict->objectForKey("3"), nullptr);
    dict->setObject(three, "3");
    EXPECT_EQ(dict->count(), 3u);

    // allKeys boxes integer keys as KSInteger in insertion order, and each box is held only by the
    // returned array.
    KSArray* keys = dict->allKeys();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->count(), 3u);
    EXPECT_EQ(static_cast<KSInteger*>(keys->objectAtIndex(0))->getValue(), 3);
    EXPECT_EQ(static_cast<KSInteger*>(keys->objectAtIndex(1))->getValue(), 1);
    EXPECT_EQ(static_cast<KSInteger*>(keys->objectAtIndex(2))->getValue(), -2);
    EXPECT_EQ(keys->objectAtIndex(0)->retainCount(), 1u);

    dict->removeObjectForKey(1);
    EXPECT_EQ(keysOf(dict), "3,-2,");
    // An empty dictionary returns null here instead of an empty array.
    EXPECT_EQ(KSDictionary::create()->allKeys(), nullptr);
}

TEST_F(DictionaryTest, SettingTheSameAndAnotherObject)
{
    std::vector<std::string> destroyed;
    KSDictionary* dict = KSDictionary::create();
    ProbeObject* a = ProbeObject::create("a", &destroyed);
    ProbeObject* b = ProbeObject::create("b", &destroyed);
    dict->setObject(a, "k");
    dict->setObject(KSString::create("other"), "j");
    // Setting the same object under the same key keeps its place and takes no extra reference.
    dict->setObject(a, "k");
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(keysOf(dict), "k,j,");

    // Replacing a with b releases a once, retains b once, and moves the key to the end.
    dict->setObject(b, "k");
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 2u);
    EXPECT_EQ(dict->objectForKey("k"), b);
    EXPECT_EQ(keysOf(dict), "j,k,"); // a replaced value moves to the end

    // The extra retain keeps the dictionary alive across the pop, so only a, whose last reference
    // was the pool's, is destroyed; b goes only when the dictionary is released.
    dict->retain();
    KSPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(destroyed, std::vector<std::string>{"a"});
    dict->release();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b"}));
}

TEST_F(DictionaryTest, ANewValueOwnedOnlyByTheOldOneSurvivesTheReplacement)
{
    // Runs the same case once with a text key and once with an integer key.
    for (const bool textKey : {true, false}) {
        std::vector<std::string> destroyed;
        // Objects are made with new rather than create, so no pool reference can hide a premature
        // release.
        KSDictionary* dict = new KSDictionary();
        KSArray* holder = new KSArray();
        holder->init();
        ProbeObject* inner = new ProbeObject("inner", &destroyed);
        holder->addObject(inner);
        inner->release();
        textKey ? dict->setObject(holder, "k") : dict->setObject(holder, 1);
        holder->release(); // the dictionary now owns the holder, the holder the value

        // inner's only reference is held by holder, so the dictionary must take its reference to
        // inner before releasing holder; otherwise destroyed would already contain "inner".
        textKey ? dict->setObject(inner, "k") : dict->setObject(inner, 1);
        EXPECT_TRUE(destroyed.empty());
        EXPECT_EQ(textKey ? dict->objectForKey("k") : dict->objectForKey(1), inner);
        EXPECT_EQ(inner->retainCount(), 1u);
        dict->release();
        EXPECT_EQ(destroyed, std::vector<std::string>{"inner"});
    }
}

TEST_F(DictionaryTest, LongKeysAreKeptWhole)
{
    KSDictionary* dict = KSDictionary::create();
    // The 300-character keys differ only in their last character, so looking up key300b fails only
    // if keys are compared in full.
    std::string key255(255, 'k');
    std::string key300 = std::string(299, 'k') + "x";
    std::string key300b = std::string(299, 'k') + "y";
    KSString* a = KSString::create("a");
    KSString* b = KSString::create("b");
    dict->setObject(a, key255);
    dict->setObject(b, key300);
    EXPECT_EQ(dict->objectForKey(key255), a);
    EXPECT_EQ(dict->objectForKey(key300), b);
    EXPECT_EQ(dict->objectForKey(key300b), nullptr);
    // The second element's key is stored whole, all 300 characters.
    EXPECT_EQ(std::string(dict->firstElement()->next()->getStrKey()), key300);
}

TEST_F(DictionaryTest, ValueForKeyGivesStringsOnly)
{
    KSDictionary* dict = KSDictionary::create();
    KSString* name = KSString::create("Parvel");
    dict->setObject(name, "name");
    dict->setObject(KSInteger::create(4), "count");
    EXPECT_EQ(dict->valueForKey("name"), name);
    // valueForKey returns an empty string rather than null, both for a non-string value and for a
    // missing key.
    KSString* notText = dict->valueForKey("count");
    ASSERT_NE(notText, nullptr);
    EXPECT_EQ(notText->length(), 0u);
    EXPECT_EQ(dict->valueForKey("missing")->length(), 0u);
}

TEST_F(DictionaryTest, RemovalsAndKeysForObject)
{
    KSDictionary* dict = KSDictionary::create();
    KSString* shared = KSString::create("s");
    dict->setObject(shared, "a");
    dict->setObject(KSString::create("x"), "b");
    dict->setObject(shared, "c");
    dict->setObject(KSString::create("y"), "d");

    // Keys for shared come back in insertion order; the equal-text string below matches none, so
    // matching is by pointer.
    KSArray* keys = dict->allKeysForObject(shared);
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_STREQ(static_cast<KSString*>(keys->objectAtIndex(0))->getCString(), "a");
    EXPECT_STREQ(static_cast<KSString*>(keys->objectAtIndex(1))->getCString(), "c");
    EXPECT_EQ(dict->allKeysForObject(KSString::create("s"))->count(), 0u);

    // Keys that are missing or of the wrong kind are skipped, so only "a" is removed.
    dict->removeObjectsForKeys(KSArray::createWithObjects(KSString::create("a"), KSString::create("zz"),
                                                          KSInteger::create(1), nullptr));
    EXPECT_EQ(keysOf(dict), "b,c,d,");
    dict->removeObjectForKey("missing");

    // Removing the current element while walking is allowed.
    KSDictElement* element = nullptr;
    // removeObjectForElement on the current element must not break the KS_DICT_FOREACH walk.
    KS_DICT_FOREACH(dict, element) { dict->removeObjectForElement(element); }
    EXPECT_EQ(dict->count(), 0u);
    // Only the pool's reference is left, so each of the two entries released shared once.
    EXPECT_EQ(shared->retainCount(), 1u);
    // With no entries, allKeysForObject returns null rather than an empty array.
    EXPECT_EQ(dict->allKeysForObject(shared), nullptr);
}

TEST_F(DictionaryTest, DeepCopyCopiesNestedContainers)
{
    KSDictionary* inner = KSDictionary::create();
    inner->setObject(KSString::create("v"), 5);
    KSDictionary* dict = KSDictionary::create();
    dict->setObject(KSString::create("text"), "s");
    dict->setObject(inner, "inner");
    dict->setObject(KSArray::createWithObjects(KSString::create("e"), nullptr), "list");
    dict->setObject(KSBool::create(true), "flag"); // boxes cannot be copied

    // The copy leaves out the KSBool entry while the source keeps all four entries; nested
    // dictionaries, arrays and strings become new objects.
    KSDictionary* copied = KSDictionary::createWithDictionary(dict);
    EXPECT_EQ(keysOf(copied), "s,inner,list,");
    auto* innerCopy = static_cast<KSDictionary*>(copied->objectForKey("inner"));
    EXPECT_NE(innerCopy, inner);
    EXPECT_EQ(innerCopy->keyType(), KSDictionary::kKeyTypeInt);
    EXPECT_STREQ(static_cast<KSString*>(innerCopy->objectForKey(5))->getCString(), "v");
    // The nested copy is held only by the copied dictionary.
    EXPECT_EQ(innerCopy->retainCount(), 1u);
    EXPECT_NE(copied->objectForKey("s"), dict->objectForKey("s"));
    EXPECT_EQ(dict->count(), 4u);
}

TEST_F(DictionaryTest, NullObjectsAreNotStored)
{
    KSDictionary* dict = KSDictionary::create();
    // A null object neither adds an entry nor fixes the key kind.
    dict->setObject(nullptr, "k");
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->keyType(), KSDictionary::kKeyTypeNone);
}
