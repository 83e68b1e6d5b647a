#pragma once

#include "GameServicesEnvironment.h"

#include "CPlatfromSizeAdapter.h"
#include "app/GameStartup.h"
#include "data/DataModel.h"
#include "data/SoundOutput.h"
#include "script/PixelProbe.h"
#include "script/ScriptPlayer.h"
#include "screens/NamedScreen.h"

#include "core/KSDirector.h"
#include "extensions/network/KSHttpClient.h"
#include "nodes/KSScene.h"
#include "platform/KSDirectorCaller.h"
#include "platform/KSEGLView.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <memory>
#include <string>
#include <vector>

// Sounds and music asked for, by path.
class SoundRecorder : public SoundOutput {
public:
    uint32_t playEffect(const char* path) override
    {
        effects.push_back(path ? path : "");
        return 1;
    }
    bool isEffectCountCapped() override { return false; }
    void recycleEffects() override {}
    void playMusic(const char* path, bool) override
    {
        music.push_back(path ? path : "");
        playing = true;
    }
    void stopMusic() override
    {
        ++musicStops;
        playing = false;
    }
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() override { return playing; }

    std::vector<std::string> effects;
    std::vector<std::string> music;
    int musicStops = 0;
    bool playing = false;
};

// Screens over the generated resources: a director drawing off screen on a
// window of the chosen size, set up by the game's own start-up steps, a fake
// clock that frames advance, a script player and pixel probes. Writable
// files go to a fresh folder.
class ScreenTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        kestrel::KSAppFolders::setResourceFolder(KS_RESOURCE_DIR);
        kestrel::KSSettings::shared()->loadFiles({std::string(KS_RESOURCE_DIR) + "/settings.json"});
        SoundOutput::setShared(&sound);
    }

    void TearDown() override
    {
        m_player.reset();
        endDirector();
        DataModel::purgeModel();
        CPlatfromSizeAdapter::purge();
        kestrel::KSSpriteFrameCache::purgeSharedSpriteFrameCache();
        kestrel::KSTextureCache::purgeSharedTextureCache();
        SoundOutput::setShared(nullptr);
        GameServicesTest::TearDown();
        surface.reset();
    }

    // Ends the HTTP client (its transfer threads joined while the director
    // still runs), the director (its scenes leave) and its frame caller.
    void endDirector()
    {
        if (director) {
            kestrel::extension::KSHttpClient::destroyInstance();
            director->end();
            director->mainLoop();
            director = nullptr;
        }
        if (kestrel::KSDirectorCaller::exists())
            kestrel::KSDirectorCaller::destroy();
    }

    // The director on an off-screen window of that size, started as the game
    // starts: the adapter and content scale for the window, the data model,
    // the texture formats, blend and key, and the common sheet.
    void startScreens(int width = 960, int height = 640)
    {
        surface.reset(kestrel::KSEGLHeadlessSurface::create(width, height));
        ASSERT_NE(surface, nullptr) << "no headless EGL context";
        GameStartup::installView(new kestrel::KSEGLView(surface.get()));
        director = kestrel::KSDirector::sharedDirector();
        model = DataModel::getModel();
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(GameStartup::prepareArt(), "");
    }

    // Runs a scene (the first) or replaces the running one, then draws a frame.
    void show(kestrel::KSScene* scene)
    {
        ASSERT_NE(scene, nullptr);
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frame();
    }

    // One frame of dt seconds on the fake clock.
    void frame(double dt = 1.0 / 60)
    {
        clock.advance(dt);
        director->mainLoop();
    }
    // count frames of dt seconds, only the last drawn.
    void frames(int count, double dt = 1.0 / 60)
    {
        for (int i = 0; i < count; ++i) {
            director->setDrawingSkipped(i + 1 < count);
            frame(dt);
        }
        director->setDrawingSkipped(false);
    }
    // Frames of 1/60 s for that long.
    void wait(double seconds) { player().frames(static_cast<int>(seconds * ScriptPlayer::kFramesPerSecond + 0.5)); }

    ScriptPlayer& player()
    {
        if (!m_player)
            m_player = std::make_unique<ScriptPlayer>([this] { frame(); }, surface.get());
        return *m_player;
    }
    // Plays script text; a failure names the line.
    void play(const std::string& script) { EXPECT_TRUE(player().runText(script)) << player().error(); }

    std::string sceneName() const { return NamedScreen::of(director->getRunningScene()); }
    // The last frame drawn.
    PixelProbe probe() const { return PixelProbe::fromSurface(*surface); }
    // The pixel under a design point of the last frame.
    PixelProbe::Rgb pixel(float x, float y) const { return probe().atDesign(x, y); }

    SoundRecorder sound;
    std::unique_ptr<kestrel::KSEGLHeadlessSurface> surface;
    kestrel::KSDirector* director = nullptr;
    DataModel* model = nullptr;

private:
    std::unique_ptr<ScriptPlayer> m_player;
};
