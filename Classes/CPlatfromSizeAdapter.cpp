/*
 * Maps the screen's pixel size to the scale and offset that place the 960 x 640 or 1136 x 640
 * design space on it, and keeps one adapter and the last size's code in file statics.
 * initWithScreenSize classifies the size with codeForSize and stores the code in g_code. It then
 * builds a fresh adapter whose applyPreset copies a tuned row of kPresets, or falls back to
 * fitGeneric's computed fit when no row matches exactly. sharedAdapter builds a 480 x 320 adapter
 * on first use if none was made, and purge drops both the adapter and the code. adaptLayer reads
 * the code for the two tablet sizes and the instance's scale and offset for all others.
 */
#include "CPlatfromSizeAdapter.h"

#include "nodes/KSNode.h"
#include "platform/KSLog.h"

using kestrel::KSPoint;
using kestrel::KSSize;

namespace {

// Owned here: each initWithScreenSize with a usable size deletes the previous adapter, so a
// pointer kept from sharedAdapter does not survive a new size or purge.
CPlatfromSizeAdapter* g_shared = nullptr;
// Set alongside g_shared but read directly by adaptLayer and resolutionCode rather than through an
// instance.
int g_code = CPlatfromSizeAdapter::kGenericFit;

enum class Design { Narrow, Wide };

// One tuned screen size: the design to use, whether the fill flag stays on, and the scale and
// offset a scene gets.
struct Preset {
    int width;
    int height;
    Design design;
    bool fillsScreen;
    float scale;
    float offsetX;
    float offsetY;
};

// Indexed by code - 1. The tablet rows keep scale 1 and no offset: their
// scenes are placed by adaptLayer's tablet rule.
const Preset kPresets[] = {
    {220, 176, Design::Narrow, false, 0.2291667f, -85.0f, -53.0f},
    {320, 240, Design::Narrow, false, 0.3333333f, -107.0f, -67.0f},
    {480, 320, Design::Narrow, false, 0.5f, -120.0f, -80.0f},
    {480, 288, Design::Wide, false, 0.4225352f, -139.0f, -74.0f},
    {400, 240, Design::Wide, false, 0.3521127f, -130.0f, -70.0f},
    {480, 272, Design::Wide, true, 0.425f, -139.0f, -78.0f},
    {960, 480, Design::Wide, false, 0.75f, -66.0f, -60.0f},
    {960, 540, Design::Wide, false, 0.8450704f, -74.0f, -42.0f},
    {960, 640, Design::Narrow, false, 1.0f, 0.0f, 0.0f},
    {640, 480, Design::Narrow, false, 0.6666667f, -107.0f, -53.0f},
    {640, 360, Design::Wide, false, 0.5625f, -139.5f, -79.0f},
    {1024, 600, Design::Wide, false, 0.9014084f, -50.5f, -18.0f},
    {1024, 552, Design::Wide, false, 0.8625f, -48.0f, -38.0f},
    {1024, 768, Design::Narrow, false, 1.0f, 0.0f, 0.0f},
    {1024, 480, Design::Wide, false, 0.75f, -42.0f, -60.0f},
    {2048, 1536, Design::Narrow, false, 1.0f, 0.0f, 0.0f},
    {800, 480, Design::Wide, false, 0.7042254f, -118.0f, -55.0f},
    {854, 480, Design::Wide, false, 0.75f, -106.0f, -60.0f},
    {1280, 800, Design::Wide, false, 1.1267606f, 81.0f, 90.0f},
    {1280, 768, Design::Wide, false, 1.1267606f, 81.0f, 72.0f},
    {1280, 720, Design::Wide, false, 1.1267606f, 81.0f, 45.0f},
    {800, 600, Design::Narrow, false, 0.8333333f, -66.0f, -20.0f},
    {720, 480, Design::Narrow, false, 0.75f, -90.0f, -60.0f},
    {1196, 720, Design::Wide, false, 1.0528169f, 32.0f, 43.0f},
    {1136, 640, Design::Wide, true, 1.0f, 0.0f, 0.0f},
};
// 25 rows, so codes run 1 to 25; code 14 is the 1024 x 768 row, 16 the 2048 x 1536 row and 25 the
// 1136 x 640 row, matching the header's kTablet, kTabletHighRes and kWide.
constexpr int kPresetCount = static_cast<int>(sizeof(kPresets) / sizeof(kPresets[0]));

constexpr float kNarrowWidth = 960.0f;
constexpr float kWideWidth = 1136.0f;
constexpr float kDesignHeight = 640.0f;
constexpr float kWideMargin = 88.0f;

} // namespace

// Exact match on width then height, first row wins, so a rotated size such as 320 x 480 finds no
// row and yields kGenericFit, while 480 x 320 matches the third row and yields 3.
int CPlatfromSizeAdapter::codeForSize(int width, int height)
{
    for (int i = 0; i < kPresetCount; ++i)
        if (kPresets[i].width == width && kPresets[i].height == height)
            return i + 1;
    return kGenericFit;
}

