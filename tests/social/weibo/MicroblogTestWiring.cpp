/*
 * Points the process-wide microblog pieces at a test's fake network and puts them back.
 * loadSettings fills the shared settings, useFilteringEngines installs a factory that keeps each
 * new client's engine, and reset forgets the shared client, the factory, the request registry, the
 * game-server address and the login receiver.
 */
#include "MicroblogTestWiring.h"

#include "FilteringEngine.h"

#include "weibo/CTransSite.h"
#include "weibo/WeiboTestCaseHelper.h"

#include "platform/BridgeFunctions.h"
#include "support/KSSettings.h"

namespace MicroblogTestWiring {

void loadSettings(const std::string& networkBase, const std::string& moreSettings)
{
    // A "/" follows networkBase, and moreSettings goes in just before the closing brace, so it
    // must begin with ",", as in `,"x":1`.
    kestrel::KSSettings::shared()->loadText(R"({"microblog":{"apiBase":")" + networkBase +
                                            R"(/","appKey":"1234567890","appSecret":"0123456789abcdef",)"
                                            R"("redirect":"http://game.test/sina2/callback"})" +
                                            moreSettings + "}");
}

void useFilteringEngines(std::shared_ptr<FilteringEngine>& engine)
{
    WeiboTestCaseHelper::destroyShared();
    // The factory captures engine by reference, so that pointer must outlive every client made
    // while the factory is set. Each new engine replaces the last one in it.
    WeiboTestCaseHelper::setEngineFactory([&engine] {
        engine = std::make_shared<FilteringEngine>("");
        return engine;
    });
}

void reset()
{
    WeiboTestCaseHelper::destroyShared();
    WeiboTestCaseHelper::setEngineFactory({});
    CTransSite::destroyRegistry();
    CTransSite::setBaseAddress("");
    BridgeReceivers::shared().startSinaLogin = nullptr;
}

}  // namespace MicroblogTestWiring
