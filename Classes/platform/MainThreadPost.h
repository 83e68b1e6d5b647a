#pragma once

#include "base/KSObject.h"

#include <functional>

// The hand-over from a worker thread to the main thread: the task runs once
// on the director's second scheduler, at least delay seconds of frame time
// later. Nodes, sprites and the main scheduler are touched only from there.
// Callable from any thread, also from inside a posted task. After the
// director's end the task is dropped, destroyed unrun on the calling thread.
void postToMain(float delaySeconds, std::function<void()> task);

// One posted task; the second scheduler holds it until it has run.
class MainThreadPost : public kestrel::KSObject {
public:
    static void post(float delaySeconds, std::function<void()> task);

    void run(float);

private:
    explicit MainThreadPost(std::function<void()> task) : m_task(std::move(task)) {}

    std::function<void()> m_task;
};
