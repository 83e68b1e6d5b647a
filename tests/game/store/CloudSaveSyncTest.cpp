#include "StoreFixture.h"

#include "platform/CloudSaveSync.h"
#include "save/CopySaveReader.h"
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

namespace {

// Two devices in one process: each its own writable folder, one container.
class CloudSaveSyncTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        kestrel::KSSettings::shared()->loadText(R"({"cloud": {"container": ")" + m_cloud.path() +
                                                R"(", "queryDelay": 0}})");
        m_deviceA = kestrel::KSAppFolders::writableFolder();
    }
    // Switches to the other device's folder with its own save.
    void useDevice(const std::string& folder)
    {
        DataModel::purgeModel();
        restartStore();
        kestrel::KSAppFolders::setWritableFolder(folder);
        save = DataModel::getModel()->usersData;
    }
    std::string containerCopy() const { return m_cloud.file("Documents/GameData.dat"); }
    std::string localStore() const { return kestrel::KSUserDefault::sharedUserDefault()->storePath(); }
    // Compared whole: a failure must not print a store's bytes.
    bool containerHoldsTheLocalStore() const { return readFile(containerCopy()) == readFile(localStore()); }
    std::string sync(bool show)
    {
        m_sync.loadDocument(show);
        settle();
        std::string last;
        for (const OverlayView& view : overlay.shownViews())
            last = view.message.empty() ? view.title : view.message;
        return last;
    }

    KsTempDir m_cloud;
    KsTempDir m_deviceB;
    std::string m_deviceA;
    CloudSaveSync m_sync;
};

TEST_F(CloudSaveSyncTest, FirstSyncUploadsTheLocalStore)
{
    save->setOpenedLevel(7, true);
    EXPECT_EQ(sync(true), "Sync success");
    EXPECT_EQ(readFile(containerCopy()), readFile(localStore()));
    advance(1);
    settle();
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_FALSE(m_sync.isSyncing());
}

TEST_F(CloudSaveSyncTest, SecondDeviceMergesTheBetterOfEachAndUploadsIt)
{
    save->setOpenedLevel(20, false);
    save->setLevelWin(1, 3, false);
    save->save();
    sync(false);

    useDevice(m_deviceB.path());
    save->setOpenedLevel(6, false);
    save->setLevelWin(2, 2, false);
    save->killMonsters.add(900);
    save->save();
    sync(false);
    EXPECT_EQ(save->getOpenedLevel(), 20);
    EXPECT_EQ(save->getLevelCup(1), 3);
    EXPECT_EQ(save->getLevelCup(2), 2);
    EXPECT_EQ(save->getKillMonsters(), 900);
    EXPECT_EQ(readFile(containerCopy()), readFile(localStore()));
    EXPECT_FALSE(std::filesystem::exists(m_deviceB.file("GameData.dat")));
    // The merged record is what the device keeps.
    EXPECT_EQ(reloadedSave()->getOpenedLevel(), 20);

    useDevice(m_deviceA);
    sync(false);
    EXPECT_EQ(save->getLevelCup(2), 2);
    EXPECT_EQ(save->getOpenedLevel(), 20);
}

TEST_F(CloudSaveSyncTest, EmptyContainerCopyIsUploadedOver)
{
    save->setOpenedLevel(9, true);
    std::filesystem::create_directories(m_cloud.file("Documents"));
    writeFile(containerCopy(), "");
    EXPECT_EQ(sync(true), "Sync success");
    EXPECT_TRUE(containerHoldsTheLocalStore());
    EXPECT_EQ(reloadedSave()->getOpenedLevel(), 9);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_cloud.file("Documents")),
                            std::filesystem::directory_iterator()),
              1);
}

// A copy that is no store is kept beside it under another name, never
// overwritten, and the local store goes up in its place.
TEST_F(CloudSaveSyncTest, DamagedContainerCopyIsKeptAsideAndUploadedOver)
{
    save->setOpenedLevel(9, true);
    const std::string documents = m_cloud.file("Documents/");
    std::filesystem::create_directories(documents);
    const std::string tooLarge(CopySaveReader::kMaxCopySize + 4, 'x');
    const std::vector<std::string> damaged = {"not a store", std::string(5000, '\x7f'), tooLarge};
    for (const std::string& bytes : damaged) {
        writeFile(containerCopy(), bytes);
        EXPECT_EQ(sync(true), "Sync success");
        advance(1);
        settle();
        EXPECT_TRUE(containerHoldsTheLocalStore());
        EXPECT_EQ(reloadedSave()->getOpenedLevel(), 9);
        EXPECT_FALSE(m_sync.isSyncing());
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
        if (entry.path().filename() != "GameData.dat")
            kept.push_back(readFile(entry.path()));
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected = damaged;
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(kept == expected) << kept.size() << " files kept aside";

    // The next sync merges the uploaded copy again.
    save->setOpenedLevel(12, true);
    EXPECT_EQ(sync(true), "Sync success");
    EXPECT_TRUE(containerHoldsTheLocalStore());
}

// A sync started while the previous one's result still shows keeps its own
// notes up until its own result.
TEST_F(CloudSaveSyncTest, ASyncRightAfterAnotherKeepsItsNote)
{
    EXPECT_EQ(sync(true), "Sync success");
    kestrel::KSSettings::shared()->loadText(R"({"cloud": {"queryDelay": 3}})");
    EXPECT_EQ(sync(true), "Load game data");
    advance(1);
    settle();
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.find(overlay.topHandle())->message, "Load game data");
    advance(2);
    settle();
    EXPECT_EQ(overlay.find(overlay.topHandle())->message, "Sync success");
    advance(1);
    settle();
    EXPECT_FALSE(overlay.isShowing());
}

