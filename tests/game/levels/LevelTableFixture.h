#pragma once

#include "base/KSArray.h"
#include "base/KSPoolManager.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Builds the level table inside a pool of its own and drains the pool, as the
// first frame does, before each test reads it.
class LevelTableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kestrel::KSPoolManager::sharedPoolManager()->push();
        m_config = new MapConfig();
        kestrel::KSPoolManager::sharedPoolManager()->pop();
    }
    void TearDown() override
    {
        if (m_config != nullptr) {
            m_config->release();
        }
    }

    MapConfig* m_config = nullptr;
};

// Rows of a '|'-separated data file; '#' lines are comments.
inline std::vector<std::vector<std::string>> readTableRows(const std::string& name)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::string(KS_TEST_DATA_DIR) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, '|')) {
            size_t first = cell.find_first_not_of(' ');
            size_t last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        rows.push_back(cells);
    }
    return rows;
}

inline std::vector<int> splitInts(const std::string& text)
{
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        values.push_back(std::stoi(item));
    }
    return values;
}
