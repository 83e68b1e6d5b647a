// Every dialog's content against its frame, at the three screen shapes: its
// title on the frame's centre line, its close button (and the pictures that
// belong on the board) inside the frame, the notices', the life dialog's and
// the stones-for-props dialog's pieces inside the board's panel and clear of
// each other, a button clear of the separator above it, and each frame kind's
// panel filled evenly to every edge.
#include "DialogsFixture.h"
#include "FrameAlone.h"
#include "PanelScan.h"
#include "PixelBox.h"
#include "../FreeGemHint.h"
#include "../InkScan.h"
#include "../ScreenShape.h"

#include "CPlatfromSizeAdapter.h"
#include "dialogs/LevelMissionDlg.h"
#include "dialogs/LifeLessDlg.h"
#include "dialogs/LifeRequestDlg.h"
#include "dialogs/RouletteDlg.h"
#include "levelsel/LevelInfoDlg.h"
#include "levelsel/RundelDlg.h"
#include "menu/GetStoneDlg.h"
#include "shop/NoStoneDlg.h"
#include "shop/ShopDlg.h"
#include "weibo/FriendHonorDlg.h"
#include "weibo/LoginDlg.h"

#include "platform/KSScreenshot.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <string>
#include <utility>
#include <vector>

using namespace kestrel;

