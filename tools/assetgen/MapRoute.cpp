#include "MapRoute.h"

#include "LevelTable.h"

namespace {

using Point = MapRoute::Point;

constexpr int kSamplesPerStretch = 24;

struct Bend {
    int from;
    std::vector<Point> via;
};

// Straight lines that would run under a theme trophy's dome bend around it.
// The first theme's trophy stands between stages 8 and 9 (its dome also over
// the line from 9 to 10): both routes pass below it, one inside the other.
// The third theme's route from 35 to 36 passes below its trophy, the one on
// from 36 dipping first so the two leave stage 36 apart; the fourth theme's
// route from 62 to 63 passes above its trophy.
const Bend kBends[] = {
    {8, {{835, 230}, {770, 165}, {660, 160}}},
    {9, {{590, 150}, {660, 95}, {760, 80}}},
    {35, {{3380, 445}, {3500, 428}, {3640, 440}}},
    {36, {{3740, 380}, {3650, 355}}},
    {62, {{5885, 480}, {5975, 515}, {6065, 470}}},
};

Point catmullRom(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t)
{
    auto axis = [t](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t + (3 * b - a - 3 * c + d) * t * t * t);
    };
    return {axis(p0.first, p1.first, p2.first, p3.first), axis(p0.second, p1.second, p2.second, p3.second)};
}

} // namespace

std::vector<Point> MapRoute::between(const LevelTable& levels, int from)
{
    const auto& list = levels.levels();
    if (from < 1 || static_cast<size_t>(from) >= list.size())
        return {};
    auto stage = [&](int level) {
        return Point(static_cast<double>(list[level - 1].mapX), static_cast<double>(list[level - 1].mapY));
    };
    std::vector<Point> keys{stage(from)};
    for (const Bend& bend : kBends)
        if (bend.from == from)
            keys.insert(keys.end(), bend.via.begin(), bend.via.end());
    keys.push_back(stage(from + 1));
    if (keys.size() == 2)
        return keys;
    // A curve through every key point; the ends repeat as their own neighbours.
    std::vector<Point> curve;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Point& before = keys[i == 0 ? 0 : i - 1];
        const Point& after = keys[i + 2 < keys.size() ? i + 2 : i + 1];
        for (int s = 0; s < kSamplesPerStretch; ++s)
            curve.push_back(catmullRom(before, keys[i], keys[i + 1], after, static_cast<double>(s) / kSamplesPerStretch));
    }
    curve.push_back(keys.back());
    return curve;
}
