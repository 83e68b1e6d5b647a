/*
 * Sets up a fixture over ScreenTest that points the resource folder at the test's own resource
 * area and loads a settings text with a four-word texture key. It then writes a sprite-sheet plist
 * and its enciphered texture under Themes/Items before any test body runs. Tests call
 * startDirector, which hands the size to startScreens, so the director starts with that sheet in
 * place. commonFrames is the one list that both the plist and the tests read. The key is put into
 * ZipUtils only while the texture is encoded and is reset to zeros afterwards.
 */
#pragma once

#include "../ScreenTestBase.h"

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

// A common sheet of its own with every frame the start-up screens and the
// dialog base draw, enciphered with the settings' texture key like the
// shipped one.
class ScreensTest : public ScreenTest {
protected:
    // One sheet entry: its frame name and its size in pixels.
    struct FrameSize {
        const char* name;
        int width;
        int height;
    };

    // The order matters: the base SetUp runs first, and the settings must be loaded before
    // writeCommonSheet, because that method reads the texture key back from them.
    void SetUp() override
    {
        ScreenTest::SetUp();
        kestrel::KSAppFolders::setResourceFolder(resourceFile(""));
        kestrel::KSSettings::shared()->loadText(
            R"({"textureKey": ["0x11111111", "0x22222222", "0x33333333", "0x44444444"]})");
        writeCommonSheet();
    }

    // The director on an off-screen window of that size with the fixture's sheet.
    void startDirector(int width, int height) { startScreens(width, height); }

    // This is a function-local static, built once per process and shared by every test. Each frame
    // is placed at {0,0}, so all frames overlap on the texture. Every size fits inside the 512 x
    // 512 picture; the largest is 500 x 500.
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

private:
    void writeCommonSheet()
    {
        const std::string folder = resourceFile("Themes");
        // The return value of mkdir is ignored. A folder that already exists makes it fail, and
        // the writing goes on.
        mkdir(folder.c_str(), 0755);
        mkdir((folder + "/Items").c_str(), 0755);
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>frames</key><dict>";
        for (const FrameSize& f : commonFrames()) {
            // For example, a 480 x 320 frame gives "{480,320}", which is used both for the frame
            // rectangle and for sourceSize.
            const std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
            plist += std::string("<key>") + f.name + "</key><dict><key>frame</key><string>{{0,0}," + size +
                     "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>" +
                     size + "</string></dict>";
        }
        // textureFileName must name the same file that is written below, next to the plist.
        plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                 "<key>textureFileName</key><string>Common01-hd.pvr.ksz</string></dict></dict></plist>\n";
        writeFile(resourceFile("Themes/Items/Common01-hd.plist"), plist);

        uint32_t key[4];
        // An ASSERT in a void method only returns early, so on failure no texture file is written
        // and the rest of SetUp still runs.
        ASSERT_TRUE(kestrel::KSSettings::shared()->getKey128(kestrel::ZipUtils::kTextureKeySetting, key));
        // The encoder enciphers with the globally set key, so the key has to be set before pvrKsz
        // is called.
        kestrel::ZipUtils::ksSetPvrEncryptionKey(key[0], key[1], key[2], key[3]);
        Picture picture(512, 512);
        const std::vector<unsigned char> bytes = TextureEncoder::pvrKsz(picture);
        ASSERT_FALSE(bytes.empty());
        writeFile(resourceFile("Themes/Items/Common01-hd.pvr.ksz"), std::string(bytes.begin(), bytes.end()));
        // The application must set the key itself.
        kestrel::ZipUtils::ksSetPvrEncryptionKey(0, 0, 0, 0);
    }
};
