#pragma once

#include "../../game/GameServicesEnvironment.h"

#include "FakeNetwork.h"
#include "MemoryLoginStore.h"

#include "weibo/AppUserDefaults.h"
#include "weibo/CookieStore.h"
#include "weibo/SinaLoginStore.h"
#include "weibo/WebLoginView.h"

#include "platform/FilePlatformSettings.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/RecordingOverlayHost.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// The fake network on loopback with three players and the game's own
// account, settings pointing at it, a recording overlay host, user defaults
// and a login store of the test's own.
class ShareTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        net.state().addUser("1001", "小明");
        net.state().addUser("1002", "小红");
        net.state().addUser("1003", "bob");
        net.state().addUser("1009", "Vantorel");
        ASSERT_TRUE(net.start("127.0.0.1", 0));
        useSettings("");
        defaults = std::make_unique<AppUserDefaults>(dataFile("user_defaults.json"));
        AppUserDefaults::setShared(defaults.get());
        OverlayHost::setShared(&host);
        SinaLoginStore::setShared(&store);
        CookieStore::shared()->deleteAll();
    }

    void TearDown() override
    {
        SinaLoginStore::setShared(nullptr);
        OverlayHost::setShared(nullptr);
        AppUserDefaults::setShared(nullptr);
        PlatformSettings::setShared(nullptr);
        net.stop();
        GameServicesTest::TearDown();
    }

    // Settings for the fake network, with extra top-level members (",..." text).
    void useSettings(const std::string& extra)
    {
        const std::string base = net.baseUrl();
        settings = std::make_unique<FilePlatformSettings>(
            R"({"microblog": {"apiBase": ")" + base + R"(", "appKey": "2804633101",
                "appSecret": "7c1f0b5e9a3d48e6b2f1c0d9e8a7b6c5", "redirect": ")" + base +
            R"(/sina2/callback", "timeoutMs": 3000, "followAccount": "Vantorel",
                "second": {"appKey": "801234567", "redirect": ")" + base + R"(/"}}, "device": {"language": "en"})" +
            extra + "}");
        PlatformSettings::setShared(settings.get());
    }

    // Pumps the platform queue until done() holds; false after 15 s.
    bool waitFor(const std::function<bool()>& done)
    {
        return poll([&] {
            PlatformQueue::shared()->pump();
            return done();
        });
    }

    // Runs send(), waits for the next task another thread posts to the
    // platform queue (an answer handed to the main thread) and runs it; false
    // when none comes within 15 s. Nothing else may pump meanwhile.
    bool runNextAnswer(const std::function<void()>& send)
    {
        const size_t queued = PlatformQueue::shared()->size();
        send();
        if (!poll([&] { return PlatformQueue::shared()->size() > queued; }))
            return false;
        PlatformQueue::shared()->pump();
        return true;
    }

    // The newest shown view of a kind, or 0.
    int shown(const std::string& kind) const
    {
        const std::vector<int> handles = host.shownHandles();
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            if (host.find(*it)->kind == kind)
                return *it;
        return 0;
    }
    // The newest shown login page that has finished loading, or 0.
    int loadedLoginPage() const
    {
        const int page = shown("weblogin");
        return page && !WebLoginView::showsLoadingNote(*host.find(page)) ? page : 0;
    }
    // The message of the newest shown alert ("" when none).
    std::string alertText() const
    {
        const int alert = shown("alert");
        return alert ? host.find(alert)->message : std::string();
    }

    // A complete saved login of player 1001 with a valid token.
    void saveLogin(const std::string& name = "小明")
    {
        store.savedUid = "1001";
        store.savedToken = net.state().issueToken(FakeNetworkState::Network::First, "1001", 3600);
        store.savedExpires = "3600";
        store.profileName = name;
    }

    FakeNetwork net;
    std::unique_ptr<FilePlatformSettings> settings;
    std::unique_ptr<AppUserDefaults> defaults;
    RecordingOverlayHost host;
    MemoryLoginStore store;

private:
    // Checks done() until it holds; false after 15 s.
    static bool poll(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
};
