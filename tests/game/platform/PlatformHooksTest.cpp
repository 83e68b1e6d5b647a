#include "../GameServicesEnvironment.h"

#include "platform/HttpDownload.h"
#include "platform/LocalPlatformBridge.h"
#include "platform/OnlineConfig.h"
#include "platform/PlatformHooks.h"

#include <string>
#include <vector>

namespace {

// Each kind of call is written as a text line, so one list keeps the order across ads, downloads
// and opened pages.
class RecordingBridge : public PlatformBridge {
public:
    // The placement is printed as its number; the expected list shows Main as 0, Map as 1, Left as
    // 2 and Right as 3.
    void showInterstitial(AdPlacement placement) override { calls.push_back("ad " + std::to_string(placement)); }
    void download(const std::string& url, const std::string& path) override
    {
        calls.push_back("download " + url + " " + path);
    }
    void openUrl(const std::string& url) override { calls.push_back("open " + url); }
    std::vector<std::string> calls;
};

class PlatformHooksTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        PlatformBridge::setShared(&bridge);
    }
    void TearDown() override
    {
        PlatformBridge::setShared(nullptr);
        GameServicesTest::TearDown();
    }
    RecordingBridge bridge;
};

TEST_F(PlatformHooksTest, EachHookForwardsOneCall)
{
    showMainSceneAd();
    showMapSceneAd();
    showMapSceneLeftAd();
    showMapSceneRightAd();
    downloadFile("https://h/p.jpg", "/tmp/p.jpg");
    openWebPage("https://h/news.html");
    // Neither an empty nor a null address reaches the bridge.
    openWebPage("");
    openWebPage(nullptr);
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"ad 0", "ad 1", "ad 2", "ad 3",
                                                      "download https://h/p.jpg /tmp/p.jpg",
                                                      "open https://h/news.html"}));
    // The int hook passes its argument through unchanged, including negative values.
    EXPECT_EQ(platformIntHook(-7), -7);
}

TEST_F(PlatformHooksTest, StringHooksStayEmptyWhateverTheOnlineValues)
{
    // getOnlineConfigInt sees the values set here, but the string hooks still return empty text.
    OnlineConfig::shared()->setValue("AD_TIMES_MainScene", "5");
    OnlineConfig::shared()->setValue("NEWS_AUTO_SHOW", "1");
    EXPECT_EQ(getOnlineConfigInt("AD_TIMES_MainScene"), 5);
    EXPECT_STREQ(getOnlineConfigString("AD_TIMES_MainScene").getCString(), "");
    EXPECT_STREQ(getOnlineConfigString("NEWS_AUTO_SHOW").getCString(), "");
    EXPECT_STREQ(getChannelName().getCString(), "");
}

TEST_F(PlatformHooksTest, StandInOpensOnlyWebAddresses)
{
    LocalPlatformBridge standIn;
    std::vector<std::string> opened;
    // The test's opener replaces the real one, so the accepted addresses are collected here.
    standIn.setOpener([&](const std::string& url) { opened.push_back(url); });
    // Only http or https addresses with a host are passed on, and the scheme may be any case.
    // Other schemes, an empty host and empty text are all dropped.
    for (const char* url : {"https://x", "HTTP://example.org/a?b=c", "file:///etc/passwd", "javascript:x",
                            "wb123://auth", "https://", "http:///path", ""})
        standIn.openUrl(url);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://x", "HTTP://example.org/a?b=c"}));
    EXPECT_EQ(standIn.openedUrls(), opened);
}

TEST_F(PlatformHooksTest, DownloadReplacesTheFileOnlyWithAGoodAnswer)
{
    // The old contents show whether a case replaced the file.
    const std::string path = dataFile("news.jpg");
    writeFile(path, "old picture");
    const std::vector<char> body = {'n', 'e', 'w'};
    struct Case {
        int status;
        bool withBody;
        const char* after;
    } cases[] = {{404, true, "old picture"}, {500, true, "old picture"}, {302, true, "old picture"},
                 {200, false, "old picture"}, {201, true, "new"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The return value says whether the file was replaced.
        const bool stored = HttpDownload::store(c.status, c.withBody ? body : std::vector<char>(), path);
        EXPECT_EQ(stored, std::string(c.after) == "new");
        EXPECT_EQ(readFile(path), c.after);
    }
    // A folder that does not exist makes the store fail.
    EXPECT_FALSE(HttpDownload::store(200, body, dataFile("missing-folder/x.jpg")));
}

TEST_F(PlatformHooksTest, StandInRecordsAdRequests)
{
    LocalPlatformBridge standIn;
    standIn.showInterstitial(PlatformBridge::kAdMap);
    ASSERT_EQ(standIn.adRequests().size(), 1u);
    EXPECT_EQ(standIn.adRequests()[0], PlatformBridge::kAdMap);
}

} // namespace
