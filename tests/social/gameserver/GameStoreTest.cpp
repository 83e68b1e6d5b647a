#include "GameStore.h"
#include "KsTempDir.h"
#include "TransientError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(GameStoreTest, DamagedDatabaseIsRefusedAndLeftAsItWas)
{
    KsTempDir folder;
    const std::string path = folder.file("game.db");
    const std::string damaged = "SQLite format 3\n" + std::string(4080, '\x5a');
    std::ofstream(path, std::ios::binary) << damaged;

    EXPECT_THROW(GameStore store(path), TransientError);
    EXPECT_EQ(contents(path), damaged);
    EXPECT_THROW(GameStore store(folder.file("missing/game.db")), TransientError);
}

}  // namespace
