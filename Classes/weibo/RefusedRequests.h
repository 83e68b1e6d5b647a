#pragma once

#include <map>
#include <vector>

// Game-server requests waiting for a renewed game token, by kind: refused
// for their token (expired or unknown on the server), or asked for while it
// was being renewed. Each refusal is followed by one resend; a resend refused
// in turn does not wait, so a server that refuses every token it gives is not
// asked in a loop. Not locked: its owner's lock guards it.
class RefusedRequests {
public:
    // The kind was refused: true when it waits for the renewed token, false
    // when it was refused as a resend.
    bool refused(int kind);
    // The kind was asked for while there was no game token: it waits for the
    // renewed one, also after a refused resend.
    void waitForToken(int kind);
    // The kind was answered: a later refusal is resent again.
    void answered(int kind);
    // The kinds waiting for the renewed token, which has come; from now on
    // they count as resent.
    std::vector<int> takeWaiting();
    // Another login: nothing of the earlier one is sent again.
    void clear() { m_states.clear(); }

private:
    enum class State { Waiting, Resent };
    std::map<int, State> m_states;
};
