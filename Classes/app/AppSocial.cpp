/*
 * Links the microblog centre to the account interface the menus use and to the shell controller's
 * login callbacks. install points MicroblogAccount at a file-static CentreAccount and sets the
 * controller's two callbacks. uninstall clears both and calls forget on each of the three screen
 * observers. The observers are function-local statics, made on first use and kept until process
 * end.
 */
#include "app/AppSocial.h"

#include "platform/AppController.h"
#include "platform/MicroblogAccount.h"
#include "weibo/ScreenLoginObserver.h"
#include "weibo/WeiboCenter.h"

namespace {

// The menus' view of the player's microblog account: the centre's.
class CentreAccount : public MicroblogAccount {
public:
    int getLoginState() override { return WeiboCenter::shared()->getLoginState(0); }
    std::string userId() override { return WeiboCenter::shared()->uid(); }
    void logout() override { WeiboCenter::shared()->logout(); }
};

// Static storage, so the pointer handed to setShared stays valid for the whole process.
CentreAccount g_account;

} // namespace

void AppSocial::install()
{
    MicroblogAccount::setShared(&g_account);
    // Without a controller the callbacks are not set, while the account is still installed.
    if (AppController* controller = AppController::shared()) {
        controller->onWeiboLogin = [](const std::string& uid, const std::string& token, const std::string& expires,
                                      bool refreshMap) {
            // The strings' C pointers are valid only during this call; the bool is passed as 1 or
            // 0.
            WeiboCenter::shared()->onLoginSuccess(uid.c_str(), token.c_str(), expires.c_str(), refreshMap ? 1 : 0);
        };
        controller->hasSettingObserver = [] { return WeiboCenter::shared()->hasSettingObserver(); };
    }
}

void AppSocial::uninstall()
{
    MicroblogAccount::setShared(nullptr);
    if (AppController* controller = AppController::shared()) {
        controller->onWeiboLogin = nullptr;
        controller->hasSettingObserver = nullptr;
    }
    mainSceneObserver().forget();
    levelSelObserver().forget();
    settingObserver().forget();
}

ScreenLoginObserver& AppSocial::mainSceneObserver()
{
    static ScreenLoginObserver observer;
    return observer;
}

ScreenLoginObserver& AppSocial::levelSelObserver()
{
    static ScreenLoginObserver observer;
    return observer;
}

ScreenLoginObserver& AppSocial::settingObserver()
{
    static ScreenLoginObserver observer;
    return observer;
}