bool CPlatfromSizeAdapter::initWithScreenSize(int width, int height)
{
    // A minimised window reports a zero side; the fit would divide by it.
    if (width <= 0 || height <= 0) {
        // With no adapter yet the default size is used, so sharedAdapter never hands out null;
        // with one, both the adapter and g_code are left untouched.
        if (!g_shared)
            return initWithScreenSize(480, 320);
        return true;
    }
    g_code = codeForSize(width, height);
    // The old adapter goes before its replacement is built; screenSize must be set before
    // applyPreset because fitGeneric divides by it.
    delete g_shared;
    g_shared = new CPlatfromSizeAdapter();
    g_shared->screenSize = KSSize(static_cast<float>(width), static_cast<float>(height));
    g_shared->applyPreset(g_code);
    return true;
}

CPlatfromSizeAdapter* CPlatfromSizeAdapter::sharedAdapter()
{
    if (!g_shared)
        initWithScreenSize(480, 320);
    return g_shared;
}

void CPlatfromSizeAdapter::purge()
{
    delete g_shared;
    g_shared = nullptr;
    g_code = kGenericFit;
}

int CPlatfromSizeAdapter::resolutionCode()
{
    return g_code;
}

void CPlatfromSizeAdapter::useWideDesign()
{
    designSize = KSSize(kWideWidth, kDesignHeight);
    sideMargin = KSSize(kWideMargin, 0.0f);
    hdArt = true;
    fillsScreen = true;
}

void CPlatfromSizeAdapter::useNarrowDesign()
{
    designSize = KSSize(kNarrowWidth, kDesignHeight);
    hdArt = true;
}

void CPlatfromSizeAdapter::applyPreset(int code)
{
    // Reset first because useNarrowDesign touches neither sideMargin nor fillsScreen.
    fillsScreen = false;
    sideMargin = KSSize(0.0f, 0.0f);
    hdArt = code == kTablet || code == kTabletHighRes;
    // Codes outside 1..25, kGenericFit among them, take the computed fit.
    if (code < 1 || code > kPresetCount) {
        fitGeneric();
        return;
    }
    const Preset& preset = kPresets[code - 1];
    if (preset.design == Design::Wide)
        useWideDesign();
    else
        useNarrowDesign();
    // Copied after the design call because useWideDesign forces fillsScreen true; only rows
    // flagged in the table, such as 480 x 272 and 1136 x 640, keep it.
    fillsScreen = preset.fillsScreen;
    scale = preset.scale;
    offset = KSPoint(preset.offsetX, preset.offsetY);
}

// Fits the design inside the screen by the smaller of the two ratios and centres it. Example 1000
// x 600: the ratio 1.67 picks the wide design, byWidth 1000/1136 = 0.880 and byHeight 600/640 =
// 0.9375, so scale 0.880 and offset (0.880 * -136 * 0.5, 0.880 * -40 * 0.5) = (-59.9, -17.6).
void CPlatfromSizeAdapter::fitGeneric()
{
    const double width = screenSize.width;
    const double height = screenSize.height;
    kestrel::KSLog("not Support Display resolution ratio : %.2f - %.2f", width, height);
    double designWidth = kNarrowWidth;
    // Screens at least 3:2 take the wide design; fillsScreen is cleared again because
    // useWideDesign sets it.
    if (width / height >= 1.5) {
        useWideDesign();
        fillsScreen = false;
        designWidth = kWideWidth;
    } else {
        useNarrowDesign();
    }
    const double byWidth = width / designWidth;
    const double byHeight = height / kDesignHeight;
    const double fit = byWidth < byHeight ? byWidth : byHeight;
    scale = static_cast<float>(fit);
    offset = KSPoint(static_cast<float>(fit * (width - designWidth) * 0.5),
                     static_cast<float>(fit * (height - kDesignHeight) * 0.5));
}

void CPlatfromSizeAdapter::adaptLayer(kestrel::KSNode* node) const
{
    if (!node)
        return;
    if (g_code == kTablet || g_code == kTabletHighRes) {
        // The 960 design fills the tablet's width and sits centred vertically.
        const float k = g_code == kTablet ? 1.0f : 2.0f;
        // 1024/960 = 1.067 stretches the 640-high design to 682.7, leaving (768 - 682.7) / 2 =
        // 42.67 above and below; the high-resolution tablet doubles both the scale and the lift.
        node->setScale(k * 1024.0f / 960.0f);
        node->setPosition(KSPoint(0.0f, k * 42.67f));
        node->setAnchorPoint(KSPoint(0.0f, 0.0f));
        return;
    }
    // The scale is set outright but the offset is added to the node's current position, so
    // adapting the same node twice shifts it twice; a zero offset leaves the position as it was.
    node->setScale(scale);
    if (offset.x != 0.0f || offset.y != 0.0f) {
        const KSPoint at = node->getPosition();
        node->setPosition(KSPoint(at.x + offset.x, at.y + offset.y));
    }
}
