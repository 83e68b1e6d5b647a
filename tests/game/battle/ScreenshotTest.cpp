/*
 * Checks how the model saves a battle screenshot: which scene children are drawn and in what
 * order, the picture's size, when nothing is written, and that the file is a JPEG. The first group
 * swaps in a canvas factory whose canvases note each drawn node's tag and save that list as text,
 * so the picture can be compared as a string. The later groups use the model's own canvases and
 * read the saved image back as pixels.
 */
#include "BattleFixture.h"

#include "battle/GameOver.h"
#include "data/ScreenshotCanvas.h"
#include "data/ShareScreenshot.h"
#include "nodes/KSLayerColor.h"
#include "platform/KSImage.h"
#include "support/KSFileSystem.h"

#include <filesystem>
#include <fstream>

using namespace kestrel;

namespace {

// Notes the tags it draws and writes them as the picture.
class TagCanvas : public ScreenshotCanvas {
public:
    // Both pointers belong to the factory, so every canvas it makes shares one tag list and one
    // failure switch that the test can flip between saves.
    TagCanvas(std::vector<int>* drawn, bool* failSave) : m_drawn(drawn), m_failSave(failSave) {}
    void begin() override { m_drawn->clear(); }
    void draw(KSNode* node) override { m_drawn->push_back(node->getTag()); }
    void end() override {}
    // Tags are written with a space after each, e.g. "1 2 3 ". When the switch is set, nothing is
    // written and false is returned.
    bool saveToFile(const std::string& path) override
    {
        if (*m_failSave)
            return false;
        std::string text;
        for (int tag : *m_drawn)
            text += std::to_string(tag) + ' ';
        return KSFileSystem::shared()->replaceFile(path, text.data(), text.size());
    }

private:
    std::vector<int>* m_drawn;
    bool* m_failSave;
};

class TagCanvasFactory : public ScreenshotCanvasFactory {
public:
    ScreenshotCanvas* createCanvas(int width, int height) override
    {
        sizes.emplace_back(width, height);
        return new TagCanvas(&drawn, &failSave);
    }
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> drawn;
    bool failSave = false;
};

class ScreenshotTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        model->screenshotCanvases = &canvases;
        model->setCurrentLevel(1);
        ASSERT_NE(buildBattle(), nullptr);
        // Extra children at z 5, above the battle layers. Of these, only tag 7 appears in the
        // expected picture.
        for (int tag : {15, 7, 4, 61, 1001})
            scene->addChild(KSNode::create(), 5, tag);
    }

    std::string picture() const { return readFile(dataFile("game.jpg")); }

    TagCanvasFactory canvases;
};

// The scene was never drawn, so its layers (map 1 at z 1, effects 3 at z 3,
// HUD 2 at z 2) still stand in the order they were added: the picture
// stacks them by z all the same.
TEST_F(ScreenshotTest, BattleSceneWithoutTheLeftOutChildren)
{
    model->saveScreenshot(false);
    ASSERT_EQ(canvases.sizes.size(), 1u);
    EXPECT_EQ(canvases.sizes[0], std::make_pair(960, 640));
    EXPECT_EQ(picture(), "1 2 3 7 ");
    // A successful save leaves no partial file behind.
    EXPECT_FALSE(std::ifstream(dataFile("game.partial.jpg")).good());

    // A second picture replaces the first.
    scene->removeChildByTag(7);
    model->saveScreenshot(false);
    EXPECT_EQ(picture(), "1 2 3 ");
}

TEST_F(ScreenshotTest, PanelPictureNeedsTheWinPanel)
{
    model->saveScreenshot(true);
    // Without a win panel, no canvas is even requested.
    EXPECT_TRUE(canvases.sizes.empty());
    EXPECT_FALSE(std::ifstream(dataFile("game.jpg")).good());

    KSNode* panel = KSNode::create();
    scene->addChild(panel, 1000, GameOver::kWinTag);
    model->saveScreenshot(true);
    EXPECT_FALSE(std::ifstream(dataFile("game.jpg")).good()) << "no panel content yet";

    KSNode* content = KSNode::create();
    panel->addChild(content, 0, 9999);
    content->addChild(KSNode::create(), 0, 15);
    content->addChild(KSNode::create(), 0, 21);
    // Only once the panel has a child tagged 9999 is the picture written. Of that child's own
    // children, the one tagged 15 is left out.
    model->saveScreenshot(true);
    EXPECT_EQ(picture(), "21 ");
}

