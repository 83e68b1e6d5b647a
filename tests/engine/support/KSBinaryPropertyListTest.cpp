/*
 * Tests the binary property-list reader through KSPropertyList and KSFileUtils. A binary fixture
 * must read to the same dictionary as its XML twin, and damaged bytes, bad trailers, cycles and
 * excessive nesting must make both the dictionary and the array readers return null. nestedArrays
 * builds small binary lists by hand: array objects after the "bplist00" header, then an offset
 * table, then a 32-byte trailer. withTrailerByte corrupts one field of that trailer.
 */
#include "SupportTestEnvironment.h"

#include "base/KSArray.h"
#include "base/KSDictionary.h"
#include "base/KSString.h"
#include "support/KSBinaryPropertyList.h"
#include "support/KSFileUtils.h"
#include "support/KSPropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using kestrel::KSArray;
using kestrel::KSDictionary;
using kestrel::KSPropertyList;
using kestrel::KSString;

namespace {

void appendBigEndian(std::string& out, uint64_t value, int width)
{
    // Most significant byte first; for example, 0x0102 at width 4 is written 00 00 01 02.
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A binary list of `levels` nested arrays, each holding `fanout` references
// to the next (or, with `cycle`, the last one referring to the first).
std::string nestedArrays(uint32_t levels, uint32_t fanout = 1, bool cycle = false)
{
    std::string bytes = "bplist00";
    std::vector<uint64_t> offsets;
    for (uint32_t i = 0; i < levels; ++i) {
        offsets.push_back(bytes.size());
        const bool last = i + 1 == levels;
        const uint32_t count = last && !cycle ? 0 : fanout;
        // The array marker keeps the count in its low four bits, which fits the counts of 0, 1 and
        // 2 used here.
        bytes.push_back(static_cast<char>(0xA0 | count));
        for (uint32_t j = 0; j < count; ++j)
            appendBigEndian(bytes, last ? 0 : i + 1, 4);
    }
    const uint64_t table = bytes.size();
    for (uint64_t offset : offsets)
        appendBigEndian(bytes, offset, 4);
    // Trailer layout: 6 unused bytes, offset width at 6, reference width at 7, object count at 8
    // to 15, top object at 16 to 23 and table offset at 24 to 31, which adds up to 32 bytes.
    bytes.append(6, '\0');
    bytes.push_back(4);  // offset width
    bytes.push_back(4);  // reference width
    appendBigEndian(bytes, levels, 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

std::string fixture(const char* name)
{
    return SupportTestEnvironment::readFile(std::string(KS_TEST_DATA_DIR) + "/" + name);
}

KSDictionary* dictionaryOf(const std::string& bytes)
{
    // The caller owns the result and releases it when it is not null.
    return KSPropertyList::createDictionaryFromData(bytes.data(), bytes.size());
}

// Byte `at` of the trailer (the last 32 bytes) set to `value`.
std::string withTrailerByte(std::string bytes, size_t at, char value)
{
    // at is counted from the trailer's start; 6 is the offset width, 15 the object count's low
    // byte, 23 the top object's low byte and 30 a byte of the table offset.
    bytes[bytes.size() - 32 + at] = value;
    return bytes;
}

} // namespace

TEST(KSBinaryPropertyListTest, BinaryTwinReadsToTheSameValuesAsItsXml)
{
    SupportTestEnvironment env;
    const std::string binary = fixture("values-binary.plist");
    ASSERT_TRUE(kestrel::KSBinaryPropertyList::isBinary(binary.data(), binary.size()));
    KSDictionary* fromXml = dictionaryOf(fixture("values.plist"));
    // Read through the file path, so this also covers telling binary from XML by content.
    KSDictionary* fromBinary =
        kestrel::KSFileUtils::sharedFileUtils()->createKSDictionaryWithContentsOfFile(
            std::string(KS_TEST_DATA_DIR) + "/values-binary.plist");
    ASSERT_NE(fromXml, nullptr);
    ASSERT_NE(fromBinary, nullptr);
    // Every kept value, its text and its order, written out the same.
    EXPECT_EQ(KSPropertyList::textOfDictionary(fromBinary), KSPropertyList::textOfDictionary(fromXml));
    for (const char* key : {"name", "count", "big", "third", "whole", "on"}) {
        auto* value = dynamic_cast<KSString*>(fromBinary->objectForKey(std::string(key)));
        ASSERT_NE(value, nullptr) << key;
        EXPECT_EQ(value->getString(), static_cast<KSString*>(fromXml->objectForKey(std::string(key)))->getString());
    }
    // The blob and the date are not kept by the binary reader.
    EXPECT_EQ(fromBinary->objectForKey(std::string("blob")), nullptr);
    EXPECT_EQ(fromBinary->objectForKey(std::string("when")), nullptr);
    // The top value must be of the kind asked for.
    EXPECT_EQ(KSPropertyList::createArrayFromData(binary.data(), binary.size()), nullptr);
    fromXml->release();
    fromBinary->release();

    // Text of only white space reads as empty, as the XML reader has it.
    std::string spaced = binary;
    spaced[binary.find("QkQv") + 3] = ' ';
    KSDictionary* withSpace = dictionaryOf(spaced);
    ASSERT_NE(withSpace, nullptr);
    auto* list = static_cast<KSArray*>(withSpace->objectForKey(std::string("list")));
    EXPECT_EQ(static_cast<KSString*>(static_cast<KSDictionary*>(list->objectAtIndex(2))->objectForKey(std::string("k")))
                  ->getString(),
              "");
    withSpace->release();

    // Exactly kMaxDepth levels must still read; the top array holds the single reference to the
    // next level.
    const std::string nested = nestedArrays(kestrel::KSBinaryPropertyList::kMaxDepth);
    KSArray* array = KSPropertyList::createArrayFromData(nested.data(), nested.size());
    ASSERT_NE(array, nullptr) << "as deep as allowed";
    EXPECT_EQ(array->count(), 1u);
    array->release();
}

TEST(KSBinaryPropertyListTest, DamagedOrHostileListsAreRefused)
{
    const std::string good = fixture("values-binary.plist");
    std::string badReference = good;
    // Byte 0x0A holds the top dictionary's second key reference, and 0x7F lies beyond the object
    // count.
    badReference[0x0A] = static_cast<char>(0x7F);  // the top dictionary's second key
    std::string notANumber = good;
    const size_t scale = good.find("scale") + 5;  // its real follows the key
    // 0x22 marks a four-byte real; its four bytes are then replaced so the value is not a number.
    ASSERT_EQ(static_cast<unsigned char>(notANumber[scale]), 0x22);
    notANumber.replace(scale + 1, 4, "\x7F\xC0\x00\x00", 4);
    std::string identifier = good;
    // 0x80 is the marker of an object identifier, which the reader does not accept as a value.
    identifier[good.find("count") + 5] = static_cast<char>(0x80);  // an object identifier, not a value
    std::string zeroInKey = good;
    zeroInKey[good.find("Tname") + 2] = '\0';
    std::string controlInString = good;
    controlInString[good.find("{{0,0}") + 1] = '\r';
    std::string notUtf8 = good;
    notUtf8[good.find("rotated")] = static_cast<char>(0xC0);
    std::string numberAsKey = good;
    numberAsKey[good.find("Tname")] = static_cast<char>(0x10);

    // The trailer cases change one field each, pushing an offset or count past the data or giving
    // a width the reader refuses. Among the nesting cases, 40 levels of two shared references each
    // would expand to 2^40 - 1 arrays from only 40 objects if every reference were walked
    // separately.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"header only", "bplist00"},
        {"cut short", good.substr(0, good.size() - 1)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"offset width 3", withTrailerByte(good, 6, 3)},
        {"top object past the end", withTrailerByte(good, 23, 0x7F)},
        {"offset table past the end", withTrailerByte(good, 30, 0x7F)},
        {"object count past the table", withTrailerByte(good, 15, 0x7F)},
        {"reference out of range", badReference},
        {"real that is not a number", notANumber},
        {"object identifier", identifier},
        {"zero inside a key", zeroInKey},
        {"number as a key", numberAsKey},
        {"carriage return in a string", controlInString},
        {"key that is not UTF-8", notUtf8},
        {"an array inside itself", nestedArrays(3, 1, true)},
        {"one level too deep", nestedArrays(kestrel::KSBinaryPropertyList::kMaxDepth + 1)},
        {"a million levels", nestedArrays(1000000)},
        {"shared arrays doubling each level", nestedArrays(40, 2)},
    };
    // Each damaged list must be refused by both readers, whatever kind of top value it claims.
    for (const auto& [name, bytes] : cases) {
        EXPECT_EQ(dictionaryOf(bytes), nullptr) << name;
        EXPECT_EQ(KSPropertyList::createArrayFromData(bytes.data(), bytes.size()), nullptr) << name;
    }
}