namespace {

// The node's box in the frame's own points.
KSRect boxIn(KSNode* frame, KSNode* node)
{
    // Both transforms pass through world space, so the node can sit at any depth under the frame,
    // and the frame's own position and scale drop out of the result. The box starts at the node's
    // local origin with its content size.
    const KSSize size = node->getContentSize();
    const KSAffineTransform toFrame =
        KSAffineTransformConcat(node->nodeToWorldTransform(), frame->worldToNodeTransform());
    return KSRectApplyAffineTransform(KSRect(0, 0, size.width, size.height), toFrame);
}

// Every visible sprite under root showing that picture, in drawing order.
std::vector<KSSprite*> allShowing(KSNode* root, const char* picture)
{
    // Pre-order walk: a matching sprite is listed before any of its descendants. A hidden node
    // returns before its children are visited, so its whole subtree is skipped. A picture name
    // unknown to the frame cache gives an empty list.
    std::vector<KSSprite*> found;
    KSSpriteFrame* wanted = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(picture);
    if (!root || !wanted || !root->isVisible())
        return found;
    // Nodes that are not sprites still get searched through their children.
    auto* sprite = dynamic_cast<KSSprite*>(root);
    if (sprite && sprite->isFrameDisplayed(wanted))
        found.push_back(sprite);
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(root->getChildren(), child)
    {
        // Each child's matches are appended in child order, so the overall order follows the
        // children arrays.
        const std::vector<KSSprite*> below = allShowing(static_cast<KSNode*>(child), picture);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

// The first of them (a button: its shown image).
KSSprite* showing(KSNode* root, const char* picture)
{
    // Null when nothing matches, which FrameFit's present() then reports as a missing piece.
    const std::vector<KSSprite*> found = allShowing(root, picture);
    return found.empty() ? nullptr : found.front();
}

// The first visible sprite under root drawn from that texture.
KSSprite* drawnFrom(KSNode* root, const char* textureKey)
{
    // Unlike allShowing, this stops at the first match. A texture key missing from the cache makes
    // every call return null.
    KSTexture2D* wanted = KSTextureCache::sharedTextureCache()->textureForKey(textureKey);
    if (!root || !wanted || !root->isVisible())
        return nullptr;
    auto* sprite = dynamic_cast<KSSprite*>(root);
    if (sprite && sprite->getTexture() == wanted)
        return sprite;
    KSObject* child = nullptr;
    KS_ARRAY_FOREACH(root->getChildren(), child)
    {
        if (KSSprite* found = drawnFrom(static_cast<KSNode*>(child), textureKey))
            return found;
    }
    return nullptr;
}

// Content measured against one frame; each failure names the dialog and the piece.
class FrameFit {
public:
    // Design points a centred piece may stand off the frame's centre line.
    static constexpr float kTolerance = 2.0f;

    // A null frame is recorded as a failure but the object is still built. Every later check
    // passes through present(), which skips it.
    FrameFit(std::string dialog, KSNode* frame) : m_dialog(std::move(dialog)), m_frame(frame)
    {
        EXPECT_NE(frame, nullptr) << m_dialog << ": no frame";
    }

    // Compares the horizontal centre of the node's box in frame points with half the frame's
    // content width. For example, a frame 600 wide has its centre at 300. A box at x 250 and 96
    // wide centres at 298, which passes at the default tolerance of 2.
    void centred(const char* piece, KSNode* node, float tolerance = kTolerance) const
    {
        if (!present(piece, node))
            return;
        const KSRect box = boxIn(m_frame, node);
        EXPECT_NEAR(box.origin.x + box.size.width / 2, centreX(), tolerance) << m_dialog << ": " << piece;
    }

    // A pair of buttons whose middle is the centre line.
    void centred(const char* piece, KSNode* left, KSNode* right) const
    {
        // The two button centres are averaged. Left centre 200 and right centre 404 give 302,
        // which passes against a centre line of 300.
        if (!present(piece, left) || !present(piece, right))
            return;
        const KSRect a = boxIn(m_frame, left);
        const KSRect b = boxIn(m_frame, right);
        const float middle = (a.origin.x + a.size.width / 2 + b.origin.x + b.size.width / 2) / 2;
        EXPECT_NEAR(middle, centreX(), kTolerance) << m_dialog << ": " << piece;
    }

    // Uses the frame itself as the outer box.
    void inside(const char* piece, KSNode* node) const { inside(piece, node, m_frame); }

    // The panel's rim equally deep on each side (the top too, without a tab
    // rail) and its fill the same beside every edge.
    void evenPanel(const Panel& panel, bool tabRail) const
    {
        // ASSERT here returns only from evenPanel, so the depth and fill comparisons run only once
        // every side has a measured rim.
        for (int side = 0; side < Panel::kSides; ++side)
            ASSERT_GT(panel.depth[side], 0.0f) << m_dialog << ": no panel found from the " << Panel::kNames[side];
        // Each side is compared with the left's depth within 1.5. With a tab rail, the loop stops
        // before kTop, so kTop and any side indexed after it are left out of the depth check.
        const int sides = tabRail ? Panel::kTop : Panel::kSides;
        for (int side = 1; side < sides; ++side)
            EXPECT_NEAR(panel.depth[side], panel.depth[Panel::kLeft], 1.5f)
                << m_dialog << ": the rim's depth on the " << Panel::kNames[side] << " and the left";
        // Fill is compared on every side whatever tabRail is, within a tolerance of 6 through
        // PixelProbe::near.
        for (int side = 1; side < Panel::kSides; ++side)
            EXPECT_TRUE(PixelProbe::near(panel.fill[side], panel.fill[Panel::kLeft], 6))
                << m_dialog << ": the panel's fill by the " << Panel::kNames[side] << " edge "
                << PixelProbe::hex(panel.fill[side]) << ", by the left " << PixelProbe::hex(panel.fill[Panel::kLeft]);
    }

    // The node's box within the outer node's box.
    void inside(const char* piece, KSNode* node, KSNode* outer) const
    {
        // Both node boxes are expressed in frame points, so the outer node may be any node under
        // the frame, not only the frame.
        if (!present(piece, node) || !present(piece, outer))
            return;
        const KSRect box = boxIn(m_frame, node);
        const KSRect bounds = boxIn(m_frame, outer);
        // Half a point of slack on each edge absorbs rounding from the transforms.
        constexpr float kSlack = 0.5f;
        // For example, a box from x 10 to 50 passes inside bounds from 10.3 to 49.8, since each
        // edge is within 0.5.
        EXPECT_TRUE(box.origin.x >= bounds.origin.x - kSlack && box.origin.y >= bounds.origin.y - kSlack &&
                    box.origin.x + box.size.width <= bounds.origin.x + bounds.size.width + kSlack &&
                    box.origin.y + box.size.height <= bounds.origin.y + bounds.size.height + kSlack)
            << m_dialog << ": " << piece << " at (" << box.origin.x << ", " << box.origin.y << ") "
            << box.size.width << " x " << box.size.height << " outside (" << bounds.origin.x << ", "
            << bounds.origin.y << ") " << bounds.size.width << " x " << bounds.size.height;
    }

private:
    // Reports a failure without aborting the test. It returns whether both the frame and the node
    // exist, so the caller can skip its measurement.
    bool present(const char* piece, KSNode* node) const
    {
        EXPECT_TRUE(m_frame && node) << m_dialog << ": no " << piece;
        return m_frame && node;
    }
    // Uses the frame's content width, because boxIn gives every box in the frame's own points.
    float centreX() const { return m_frame->getContentSize().width / 2; }

    std::string m_dialog;
    KSNode* m_frame;
};

// Parameterised by screen shape. The constructor sets the screen size before gtest calls SetUp, so
// the fixture is prepared at that shape.
class FrameFitTest : public DialogsTest, public testing::WithParamInterface<ScreenShape> {
protected:
    FrameFitTest()
    {
        screenWidth = GetParam().width;
        screenHeight = GetParam().height;
    }

    // The dialog most tests measure right after opening it. Each test removes a dialog before
    // opening the next, so this finds the new one.
    static CommonDlg* top() { return CommonDlg::topDialog(); }

    // A picture of the screen, beside the test binary, for review.
    void shoot(const std::string& name)
    {
        // Twenty frames are run before the capture. The name gets the shape's size: "shop" at 1136
        // by 640 is saved as frames-shop-1136x640.png.
        frames(20);
        KSScreenshot::saveSurfaceToPNG(*surface, "frames-" + name + "-" + std::to_string(screenWidth) + "x" +
                                                     std::to_string(screenHeight) + ".png");
    }
    // The close button is found by the picture it shows.
    static KSNode* close(KSNode* dialog) { return showing(dialog, "popup_close.png"); }

    // The frame's panel, measured with the frame alone on screen.
    Panel panelOf(KSNode* board, int topOutlines = 2)
    {
        // FrameAlone hides the frame's children and the dialog's nodes drawn above the frame. The
        // render and the measure happen while it lives. Its destructor runs only after the
        // returned Panel has been computed, which shows the nodes again.
        FrameAlone alone(board);
        frame(0);
        // topOutlines defaults to 2; the life dialog passes 3 so the scan starts below its tab
        // rail.
        return PanelScan(board, probe()).measure(topOutlines);
    }

    // Pixels clear between a separator and the button under it.
    static constexpr int kRoomUnderSeparator = 6;

    // Where each piece shows (the pixels that change when it is hidden, the
    // clock held still): inside the panel and clear of every other piece;
    // each (separator, button) pair of piece names has the room above.
    void expectLaidOut(const std::string& dialog, KSNode* board, const Panel& panel,
                       const std::vector<std::pair<const char*, KSNode*>>& pieces,
                       const std::vector<std::pair<std::string, std::string>>& underSeparator = {})
    {
        // The baseline render with every piece shown, kept in whole for all the comparisons below.
        frame(0);
        const PixelProbe whole = probe();
        // The panel's inner region, in view pixels, that each piece must stay within.
        const PixelBox inner = PanelScan(board, whole).inView(panel);
        std::vector<PixelBox> shown;
        for (const auto& [piece, node] : pieces) {
            ASSERT_NE(node, nullptr) << dialog << ": no " << piece;
            // Hide, render, then show: the pixels that differ from the baseline are where this
            // piece draws. Visibility comes back before the next piece, so each difference holds
            // one piece only.
            node->setVisible(false);
            frame(0);
            node->setVisible(true);
            // probe() reads what was rendered while the piece was hidden; the restored visibility
            // takes effect at the next render.
            const PixelBox box = PixelBox::ofChanges(whole, probe());
            EXPECT_FALSE(box.empty()) << dialog << ": " << piece << " shows nowhere";
            // The second argument of holds is a margin of 1, passed through to PixelBox.
            EXPECT_TRUE(inner.holds(box, 1)) << dialog << ": " << piece << " at " << box << ", the panel at " << inner;
            shown.push_back(box);
        }
        // A render with every piece shown again, leaving the screen as the baseline found it.
        frame(0);
        // Each unordered pair is tested once: four pieces give six checks.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].meets(shown[j])) << dialog << ": " << pieces[i].first << " at " << shown[i]
                                                       << " meets " << pieces[j].first << " at " << shown[j];
        // Looks a piece up by name. An unknown name records a failure and yields an empty
        // PixelBox, so the gap check still runs rather than crashing.
        const auto boxOf = [&](const std::string& name) {
            for (size_t i = 0; i < pieces.size(); ++i)
                if (name == pieces[i].first)
                    return shown[i];
            ADD_FAILURE() << dialog << ": no piece " << name;
            return PixelBox();
        };
        for (const auto& [separator, button] : underSeparator) {
            // The gap counts the rows strictly between the separator's bottom row and the button's
            // top row. For example, a bottom at 100 and a top at 107 give 6, just enough.
            const PixelBox line = boxOf(separator), below = boxOf(button);
            EXPECT_GE(below.top - line.bottom - 1, kRoomUnderSeparator)
                << dialog << ": " << button << " at " << below << " under " << separator << " at " << line;
        }
    }

    // Scans the screen's children after the hook runs. The loop does not stop at the first match,
    // so the last LoginDlg in the list is returned, or null when none is found.
    KSNode* openLoginOffer(LevelSel* screen)
    {
        appHooks.openLoginDialog(screen);
        KSNode* login = nullptr;
        KSObject* child = nullptr;
        KS_ARRAY_FOREACH(screen->getChildren(), child)
        {
            if (dynamic_cast<LoginDlg*>(child))
                login = static_cast<KSNode*>(child);
        }
        return login;
    }
};

// Three notices are checked one after another on the same level screen. Each is removed before the
// next opens, so top() and the pixel differences see only one dialog.
TEST_P(FrameFitTest, NoticeFrameDialogs)
{
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);

    appHooks.showGetStones(screen, 2);
    CommonDlg* gems = top();
    ASSERT_NE(gems, nullptr);
    // Only the gems notice gets the even-panel check; the other two are checked for layout alone.
    const FrameFit gemsFit("gems notice", gems->getFrame());
    const Panel gemsPanel = panelOf(gems->getFrame());
    gemsFit.evenPanel(gemsPanel, false);
    gemsFit.centred("title", showing(gems, "nostone_top.png"));
    expectLaidOut("gems notice", gems->getFrame(), gemsPanel,
                  {{"title", showing(gems, "nostone_top.png")},
                   {"picture", showing(gems, "toweibo_getstone_rate.png")},
                   {"separator", showing(gems, "sepline_s.png")},
                   {"OK", showing(gems, "btn_blue_m.png")}},
                  {{"separator", "OK"}});
    gemsFit.inside("close", close(gems));
    shoot("gems-notice");
    // Removed with cleanup, so the next top() returns the no-stars notice.
    gems->removeFromParentAndCleanup(true);

    appHooks.openLifeLess(screen);
    CommonDlg* notice = top();
    ASSERT_NE(notice, nullptr);
    const FrameFit noticeFit("no-stars notice", notice->getFrame());
    expectLaidOut("no-stars notice", notice->getFrame(), panelOf(notice->getFrame()),
                  {{"text", showing(notice, "nolife_text.png")},
                   {"separator", showing(notice, "sepline_s.png")},
                   {"get", showing(notice, "btn_blue_m.png")},
                   {"ask", showing(notice, "btn_green_m.png")}},
                  {{"separator", "get"}, {"separator", "ask"}});
    noticeFit.inside("close", close(notice));
    shoot("no-stars-notice");
    notice->removeFromParentAndCleanup(true);

    // Built directly rather than through a hook. Its kind is set before it is added at z order
    // 100.
    NoStoneDlg* noStones = NoStoneDlg::create();
    ASSERT_NE(noStones, nullptr);
    noStones->setKind(1);
    screen->addChild(noStones, 100);
    expectLaidOut("no-stones notice", noStones->getFrame(), panelOf(noStones->getFrame()),
                  {{"offer", showing(noStones, "nostone_buy.png")},
                   {"OK", showing(noStones, "btn_blue_m.png")},
                   {"cancel", showing(noStones, "btn_green_m.png")}});
    shoot("no-stones-notice");
}

TEST_P(FrameFitTest, TabFrameDialogs)
{
    // The config value and the opened levels are set before enter(), so the screen is built with
    // them.
    OnlineConfig::shared()->setValue("RouletteOpen", "1");
    openLevels(30);
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);

    appHooks.openLifeRequest(screen, LifeRequestDlg::kStarTab);
    auto* lives = dynamic_cast<LifeRequestDlg*>(screen->getChildByTag(LifeRequestDlg::kTag));
    ASSERT_NE(lives, nullptr);
    const FrameFit livesFit("life dialog", lives->getFrame());
    // Below the tab rail.
    const Panel livesPanel = panelOf(lives->getFrame(), 3);
    // With a tab rail, the top's depth is excluded but its fill is still compared.
    livesFit.evenPanel(livesPanel, true);
    livesFit.centred("tab titles", lives->getStarTitle(), lives->getUnlimitedTitle());
    // If the buy menu is missing, the buy entry is null and expectLaidOut stops the test at its
    // ASSERT.
    KSNode* buyMenu = lives->getFrame()->getChildByTag(LifeRequestDlg::kBuyMenuTag);
    std::vector<std::pair<const char*, KSNode*>> starTab = {
        {"star for gems", showing(lives, "getlife_stone.png")},
        {"gem count", showing(lives, "stone_amountbg.png")},
        {"separator", showing(lives, "sepline.png")},
        {"buy", buyMenu ? buyMenu->getChildByTag(LifeRequestDlg::kBuyTag) : nullptr}};
    const char* const starNames[] = {"star 1", "star 2", "star 3", "star 4", "star 5"};
    // The star page holds the stars under tags 1 to 5, named star 1 to star 5 in failures.
    for (int star = 1; star <= 5; ++star)
        starTab.emplace_back(starNames[star - 1], lives->getStarPage()->getChildByTag(star));
    expectLaidOut("life dialog", lives->getFrame(), livesPanel, starTab, {{"separator", "buy"}});
    livesFit.inside("close", close(lives));
    shoot("life-dialog");
    // Switching tab changes which pictures are visible, so the next lookups find the unlimited
    // page's title and board.
    lives->setTab(LifeRequestDlg::kUnlimitedAlone);
    livesFit.centred("unlimited title", showing(lives, "unlimited_single_title.png"));
    livesFit.inside("unlimited board", showing(lives, "unlimited_bg.png"));
    shoot("unlimited-lives");
    lives->removeFromParentAndCleanup(true);

    appHooks.openRoulette(screen);
    auto* wheel = dynamic_cast<RouletteDlg*>(screen->getChildByTag(RouletteDlg::kTag));
    ASSERT_NE(wheel, nullptr);
    const FrameFit wheelFit("wheel", wheel->getFrame());
    wheelFit.centred("wheel", showing(wheel, "wheel_thewheel.png"));
    // Its start stands at 0.503 of the frame's width.
    wheelFit.centred("start", showing(wheel, "wheel_start_normal.png"),
                     0.003f * wheel->getFrame()->getContentSize().width + 0.01f);
    wheelFit.inside("wheel", showing(wheel, "wheel_mainframe.png"));
    wheelFit.inside("close", close(wheel));
    shoot("wheel");
}

TEST_P(FrameFitTest, TitleFrameDialogsOfLevelSelection)
{
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);

