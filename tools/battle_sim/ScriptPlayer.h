#pragma once

#include "Player.h"

#include <string>
#include <vector>

// Replays a recorded game: one timed action a line,
//   SECONDS build KIND at X,Y | upgrade X,Y | sell X,Y | target X,Y | release | prop SLOT
// (target: the towers shoot at the obstacle centred there; release: back to
// the monsters; prop: the prop bar slot 0 bomb, 1 Parvel hit point,
// 2 speed-up, 3 freeze, 4 slow)
// with blank lines and lines starting with # left out. Times are battle
// seconds from the first wave; an action the battle refuses is reported
// and skipped.
class ScriptPlayer : public Player {
public:
    struct Action {
        double seconds = 0.0;
        std::string verb;
        int kind = 0;
        float x = 0.0f;
        float y = 0.0f;
        int line = 0;
    };

    // False with "line N: reason" when the text is not a script.
    static bool parse(const std::string& text, std::vector<Action>& out, std::string& error);
    explicit ScriptPlayer(std::vector<Action> actions) : m_actions(std::move(actions)) {}
    void act(BattleOps& ops, double seconds) override;
    // Lines of actions the battle refused.
    const std::vector<std::string>& refused() const { return m_refused; }

private:
    std::vector<Action> m_actions;
    size_t m_next = 0;
    std::vector<std::string> m_refused;
};