// A silent sync (a sign-in, the foreground, a battle's result) within the
// second a visible result shows leaves that note to close on its own time.
TEST_F(CloudSaveSyncTest, ASilentSyncUnderAResultLetsTheNoteClose)
{
    EXPECT_EQ(sync(true), "Sync success");
    const size_t shown = overlay.shownViews().size();
    clock.advance(0.5);
    settle();
    std::filesystem::remove(containerCopy());
    m_sync.loadDocument(false);
    settle();
    EXPECT_TRUE(std::filesystem::exists(containerCopy())) << "the silent sync did not run";
    EXPECT_EQ(overlay.shownViews().size(), shown) << "the silent sync showed a note";
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.find(overlay.topHandle())->message, "Sync success");
    clock.advance(0.5);
    settle();
    EXPECT_FALSE(overlay.isShowing()) << "the result note was left up";
}

TEST_F(CloudSaveSyncTest, OneSyncAtATimeAndOnlyWhenOn)
{
    m_sync.loadDocument(false);
    m_sync.loadDocument(true); // dropped: a silent sync runs
    EXPECT_FALSE(overlay.isShowing());
    settle();
    EXPECT_TRUE(std::filesystem::exists(containerCopy()));
    std::filesystem::remove(containerCopy());
    m_sync.setOn(false);
    m_sync.loadDocument(true);
    settle();
    EXPECT_FALSE(std::filesystem::exists(containerCopy()));
    EXPECT_TRUE(overlay.shownViews().empty());
}

TEST_F(CloudSaveSyncTest, DefaultContainerIsMadeAtStartUpAndAMissingOneIsNeverMade)
{
    // Without a setting the container is cloud/ in the writable folder,
    // available once start-up made it.
    kestrel::KSSettings::shared()->loadText(R"({"cloud": {"container": ""}})");
    const std::string folder = kestrel::KSAppFolders::writableFolder() + CloudSaveSync::kDefaultContainer;
    EXPECT_EQ(CloudSaveSync::containerFolder(), folder);
    EXPECT_EQ(sync(true), "iCloud not available");
    overlay.press(overlay.topHandle(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder));
    CloudSaveSync::prepareDefaultContainer();
    EXPECT_EQ(sync(true), "Sync success");
    EXPECT_EQ(readFile(folder + "Documents/GameData.dat"), readFile(localStore()));

    // A set container that is gone (a sync folder not mounted) is not
    // available, and start-up does not make it either.
    const std::string unmounted = m_cloud.file("unmounted");
    kestrel::KSSettings::shared()->loadText(R"({"cloud": {"container": ")" + unmounted + R"("}})");
    CloudSaveSync::prepareDefaultContainer();
    advance(2);
    settle();
    EXPECT_EQ(sync(true), "iCloud not available");
    EXPECT_FALSE(std::filesystem::exists(unmounted));
    // One that exists gets the game's Documents folder inside.
    std::filesystem::create_directory(unmounted);
    EXPECT_EQ(sync(false), "iCloud not available"); // silent: nothing new shown
    EXPECT_EQ(readFile(unmounted + "/Documents/GameData.dat"), readFile(localStore()));
}

TEST_F(CloudSaveSyncTest, UnavailableContainerAndASearchThatNeverEnds)
{
    kestrel::KSSettings::shared()->loadText(R"({"cloud": {"container": ""}})");
    sync(false);
    EXPECT_TRUE(overlay.shownViews().empty());
    EXPECT_FALSE(m_sync.isSyncing());
    EXPECT_EQ(sync(true), "iCloud not available");
    overlay.press(overlay.topHandle(), 0);
    EXPECT_EQ(sync(true), "iCloud not available"); // every attempt checks again
    overlay.press(overlay.topHandle(), 0);

    kestrel::KSSettings::shared()->loadText(R"({"cloud": {"container": ")" + m_cloud.path() +
                                            R"(", "queryHangs": true}})");
    sync(true);
    EXPECT_TRUE(m_sync.isSyncing());
    advance(static_cast<int64_t>(CloudSaveSync::kQueryTimeout));
    settle();
    EXPECT_FALSE(m_sync.isSyncing());
    advance(1);
    settle();
    EXPECT_FALSE(overlay.isShowing());
}

} // namespace
