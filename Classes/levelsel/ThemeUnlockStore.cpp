/*
 * Implements the store lookup, a default purchase that always reports success, and the grant step
 * that a completed next-level purchase applies to the saved data and to the level selection
 * screen.
 */
#include "levelsel/ThemeUnlockStore.h"

#include "data/DataModel.h"
#include "levelsel/LevelSel.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"

#include "platform/KSLog.h"
#include "platform/PlatformQueue.h"

#include <utility>

using namespace kestrel;

namespace {

ThemeUnlockStore g_standard;
ThemeUnlockStore* g_installed = nullptr;

} // namespace

ThemeUnlockStore* ThemeUnlockStore::shared()
{
    // A store installed with setShared takes precedence over the built-in static one;
    // setShared(nullptr) brings the built-in one back.
    return g_installed ? g_installed : &g_standard;
}

void ThemeUnlockStore::setShared(ThemeUnlockStore* store)
{
    g_installed = store;
}

void ThemeUnlockStore::purchase(int product, Answer answer)
{
    KSLog("store stand-in: product %d bought", product);
    // Answered later on the main thread, never inside the call.
    PlatformQueue::shared()->post(0.0, [answer = std::move(answer)] {
        if (answer)
            answer(true);
    });
}

void ThemeUnlockStore::grantNextLevel(int level)
{
    DataModel* model = DataModel::getModel();
    model->usersData->increaseNextLevel();
    LevelSel* screen = model->levelSelect;
    if (!screen)
        return;
    if (KSNode* lock = screen->getChildByTag(LevelSel::kThemeLockTag)) {
        lock->removeFromParentAndCleanup(true);
        // Recomputed only when the lock was still open; otherwise the flag keeps whatever another
        // dialog set.
        model->modalFlag = CommonDlg::openDialogCount() > 0;
    }
    if (!model->modalFlag)
        screen->showLevelInfo(level);
}
