// The shell ends, as the program ends it, with a microblog login page still
// up on the recording overlay host: the app's end closes that page, and no
// host is left behind afterwards.
#include "../ScreenTestBase.h"

#include "shell/GameShell.h"

#include "platform/OverlayHost.h"
#include "weibo/ShareHelper.h"

#include <functional>

using namespace kestrel;

namespace {

class ShellEndTest : public ScreenTest {
protected:
    void TearDown() override
    {
        OverlayHost::purgeFallback();
        ScreenTest::TearDown();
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
        surface.reset(KSEGLHeadlessSurface::create(960, 640));
        ASSERT_NE(surface, nullptr) << "no headless EGL context";
        {
            GameShell shell(new KSEGLView(surface.get()), false, {});
            ASSERT_TRUE(shell.run()) << shell.failure();
            director = KSDirector::sharedDirector();
            frames(5);
            c.open();
            frames(5);
            ASSERT_TRUE(OverlayHost::shared()->isShowing()) << "no login page up";
            // The program's order: the shell finishes, the director ends, the shell goes.
            shell.finish();
            endDirector();
        }
        EXPECT_FALSE(OverlayHost::hasFallback()) << "a host made at the shell's end was left";
        OverlayHost::purgeFallback();
    }
}

} // namespace
