// The shell ends, as the program ends it, with a microblog login page still
// up on the recording overlay host: the app's end closes that page, and no
// host is left behind afterwards.
#include "../ScreenTestBase.h"

#include "shell/GameShell.h"

#include "levelsel/LevelSel.h"
#include "platform/OverlayHost.h"
#include "weibo/ShareHelper.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "extensions/network/KSHttpClient.h"
#include "extensions/network/KSHttpRequest.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

using kestrel::extension::KSHttpTransferCallbacks;

// Takes every request and answers none until it is shut down.
class HoldingEngine : public kestrel::extension::KSHttpTransferEngine {
public:
    bool init() override { return true; }
    void registerCallbacks(const KSHttpTransferCallbacks&) override {}
    void unregisterCallbacks() override {}
    int startRequest(uint32_t& requestId, const char*, const char*, size_t, int) override
    {
        requestId = 1;
        return kestrel::extension::kKSHttpStartOk;
    }
    bool setOption(uint32_t, int, const char*, long) override { return true; }
    void shutdown() override { shutDown = true; }

    std::atomic<bool> shutDown{false};
};

class ShellEndTest : public ScreenTest {
protected:
    void TearDown() override
    {
        OverlayHost::purgeFallback();
        ScreenTest::TearDown();
    }

    // The game's shell on a headless surface, started and five frames on;
    // null (after a failure) when it cannot start.
    std::unique_ptr<GameShell> startedShell()
    {
        surface.reset(KSEGLHeadlessSurface::create(960, 640));
        if (!surface) {
            ADD_FAILURE() << "no headless EGL context";
            return nullptr;
        }
        auto shell = std::make_unique<GameShell>(new KSEGLView(surface.get()), false, std::vector<std::string>());
        if (!shell->run()) {
            ADD_FAILURE() << shell->failure();
            return nullptr;
        }
        director = KSDirector::sharedDirector();
        frames(5);
        return shell;
    }
};

TEST_F(ShellEndTest, NoOverlayHostOutlivesTheShellWithALoginPageUp)
{
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"login", [] { ShareHelper::getHelper()->startSinaLogin(); }},
        {"share", [] { ShareHelper::getHelper()->postWeibo(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::unique_ptr<GameShell> shell = startedShell();
            ASSERT_NE(shell, nullptr);
            c.open();
            frames(5);
            ASSERT_TRUE(OverlayHost::shared()->isShowing()) << "no login page up";
            // The program's order: the shell finishes, the director ends, the shell goes.
            shell->finish();
            endDirector();
        }
        EXPECT_FALSE(OverlayHost::hasFallback()) << "a host made at the shell's end was left";
        OverlayHost::purgeFallback();
    }
}

// A network answer must not outlive the director: the shell's finish, which
// comes before the director's end, ends the microblog centre with its
// client's worker and every HTTP transfer under way.
TEST_F(ShellEndTest, TheNetworkEndsBeforeTheDirector)
{
    std::unique_ptr<GameShell> shell = startedShell();
    ASSERT_NE(shell, nullptr);
    // The map asks the centre for the friends' heads as it shows, and leaves
    // it at the director's end.
    director->replaceScene(LevelSel::scene());
    frames(5);
    ASSERT_TRUE(WeiboTestCaseHelper::exists()) << "no microblog client to end";
    auto engine = std::make_shared<HoldingEngine>();
    kestrel::extension::KSHttpClient::getInstance()->setTransferEngineFactory([engine] { return engine; });
    auto* request = new kestrel::extension::KSHttpRequest();
    request->setUrl("http://127.0.0.1/held");
    kestrel::extension::KSHttpClient::getInstance()->send(request);
    request->release();

    shell->finish();
    EXPECT_FALSE(WeiboTestCaseHelper::exists()) << "the microblog client's worker outlives the shell's finish";
    EXPECT_TRUE(engine->shutDown) << "an HTTP transfer is still under way when the director ends";
    endDirector();
    EXPECT_FALSE(WeiboTestCaseHelper::exists()) << "the map leaving at the director's end made a new centre";
}

} // namespace
