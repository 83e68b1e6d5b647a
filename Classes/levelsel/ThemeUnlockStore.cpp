#include "levelsel/ThemeUnlockStore.h"

#include "data/DataModel.h"
#include "levelsel/LevelSel.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"

#include "base/KSObject.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "platform/KSLog.h"

#include <utility>

using namespace kestrel;

namespace {

// Delivers one answer on the next scheduler tick, never inside the call.
class PendingAnswer : public KSObject {
public:
    explicit PendingAnswer(ThemeUnlockStore::Answer answer) : m_answer(std::move(answer)) {}

    void deliver(float)
    {
        // Unscheduling may free this object: keep the answer aside first.
        ThemeUnlockStore::Answer answer = std::move(m_answer);
        KSDirector::sharedDirector()->getScheduler()->unscheduleSelector(schedule_selector(PendingAnswer::deliver),
                                                                         this);
        if (answer)
            answer(true);
    }

private:
    ThemeUnlockStore::Answer m_answer;
};

ThemeUnlockStore g_standard;
ThemeUnlockStore* g_installed = nullptr;

} // namespace

ThemeUnlockStore* ThemeUnlockStore::shared()
{
    return g_installed ? g_installed : &g_standard;
}

void ThemeUnlockStore::setShared(ThemeUnlockStore* store)
{
    g_installed = store;
}

void ThemeUnlockStore::purchase(int product, Answer answer)
{
    KSLog("store stand-in: product %d bought", product);
    auto* pending = new PendingAnswer(std::move(answer));
    KSDirector::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(PendingAnswer::deliver), pending,
                                                                  0.0f, false);
    // The scheduler holds it until it is unscheduled.
    pending->release();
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
        model->modalFlag = CommonDlg::openDialogCount() > 0;
    }
    if (!model->modalFlag)
        screen->showLevelInfo(level);
}
