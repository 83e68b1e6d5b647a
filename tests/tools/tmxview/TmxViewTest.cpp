/*
 * Runs TMX_VIEW_TOOL on the engine's test map and checks the per-layer report it prints and the
 * screenshot it saves. It also checks the exit statuses it gives for a missing map and for bad
 * arguments.
 */
#include "KsTempDir.h"

#include "platform/KSImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// Gives -1 if the pipe cannot be opened or the child ends abnormally, and otherwise its exit
// status.
int run(const std::string& command, std::string* output = nullptr)
{
    std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output)
            output->append(buffer, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kMap = std::string(KS_SOURCE_DIR) + "/tests/engine/tilemap/data/tiled_map.tmx";

TEST(TmxView, DrawsTheMapScaledToTheFrame)
{
    KsTempDir dir;
    const std::string png = dir.file("map.png");
    std::string output;
    ASSERT_EQ(run(std::string(TMX_VIEW_TOOL) + " " + kMap + " --screenshot " + png, &output), 0);
    EXPECT_NE(output.find("layer \"ground\": 11 tiles drawn"), std::string::npos) << output;
    EXPECT_NE(output.find("object group \"PATH\": 3 objects"), std::string::npos) << output;

    kestrel::KSImage image;
    ASSERT_TRUE(image.initWithImageFile(png.c_str()));
    ASSERT_EQ(image.getWidth(), 960);
    ASSERT_EQ(image.getHeight(), 640);
    // The 32 x 24 map fills the height (scale 80 / 3) and is centred across.
    auto pixel = [&](int x, int y) {
        // The loaded screenshot is read as 4 bytes a pixel, in rows 960 pixels wide. Only the
        // colour channels are compared.
        const unsigned char* p = image.getData() + (static_cast<size_t>(y) * 960 + x) * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    // The map is 24 * 80/3 = 640 high and 32 * 80/3 ≈ 853 wide, which leaves about 53 pixels on
    // each side. So x 20 lies in the margin and x 60 inside the map.
    EXPECT_EQ(pixel(20, 10), "0,0,0") << "margin";
    EXPECT_EQ(pixel(60, 10), "255,255,255") << "first tile's marker";
    EXPECT_EQ(pixel(150, 150), "220,40,40") << "first tile";
}

TEST(TmxView, ReportsMissingMapsAndBadArguments)
{
    KsTempDir dir;
    const std::string png = dir.file("none.png");
    // A missing map gives status 1 and leaves no PNG behind. A missing --screenshot option, or a
    // zero size, gives status 2.
    EXPECT_EQ(run(std::string(TMX_VIEW_TOOL) + " " + dir.file("absent.tmx") + " --screenshot " + png), 1);
    EXPECT_FALSE(std::ifstream(png).good());
    EXPECT_EQ(run(std::string(TMX_VIEW_TOOL) + " " + kMap), 2);
    EXPECT_EQ(run(std::string(TMX_VIEW_TOOL) + " " + kMap + " --screenshot " + png + " --size 0x10"), 2);
}

} // namespace
