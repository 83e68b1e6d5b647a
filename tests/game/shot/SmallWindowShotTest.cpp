// Windows smaller than the design area draw the whole design area, scaled,
// and take taps where they draw.
#include "KsGameRun.h"
#include "KsTempDir.h"

#include "platform/KSImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

const std::string kResources = KS_RESOURCE_DIR;
const char* const kShots[] = {"comic.png", "main.png", "settings.png"};

// Plays the script beside this test in a window of that size.
KsGameRun playAt(const std::string& size, const std::string& folder)
{
    return ksRunGame(VANTOREL_EXECUTABLE,
                     "--headless --size " + size + " --script '" SMALL_WINDOWS_SCRIPT "' --resources '" + kResources +
                         "' --data-dir data",
                     folder);
}

// The lines that name a failing command.
std::string scriptFailures(const std::string& output)
{
    std::string found;
    for (size_t at = output.find("vantorel: "); at != std::string::npos; at = output.find("vantorel: ", at + 1))
        found += output.substr(at, output.find('\n', at) - at) + "\n";
    return found;
}

struct Likeness {
    // Mean difference per channel, 0..255.
    double meanDifference = 255.0;
    // Share of pixels with a channel off by more than kFarApart.
    double farShare = 1.0;
};
constexpr int kFarApart = 64;

// The large picture boxed down to the small one's size, pixel against pixel.
Likeness compareScaledDown(KSImage& large, KSImage& small)
{
    const int lw = large.getWidth(), lh = large.getHeight(), sw = small.getWidth(), sh = small.getHeight();
    std::vector<double> sums(static_cast<size_t>(sw) * sh * 3, 0.0);
    std::vector<int> counts(static_cast<size_t>(sw) * sh, 0);
    for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x) {
            const size_t cell = static_cast<size_t>(y * sh / lh) * sw + x * sw / lw;
            const unsigned char* p = large.getData() + (static_cast<size_t>(y) * lw + x) * 4;
            for (int c = 0; c < 3; ++c)
                sums[cell * 3 + c] += p[c];
            ++counts[cell];
        }
    double total = 0.0;
    int far = 0;
    for (size_t cell = 0; cell < counts.size(); ++cell) {
        const unsigned char* q = small.getData() + cell * 4;
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int difference = std::abs(static_cast<int>(sums[cell * 3 + c] / counts[cell] + 0.5) - q[c]);
            total += difference;
            worst = std::max(worst, difference);
        }
        far += worst > kFarApart ? 1 : 0;
    }
    Likeness likeness;
    likeness.meanDifference = total / (counts.size() * 3.0);
    likeness.farShare = static_cast<double>(far) / counts.size();
    return likeness;
}

} // namespace

// The comic, the main menu and settings at 480 x 320 and 720 x 480 are the
// 960 x 640 pictures scaled down, and the tap near the right end of the
// settings button opens settings at every size (the script checks it).
TEST(SmallWindowShot, SmallWindowsDrawTheDesignAreaScaledAndTakeTapsWhereTheyDraw)
{
    if (!std::filesystem::exists(kResources + "/Themes/Items/Common01-hd.plist"))
        GTEST_SKIP() << "no generated resources in " << kResources;
    KsTempDir large;
    const KsGameRun designSize = playAt("960x640", large.path());
    ASSERT_EQ(designSize.status, 0) << scriptFailures(designSize.output);
    for (const char* size : {"480x320", "720x480"}) {
        SCOPED_TRACE(size);
        KsTempDir small;
        const KsGameRun run = playAt(size, small.path());
        EXPECT_EQ(run.status, 0) << scriptFailures(run.output);
        for (const char* shot : kShots) {
            SCOPED_TRACE(shot);
            KSImage big, little;
            ASSERT_TRUE(big.initWithImageFile((large.path() + "/" + shot).c_str()));
            if (!little.initWithImageFile((small.path() + "/" + shot).c_str())) {
                ADD_FAILURE() << "no picture";
                continue;
            }
            ASSERT_EQ(std::to_string(little.getWidth()) + "x" + std::to_string(little.getHeight()), size);
            const Likeness likeness = compareScaledDown(big, little);
            // Scaled by 0.75, thin lines and text edges fall between pixels:
            // about 3.5 and 2 % here; a picture drawn at the wrong scale is
            // off by 60 and more, most of its pixels far apart.
            EXPECT_LT(likeness.meanDifference, 6.0);
            EXPECT_LT(likeness.farShare, 0.04);
        }
    }
}
