/*
 * Measures the level table's shape and checks the result. SetUp builds the table in a pushed pool,
 * calls measureTableShape and indexes the ShapeLine results by name. One test requires a fixed
 * list of statistics, those that single levels pin down, to be present and to match their stated
 * values. The other test feeds formatTableShape two hand-made lines and checks how a match, a
 * mismatch and the count line are printed.
 */
#include "TableShape.h"

#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TableShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrel::KSPoolManager::sharedPoolManager()->push();
        m_config = new MapConfig();
        for (const ShapeLine& line : measureTableShape(*m_config)) {
            // A later line with the same name replaces an earlier one, so each name maps to
            // exactly one line.
            m_lines[line.name] = line;
        }
    }
    void TearDown() override
    {
        m_config->release();
        kestrel::KSPoolManager::sharedPoolManager()->pop();
    }

    MapConfig* m_config = nullptr;
    std::map<std::string, ShapeLine> m_lines;
};

// The statistics that single levels pin down must come out as stated; the
// others are targets the drafts only approach.
TEST_F(TableShapeTest, StatisticsFixedBySingleLevelsHoldAsStated)
{
    for (const char* name : {"entries of kind 25", "entries of kind 29", "entries of kind 35", "entries of kind 42",
                             "entries of kind 46", "highest count of kinds 18-33", "most entries in a wave",
                             "factors of kinds 18-33", "factors of kinds 21-29", "factors of kinds 35-41",
                             "factors of kinds 42-45", "factors of kind 46", "untimed levels with kinds 18-20",
                             "their wave-1 factor", "their last factor",
                             "stated exception waves whose kinds 18-20 differ", "median ratio of kind 31",
                             "median ratio of kinds 32-33", "level 31 non-whole factors", "level 32 non-whole factors",
                             "level 35 non-whole factors", "level 37 non-whole factors", "level 38 non-whole factors",
                             "level 47 non-whole factors", "level 50 non-whole factors",
                             "level 47 waves with kind 32 at 0.6 times",
                             "level 59 waves 2-9, kinds 18-33: whole factors, span", "entries made with the path form",
                             "entries per level", "kinds of theme 1", "kinds of theme 2", "kinds of theme 3",
                             "kinds of theme 4"}) {
        // The count is checked first because m_lines[name] on the next line would insert an empty
        // line for a name that is missing.
        ASSERT_EQ(m_lines.count(name), 1u) << name;
        const ShapeLine& line = m_lines[name];
        EXPECT_TRUE(line.matches) << name << ": " << line.actual << ", stated " << line.stated;
    }
}

TEST_F(TableShapeTest, TheReportMarksWhatDiffers)
{
    // Lines are given as name, actual, stated, matches. The matching line prints indented by two
    // spaces with its value. The other gets a leading asterisk and its stated value in brackets,
    // and 1 of the 2 counts as stated.
    std::string text = formatTableShape({{"same", "1", "1", true}, {"other", "2", "3", false}});
    EXPECT_NE(text.find("  same: 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("* other: 2 (stated 3)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("shape: 1 of 2 statistics as stated"), std::string::npos) << text;
}

} // namespace