    screen->showLevelInfo(1);
    // A null result covers both no dialog and a top dialog that is not LevelInfoDlg.
    auto* info = dynamic_cast<LevelInfoDlg*>(top());
    ASSERT_NE(info, nullptr);
    const FrameFit infoFit("level information", info->getFrame());
    infoFit.evenPanel(panelOf(info->getFrame()), false);
    infoFit.centred("play", showing(info, "btn_green_b.png"));
    infoFit.inside("close", close(info));
    infoFit.inside("tab label", showing(info, "stageinfo_rollover_mission.png"), info->getTabPicture());
    KSSprite* over = showing(info, "stageinfo_mapbg_over.png");
    infoFit.inside("map preview's frame", over);
    // The preview is found by its texture, not a frame name, and must sit within the preview frame
    // sprite found just above.
    infoFit.inside("map preview", drawnFrom(info->getInfoPage(), "Themes/Theme1/BG-hd.pvr.ksz"), over);
    shoot("level-information");
    // Page 2 shows the missions, so the tab label is now expected to show the info rollover
    // picture.
    info->setPage(2);
    infoFit.centred("missions title", showing(info, "stageinfo_title_mission.png"));
    infoFit.inside("tab label", showing(info, "stageinfo_rollover_info.png"), info->getTabPicture());
    const std::vector<KSSprite*> cards = allShowing(info->getMissionPage(), "stageinfo_mission_bg.png");
    // ASSERT so that cards[1] is never read out of range.
    ASSERT_EQ(cards.size(), 3u);
    infoFit.centred("middle mission", cards[1]);
    shoot("level-missions");
    info->removeFromParentAndCleanup(true);

