#include "../GameServicesEnvironment.h"

#include "platform/BridgeFunctions.h"
#include "platform/FilePlatformSettings.h"
#include "platform/LocalPlatformBridge.h"
#include "platform/OnlineConfig.h"
#include "platform/UrlText.h"

#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"

#include <utf8cpp/utf8.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

class BridgeFunctionsTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        PlatformBridge::setShared(&bridge);
        bridge.setOpener([this](const std::string& url) { opened.push_back(url); });
    }
    void TearDown() override
    {
        PlatformBridge::setShared(nullptr);
        GameServicesTest::TearDown();
    }
    LocalPlatformBridge bridge;
    std::vector<std::string> opened;
};

TEST_F(BridgeFunctionsTest, BundleVersionIsTheProjectVersionOfTheBuild)
{
    std::ifstream top(std::string(KS_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string text{std::istreambuf_iterator<char>(top), std::istreambuf_iterator<char>()};
    std::smatch version;
    ASSERT_TRUE(std::regex_search(text, version, std::regex(R"(project\(Vantorel VERSION ([0-9.]+))")));
    EXPECT_EQ(std::string(getBundleVersion()), version[1].str());
}

TEST_F(BridgeFunctionsTest, LoggedAddressesKeepSchemeAndHostOnly)
{
    const std::pair<const char*, const char*> table[] = {
        {"https://user:secret@h.example:8443/p?q=1", "https://h.example:8443"},
        {"ftp://:pw@h/x", "ftp://h"},
        {"http://a@b@h/x", "http://h"},
        {"https://h/p@x", "https://h"},
        {"https://h?x=a@b", "https://h"},
        {"wb123://auth?code=SECRET", "wb123://auth"},
        {"https://", "https://"},
        {"mailto:a@b", "(no scheme)"},
    };
    for (const auto& row : table)
        EXPECT_EQ(UrlText::schemeAndHost(row.first), row.second) << row.first;
}

TEST_F(BridgeFunctionsTest, TruncationByDisplayWidth)
{
    const std::string ideographs4 = "\u4e01\u4e02\u4e03\u4e04";
    const struct {
        std::string text;
        int limit;
        std::string expected;
    } rows[] = {
        {"abcdefgh", 8, "abcdefgh"},
        {"abcdefghi", 8, "abcdefg..."},
        {"\u4e01\u4e02\u4e03ab", 8, "\u4e01\u4e02\u4e03ab"},
        {ideographs4 + "a", 8, "\u4e01\u4e02\u4e03..."},
        {"abc", 0, "..."},
        {"", 0, ""},
        {"\u4e00\u4e00\u4e00\u4e00\u4e00\u4e00\u4e00\u4e00", 8, "\u4e00\u4e00\u4e00\u4e00\u4e00\u4e00\u4e00\u4e00"},
        {"\u9ffe\u9ffe\u9ffe\u9ffe\u9ffe", 8, "\u9ffe\u9ffe\u9ffe..."},
        {"\u9fff\u9fff\u9fff\u9fff\u9fff\u9fff\u9fff\u9fff", 8, "\u9fff\u9fff\u9fff\u9fff\u9fff\u9fff\u9fff\u9fff"},
        // The emoji is two units: the cut falls inside it and drops the half.
        {"abcdef\U0001F600xy", 8, "abcdef..."},
        {"abcde\U0001F600xy", 8, "abcde\U0001F600..."},
        {"abc\xff" "defghij", 8, "abc\xef\xbf\xbd" "def..."},
    };
    for (const auto& row : rows) {
        const std::string result = truncateToDisplayWidth(row.text.c_str(), row.limit);
        EXPECT_EQ(result, row.expected) << row.text << " / " << row.limit;
        EXPECT_TRUE(utf8::is_valid(result.begin(), result.end())) << row.text;
    }
    EXPECT_EQ(truncateToDisplayWidth(nullptr, 8), "");
}

TEST_F(BridgeFunctionsTest, OnlyWebAddressesAreOpened)
{
    openURLString("");
    openURLString(nullptr);
    openURLString("https://x");
    openURLString("file:///etc/passwd");
    openURLString("javascript:alert(1)");
    openURLString("javascript://x");
    openURLString("wx123://pay");
    openURLString("HTTP://shop.example/item?id=1");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://x", "HTTP://shop.example/item?id=1"}));
}

TEST_F(BridgeFunctionsTest, OnlineEqualityAndDeviceIdiom)
{
    OnlineConfig::shared()->setValue("ShowPadADWall3", "1");
    OnlineConfig::shared()->setValue("ShowPhoneADWall3", "1 ");
    EXPECT_TRUE(isOnlineConfigEqual("ShowPadADWall3", "1"));
    EXPECT_FALSE(isOnlineConfigEqual("ShowPhoneADWall3", "1"));
    EXPECT_FALSE(isOnlineConfigEqual("Missing", "1"));
    EXPECT_FALSE(isOnlineConfigEqual(nullptr, "1"));

    kestrel::KSDirector* director = kestrel::KSDirector::sharedDirector();
    const struct {
        const char* idiom;
        float width;
        float height;
        bool pad;
    } rows[] = {
        {"pad", 960, 640, true}, {"phone", 1024, 768, false}, {"auto", 1024, 768, true},
        {"auto", 960, 640, false}, {"other", 1024, 768, true},
    };
    for (const auto& row : rows) {
        FilePlatformSettings settings(std::string(R"({"device": {"idiom": ")") + row.idiom + "\"}}");
        PlatformSettings::setShared(&settings);
        director->setOpenGLView(new kestrel::KSHeadlessView(kestrel::KSSize(row.width, row.height)));
        EXPECT_EQ(isPad(), row.pad) << row.idiom << " " << row.width;
        PlatformSettings::setShared(nullptr);
    }
    director->end();
    director->mainLoop();
}

} // namespace
