#include "platform/MainThreadPost.h"

#include "core/KSDirector.h"
#include "core/KSScheduler.h"

#include <cmath>

using kestrel::KSDirector;

void postToMain(float delaySeconds, std::function<void()> task)
{
    MainThreadPost::post(delaySeconds, std::move(task));
}

void MainThreadPost::post(float delaySeconds, std::function<void()> task)
{
    if (!task)
        return;
    if (!std::isfinite(delaySeconds) || delaySeconds < 0.0f)
        delaySeconds = 0.0f;
    auto* posted = new MainThreadPost(std::move(task));
    KSDirector* director = KSDirector::sharedDirector();
    director->lockSecondScheduler();
    // The scheduler keeps the target until the one-shot has fired.
    director->m_pSecondScheduler->scheduleSelector(schedule_selector(MainThreadPost::run), posted, 0.0f, 0,
                                                   delaySeconds, false);
    director->unlockSecondScheduler();
    posted->release();
}

void MainThreadPost::run(float)
{
    // Run once even if the scheduler were to call again before unscheduling.
    std::function<void()> task;
    task.swap(m_task);
    if (task)
        task();
}
