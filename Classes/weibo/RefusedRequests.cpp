/*
 * Tracks, for each request kind, whether it waits for a token or was resent; takeWaiting marks
 * waiting kinds as resent and returns them.
 */
#include "weibo/RefusedRequests.h"

bool RefusedRequests::refused(int kind)
{
    // emplace keeps an existing state: true for a new or waiting kind, false once resent.
    return m_states.emplace(kind, State::Waiting).first->second == State::Waiting;
}

void RefusedRequests::waitForToken(int kind)
{
    m_states[kind] = State::Waiting;
}

void RefusedRequests::answered(int kind)
{
    m_states.erase(kind);
}

std::vector<int> RefusedRequests::takeWaiting()
{
    std::vector<int> kinds;
    for (auto& [kind, state] : m_states) {
        if (state == State::Waiting) {
            state = State::Resent;
            kinds.push_back(kind);
        }
    }
    return kinds;
}
