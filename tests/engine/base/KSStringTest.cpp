/*
 * Tests KSString's number parsing, formatting, extension replacement, comparison and copying. The
 * conversion table shows intValue and doubleValue reading a leading number after spaces and
 * stopping at the first non-numeric character, intValue clamping to the int range, and boolValue
 * being false only for empty text, "0" and exactly "false".
 */
#include "base/KSArray.h"
#include "base/KSInteger.h"
#include "base/KSPoolManager.h"
#include "base/KSString.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {
class StringTest : public ::testing::Test {
protected:
    void TearDown() override { KSPoolManager::purgePoolManager(); }
};
} // namespace

TEST_F(StringTest, NumberConversions)
{
    struct Case {
        const char* text;
        int intValue;
        double doubleValue;
        bool boolValue;
    };
    const Case cases[] = {
        {"", 0, 0.0, false},
        {"0", 0, 0.0, false},
        {"false", 0, 0.0, false},
        {"False", 0, 0.0, true},
        {"00", 0, 0.0, true},
        {"12ab", 12, 12.0, true},
        {"  -7", -7, -7.0, true},
        {"2.5", 2, 2.5, true},
        {"99999999999", 2147483647, 99999999999.0, true},
        {"-99999999999", -2147483647 - 1, -99999999999.0, true},
        {"abc", 0, 0.0, true},
    };
    for (const Case& c : cases) {
        KSString text(c.text);
        EXPECT_EQ(text.intValue(), c.intValue) << c.text;
        EXPECT_DOUBLE_EQ(text.doubleValue(), c.doubleValue) << c.text;
        // floatValue must match doubleValue narrowed to float.
        EXPECT_FLOAT_EQ(text.floatValue(), static_cast<float>(c.doubleValue)) << c.text;
        EXPECT_EQ(text.boolValue(), c.boolValue) << c.text;
    }
}

TEST_F(StringTest, FormatCutsAtTheScratchBufferSize)
{
    // createWithFormat returns an autoreleased string, counted once in autoreleaseCount.
    KSString* text = KSString::createWithFormat("%s-%03d", "level", 7);
    EXPECT_STREQ(text->getCString(), "level-007");
    EXPECT_EQ(text->autoreleaseCount(), 1u);

    // Text longer than the format scratch buffer is cut rather than refused.
    std::string longText(KSString::kMaxFormatLength + 50, 'x');
    KSString* cut = KSString::createWithFormat("%s", longText.c_str());
    EXPECT_EQ(cut->length(), 102399u);

    // initWithFormat on an existing string replaces its old text.
    KSString reused("old");
    EXPECT_TRUE(reused.initWithFormat("%d", 42));
    EXPECT_EQ(reused.getString(), "42");
}

TEST_F(StringTest, ReplaceExtensionCutsAtTheLastDot)
{
    struct Case {
        const char* text;
        const char* extension;
        const char* expected;
    };
    // The cut starts at the last dot anywhere, even one in a directory name, so "a.b/c" becomes
    // "a.png"; text without a dot is left unchanged.
    const Case cases[] = {
        {"Themes/Maps/BG03-hd.plist", ".pvr.ksz", "Themes/Maps/BG03-hd.pvr.ksz"},
        {"a.b/c", ".png", "a.png"},
        {"noext", ".png", "noext"},
        {"a.tar.gz", ".zip", "a.tar.zip"},
    };
    for (const Case& c : cases) {
        KSString text(c.text);
        text.replaceExtension(c.extension);
        EXPECT_EQ(text.getString(), c.expected) << c.text;
    }
}

TEST_F(StringTest, ComparisonAndEquality)
{
    KSString text("Apple");
    EXPECT_EQ(text.compare("Apple"), 0);
    EXPECT_LT(text.compare("Banana"), 0);
    // compare is case-sensitive, while compareIgnoreCase below is not.
    EXPECT_NE(text.compare("apple"), 0);
    EXPECT_EQ(text.compareIgnoreCase("aPPLE"), 0);
    EXPECT_GT(text.compareIgnoreCase("aardvark"), 0);

    KSString same("Apple");
    KSInteger number(5);
    EXPECT_TRUE(text.isEqual(&same));
    EXPECT_FALSE(text.isEqual(nullptr));
    // isEqual is false for null and for a non-string object.
    EXPECT_FALSE(text.isEqual(&number));
    EXPECT_FALSE(text.isEqual(KSString::create("Pear")));

    KSString assigned;
    assigned = text;
    EXPECT_EQ(assigned.getString(), "Apple");
    KSString copied(text);
    EXPECT_EQ(copied.getString(), "Apple");
    // A copy-constructed string starts with its own count of 1.
    EXPECT_EQ(copied.retainCount(), 1u);
}

TEST_F(StringTest, DeepCopyOfAnArrayOfStrings)
{
    KSArray* source = KSArray::createWithObjects(KSString::create("a"), KSString::create("b"),
                                                 KSString::create("c"), nullptr);
    // Copying the array makes new strings, each held only by the copied array and never
    // autoreleased.
    auto* copied = static_cast<KSArray*>(source->copy());
    ASSERT_EQ(copied->count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        auto* original = static_cast<KSString*>(source->objectAtIndex(i));
        auto* duplicate = static_cast<KSString*>(copied->objectAtIndex(i));
        EXPECT_NE(original, duplicate);
        EXPECT_TRUE(duplicate->isEqual(original));
        EXPECT_EQ(duplicate->retainCount(), 1u);
        EXPECT_EQ(duplicate->autoreleaseCount(), 0u);
        EXPECT_EQ(original->retainCount(), 2u); // the pool and the source array
    }
    copied->release();
}
