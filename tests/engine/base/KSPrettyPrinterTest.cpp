/*
 * Checks the text a KSPrettyPrinter builds while visiting objects. Arrays and dictionaries are
 * wrapped in tags on their own lines with two-digit indices or keys, and each nesting level,
 * counted from the level given to the constructor, adds a tab. Scalars print bare, and a printer
 * reused across visits keeps appending until clear is called.
 */
#include "base/KSArray.h"
#include "base/KSBool.h"
#include "base/KSDictionary.h"
#include "base/KSDouble.h"
#include "base/KSInteger.h"
#include "base/KSPoolManager.h"
#include "base/KSPrettyPrinter.h"
#include "base/KSSet.h"
#include "base/KSString.h"

#include <gtest/gtest.h>

using namespace kestrel;

namespace {
class PrettyPrinterTest : public ::testing::Test {
protected:
    void TearDown() override { KSPoolManager::purgePoolManager(); }
    // Uses a fresh printer whose starting indentation is level.
    static std::string print(KSObject* object, int level = 0)
    {
        KSPrettyPrinter printer(level);
        object->acceptVisitor(printer);
        return printer.getResult();
    }
};
} // namespace

TEST_F(PrettyPrinterTest, ArrayOfIntegers)
{
    KSArray* array = KSArray::createWithObjects(KSInteger::create(1), KSInteger::create(2), nullptr);
    // Indices are zero-padded to two digits: "00", "01".
    EXPECT_EQ(print(array), "\n<array>\n\t00: 1\n\t01: 2\n</array>");
}

TEST_F(PrettyPrinterTest, NestedDictionaryWithLongKey)
{
    std::string longKey(100, 'k');
    KSDictionary* inner = KSDictionary::create();
    inner->setObject(KSBool::create(false), longKey);
    KSDictionary* dict = KSDictionary::create();
    dict->setObject(KSString::create("Parvel"), "name");
    dict->setObject(inner, "inner");
    EXPECT_EQ(print(dict), "\n<dict>\n\tname: Parvel\n\tinner: \n\t<dict>\n\t\t" + longKey + ": false\n\t</dict>\n</dict>");
}

TEST_F(PrettyPrinterTest, ScalarsSetsAndReuse)
{
    KSDouble half(0.5);
    EXPECT_EQ(print(&half), "0.500000");
    EXPECT_EQ(print(KSInteger::create(-3), 2), "-3");

    auto* set = new KSSet();
    set->addObject(KSString::create("only"));
    // At level 1 the set's tags and item carry one extra tab, and this output ends with a newline,
    // unlike the array and dictionary output.
    EXPECT_EQ(print(set, 1), "\n\t<set>\n\t\tonly\n\t</set>\n");
    set->release();

    KSPrettyPrinter printer;
    KSString::create("x")->acceptVisitor(printer);
    KSString::create("y")->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "xy");
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");

    KSObject object;
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%p", static_cast<void*>(&object));
    // A plain KSObject prints as its own address in %p form.
    EXPECT_EQ(print(&object), expected);
}
