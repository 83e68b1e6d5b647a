#pragma once

#include "../battle/BattleFixture.h"

#include "battle/GameMenu.h"
#include "nodes/KSMenuItem.h"
#include "battle/GameOver.h"
#include "battle/PropBar.h"
#include "battle/BattleServices.h"
#include "model/MonsterList.h"
#include "platform/KSImage.h"
#include "screens/Loading.h"
#include "screens/SceneBuilders.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <utility>

// Every service call as a line ("event 30 1 0", "share 3", ...); no dialogs
// other than recorded requests.
class RecordingBattleServices : public BattleServices {
public:
    void keepAwake(bool on) override { calls.push_back(on ? "awake" : "sleep"); }
    void logEvent(int type, int value, int bucket) override
    {
        calls.push_back("event " + std::to_string(type) + " " + std::to_string(value) + " " + std::to_string(bucket));
    }
    void reportGameStats() override { calls.push_back("report"); }
    void syncCloud() override { calls.push_back("sync"); }
    void shareToWeibo(int kind) override { calls.push_back("share " + std::to_string(kind)); }
    void uploadStatus(int opened, int goldCups, int allMissions) override
    {
        calls.push_back("upload " + std::to_string(opened) + " " + std::to_string(goldCups) + " " +
                        std::to_string(allMissions));
    }
    CommonDlg* createMissionPanel() override
    {
        calls.push_back("mission panel");
        return nullptr;
    }
    CommonDlg* createStoneToPropDlg(int propTag) override
    {
        calls.push_back("stone to prop " + std::to_string(propTag));
        return nullptr;
    }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    std::vector<std::string> calls;
};

// Scenes the hub or a direct change leads to, recorded by name.
struct SceneLog {
    static std::vector<std::string>& built()
    {
        static std::vector<std::string> names;
        return names;
    }
    static kestrel::KSScene* battle()
    {
        built().push_back("battle");
        return kestrel::KSScene::create();
    }
    static kestrel::KSScene* levelSelection()
    {
        built().push_back("level selection");
        return kestrel::KSScene::create();
    }
};

// The battle with recording layers and services, sprite sheets made up for
// the frames under test (blank pictures of the given sizes), and the hub's
// targets recorded.
class FlowTest : public BattleTest {
protected:
    using Frame = std::pair<std::string, kestrel::KSSize>;

    void SetUp() override
    {
        BattleTest::SetUp();
        BattleServices::setShared(&services);
        SceneLog::built().clear();
        SceneBuilders::set(SceneBuilders::kBattle, &SceneLog::battle);
        SceneBuilders::set(SceneBuilders::kLevelSelection, &SceneLog::levelSelection);
    }

    void TearDown() override
    {
        SceneBuilders::set(SceneBuilders::kBattle, nullptr);
        SceneBuilders::set(SceneBuilders::kLevelSelection, nullptr);
        BattleServices::setShared(nullptr);
        // A replaced battle scene is gone already.
        if (scene && director->getRunningScene() && director->getRunningScene() != scene)
            scene = nullptr;
        BattleTest::TearDown();
        kestrel::KSSpriteFrameCache::purgeSharedSpriteFrameCache();
        kestrel::KSTextureCache::purgeSharedTextureCache();
    }

    // Writes a sheet (format 2 property list and a blank texture) into the
    // resource folder and loads it.
    void loadSheet(const std::string& plist, const std::vector<Frame>& frames)
    {
        const std::filesystem::path path(resourceFile(plist));
        std::filesystem::create_directories(path.parent_path());
        // Frames side by side in rows, so that each has its own rectangle.
        std::vector<kestrel::KSRect> places;
        int x = 0, y = 0, rowHeight = 0, width = 1, height = 1;
        for (const Frame& frame : frames) {
            const int w = static_cast<int>(frame.second.width), h = static_cast<int>(frame.second.height);
            if (x + w > 4096) {
                x = 0;
                y += rowHeight;
                rowHeight = 0;
            }
            places.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                static_cast<float>(h));
            x += w;
            rowHeight = std::max(rowHeight, h);
            width = std::max(width, x);
            height = std::max(height, y + rowHeight);
        }
        const std::string texture = path.stem().string() + ".png";
        writePng((path.parent_path() / texture).string(), width, height);
        std::ostringstream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (size_t i = 0; i < frames.size(); ++i) {
            const kestrel::KSRect& r = places[i];
            out << "<key>" << frames[i].first << "</key><dict><key>frame</key><string>{{" << r.origin.x << ","
                << r.origin.y << "},{" << r.size.width << "," << r.size.height
                << "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                << "<key>sourceSize</key><string>{" << r.size.width << "," << r.size.height << "}</string></dict>";
        }
        out << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
            << "<string>" << texture << "</string></dict></dict></plist>\n";
        writeFile(path.string(), out.str());
        kestrel::KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plist.c_str());
    }

    // A blank white picture (also a number font for labels).
    static void writePng(const std::string& path, int width, int height)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 255);
        kestrel::KSImage image;
        ASSERT_TRUE(image.initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kestrel::kFmtRawData,
                                            width, height));
        ASSERT_TRUE(image.saveToFile(path.c_str(), false));
    }

    static std::vector<Frame> framesOf(std::initializer_list<const char*> names, float w, float h)
    {
        std::vector<Frame> frames;
        for (const char* name : names)
            frames.emplace_back(name, kestrel::KSSize(w, h));
        return frames;
    }

    // Starts the built battle scene so that panels added to it enter.
    void runBattle()
    {
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frame();
    }

    // Level 3 with one wave of monster 1, the pause menu's art loaded, the
    // battle built and running.
    void startPauseMenuBattle()
    {
        loadSheet("Themes/Items/Items02-hd.plist",
                  framesOf({"adv_menu_bg.png", "adv_menu_continue.png", "adv_menu_restart.png", "adv_menu_sbtn.png",
                            "adv_menu_home.png", "adv_menu_weibo.png", "btn_green_b.png", "btn_green_b_pressed.png",
                            "btn_blue_b.png", "btn_blue_b_pressed.png", "woodbg_notice.png", "btn_blue_m.png",
                            "btn_blue_m_pressed.png", "btn_green_m.png", "btn_green_m_pressed.png"},
                           300, 100));
        useLevel(3, makeLevel(1, 3, entries({new MonsterList(1, 18, 2, 1.0f)})));
        model->setCurrentLevel(3);
        ASSERT_NE(buildBattle(), nullptr);
        runBattle();
    }

    // Runs frames of the fake clock for that many seconds.
    void play(double seconds, double step = 1.0 / 30)
    {
        for (double t = 0; t < seconds; t += step)
            frame(step);
    }

    // The hub's target when the running scene is the loading hub; 0 else.
    int hubTarget() const
    {
        kestrel::KSScene* running = director->getRunningScene();
        kestrel::KSArray* children = running ? running->getChildren() : nullptr;
        Loading* hub = children && children->count() > 0 ? dynamic_cast<Loading*>(children->objectAtIndex(0)) : nullptr;
        return hub ? hub->getTargetType() : 0;
    }

    // Presses a menu item as a touch would.
    static void press(kestrel::KSNode* item)
    {
        ASSERT_NE(item, nullptr);
        auto* button = dynamic_cast<kestrel::KSMenuItem*>(item);
        ASSERT_NE(button, nullptr);
        button->activate();
    }

    RecordingBattleServices services;
};
