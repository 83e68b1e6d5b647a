/*
 * Tests the recommend page and the PromotionSheet that loads its downloaded pictures. It covers
 * defaults and the fetches when no sheet exists, partial sheets, frames a sheet must neither
 * replace nor remove, adopting a fresh download pair, and which drag cancels a tap. writeSheet
 * writes a plist listing frames named 01.png upward, each 100 x 100 in a row along the top of a
 * 512 x 256 texture, plus the encoded texture beside it. fromSheet counts a picture as loaded when
 * its sprite exists and shows a frame other than recommend_default.png.
 */
#include "MenuFixture.h"

#include "menu/PromotionSheet.h"
#include "menu/RecommendScene.h"

#include "Picture.h"
#include "TextureEncoder.h"

#include "nodes/KSLayer.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"

using namespace kestrel;

namespace {

class RecommendSceneTest : public MenuTest {
protected:
    RecommendScene* showPage()
    {
        show(RecommendScene::scene());
        return dynamic_cast<RecommendScene*>(director->getRunningScene()->getChildren()->objectAtIndex(0));
    }
    // A downloaded sheet of that many 100 x 100 frames over a 512 x 256
    // texture; textureName goes into the sheet's metadata, extra frames
    // may lie anywhere.
    void writeSheet(int frames, const std::string& textureName, const std::string& extra = "")
    {
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>frames</key><dict>";
        for (int i = 1; i <= frames; ++i)
            plist += "<key>0" + std::to_string(i) + ".png</key>" + frameEntry(100 * (i - 1), 0);
        plist += extra + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                         "<key>textureFileName</key><string>" +
                 textureName + "</string></dict></dict></plist>\n";
        writeFile(dataFile("pic-hd.plist"), plist);
        Picture picture(512, 256);
        const std::vector<unsigned char> bytes = TextureEncoder::pvrKsz(picture);
        // The texture file is always written as pic-hd.pvr.ksz, whatever textureName the metadata
        // claims.
        writeFile(dataFile("pic-hd.pvr.ksz"), std::string(bytes.begin(), bytes.end()));
    }
    static std::string frameEntry(int x, int y)
    {
        return "<dict><key>frame</key><string>{{" + std::to_string(x) + "," + std::to_string(y) +
               "},{100,100}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>{100,100}</string></dict>";
    }
    bool fromSheet(RecommendScene* page, int tag)
    {
        auto* picture = dynamic_cast<KSSprite*>(page->getIconLayer()->getChildByTag(tag));
        KSSpriteFrame* fallback = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
            "recommend_default.png");
        return picture && !picture->isFrameDisplayed(fallback);
    }
};

TEST_F(RecommendSceneTest, WithoutASheetNineDefaultsAndBothFilesAreFetched)
{
    startScreens();
    RecommendScene* page = showPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sceneName(), "recommend");
    for (int i = 1; i <= RecommendScene::kPictures; ++i)
        EXPECT_FALSE(fromSheet(page, i)) << i;
    // Four downloads in all; the first two fetch the sheet pair into .new files beside the live
    // ones.
    ASSERT_EQ(bridge.downloads.size(), 4u);
    EXPECT_EQ(bridge.downloads[0].first, "https://content.example/android/recommend/pic-hd.plist");
    EXPECT_EQ(bridge.downloads[0].second, dataFile("pic-hd.plist.new"));
    EXPECT_EQ(bridge.downloads[1].first, "https://content.example/android/recommend/pic-hd.pvr.ksz");
    EXPECT_EQ(bridge.downloads[1].second, dataFile("pic-hd.pvr.ksz.new"));
    // Five pictures in the first row, four in the second.
    EXPECT_FLOAT_EQ(page->getIconLayer()->getChildByTag(5)->getPosition().x, 140 + 4 * 170);
    EXPECT_FLOAT_EQ(page->getIconLayer()->getChildByTag(6)->getPosition().y, 432 - 230);
}

