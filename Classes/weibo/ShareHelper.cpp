#include "weibo/ShareHelper.h"

#include "weibo/MicroblogAppLogin.h"
#include "weibo/ShareModel.h"
#include "weibo/SinaWeibo.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboConfig.h"

#include "platform/AppController.h"
#include "platform/BridgeFunctions.h"
#include "platform/KSLog.h"
#include "platform/LocalSharingLibrary.h"
#include "platform/PlatformQueue.h"

#include <fstream>
#include <iterator>

namespace {

// The picture's bytes; "" when it cannot be read (or is unreasonably large).
std::string readPicture(const std::string& path)
{
    constexpr std::streamoff kMaxPicture = 16 * 1024 * 1024;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() > kMaxPicture)
        return std::string();
    in.seekg(0);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

namespace {
// Made on first use; the application deletes it (purge) while the overlay
// host its login views close on still exists.
std::unique_ptr<ShareHelper> g_helper;
} // namespace

ShareHelper* ShareHelper::getHelper()
{
    if (!g_helper)
        g_helper = std::make_unique<ShareHelper>();
    return g_helper.get();
}

void ShareHelper::purge()
{
    g_helper.reset();
}

void ShareHelper::installBridges()
{
    BridgeReceivers& receivers = BridgeReceivers::shared();
    receivers.shareToWeibo = [](int kind) { getHelper()->postWeibo(kind); };
    receivers.loginWeibo = [] { getHelper()->weiboLogin(); };
    receivers.startSinaLogin = [] { getHelper()->startSinaLogin(); };
}

ShareHelper::ShareHelper(SharingLibrary* library) : m_library(library) {}

ShareHelper::~ShareHelper() = default;

SharingLibrary* ShareHelper::library()
{
    SharingLibrary* library = m_library;
    if (!library && AppController::shared())
        library = AppController::shared()->sharingLibrary();
    if (!library) {
        if (!m_ownLibrary)
            m_ownLibrary = std::make_unique<LocalSharingLibrary>();
        library = m_ownLibrary.get();
    }
    if (library != m_registeredWith) {
        m_registeredWith = library;
        library->setDebugMode(true);
        library->registerApp(WeiboConfig::fromSettings().appKey);
    }
    return library;
}

std::string ShareHelper::sendText(int kind)
{
    switch (kind) {
    case 1:
        return "#Vantorel2#我上榜啦！";
    case 2:
        return "#Vantorel2#瞧瞧我的战绩，太赞了哇哈哈！";
    case 3:
        return "#Vantorel2#这一关怎么拿到所有奖杯？";
    case 4:
        return "#Vantorel2#我的极地冒险通关啦！期待新的旅程早日开启！！";
    case 5:
        return "#Vantorel2#哇哈哈哈，我中奖啦！！！摇奖转轮每天只出现一次，100%赚宝石啊！小伙伴们不要错过哈！！";
    default:
        return "#Vantorel2#";
    }
}

void ShareHelper::postWeibo(int kind)
{
    const std::string path = ShareModel::picturePath();
    SharingLibrary* sharing = library();
    if (sharing->isAppInstalled()) {
        const std::string state = sharing->sendMessage(sendText(kind), readPicture(path));
        // The stand-in program answers through the address it opens in the game.
        if (AppController::shared()) {
            const std::string url = "wb" + WeiboConfig::fromSettings().appKey + "://response?state=" + state + "&status=0";
            PlatformQueue::shared()->post(0.5, [url] {
                if (AppController* controller = AppController::shared())
                    controller->openURL(url);
            });
        }
        return;
    }
    ShareModel* model = ShareModel::getModel();
    model->setText(sendText(kind));
    model->showSina();
}

void ShareHelper::weiboLogin()
{
    SharingLibrary* sharing = library();
    if (sharing->isAppInstalled()) {
        const std::string state = sharing->issueRequest(SharingResponse::kAuthorize);
        // The stand-in program logs in on the network and comes back through
        // the game's incoming address, as the installed one does.
        m_appLogin = std::make_unique<MicroblogAppLogin>(WeiboConfig::fromSettings(), state, [](const std::string& url) {
            if (AppController* controller = AppController::shared())
                controller->openURL(url);
        });
        m_appLogin->start();
        return;
    }
    WeiboCenter::shared()->startLogin();
}

void ShareHelper::startSinaLogin()
{
    // One page serves every request for a login while it is open.
    if (m_loginClient && m_loginClient->loginView().isShown())
        return;
    if (!m_loginClient) {
        m_loginClient = std::make_unique<SinaWeibo>();
        m_loginClient->setUseCrossPlatform(true);
        // Asked for when a new login is needed (also when the network refused the saved token): the page
        // always opens.
        m_loginClient->SetChange(true);
    }
    m_loginClient->Login();
}
