// Generated sheets go through the engine's own loading path: property list,
// enciphered PVR texture and sprite frames, drawn by a GL context.
#include "../../engine/platform/HeadlessGLFixture.h"

#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSAppFolders.h"
#include "support/KSFileUtils.h"
#include "support/KSSettings.h"
#include "support/ZipUtils.h"
#include "textures/KSTextureCache.h"
#include "textures/ksGLStateCache.h"

using namespace kestrel;

namespace {

class SheetLoadingTest : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        ksGLInvalidateStateCache();
        director->setProjection(kKSDirectorProjection2D);
        KSAppFolders::setResourceFolder(KS_RESOURCE_DIR);
        KSFileUtils::purgeFileUtils();
        KSSettings settings;
        ASSERT_TRUE(settings.loadFiles({std::string(KS_RESOURCE_DIR) + "/settings.json"}));
        ASSERT_TRUE(ZipUtils::ksSetPvrEncryptionKeyFromSettings(settings));
    }

    void TearDown() override
    {
        KSSpriteFrameCache::purgeSharedSpriteFrameCache();
        KSPoolManager::sharedPoolManager()->pop();
        HeadlessGLFixture::TearDown();
        KSTextureCache::purgeSharedTextureCache();
        KSFileUtils::purgeFileUtils();
        KSAppFolders::reset();
    }
};

bool isBlack(const std::vector<uint8_t>& pixel)
{
    return pixel.size() == 4 && pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
}

} // namespace

TEST_F(SheetLoadingTest, FramesOfGeneratedSheetsDrawTheirPictures)
{
    const struct {
        const char* sheet;
        const char* frame;
        int width, height;
    } cases[] = {
        {"Themes/Towers/TBottle-hd.plist", "Bottle-11.png", 80, 80},
        {"Themes/Theme3/Monsters-hd.plist", "L11.png", 80, 80},
        {"Themes/Theme2/Objects-hd.plist", "BC1.png", 140, 140},
        {"Themes/Items/Items01-hd.plist", "kzw1_10.png", 100, 100},
    };
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    KSScene* scene = KSScene::create();
    int placed = 0;
    for (const auto& c : cases) {
        cache->addSpriteFramesWithFile(c.sheet);
        KSSpriteFrame* frame = cache->spriteFrameByName(c.frame);
        ASSERT_NE(frame, nullptr) << c.frame;
        EXPECT_EQ(frame->getRectInPixels().size.width, c.width) << c.frame;
        EXPECT_EQ(frame->getRectInPixels().size.height, c.height) << c.frame;
        ASSERT_NE(frame->getTexture(), nullptr) << c.sheet;
        KSSprite* sprite = KSSprite::createWithSpriteFrame(frame);
        sprite->setPosition(KSPoint(120 + 240 * placed, 320));
        scene->addChild(sprite);
        ++placed;
    }
    director->runWithScene(scene);
    frames(2);
    for (int i = 0; i < placed; ++i) {
        // The middle of each picture is painted; a frame's corner is clear.
        EXPECT_FALSE(isBlack(pixelAt(120 + 240 * i, 320))) << cases[i].frame;
        EXPECT_TRUE(isBlack(pixelAt(120 + 240 * i - cases[i].width / 2 + 1, 320 - cases[i].height / 2 + 1)))
            << cases[i].frame;
    }
}
