#include "platform/MainThreadPost.h"

#include "core/KSDirector.h"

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
    // The scheduler keeps the target until the one-shot has fired; dropped
    // (no director any more), the task goes here with it.
    KSDirector::handOver(posted, schedule_selector(MainThreadPost::run), delaySeconds);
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