TEST_F(RecommendSceneTest, PartialSheetFillsTheFirstPicturesAndHostileTextureNameIsIgnored)
{
    startScreens();
    // Named texture elsewhere: only the fixed sibling may be read.
    writeSheet(3, "../../GUI.dll", "<key>09.png</key>" + frameEntry(480, 200));
    RecommendScene* page = showPage();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(fromSheet(page, i)) << i;
    // Pictures 4 to 8 have no frame, and 9's frame lies outside the texture, so all of them keep
    // the fallback.
    for (int i = 4; i <= RecommendScene::kPictures; ++i)
        EXPECT_FALSE(fromSheet(page, i)) << i << " (a frame outside the texture is dropped)";
}

TEST_F(RecommendSceneTest, SheetListingOtherFramesNeitherReplacesNorRemovesThem)
{
    startScreens();
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    KSSpriteFrame* close = frames->spriteFrameByName("popup_close.png");
    ASSERT_NE(close, nullptr);
    // Retained so the pointer stays valid for the identity checks, whatever the sheet does to the
    // cache.
    close->retain();
    // Besides 01 and 02, the sheet lists popup_close.png, which already exists, and the
    // out-of-range names 10.png and 00.png.
    writeSheet(2, "pic-hd.pvr.ksz",
               "<key>popup_close.png</key>" + frameEntry(200, 0) + "<key>10.png</key>" + frameEntry(300, 0) +
                   "<key>00.png</key>" + frameEntry(300, 100));
    // dataFile("") gives the folder in which the sheet looks for its pair.
    PromotionSheet sheet(dataFile(""));
    ASSERT_TRUE(sheet.load());
    EXPECT_EQ(frames->spriteFrameByName("popup_close.png"), close) << "the dialogs' frame stays theirs";
    EXPECT_EQ(frames->spriteFrameByName("10.png"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("00.png"), nullptr);
    EXPECT_NE(frames->spriteFrameByName("02.png"), nullptr);
    // Leaving the page removes only what the sheet added.
    sheet.unload();
    EXPECT_EQ(frames->spriteFrameByName("popup_close.png"), close);
    EXPECT_EQ(frames->spriteFrameByName("01.png"), nullptr);
    close->release();
}

TEST_F(RecommendSceneTest, FreshPairReplacesTheOldOnlyWhenBothArrived)
{
    startScreens();
    writeSheet(2, "pic-hd.pvr.ksz");
    const std::string plist = readFile(dataFile("pic-hd.plist"));
    // Only the plist has a .new copy, so adoptFreshPair must leave the old pair untouched.
    writeFile(dataFile("pic-hd.plist.new"), "<plist>half</plist>");
    PromotionSheet sheet(dataFile(""));
    sheet.adoptFreshPair();
    EXPECT_EQ(readFile(dataFile("pic-hd.plist")), plist);
    writeFile(dataFile("pic-hd.pvr.ksz.new"), "texture");
    // Now both .new files exist, and the pair replaces the old one.
    sheet.adoptFreshPair();
    EXPECT_EQ(readFile(dataFile("pic-hd.plist")), "<plist>half</plist>");
    // A broken pair loads nothing and does not crash.
    EXPECT_FALSE(sheet.load());
}

TEST_F(RecommendSceneTest, OnlyALeftDragCancelsTheTap)
{
    startScreens();
    RecommendScene* page = showPage();
    const KSPoint third = page->getIconLayer()->getChildByTag(3)->getPosition();
    // The second argument is the horizontal drag: 11 cancels the tap, while -30 still opens
    // picture 3's page.
    page->releaseAt(third, 11);
    EXPECT_TRUE(bridge.opened.empty());
    page->releaseAt(third, -30);
    ASSERT_EQ(bridge.opened.size(), 1u);
    EXPECT_EQ(bridge.opened[0], "https://content.example/android/recommend/03.html");
}

} // namespace
