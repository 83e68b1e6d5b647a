/*
 * Tests the online configuration: the integer reading of value texts, the layering of a cached
 * file over the shipped defaults, and the rejection of bad files. Each test writes the files and
 * then reads through getOnlineConfigInt or OnlineConfig::shared(). OnlineConfig::purge() between
 * steps drops the loaded configuration, so the next read loads the files again.
 */
#include "../GameServicesEnvironment.h"

#include "platform/OnlineConfig.h"
#include "platform/PlatformStateFile.h"

#include <climits>

namespace {

using OnlineConfigTest = GameServicesTest;

TEST_F(OnlineConfigTest, IntegerReadingOfValueTexts)
{
    // Leading whitespace is skipped, a sign is taken, reading stops at the first non-digit, and no
    // digits gives 0. Overflow clamps to INT_MAX or INT_MIN, and "3.9" reads as 3.
    const std::pair<const char*, int> table[] = {
        {"12", 12},   {"12abc", 12}, {"abc", 0},           {"", 0},          {"-3", -3},
        {" 7", 7},    {"+5", 5},     {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"3.9", 3},
    };
    for (const auto& row : table)
        EXPECT_EQ(OnlineConfig::leadingInt(row.first), row.second) << '"' << row.first << '"';
}

TEST_F(OnlineConfigTest, ShippedDefaultsUnderTheCacheWithTypedValues)
{
    // The shipped defaults hold a string, a number, a bool, an object, a null and a fraction, to
    // cover each JSON type.
    writeFile(resourceFile(OnlineConfig::kFileName),
              R"({"RouletteOpen": "1", "DropRange": 300, "Flag": true, "Prices": {"zh": 6},
                  "Gone": null, "Ratio": 2.5})");
    // The cached value overrides DropRange, while every other key falls through to the defaults.
    writeFile(PlatformStateFile::pathFor(OnlineConfig::kFileName), R"({"DropRange": "150"})");
    EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 1);
    EXPECT_EQ(getOnlineConfigInt("DropRange"), 150);
    // true reads as 1, and 2.5 is cut to 2.
    EXPECT_EQ(getOnlineConfigInt("Flag"), 1);
    EXPECT_EQ(getOnlineConfigInt("Ratio"), 2);
    EXPECT_EQ(getOnlineConfigInt("Missing"), 0);
    EXPECT_EQ(getOnlineConfigInt(nullptr), 0);
    std::string text;
    // A JSON null counts as no value at all.
    EXPECT_FALSE(OnlineConfig::shared()->getValue("Gone", text));
    ASSERT_TRUE(OnlineConfig::shared()->getValue("Prices", text));
    // An object value comes back as compact JSON text with no spaces.
    EXPECT_EQ(text, R"({"zh":6})");
}

TEST_F(OnlineConfigTest, DamagedOrOversizedFilesAreIgnored)
{
    writeFile(resourceFile(OnlineConfig::kFileName), R"({"RouletteOpen": "1"})");
    // The cache is cut off before its closing brace, so it is ignored and the default 1 stands.
    writeFile(PlatformStateFile::pathFor(OnlineConfig::kFileName), "{\"RouletteOpen\": \"0\"");
    EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 1);

    OnlineConfig::purge();
    writeFile(PlatformStateFile::pathFor(OnlineConfig::kFileName),
              "{\"RouletteOpen\": \"" + std::string(PlatformStateFile::kMaxSize, '0') + "\"}");
    EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 1);

    OnlineConfig::purge();
    // Five thousand levels of nesting are rejected, and the defaults still apply.
    writeFile(PlatformStateFile::pathFor(OnlineConfig::kFileName), std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 1);

    OnlineConfig::purge();
    // Defaults whose top level is an array fail to load, and every key then reads as 0.
    writeFile(resourceFile(OnlineConfig::kFileName), "[1, 2]");
    EXPECT_FALSE(OnlineConfig::shared()->load());
    EXPECT_EQ(getOnlineConfigInt("RouletteOpen"), 0);
}

} // namespace