    appHooks.openFriendRanking(screen, 0);
    CommonDlg* ranking = top();
    ASSERT_NE(ranking, nullptr);
    const FrameFit rankingFit("friends ranking", ranking->getFrame());
    rankingFit.centred("title", showing(ranking, "smuser_chart.png"));
    rankingFit.inside("close", close(ranking));
    shoot("friends-ranking");
    ranking->removeFromParentAndCleanup(true);

    // Created directly and added at z order 222 under the theme-lock tag.
    RundelDlg* lock = RundelDlg::create();
    ASSERT_NE(lock, nullptr);
    screen->addChild(lock, 222, LevelSel::kThemeLockTag);
    const FrameFit lockFit("theme lock", lock->getFrame());
    lockFit.centred("title", showing(lock, "themelocked_title.png"));
    lockFit.inside("close", close(lock));
    shoot("theme-lock");
}

TEST_P(FrameFitTest, TitleFrameDialogsOfTheBattle)
{
    user->unlockItem(UsersData::kSpeed);
    // The speed item is unlocked before the battle starts; the battle level is 3.
    ASSERT_NE(startBattle(3), nullptr);

    CommonDlg* panel = BattleServices::shared()->createMissionPanel();
    ASSERT_NE(panel, nullptr);
    // Neither battle dialog is on a screen of its own; each is added to the effect layer at z
    // order 9999.
    model->effectLayer->addChild(panel, 9999);
    const FrameFit panelFit("mission panel", panel->getFrame());
    panelFit.centred("title", showing(panel, "ingame_title_mission.png"));
    // The middle of the mission rows, one tag past the first row's tag.
    panelFit.centred("middle mission", panel->getFrame()->getChildByTag(LevelMissionDlg::kFirstRowTag + 1));
    panelFit.inside("close", close(panel));
    shoot("mission-panel");
    panel->removeFromParentAndCleanup(true);

    CommonDlg* props = BattleServices::shared()->createStoneToPropDlg(102);
    ASSERT_NE(props, nullptr);
    model->effectLayer->addChild(props, 9999);
    const FrameFit propsFit("stones for props", props->getFrame());
    propsFit.centred("title", showing(props, "getprop_title.png"));
    propsFit.centred("get", showing(props, "getprop_get.png"));
    // Only the separator and the get button are measured for layout.
    expectLaidOut("stones for props", props->getFrame(), panelOf(props->getFrame()),
                  {{"separator", showing(props, "sepline.png")}, {"get", showing(props, "getprop_get.png")}},
                  {{"separator", "get"}});
    propsFit.inside("close", close(props));
    shoot("stones-for-props");
}

