#pragma once

#include "../ScreenTestBase.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "data/SoundOutput.h"
#include "levelsel/LevelSel.h"
#include "levelsel/LevelSelHooks.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformBridge.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformStateFile.h"
#include "platform/RecordingOverlayHost.h"
#include "platform/SimulatedStore.h"
#include "platform/StoreProducts.h"
#include "save/LevelData.h"
#include "save/UsersData.h"

#include "base/KSSet.h"
#include "core/KSDirector.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSScene.h"
#include "platform/KSDirectorCaller.h"
#include "platform/KSEGLView.h"
#include "platform/KSScreenshot.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/ZipUtils.h"

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What level selection asked of the services it does not own.
class RecordingHooks : public LevelSelHooks {
public:
    void openShop(LevelSel*, int tab) override { log("shop " + std::to_string(tab)); }
    void openLifeLess(LevelSel*) override { log("lifeless"); }
    void openLifeRequest(LevelSel*, int tab) override { log("liferequest " + std::to_string(tab)); }
    void lifeStarsTicked(LevelSel*, int stars, bool arrived) override
    {
        if (arrived)
            log("star arrived " + std::to_string(stars));
    }
    void openFriendRanking(LevelSel*, int mode) override { log("ranking " + std::to_string(mode)); }
    void openRoulette(LevelSel*) override { log("roulette"); }
    void openLoginDialog(LevelSel*) override { log("login"); }
    void showGetStones(LevelSel*, int kind) override { log("getstones " + std::to_string(kind)); }
    void logEvent(int, int, int) override {}
    int loginState() override { return loggedIn ? 0 : 1; }
    void share(int kind) override { log("share " + std::to_string(kind)); }

    bool saw(const std::string& entry) const
    {
        for (const std::string& item : entries)
            if (item == entry)
                return true;
        return false;
    }
    int count(const std::string& entry) const
    {
        int n = 0;
        for (const std::string& item : entries)
            n += item == entry;
        return n;
    }

    std::vector<std::string> entries;
    bool loggedIn = false;

private:
    void log(const std::string& entry) { entries.push_back(entry); }
};

class RecordingBridge : public PlatformBridge {
public:
    void showInterstitial(AdPlacement placement) override { ads.push_back(placement); }
    void download(const std::string&, const std::string&) override {}
    void openUrl(const std::string& url) override { urls.push_back(url); }
    int adsAt(AdPlacement placement) const
    {
        int n = 0;
        for (AdPlacement p : ads)
            n += p == placement;
        return n;
    }
    std::vector<AdPlacement> ads;
    std::vector<std::string> urls;
};

// The simulated store holding every payment until the test answers it
// (the fixture sets its outcome to "deferred").
class HeldStore {
public:
    static constexpr const char* kSettings =
        R"({"store": {"outcome": "deferred", "answerDelay": 0, "requestDelay": 0}})";

    // Products paid for and not yet answered, oldest first.
    std::vector<int> waiting() const
    {
        PlatformQueue::shared()->pump();
        std::vector<int> products;
        for (const std::string& identifier : identifiers())
            products.push_back(StoreProducts::numberOf(identifier));
        return products;
    }
    // Answers every waiting payment, then delivers the answers.
    void answerAll(bool bought) const
    {
        PlatformQueue::shared()->pump();
        for (const std::string& identifier : identifiers())
            simulated()->answer(identifier, bought ? "purchased" : "failed");
        PlatformQueue::shared()->pump();
    }
    // A purchase of the product paid in an earlier run and never finished:
    // the next store made delivers it to the first shop interface.
    static void leaveUnfinished(int product)
    {
        StoreService::purge();
        std::ofstream(PlatformStateFile::pathFor(SimulatedStore::kStateFile))
            << R"({"next": 2, "transactions": [{"id": 1, "product": ")" << StoreProducts::identifierFor(product)
            << R"(", "state": "purchased"}]})";
    }

private:
    static SimulatedStore* simulated() { return dynamic_cast<SimulatedStore*>(StoreService::shared()); }
    static std::vector<std::string> identifiers()
    {
        std::vector<std::string> list;
        for (const std::string& line : simulated()->unfinished())
            list.push_back(line.substr(0, line.find(' ')));
        return list;
    }
};

