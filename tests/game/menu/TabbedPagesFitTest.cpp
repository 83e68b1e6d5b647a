// The help and settings screens at each screen shape: every page's card sits
// on the board with one even margin, the tower details stand clear of the
// grid, and the free-gems hint hops over no text.
#include "MenuFixture.h"
#include "../FreeGemHint.h"
#include "../InkScan.h"
#include "../ScreenShape.h"

#include "menu/HelpScene.h"
#include "menu/SettingScene.h"

#include "base/KSArray.h"
#include "nodes/KSLayer.h"
#include "platform/KSScreenshot.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

class TabbedPagesFitTest : public MenuTest, public testing::WithParamInterface<ScreenShape> {
protected:
    template <typename Screen>
    Screen* showScreen()
    {
        startScreens(GetParam().width, GetParam().height);
        show(Screen::scene());
        return dynamic_cast<Screen*>(director->getRunningScene()->getChildren()->objectAtIndex(0));
    }

    // From each side of the design area inwards: the board's outline, the
    // parchment's, then the page card's. The card's margin on the parchment
    // is the distance between the last two, the same on every side.
    void expectEvenMargin(const std::string& page)
    {
        SCOPED_TRACE(page);
        frames(2);
        // A picture beside the test binary, for review.
        KSScreenshot::saveSurfaceToPNG(*surface, "pages-" + page + "-" + std::to_string(GetParam().width) + "x" +
                                                     std::to_string(GetParam().height) + ".png");
        const InkScan scan(probe());
        struct Side {
            const char* name;
            float x, y, dx, dy;
        };
        // Rows and columns clear of tabs, arrows, buttons and the close button.
        const Side sides[] = {{"left", 0, 420, 0.5f, 0},
                              {"right", 959.5f, 420, -0.5f, 0},
                              {"top", 100, 639.5f, 0, -0.5f},
                              {"bottom", 100, 0.5f, 0, 0.5f}};
        std::vector<float> margins;
        for (const Side& side : sides) {
            const std::vector<int> runs = scan.inkRuns(side.x, side.y, side.dx, side.dy, 300, 3);
            ASSERT_EQ(runs.size(), 3u) << side.name << ": no card inside the board's parchment";
            margins.push_back((runs[2] - runs[1]) * 0.5f);
        }
        const auto [least, most] = std::minmax_element(margins.begin(), margins.end());
        EXPECT_GE(*least, 6.0f) << "the card meets the parchment's edge";
        EXPECT_LE(*most - *least, 2.0f) << "margins left " << margins[0] << ", right " << margins[1] << ", top "
                                        << margins[2] << ", bottom " << margins[3];
    }
};

TEST_P(TabbedPagesFitTest, HelpPages)
{
    HelpScene* help = showScreen<HelpScene>();
    ASSERT_NE(help, nullptr);
    const char* const names[3] = {"tips", "monsters", "towers"};
    for (int tab = 1; tab <= 3; ++tab) {
        help->showTab(tab);
        expectEvenMargin(std::string("help-") + names[tab - 1]);
    }
    // Between the grid's first two rows, right of its last column's
    // selection frame (x 493 + 56): the details panel's edge comes after.
    const std::vector<int> runs = InkScan(probe()).inkRuns(450, 405, 0.5f, 0, 400, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GE(450 + runs[0] * 0.5f, 549.0f) << "the details panel reaches under the grid";
}

TEST_P(TabbedPagesFitTest, SettingsPages)
{
    SettingScene* settings = showScreen<SettingScene>();
    ASSERT_NE(settings, nullptr);
    const char* const names[3] = {"settings", "data", "about"};
    for (int tab = 1; tab <= 3; ++tab) {
        settings->showTab(tab);
        expectEvenMargin(std::string("settings-") + names[tab - 1]);
    }
}

// At the top of its hop the hint's bubble covers plain panel: no text, no edge.
TEST_P(TabbedPagesFitTest, SettingsHintHopsOverNoText)
{
    SettingScene* settings = showScreen<SettingScene>();
    ASSERT_NE(settings, nullptr);
    KSNode* hint = settings->page(1)->getChildByTag(SettingScene::kHintTag);
    ASSERT_NE(hint, nullptr) << "no free-gems hint for a player never logged in";
    const KSRect bubble = holdFreeGemHintAtItsTop(hint);
    frames(2);
    EXPECT_EQ(InkScan(probe()).inkIn(bubble), 0) << "the hint's bubble covers text or an edge";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TabbedPagesFitTest, allScreenShapes(), screenShapeName);

} // namespace
