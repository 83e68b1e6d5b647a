/*
 * A node that notes the calling thread's id at each removeChild before passing the call to KSNode,
 * so a test can count removals made off the main thread. The ids sit behind a mutex because
 * removals and reads may come from different threads.
 */
#pragma once

#include "base/KSArray.h"
#include "nodes/KSNode.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

// A map layer that records the thread of every removal of a child.
class ThreadRecordingNode : public kestrel::KSNode {
public:
    // The node is autoreleased, so a caller keeping it beyond the current frame retains it.
    static ThreadRecordingNode* create()
    {
        auto* node = new ThreadRecordingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void removeChild(kestrel::KSNode* child, bool cleanup) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded before the base removal runs, whatever that removal then does with child.
            m_removals.push_back(std::this_thread::get_id());
        }
        KSNode::removeChild(child, cleanup);
    }
    size_t removals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_removals.size();
    }
    // Counts the ids unequal to main; for example, {main, w1, w1} gives 2.
    size_t removalsOffThread(std::thread::id main)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_removals.begin(), m_removals.end(),
                                                 [main](std::thread::id id) { return id != main; }));
    }
    // A null child array counts as 0 children.
    size_t children() const { return getChildren() ? getChildren()->count() : 0; }

private:
    std::mutex m_mutex;
    std::vector<std::thread::id> m_removals;
};
