#pragma once

#include "LevelSelFixture.h"

#include "FakeAvatar.h"

#include "weibo/CTransSite.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboFiles.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "KsLoopbackPort.h"

#include "support/KSAppFolders.h"

#include <string>

// Level selection with a microblog centre of its own over the writable
// folder. Requests go to a closed loopback port unless a test points them
// elsewhere.
class SocialScreenTest : public LevelSelTest {
protected:
    void SetUp() override
    {
        LevelSelTest::SetUp();
        CTransSite::initRegistry();
        CTransSite::setBaseAddress(closedBase());
    }

    void TearDown() override
    {
        if (centre) {
            centre->detachMap();
            centre->release();
            centre = nullptr;
        }
        WeiboTestCaseHelper::destroyShared();
        CTransSite::destroyRegistry();
        CTransSite::setBaseAddress("");
        LevelSelTest::TearDown();
    }

    static std::string closedBase()
    {
        return "http://127.0.0.1:" + std::to_string(ksClosedLoopbackPort()) + "/v1/do.php?";
    }
    static std::string writable() { return kestrel::KSAppFolders::writableFolder(); }

    // A centre over a "weibo.dat" with a complete login and the given "map" text.
    WeiboCenter* loggedInCentre(const std::string& map = "[]", const std::string& uid = "1001")
    {
        writeFile(writable() + "weibo.dat", R"({"ver":1,"posted":true,"upedinfo":true,"myuid":")" + uid +
                                                R"(","token":"t1","mirta_token":"g1","map":)" + map + "}\n");
        return centre = new WeiboCenter(writable());
    }
    static void writeAvatar(const std::string& uid)
    {
        writeFile(WeiboFiles::avatarPath(writable(), uid), FakeAvatar::jpeg(uid));
    }
    static void writeProfile(const std::string& uid, const std::string& name)
    {
        WeiboFiles::writeProfile(writable(), uid, "", name);
    }
    // Attaches the centre to the screen's map as the running game does.
    void attach(LevelSel* screen)
    {
        centre->attachMap(screen->getMapLayer(), [screen](int level) { return screen->getStagePosition(level); });
    }

    WeiboCenter* centre = nullptr;
};
