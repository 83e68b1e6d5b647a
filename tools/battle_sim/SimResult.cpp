/*
 * Writes one battle's result as a single-line JSON object and reads such lines back. toJson puts
 * level, seed and result first, then the fixed numeric fields, then mercy, plan, kinds and error
 * only when they are set. fromJson looks up each key with field, which reads the value after the
 * key's first occurrence. It requires level, seed, result and cup through frames (play_seconds
 * aside) and takes the later keys when present.
 */
#include "SimResult.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Escapes quotes and backslashes and drops control bytes below 0x20, such as newlines, so the
// object stays on one line; bytes of 0x80 and above are kept.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}

// The text after "key": in a line this type wrote.
bool field(const std::string& line, const char* key, std::string& value)
{
    // The leading quote keeps "wave" from matching inside "first_leak_wave", and the trailing
    // colon keeps it from matching "waves".
    const std::string name = std::string("\"") + key + "\":";
    const size_t at = line.find(name);
    if (at == std::string::npos)
        return false;
    size_t start = at + name.size();
    size_t end = start;
    // A quoted value runs to the next quote. A bare value runs to the next ',' or '}', and an
    // empty bare value fails.
    if (start < line.size() && line[start] == '"') {
        end = line.find('"', start + 1);
        if (end == std::string::npos)
            return false;
        value = line.substr(start + 1, end - start - 1);
        return true;
    }
    end = line.find_first_of(",}", start);
    if (end == std::string::npos || end == start)
        return false;
    value = line.substr(start, end - start);
    return true;
}

} // namespace

std::string SimResult::toJson() const
{
    // The numeric fields are formatted into a fixed buffer, and snprintf cuts the text short
    // rather than overrun it.
    char numbers[600];
    std::snprintf(numbers, sizeof numbers,
                  "\"cup\":%d,\"parvel_hp\":%d,\"gold_spent\":%d,\"towers_built\":%d,\"kills\":%d,"
                  "\"missions_done\":%d,\"sim_seconds\":%.2f,\"wall_seconds\":%.3f,\"play_seconds\":%.3f,\"frames\":%ld,\"most_alive\":%d,"
                  "\"wave\":%d,\"waves\":%d,\"leaks\":%d,\"leaks2\":%d,\"first_leak_wave\":%d,\"gold_left\":%d,\"free_sites\":%d,\"hp_left\":%ld",
                  cup, parvelHp, goldSpent, towersBuilt, kills, missionsDone, simSeconds, wallSeconds, playSeconds, frames, mostAlive,
                  wave, waves, leaks[0], leaks[1], firstLeakWave, goldLeft, freeSites, hpLeft);
    std::string line = "{\"level\":" + std::to_string(level) + ",\"seed\":" + std::to_string(seed) +
                       ",\"result\":" + quoted(result) + "," + numbers;
    if (mercy)
        line += ",\"mercy\":1";
    if (!plan.empty())
        line += ",\"plan\":" + quoted(plan);
    // Kinds go out as one quoted comma list, e.g. {52, 49} as "52,49", which fromJson splits
    // again.
    if (!kinds.empty()) {
        std::string list;
        for (int kind : kinds)
            list += (list.empty() ? "" : ",") + std::to_string(kind);
        line += ",\"kinds\":" + quoted(list);
    }
    if (!error.empty())
        line += ",\"error\":" + quoted(error);
    return line + "}";
}

bool SimResult::fromJson(const std::string& line, SimResult& out)
{
    std::string v;
    SimResult r;
    // The value must be a number in full: "12" gives 12, while "12x" makes the key fail.
    auto number = [&](const char* key, double& to) {
        if (!field(line, key, v))
            return false;
        char* end = nullptr;
        to = std::strtod(v.c_str(), &end);
        return end && *end == '\0';
    };
    double level, seed, cup, hp, gold, towers, kills, missions, sim, wall, frames;
    if (!number("level", level) || !number("seed", seed) || !field(line, "result", r.result) || !number("cup", cup) ||
        !number("parvel_hp", hp) || !number("gold_spent", gold) || !number("towers_built", towers) ||
        !number("kills", kills) || !number("missions_done", missions) || !number("sim_seconds", sim) ||
        !number("wall_seconds", wall) || !number("frames", frames))
        return false;
    r.level = static_cast<int>(level);
    r.seed = static_cast<unsigned>(seed);
    r.cup = static_cast<int>(cup);
    r.parvelHp = static_cast<int>(hp);
    r.goldSpent = static_cast<int>(gold);
    r.towersBuilt = static_cast<int>(towers);
    r.kills = static_cast<int>(kills);
    r.missionsDone = static_cast<int>(missions);
    r.simSeconds = sim;
    r.wallSeconds = wall;
    r.frames = static_cast<long>(frames);
    // Later keys are optional and read in groups, and a group is taken only when each of its keys
    // reads. So "wave" without "waves" leaves both at 0.
    double alive = 0.0;
    if (number("most_alive", alive))
        r.mostAlive = static_cast<int>(alive);
    double wave = 0.0, waves = 0.0;
    if (number("wave", wave) && number("waves", waves)) {
        r.wave = static_cast<int>(wave);
        r.waves = static_cast<int>(waves);
    }
    double leaks = 0.0, leaks2 = 0.0, firstLeak = 0.0;
    if (number("leaks", leaks) && number("leaks2", leaks2) && number("first_leak_wave", firstLeak)) {
        r.leaks[0] = static_cast<int>(leaks);
        r.leaks[1] = static_cast<int>(leaks2);
        r.firstLeakWave = static_cast<int>(firstLeak);
    }
    double goldLeft = 0.0, freeSites = 0.0;
    if (number("gold_left", goldLeft) && number("free_sites", freeSites)) {
        r.goldLeft = static_cast<int>(goldLeft);
        r.freeSites = static_cast<int>(freeSites);
    }
    double hpLeft = 0.0;
    // hp_left is range-checked before the cast to long, and a negative or huge value leaves 0.
    if (number("hp_left", hpLeft) && hpLeft >= 0.0 && hpLeft < 1e15)
        r.hpLeft = static_cast<long>(hpLeft);
    double mercy = 0.0;
    r.mercy = number("mercy", mercy) && mercy != 0.0;
    field(line, "plan", r.plan);
    std::string kinds;
    if (field(line, "kinds", kinds)) {
        // Numbers apart, a damaged list gives no kinds.
        for (const char* at = kinds.c_str(); *at;) {
            char* end = nullptr;
            const long kind = std::strtol(at, &end, 10);
            // A token not ended by ',' or the end, e.g. "52,x", drops the whole list. A trailing
            // comma, as in "52,", ends the loop after 52.
            if (end == at || (*end != ',' && *end != '\0')) {
                r.kinds.clear();
                break;
            }
            r.kinds.push_back(static_cast<int>(kind));
            at = *end ? end + 1 : end;
        }
    }
    double play = 0.0;
    if (number("play_seconds", play))
        r.playSeconds = play;
    field(line, "error", r.error);
    // out is written only when every required key read, so a rejected line leaves the caller's
    // value unchanged.
    out = r;
    return true;
}
