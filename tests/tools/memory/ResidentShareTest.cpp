/*
 * Checks ResidentShare on the smaps-format text in the test data, on malformed text, on file-path
 * classification and on the running process. Parsing adds each Rss line to the mapping header
 * before it. The total is then split into driver libraries, anonymous compiled code and the rest.
 */
#include "ResidentShare.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(ResidentShare, SplitsTheRasteriserFromTheRest)
{
    std::ifstream smaps(KS_TEST_DATA_DIR "/smaps.txt");
    ASSERT_TRUE(smaps.is_open());
    const ResidentShare share = ResidentShare::parse(smaps);
    EXPECT_EQ(share.mappings, 11);
    // The unreadable line's Rss still belongs to the mapping before it.
    EXPECT_EQ(share.totalKb, 1200u + 90000 + 30000 + 700 + 24000 + 3000 + 9000 + 500 + 800 + 100 + 999 + 8);
    EXPECT_EQ(share.driverLibrariesKb, 24000u + 3000 + 9000 + 500);
    // Anonymous executable pages only: not [vdso], not the program's code.
    EXPECT_EQ(share.compiledCodeKb, 700u);
    // 37200 is the driver libraries' 36500 plus the compiled code's 700, so ownKb is what remains
    // after both are taken out.
    EXPECT_EQ(share.ownKb(), share.totalKb - 37200);
}

TEST(ResidentShare, TextWithoutMappingsCountsNothing)
{
    // An Rss line counts only after a valid mapping header. Text with no header, or with a broken
    // header or a non-hex start such as zz, gives no mappings and no kilobytes.
    for (const char* text : {"", "Rss: 100 kB\n", "garbage\n\n1-2 r-xp\n", "zz-10 r-xp 0 0:0 0\nRss: 5 kB\n"}) {
        std::istringstream in(text);
        const ResidentShare share = ResidentShare::parse(in);
        EXPECT_EQ(share.mappings, 0) << text;
        EXPECT_EQ(share.totalKb, 0u) << text;
    }
}

TEST(ResidentShare, KnowsTheDriverAndLlvmFiles)
{
    const struct {
        const char* path;
        bool rasteriser;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", true},
        {"/usr/lib/x86_64-linux-gnu/libgallium-24.2.8.so", true},
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", true},
        {"/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0.0.0", true},
        {"/usr/lib/x86_64-linux-gnu/libglapi.so.0.0.0", true},
        {"/opt/mesa/kms_swrast_dri.so", true},
        {"/root/.cache/mesa_shader_cache/index", true},
        {"/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0", false},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", false},
        {"/home/user/libLLVMish/game", false},
    };
    // Only the file itself decides: a folder named libLLVMish does not make the game count, while
    // files in the mesa shader cache do.
    for (const auto& c : cases)
        EXPECT_EQ(ResidentShare::isRasteriserFile(c.path), c.rasteriser) << c.path;
}

TEST(ResidentShare, ReadsThisProcess)
{
    const ResidentShare share = ResidentShare::ofThisProcess();
    EXPECT_GT(share.mappings, 0);
    EXPECT_GT(share.totalKb, 0u);
    EXPECT_LE(share.rasteriserKb(), share.totalKb);
}

} // namespace
