#pragma once

#include "../GameServicesEnvironment.h"

#include "CPlatfromSizeAdapter.h"
#include "Picture.h"
#include "TextureEncoder.h"
#include "data/DataModel.h"
#include "data/SoundOutput.h"

#include "core/KSDirector.h"
#include "nodes/KSNode.h"
#include "platform/KSEGLView.h"
#include "platform/KSDirectorCaller.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/ZipUtils.h"
#include "textures/KSTextureCache.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

// Sounds asked for, by path.
class EffectRecorder : public SoundOutput {
public:
    uint32_t playEffect(const char* path) override
    {
        effects.push_back(path ? path : "");
        return 1;
    }
    bool isEffectCountCapped() override { return false; }
    void recycleEffects() override {}
    void playMusic(const char*, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() override { return false; }

    std::vector<std::string> effects;
};

// A common sheet with every frame the start-up screens and the dialog base
// draw, enciphered with the settings' texture key like the shipped one.
class ScreensTest : public GameServicesTest {
protected:
    struct FrameSize {
        const char* name;
        int width;
        int height;
    };

    void SetUp() override
    {
        GameServicesTest::SetUp();
        kestrel::KSSettings::shared()->loadText(
            R"({"textureKey": ["0x11111111", "0x22222222", "0x33333333", "0x44444444"]})");
        writeCommonSheet();
        SoundOutput::setShared(&sound);
    }

    void TearDown() override
    {
        if (director) {
            director->end();
            director->mainLoop();
        }
        if (kestrel::KSDirectorCaller::exists())
            kestrel::KSDirectorCaller::destroy();
        DataModel::purgeModel();
        CPlatfromSizeAdapter::purge();
        SoundOutput::setShared(nullptr);
        GameServicesTest::TearDown();
        surface.reset();
    }

    // A director drawing off screen on a window of that size, the adapter
    // classified for it and the common sheet loaded.
    void startDirector(int width, int height)
    {
        surface.reset(kestrel::KSEGLHeadlessSurface::create(width, height));
        ASSERT_NE(surface, nullptr) << "no headless EGL context";
        CPlatfromSizeAdapter::initWithScreenSize(width, height);
        director = kestrel::KSDirector::sharedDirector();
        director->setOpenGLView(new kestrel::KSEGLView(surface.get()));
        model = DataModel::getModel();
        ASSERT_NE(model, nullptr);
        kestrel::ZipUtils::ksSetPvrEncryptionKeyFromSettings(*kestrel::KSSettings::shared());
        kestrel::KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kCommonSheet);
        ASSERT_NE(kestrel::KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("popup_close.png"),
                  nullptr);
    }

    void frame(double dt = 1.0 / 60)
    {
        clock.advance(dt);
        director->mainLoop();
    }

    static constexpr const char* kCommonSheet = "Themes/Items/Common01-hd.plist";

    static const std::vector<FrameSize>& commonFrames()
    {
        static const std::vector<FrameSize> frames = {
            {"loading_bg.png", 480, 320},       {"loading_text.png", 100, 30},
            {"loading_star_back.png", 40, 40},  {"loading_star.png", 40, 40},
            {"woodbg_notice.png", 400, 300},    {"woodbg_tab.png", 500, 360},
            {"woodbg_title.png", 480, 400},     {"shop_mainbg.png", 500, 500},
            {"popup_close.png", 40, 40},        {"popup_close_frame.png", 50, 50},
            {"shop_close_bg.png", 60, 60},
        };
        return frames;
    }

    EffectRecorder sound;
    std::unique_ptr<kestrel::KSEGLHeadlessSurface> surface;
    kestrel::KSDirector* director = nullptr;
    DataModel* model = nullptr;

private:
    void writeCommonSheet()
    {
        const std::string folder = resourceFile("Themes");
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "/Items").c_str(), 0755);
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>frames</key><dict>";
        for (const FrameSize& f : commonFrames()) {
            const std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
            plist += std::string("<key>") + f.name + "</key><dict><key>frame</key><string>{{0,0}," + size +
                     "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>" +
                     size + "</string></dict>";
        }
        plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                 "<key>textureFileName</key><string>Common01-hd.pvr.ksz</string></dict></dict></plist>\n";
        writeFile(resourceFile("Themes/Items/Common01-hd.plist"), plist);

        uint32_t key[4];
        ASSERT_TRUE(kestrel::KSSettings::shared()->getKey128(kestrel::ZipUtils::kTextureKeySetting, key));
        kestrel::ZipUtils::ksSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
        Picture picture(512, 512);
        const std::vector<unsigned char> bytes = TextureEncoder::pvrKsz(picture);
        ASSERT_FALSE(bytes.empty());
        writeFile(resourceFile("Themes/Items/Common01-hd.pvr.ksz"), std::string(bytes.begin(), bytes.end()));
        // The application must set the key itself.
        kestrel::ZipUtils::ksSetPvrEncryptionKey(0, 0, 0, 0);
    }
};
