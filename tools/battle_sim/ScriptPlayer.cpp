/*
 * Reads a script of timed actions into a list sorted by time and replays it. act, called with the
 * current battle second, runs each action now due through BattleOps. It moves m_next past each
 * action whether the battle accepts it or not, so each action is tried once and each refusal is
 * kept as text for the log.
 */
#include "ScriptPlayer.h"

#include "BattleOps.h"

class Goods;

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Accepts exactly "X,Y" with finite numbers: "3.5,7" passes, "3.5,7x" fails on the leftover text
// and "3.5;7" fails on the separator.
bool readPoint(const std::string& token, float& x, float& y)
{
    std::istringstream in(token);
    char comma = 0;
    std::string rest;
    return static_cast<bool>(in >> x >> comma >> y) && comma == ',' && !(in >> rest) && std::isfinite(x) &&
           std::isfinite(y);
}

} // namespace

bool ScriptPlayer::parse(const std::string& text, std::vector<Action>& out, std::string& error)
{
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    out.clear();
    while (std::getline(lines, raw)) {
        ++number;
        std::istringstream in(raw);
        std::string first;
        // Blank lines give no first token, and a first token starting with '#' marks a comment
        // line.
        if (!(in >> first) || first[0] == '#')
            continue;
        Action a;
        a.line = number;
        const std::string where = "line " + std::to_string(number) + ": ";
        char* end = nullptr;
        // The whole first token must be a number, so "12s" is rejected, and so is "-1" by the sign
        // check.
        a.seconds = std::strtod(first.c_str(), &end);
        if (!end || *end != '\0' || !std::isfinite(a.seconds) || a.seconds < 0.0) {
            error = where + "a line starts with the battle second of its action";
            return false;
        }
        std::string at, point, extra;
        if (!(in >> a.verb)) {
            error = where + "no action after the time";
            return false;
        }
        bool ok = false;
        if (a.verb == "build")
            ok = static_cast<bool>(in >> a.kind >> at >> point) && at == "at" && readPoint(point, a.x, a.y);
        else if (a.verb == "upgrade" || a.verb == "sell" || a.verb == "target")
            ok = static_cast<bool>(in >> point) && readPoint(point, a.x, a.y);
        else if (a.verb == "prop")
            ok = static_cast<bool>(in >> a.kind);
        else if (a.verb == "release")
            ok = true;
        // An unknown verb leaves ok false, and any token after a complete action, such as "release
        // now", is rejected as well.
        if (!ok || (in >> extra)) {
            error = where + "expected build KIND at X,Y | upgrade X,Y | sell X,Y | target X,Y | release | prop KIND";
            return false;
        }
        out.push_back(a);
    }
    // The sort is stable, so actions of the same second keep the script's order.
    std::stable_sort(out.begin(), out.end(), [](const Action& a, const Action& b) { return a.seconds < b.seconds; });
    return true;
}

void ScriptPlayer::act(BattleOps& ops, double seconds)
{
    // Several actions may fall due between two calls, and all of them run in this call, in order.
    for (; m_next < m_actions.size() && m_actions[m_next].seconds <= seconds; ++m_next) {
        const Action& a = m_actions[m_next];
        const kestrel::KSPoint at(a.x, a.y);
        bool done = false;
        if (a.verb == "build")
            done = ops.build(a.kind, at, seconds);
        else if (a.verb == "upgrade")
            done = ops.upgrade(ops.towerAt(at), seconds);
        else if (a.verb == "sell")
            done = ops.sell(ops.towerAt(at), seconds);
        else if (a.verb == "target") {
            Goods* target = ops.targetAt(at);
            // A target counts as done only when an obstacle is found at the point.
            done = target != nullptr;
            if (target)
                ops.designate(target, seconds);
        } else if (a.verb == "release") {
            ops.designate(nullptr, seconds);
            done = true;
        } else
            done = ops.prop(a.kind, seconds);
        if (!done)
            m_refused.push_back("line " + std::to_string(a.line) + ": the battle refused " + a.verb);
    }
}
