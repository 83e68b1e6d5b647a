/*
 * Builds the contents of a mission result plate as a list of cells, each either a picture or a
 * digit label at a plate position. resultCells picks the layout from the mission type: types 1 and
 * 2 show progress against a count, and types 3 to 5 show a goal row with an optional countdown row
 * above it. All numbers go through format, which writes one int into a 32-char buffer with
 * snprintf, so over-long text is cut off rather than overflowing.
 */
#include "dialogs/MissionPanelFormat.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string format(const char* pattern, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

MissionCell picture(const char* name, float x, float y)
{
    return MissionCell{name, "", x, y};
}

MissionCell label(const std::string& text, float x, float y)
{
    return MissionCell{"", text, x, y};
}

} // namespace

std::string MissionPanelFormat::levelText(int level)
{
    // Pads one-digit levels by hand, so 7 becomes "07" and 12 stays "12".
    return format(level < 10 ? "0%d" : "%d", level);
}

std::vector<MissionCell> MissionPanelFormat::resultCells(int type, int signedTarget, int progress, float timeLimit,
                                                         float elapsed)
{
    std::vector<MissionCell> cells;
    // The sign of the target only decides whether it is a limit; both displayed numbers are
    // magnitudes.
    const int target = std::abs(signedTarget);
    const int done = std::abs(progress);
    if (type == 1 || type == 2) {
        cells.push_back(picture(type == 1 ? "ingame_mission_tower.png" : "ingame_mission_monster.png", 66, 68));
        // A positive target is a limit: one less is still allowed.
        const int n = signedTarget > 0 ? target - 1 : target;
        // A shown target above 99 needs three progress digits, and that label shifts from x 120 to
        // x 150.
        if (n > 99)
            cells.push_back(label(format("%03d", done), 150, 68));
        else
            cells.push_back(label(format("%02d", done), 120, 68));
        // Type 2 with a target above 99 shows its progress alone, with no separator or target;
        // type 1 keeps both.
        if (!(type == 2 && n > 99)) {
            cells.push_back(picture("ingame_mission_time_sprit.png", 146, 68));
            cells.push_back(label(format("%02d", n), 172, 68));
        }
        return cells;
    }
    // Any other type yields an empty plate.
    if (type < 3 || type > 5)
        return cells;
    float y = 68;
    if (timeLimit < kNoLimit) {
        const float leftSeconds = timeLimit - elapsed;
        // Left time is truncated and clamped: a limit of 90 with 25.5 elapsed leaves 64, shown as
        // "01" and "04", and any overrun shows "00" "00".
        const int left = leftSeconds > 0 ? static_cast<int>(leftSeconds) : 0;
        const int minutes = left / 60;
        cells.push_back(picture("ingame_mission_time.png", 66, 88));
        cells.push_back(picture("ingame_mission_time_sep.png", 146, 88));
        cells.push_back(label(format("%02d", minutes), 120, 88));
        cells.push_back(label(format("%02d", left - 60 * minutes), 172, 88));
        // The countdown takes the upper row at y 88, so the goal row moves down from 68 to 46.
        y = 46;
    }
    static const char* const kGoalIcons[] = {"ingame_mission_tower.png", "ingame_mission_target.png",
                                             "ingame_mission_money.png"};
    // Types 3, 4 and 5 index the three goal icons in order.
    cells.push_back(picture(kGoalIcons[type - 3], 66, y));
    if (type == 5) {
        // Type 5 shows its progress unpadded and with no target.
        cells.push_back(label(format("%d", done), 146, y));
        return cells;
    }
    cells.push_back(picture("ingame_mission_time_sprit.png", 146, y));
    cells.push_back(label(format("%02d", done), 120, y));
    cells.push_back(label(format("%02d", target), 172, y));
    return cells;
}