// Level selection over the generated resources, drawn off screen, with a
// clock that moves with the frames and recording services.
class LevelSelTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        kestrel::KSSettings::shared()->loadText(
            R"({"storeKey": ["0x01234567", "0x89abcdef", "0xfedcba98", "0x76543210"]})");
        LevelSelHooks::setShared(&hooks);
        PlatformBridge::setShared(&bridge);
        kestrel::KSSettings::shared()->loadText(HeldStore::kSettings);
        kestrel::KSSettings::shared()->loadText(R"({"ratePage": "https://rate.example/vantorel"})");
        OverlayHost::setShared(&overlayHost);
    }

    void TearDown() override
    {
        StoreService::purge();
        OverlayHost::setShared(nullptr);
        PlatformBridge::setShared(nullptr);
        LevelSelHooks::setShared(nullptr);
        ScreenTest::TearDown();
    }

    void startDirector(int width = 960, int height = 640)
    {
        startScreens(width, height);
        ASSERT_NE(model, nullptr);
        user = model->usersData;
        // No rating prompt unless a test asks for it.
        user->rated = 2;
    }

    // A level-selection scene run (or swapped in) and one frame drawn.
    LevelSel* enter()
    {
        kestrel::KSScene* scene = LevelSel::scene();
        if (!scene)
            return nullptr;
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frame(0.0);
        frame();
        return model->levelSelect;
    }

    void run(double seconds, double step = 1.0 / 30)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            frame(step);
    }

    // A new process over the same saved files.
    void restartProgram()
    {
        if (director->getRunningScene())
            director->replaceScene(kestrel::KSScene::create());
        frame();
        restartStore();
        DataModel::purgeModel();
        model = DataModel::getModel();
        user = model->usersData;
    }

    // The screen with every level opened, dragged to the map's right end.
    LevelSel* enterAtRightEnd()
    {
        openLevels(65);
        LevelSel* screen = enter();
        if (!screen)
            return nullptr;
        for (int i = 0; i < 12; ++i)
            drag(900, 300, 300, 4);
        run(1.5);
        return screen;
    }

    // Marks levels 1..last won with a cup without touching the level counters.
    void giveCups(int first, int last, int cup)
    {
        for (int level = first; level <= last; ++level)
            user->levelData(level)->resultBits = (user->levelData(level)->resultBits & ~LevelData::kCupMask) | cup;
    }
    void openLevels(int opened)
    {
        user->setOpenedLevel(opened, false);
        user->setLastPlayedLevel(opened, false);
    }

    // Touches in design points (origin bottom left) on a 640-high screen.
    void touch(float x, float y, void (kestrel::KSTouchDispatcher::*phase)(kestrel::KSSet*, kestrel::KSEvent*))
    {
        if (!m_touch) {
            m_touch.reset(new kestrel::KSTouch());
            m_set.reset(new kestrel::KSSet());
            m_set->addObject(m_touch.get());
        }
        m_touch->setTouchInfo(0, x, 640.0f - y);
        (director->getTouchDispatcher()->*phase)(m_set.get(), nullptr);
    }
    void press(float x, float y) { touch(x, y, &kestrel::KSTouchDispatcher::touchesBegan); }
    void move(float x, float y) { touch(x, y, &kestrel::KSTouchDispatcher::touchesMoved); }
    void release(float x, float y) { touch(x, y, &kestrel::KSTouchDispatcher::touchesEnded); }
    void tap(float x, float y)
    {
        press(x, y);
        release(x, y);
    }
    void drag(float x1, float y, float x2, int steps = 8)
    {
        press(x1, y);
        for (int i = 1; i <= steps; ++i)
            move(x1 + (x2 - x1) * i / steps, y);
        release(x2, y);
    }

    // Colour at a design point (origin bottom left) of the last frame.
    struct Pixel {
        int r, g, b;
    };
    Pixel pixelAt(int x, int y) const
    {
        const PixelProbe::Rgb rgb = pixel(static_cast<float>(x), static_cast<float>(y));
        return {rgb.r, rgb.g, rgb.b};
    }
    // Saved next to the test binary for review.
    void shot(const std::string& name)
    {
        kestrel::KSScreenshot::saveSurfaceToPNG(*surface, "levelsel-" + name + ".png");
    }

    RecordingHooks hooks;
    RecordingBridge bridge;
    HeldStore store;
    RecordingOverlayHost overlayHost;
    UsersData* user = nullptr;

private:
    struct Releaser {
        void operator()(kestrel::KSObject* object) const { object->release(); }
    };
    std::unique_ptr<kestrel::KSTouch, Releaser> m_touch;
    std::unique_ptr<kestrel::KSSet, Releaser> m_set;
};