TEST_F(ScreenshotTest, FailedWriteKeepsThePreviousPicture)
{
    model->saveScreenshot(false);
    const std::string before = picture();
    ASSERT_FALSE(before.empty());
    canvases.failSave = true;
    scene->removeChildByTag(7);
    model->saveScreenshot(false);
    // The failed save leaves the earlier file as it was.
    EXPECT_EQ(picture(), before);

    // Nothing to draw from without a battle or a canvas maker.
    canvases.failSave = false;
    model->screenshotCanvases = nullptr;
    model->saveScreenshot(false);
    EXPECT_EQ(picture(), before);
    model->screenshotCanvases = &canvases;
    model->battleLayer = nullptr;
    model->saveScreenshot(false);
    EXPECT_EQ(picture(), before);
}

} // namespace

namespace {

// The picture drawn by the real render texture and read back as a JPEG.
class RenderedScreenshotTest : public BattleTest {};

TEST_F(RenderedScreenshotTest, ANeverDrawnSourceIsPaintedInZOrder)
{
    KSNode* source = KSNode::create();
    source->addChild(KSLayerColor::create(ksColor4B{220, 0, 0, 255}), 1, 11);
    source->addChild(KSLayerColor::create(ksColor4B{0, 0, 220, 255}), 3, 13);
    source->addChild(KSLayerColor::create(ksColor4B{0, 200, 0, 255}), 2, 12);
    // Red at z 1, blue at z 3 and green at z 2 are added out of z order to a node that was never
    // drawn. The layers fill the screen, so the topmost one covers the centre.
    ASSERT_TRUE(saveShareScreenshot(model->screenshotCanvases, source, {}, 960, 640, model->writablePath.getCString()));

    KSImage* picture = new KSImage();
    ASSERT_TRUE(picture->initWithImageFile(dataFile("game.jpg").c_str(), kFmtJpg));
    // At four bytes per pixel, row 320 and column 480 of a 960 by 640 image is its centre.
    const unsigned char* centre = picture->getData() + (320u * picture->getWidth() + 480u) * 4u;
    EXPECT_LT(centre[1], 40) << "the z 3 layer covers the z 2 one";
    EXPECT_GT(centre[2], 180);
    picture->release();
}

TEST_F(RenderedScreenshotTest, ChildTaggedFifteenIsLeftOutOfThePicture)
{
    model->setCurrentLevel(1);
    ASSERT_NE(buildBattle(), nullptr);
    scene->addChild(KSLayerColor::create(ksColor4B{0, 200, 0, 255}), 5, 7);
    // This red layer sits above everything at z 10 but is tagged 15, so the expected centre is the
    // green tag 7 layer.
    scene->addChild(KSLayerColor::create(ksColor4B{220, 0, 0, 255}), 10, 15);
    director->runWithScene(scene);
    frame();
    model->saveScreenshot(false);

    KSImage* picture = new KSImage();
    ASSERT_TRUE(picture->initWithImageFile(dataFile("game.jpg").c_str(), kFmtJpg));
    EXPECT_EQ(picture->getWidth(), 960);
    const unsigned char* centre = picture->getData() + (320u * picture->getWidth() + 480u) * 4u;
    EXPECT_LT(centre[0], 40);
    EXPECT_GT(centre[1], 160);
    picture->release();
}

} // namespace

namespace {

TEST_F(RenderedScreenshotTest, PictureIsAJpegEvenInAFolderNamedLikeAPng)
{
    const std::string folder = dataFile("shots.png");
    std::filesystem::create_directories(folder);
    kestrel::KSAppFolders::setWritableFolder(folder);
    kestrel::KSFileUtils::purgeFileUtils();
    kestrel::KSUserDefault::purgeSharedUserDefault();
    // The model is purged and fetched again so its writable path is taken from the new folder.
    DataModel::purgeModel();
    model = DataModel::getModel();
    ASSERT_NE(std::string(model->writablePath.getCString()).find("shots.png"), std::string::npos);
    model->setCurrentLevel(1);
    ASSERT_NE(buildBattle(), nullptr);
    director->runWithScene(scene);
    frame();
    model->saveScreenshot(false);
    const std::string bytes = readFile(folder + "/game.jpg");
    ASSERT_GE(bytes.size(), 2u);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
}

} // namespace
