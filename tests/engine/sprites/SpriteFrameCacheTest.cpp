/*
 * Tests KSSpriteFrameCache. It covers reading frames from property-list sheets of formats 0 to 3,
 * pixel and point values under a content scale, loading sheet files once, removing frames by file
 * or name, and aliases. It also checks that the frames of a kept texture survive purges of unused
 * frames, and which texture a sheet in the writable folder may use. Sheets are either built in
 * memory by sheetOf around one frame named "a.png", or written into the fixture's folders from
 * sheet::plist and sheet::texture. Every loop case purges the shared cache first, so frames from
 * an earlier case cannot answer a lookup.
 */
#include "SheetPictures.h"

#include "base/KSDictionary.h"
#include "core/KSDirector.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "support/KSPropertyList.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrel;

namespace {

using SpriteFrameCacheTest = SpriteFixture;

// Wraps one frame body under the key "a.png" in a sheet with the given metadata format. The caller
// owns the dictionary and releases it after adding its frames.
KSDictionary* sheetOf(int format, const std::string& frameBody)
{
    const std::string text = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict>" +
                             frameBody + "</dict></dict><key>metadata</key><dict><key>format</key><integer>" +
                             std::to_string(format) + "</integer></dict></dict></plist>";
    // The length is passed explicitly, so the text needs no terminator.
    KSDictionary* dictionary = KSPropertyList::createDictionaryFromData(text.data(), text.size());
    EXPECT_NE(dictionary, nullptr) << text;
    return dictionary;
}

TEST_F(SpriteFrameCacheTest, ReadsTheFourSheetFormats)
{
    KSTexture2D* texture = textureOf(sheet::texture(), "sheet");
    // Each case pairs a body in one format with the rect, rotation, offset and original size it
    // should yield, all in pixels.
    struct Case {
        int format;
        const char* body;
        KSRect rect;
        bool rotated;
        KSPoint offset;
        KSSize source;
    };
    // Format 0 reads separate numbers and turns originalWidth -40 into 40, keeping 0 as 0. Format
    // 1 drops rotated although it is true, while format 2 keeps it. Format 3 takes the size from
    // spriteSize (30 x 40) rather than textureRect's 99 x 99, and registers its aliases. A frame
    // string that is not a rect still yields a frame, with all values zero.
    const Case cases[] = {
        {0,
         "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>3</real><key>height</key>"
         "<real>4</real><key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real><key>originalWidth</key>"
         "<integer>-40</integer><key>originalHeight</key><integer>0</integer>",
         KSRect(1, 2, 3, 4), false, KSPoint(0.5f, -1), KSSize(40, 0)},
        {1,
         "<key>frame</key><string>{{1,2},{3,4}}</string><key>rotated</key><true/><key>offset</key>"
         "<string>{1,1}</string><key>sourceSize</key><string>{5,6}</string>",
         KSRect(1, 2, 3, 4), false, KSPoint(1, 1), KSSize(5, 6)},
        {2,
         "<key>frame</key><string>{{1,2},{3,4}}</string><key>rotated</key><true/><key>offset</key>"
         "<string>{1,1}</string><key>sourceSize</key><string>{5,6}</string>",
         KSRect(1, 2, 3, 4), true, KSPoint(1, 1), KSSize(5, 6)},
        {3,
         "<key>spriteSize</key><string>{30,40}</string><key>spriteOffset</key><string>{2,3}</string>"
         "<key>spriteSourceSize</key><string>{50,60}</string><key>textureRect</key><string>{{10,20},{99,99}}</string>"
         "<key>textureRotated</key><true/><key>aliases</key><array><string>alias.png</string></array>",
         KSRect(10, 20, 30, 40), true, KSPoint(2, 3), KSSize(50, 60)},
        {2, "<key>frame</key><string>not a rect</string>", KSRect(), false, KSPoint(), KSSize()},
    };
    for (const Case& c : cases) {
        KSSpriteFrameCache::purgeSharedSpriteFrameCache();
        KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
        KSDictionary* dictionary = sheetOf(c.format, c.body);
        // The frames use the texture passed in, so every case must report that same texture.
        cache->addSpriteFramesWithDictionary(dictionary, texture);
        dictionary->release();
        KSSpriteFrame* frame = cache->spriteFrameByName("a.png");
        ASSERT_NE(frame, nullptr) << c.format;
        EXPECT_TRUE(frame->getRectInPixels().equals(c.rect)) << c.format;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.format;
        EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset)) << c.format;
        EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.source)) << c.format;
        EXPECT_EQ(frame->getTexture(), texture);
        // Only the format 3 case lists an alias, so only there does "alias.png" resolve.
        EXPECT_EQ(cache->spriteFrameByName("alias.png") != nullptr, c.format == 3);
    }

    // An unknown format stores nothing.
    KSSpriteFrameCache::purgeSharedSpriteFrameCache();
    // A body that format 2 accepts, under format 7: the format alone decides that nothing is
    // stored.
    KSDictionary* unknown = sheetOf(7, cases[2].body);
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithDictionary(unknown, texture);
    unknown->release();
    EXPECT_EQ(KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("a.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, PointValuesFollowTheContentScale)
{
    // The frame is made at scale 2, and the point values are read at scale 1. They are still
    // halved, so they were fixed at creation: 64 x 32 pixels give 32 x 16 points, and offset (4,
    // 2) gives (2, 1).
    director->setContentScaleFactor(2.0f);
    KSSpriteFrame* frame = KSSpriteFrame::createWithTexture(nullptr, KSRect(0, 0, 64, 32), false, KSPoint(4, 2),
                                                            KSSize(64, 32));
    director->setContentScaleFactor(1.0f);
    EXPECT_TRUE(frame->getRect().equals(KSRect(0, 0, 32, 16)));
    EXPECT_TRUE(frame->getOffset().equals(KSPoint(2, 1)));
    EXPECT_TRUE(frame->getRectInPixels().equals(KSRect(0, 0, 64, 32)));
}

TEST_F(SpriteFrameCacheTest, SheetsLoadOncePurgesKeepTheKeepListAndAliasesResolve)
{
    // The derived texture name for items.v2.plist is items.v2.png, so only the last extension is
    // replaced.
    ASSERT_TRUE(savePng(sheet::texture(), resources().file("items.v2.png")));
    writeText(resources().file("items.v2.plist"), sheet::plist()); // no texture name: "items.v2.png"
    ASSERT_TRUE(savePng(sheet::texture(), resources().file("other.png")));
    writeText(resources().file("other.plist"), sheet::plist("other.png"));
    const std::string items = resources().file("items.v2.plist");
    const std::string other = resources().file("other.plist");
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();

    cache->addSpriteFramesWithFile(items.c_str());
    KSSpriteFrame* upright = cache->spriteFrameByName("upright.png");
    ASSERT_NE(upright, nullptr);
    KSTexture2D* itemsTexture = upright->getTexture();
    // Marks every frame of this texture as kept, which later calls to removeUnusedSpriteFrames
    // respect.
    cache->keepSpriteFramesOfTexture(itemsTexture);
    // The file is already loaded, so the second load is skipped and the same frame object answers.
    cache->addSpriteFramesWithFile(items.c_str());
    EXPECT_EQ(cache->spriteFrameByName("upright.png"), upright) << "a second load adds nothing";

    // Frame names are unique across sheets, so the second sheet's entries
    // are skipped; remove the first sheet's names and load it again.
    cache->removeSpriteFramesFromFile(items.c_str());
    EXPECT_EQ(cache->spriteFrameByName("upright.png"), nullptr);
    // other.plist uses the same frame names. With the first sheet's names gone, they now come from
    // other.png's texture.
    cache->addSpriteFramesWithFile(other.c_str());
    KSSpriteFrame* fromOther = cache->spriteFrameByName("upright.png");
    ASSERT_NE(fromOther, nullptr);
    EXPECT_NE(fromOther->getTexture(), itemsTexture);
    fromOther->retain(); // held by a user
    // upright.png is retained here and so counts as in use. rotated.png goes: although the items
    // texture is kept, this frame now belongs to other.png's texture.
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->spriteFrameByName("upright.png"), fromOther) << "frames in use survive";
    EXPECT_EQ(cache->spriteFrameByName("rotated.png"), nullptr) << "unused frames of a later sheet go";
    fromOther->release();

    // After the purge the sheet is read again and only missing frames are made.
    cache->addSpriteFramesWithFile(other.c_str());
    // rotated.png comes back, so the purge also dropped the record that other.plist was loaded.
    // The retained upright.png is not replaced.
    EXPECT_EQ(cache->spriteFrameByName("upright.png"), fromOther);
    EXPECT_NE(cache->spriteFrameByName("rotated.png"), nullptr);

    // The kept frame object stays alive although the table dropped it.
    EXPECT_GE(upright->retainCount(), 1u);
    // The kept frame keeps the 6 x 4 rect it had in the first sheet.
    EXPECT_TRUE(upright->getRect().equals(KSRect(0, 0, 6, 4)));

    // A kept sheet survives any number of purges.
    KSSpriteFrameCache::purgeSharedSpriteFrameCache();
    cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(items.c_str());
    // Keeping padded.png's texture keeps every frame of that sheet, trimmed.png included, through
    // three purges, although the test retains none of them.
    cache->keepSpriteFramesOfTexture(cache->spriteFrameByName("padded.png")->getTexture());
    for (int i = 0; i < 3; ++i)
        cache->removeUnusedSpriteFrames();
    EXPECT_NE(cache->spriteFrameByName("padded.png"), nullptr);
    EXPECT_NE(cache->spriteFrameByName("trimmed.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovingByAliasAndMissingSheets)
{
    KSTexture2D* texture = textureOf(sheet::texture(), "sheet");
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    KSDictionary* dictionary = sheetOf(3, "<key>spriteSize</key><string>{3,4}</string><key>aliases</key>"
                                          "<array><string>alias.png</string></array>");
    cache->addSpriteFramesWithDictionary(dictionary, texture);
    dictionary->release();
    // An alias answers the same object as its name.
    EXPECT_EQ(cache->spriteFrameByName("alias.png"), cache->spriteFrameByName("a.png"));
    // Removing by alias also removes the frame under its real name.
    cache->removeSpriteFrameByName("alias.png");
    EXPECT_EQ(cache->spriteFrameByName("alias.png"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("a.png"), nullptr);
    // A null name must return without effect.
    cache->removeSpriteFrameByName(nullptr);

    // Adding and removing a missing plist must both pass without adding frames.
    cache->addSpriteFramesWithFile(resources().file("absent.plist").c_str());
    cache->removeSpriteFramesFromFile(resources().file("absent.plist").c_str());
    writeText(resources().file("notexture.plist"), sheet::plist("notexture.png"));
    // The plist exists but names a texture file that is absent, so no frame is added.
    cache->addSpriteFramesWithFile(resources().file("notexture.plist").c_str());
    EXPECT_EQ(cache->spriteFrameByName("upright.png"), nullptr) << "a sheet without its texture adds nothing";
}

TEST_F(SpriteFrameCacheTest, DownloadedSheetsOnlyNameTexturesBesideThem)
{
    // A sheet in the writable folder may not reach outside it.
    ASSERT_TRUE(savePng(sheet::texture(), data().file("pic-hd.png")));
    // The sheet names "../secret.png". The cache ignores that name and takes pic-hd.png, derived
    // from the sheet's own file name.
    writeText(data().file("pic-hd.plist"), sheet::plist("../secret.png"));
    KSSpriteFrameCache* cache = KSSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(data().file("pic-hd.plist").c_str());
    KSSpriteFrame* frame = cache->spriteFrameByName("upright.png");
    ASSERT_NE(frame, nullptr);
    // Texture keys are full paths, so the frame's texture must be the one cached under the full
    // path of pic-hd.png in the writable folder.
    EXPECT_EQ(frame->getTexture(), KSTextureCache::sharedTextureCache()->textureForKey(data().file("pic-hd.png").c_str()))
        << "the sheet's own name decides the texture";
}

} // namespace