TEST_P(FrameFitTest, ShopAndLoginOffer)
{
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);

    appHooks.openShop(screen, 1);
    CommonDlg* shop = top();
    ASSERT_NE(shop, nullptr);
    const FrameFit shopFit("shop", shop->getFrame());
    shopFit.centred("middle tab", showing(shop, "shop_title_pack_disable.png"));
    shopFit.inside("close", close(shop));
    // The close backing stands where the shop's frame puts it, its ring (the
    // right end, as wide as the picture is high) under the close button.
    KSSprite* backing = showing(shop, "shop_close_bg.png");
    ASSERT_NE(backing, nullptr);
    // Design coordinates are scaled by the art factor: a factor of 2 expects x 1670 and y 1042.
    const float f = CPlatfromSizeAdapter::sharedAdapter()->artFactor();
    EXPECT_FLOAT_EQ(backing->getPosition().x, 835 * f);
    EXPECT_FLOAT_EQ(backing->getPosition().y, 521 * f);
    const KSRect ring = boxIn(shop->getFrame(), backing);
    const KSRect button = boxIn(shop->getFrame(), close(shop));
    // The ring is taken as a square as wide as the picture is high, at its right end. For a box
    // 120 by 40, its centre is 100 from the box's left edge, and the close button's centre must be
    // within 2 of it.
    EXPECT_NEAR(ring.origin.x + ring.size.width - ring.size.height / 2, button.origin.x + button.size.width / 2, 2.0f);
    EXPECT_NEAR(ring.origin.y + ring.size.height / 2, button.origin.y + button.size.height / 2, 2.0f);
    shoot("shop");
    shop->removeFromParentAndCleanup(true);

    KSNode* login = openLoginOffer(screen);
    ASSERT_NE(login, nullptr);
    // The login offer's frame is its background sprite, not a getFrame() node, so centring and
    // containment are measured against that picture.
    const FrameFit loginFit("login offer", showing(login, "doconnect_bg.png"));
    loginFit.centred("login", showing(login, "btn_green_b.png"));
    loginFit.inside("close", close(login));
    shoot("login-offer");
}

// The free-gems hint bobs over the login offer's board below its text: at the
// top of its hop the bubble covers plain parchment, no letter of the text.
TEST_P(FrameFitTest, LoginOfferHintLeavesTheTextClear)
{
    LevelSel* screen = enter();
    ASSERT_NE(screen, nullptr);
    KSNode* login = openLoginOffer(screen);
    ASSERT_NE(login, nullptr);
    KSNode* hint = login->getChildByTag(LoginDlg::kHintTag);
    ASSERT_NE(hint, nullptr);
    // The returned rectangle is the bubble's area while it is held at the top of its hop.
    const KSRect bubble = holdFreeGemHintAtItsTop(hint);
    // Two frames are rendered with the hint held, before the pixels are read.
    frames(2);
    // InkScan counts text pixels inside the bubble's rectangle of the rendered screen.
    const int ink = InkScan(probe()).inkIn(bubble);
    EXPECT_EQ(ink, 0) << "the hint's bubble covers text of the board";
}

// Every test above runs once per screen shape, each instance named by screenShapeName.
INSTANTIATE_TEST_SUITE_P(Shapes, FrameFitTest, allScreenShapes(), screenShapeName);

} // namespace
