/*
 * Keeps one long-lived observer for each of three screens: the one that opened the login dialog,
 * level selection and settings. Each wait call points that observer at the given screen, with the
 * action to run on login, and hands it to the centre's matching slot. forgetAll lets go of all
 * three screens. Each action checks the type of the screen it is handed, so a screen that has gone
 * gets no drawing, but the reward call still runs.
 */
#include "weibo/LoginWaiters.h"

#include "weibo/ScreenLoginObserver.h"
#include "weibo/WeiboCenter.h"

#include "levelsel/LevelSel.h"
#include "menu/MainScene.h"
#include "menu/SettingScene.h"

using kestrel::KSNode;

namespace {

// A slot of the centre: cleared there once its login has finished or its
// screen has left the stage.
ScreenLoginObserver& slot(ScreenLoginObserver& observer)
{
    // The capture by reference relies on each observer being a function-local static that lives to
    // the end of the process; the hook is set again on every call of a slot accessor.
    observer.setOnDone([&observer] { WeiboCenter::shared()->clearObserver(&observer); });
    return observer;
}

ScreenLoginObserver& mainSlot()
{
    static ScreenLoginObserver observer;
    return slot(observer);
}

ScreenLoginObserver& levelSelSlot()
{
    static ScreenLoginObserver observer;
    return slot(observer);
}

ScreenLoginObserver& settingSlot()
{
    static ScreenLoginObserver observer;
    return slot(observer);
}

} // namespace

void LoginWaiters::waitOnScreen(KSNode* screen)
{
    mainSlot().watch(screen, [](KSNode* shown) { MainScene::giveLoginReward(shown); });
    WeiboCenter::shared()->setMainSceneObserver(&mainSlot());
}

void LoginWaiters::waitOnLevelSel(LevelSel* screen)
{
    levelSelSlot().watch(screen, [](KSNode* shown) {
        // When the shown node is not a level selection, null included, the reward goes through the
        // main scene's call with no screen, so the gems are still given.
        if (auto* levelSel = dynamic_cast<LevelSel*>(shown))
            levelSel->giveLoginReward();
        else
            MainScene::giveLoginReward(nullptr);
    });
    WeiboCenter::shared()->setLevelSelObserver(&levelSelSlot());
}

void LoginWaiters::waitOnSettings(SettingScene* screen)
{
    settingSlot().watch(screen, [](KSNode* shown) {
        auto* settings = dynamic_cast<SettingScene*>(shown);
        if (settings)
            settings->refreshAccountRow();
        // Runs whether or not the cast succeeded: a null settings pointer still gets the reward,
        // only the row refresh is skipped.
        MainScene::giveLoginReward(settings);
    });
    WeiboCenter::shared()->setSettingObserver(&settingSlot());
}

void LoginWaiters::forgetAll()
{
    mainSlot().forget();
    levelSelSlot().forget();
    settingSlot().forget();
}
