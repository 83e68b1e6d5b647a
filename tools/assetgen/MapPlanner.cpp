#include "MapPlan.h"

#include "DesignedMaps.h"
#include "DrawKit.h"
#include "LevelTable.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Tile = MapPlan::Tile;

// No count of a level's needs can exceed the tiles of the board; larger ones
// come from a damaged manifest and are cut down before anything is planned.
constexpr int kBoardTiles = MapPlan::kColumns * MapPlan::kRows;
// Sites kept before the obstacles are placed, and the most a map gets.
constexpr int kKeptSites = 18;
constexpr int kKeptLoopSites = 10;
constexpr int kMostSites = 22;
// Clock chests of a timed level's map.
constexpr int kClockChests = 10;

// One-path layouts, each long enough that a monster walks 20 to 30 tiles
// before it reaches the Parvel. Rows stay below the top bar (row 0). The
// point before last is where the Parvel stands.
const std::vector<std::vector<Tile>> kPaths = {
    {{0, 2}, {10, 2}, {10, 4}, {2, 4}, {2, 6}, {11, 6}, {12, 6}},
    {{0, 1}, {2, 1}, {2, 6}, {6, 6}, {6, 2}, {10, 2}, {10, 6}, {11, 6}},
    {{0, 6}, {2, 6}, {2, 2}, {5, 2}, {5, 6}, {8, 6}, {8, 2}, {11, 2}, {11, 6}, {12, 6}},
    {{12, 2}, {1, 2}, {1, 6}, {10, 6}, {11, 6}},
    {{12, 1}, {10, 1}, {10, 5}, {7, 5}, {7, 1}, {4, 1}, {4, 5}, {1, 5}, {0, 5}},
    {{12, 2}, {2, 2}, {2, 4}, {10, 4}, {10, 6}, {1, 6}, {0, 6}},
};
// Two paths meeting at the Parvel, the winding pair first; the short pair
// leaves room for levels with many obstacles. Path 1's last point, beside the
// Parvel, is where its hit-point sign stands (below it, the sign would cover
// the figure); path 2's points down and keeps the tile under the figure free.
const std::vector<std::pair<std::vector<Tile>, std::vector<Tile>>> kPathPairs = {
    {{{0, 1}, {5, 1}, {5, 3}, {1, 3}, {1, 6}, {6, 6}, {7, 6}},
     {{12, 1}, {7, 1}, {7, 3}, {11, 3}, {11, 6}, {6, 6}, {6, 7}}},
    {{{0, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 6}, {6, 6}, {7, 6}},
     {{12, 1}, {8, 1}, {8, 4}, {11, 4}, {11, 6}, {6, 6}, {6, 7}}},
    {{{0, 7}, {0, 1}, {5, 1}, {5, 6}, {6, 6}, {7, 6}}, {{12, 7}, {12, 1}, {7, 1}, {7, 6}, {6, 6}, {6, 7}}},
    {{{0, 2}, {3, 2}, {3, 6}, {6, 6}, {7, 6}}, {{12, 2}, {9, 2}, {9, 6}, {6, 6}, {6, 7}}},
};
// Loops of timed levels: the first point repeats as the last.
const std::vector<std::vector<Tile>> kLoops = {
    {{1, 2}, {11, 2}, {11, 6}, {1, 6}, {1, 2}},
    {{2, 1}, {10, 1}, {10, 6}, {2, 6}, {2, 1}},
    {{3, 2}, {9, 2}, {9, 6}, {3, 6}, {3, 2}},
};

// Levels whose wave lists fare better on another layout than their number
// picks start further along the layout list.
int layoutShift(int level)
{
    switch (level) {
    case 40: return 1; // many hidden towers: the small loop keeps them all in reach
    default: return 0;
    }
}

void walk(const std::vector<Tile>& points, std::vector<Tile>& tiles)
{
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Tile at = points[i];
        const Tile& to = points[i + 1];
        while (true) {
            if (std::find(tiles.begin(), tiles.end(), at) == tiles.end())
                tiles.push_back(at);
            if (at == to)
                break;
            at.column += (to.column > at.column) - (to.column < at.column);
            at.row += (to.row > at.row) - (to.row < at.row);
        }
    }
}

struct StemSize {
    int columns;
    int rows;
};

StemSize sizeOfStem(const std::string& stem)
{
    if (stem.rfind("DB", 0) == 0 || stem.rfind("BC", 0) == 0 || stem[0] == 'B')
        return {2, 2};
    if (stem[0] == 'L')
        return {1, 2};
    return {1, 1};
}

std::string stemOf(const std::string& name)
{
    return name.substr(0, name.rfind("Ob"));
}

class Board {
public:
    Board(const std::vector<Tile>& pathTiles, uint32_t seed) : m_random(seed)
    {
        for (const Tile& tile : pathTiles)
            m_used.insert(key(tile));
        m_path = pathTiles;
    }

    bool free(const Tile& tile) const
    {
        return tile.column >= 0 && tile.column < MapPlan::kColumns && tile.row >= 1 && tile.row < MapPlan::kRows &&
               m_used.count(key(tile)) == 0;
    }
    // Path tiles a tower standing here reaches: those whose centres lie
    // within a level-1 tower's reach (about two and a quarter tiles).
    int reach(const Tile& tile) const
    {
        int count = 0;
        for (const Tile& p : m_path) {
            const int dc = p.column - tile.column;
            const int dr = p.row - tile.row;
            if (dc * dc + dr * dr <= 5)
                ++count;
        }
        return count;
    }
    bool besidePath(const Tile& tile) const
    {
        for (const Tile& p : m_path) {
            if (std::abs(p.column - tile.column) + std::abs(p.row - tile.row) == 1)
                return true;
        }
        return false;
    }
    // A free spot for a block, away from the path when possible; with
    // nearPath, where its tiles reach the most of the path.
    bool place(int columns, int rows, Tile& at, bool nearPath = false)
    {
        std::vector<Tile> candidates;
        for (int r = 1; r + rows <= MapPlan::kRows; ++r) {
            for (int c = 0; c + columns <= MapPlan::kColumns; ++c) {
                if (fits({c, r}, columns, rows))
                    candidates.push_back({c, r});
            }
        }
        if (candidates.empty())
            return false;
        std::vector<Tile> away;
        for (const Tile& tile : candidates) {
            if (!touchesPath(tile, columns, rows))
                away.push_back(tile);
        }
        std::vector<Tile> pool = away.empty() || columns * rows > 1 || nearPath ? candidates : away;
        if (nearPath) {
            int best = -1;
            std::vector<Tile> reaching;
            for (const Tile& tile : pool) {
                int score = 0;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < columns; ++c)
                        score += reach({tile.column + c, tile.row + r});
                if (score > best) {
                    best = score;
                    reaching.clear();
                }
                if (score == best)
                    reaching.push_back(tile);
            }
            pool = reaching;
        } else if (columns * rows > 1) {
            // Big blocks go where they touch the most edges, so they leave
            // room for each other.
            int best = -1;
            std::vector<Tile> snug;
            for (const Tile& tile : pool) {
                const int score = contact(tile, columns, rows);
                if (score > best) {
                    best = score;
                    snug.clear();
                }
                if (score == best)
                    snug.push_back(tile);
            }
            pool = snug;
        }
        at = pool[m_random.next() % pool.size()];
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                m_used.insert(key({at.column + c, at.row + r}));
        }
        return true;
    }
    void take(const Tile& tile) { m_used.insert(key(tile)); }

private:
    static int key(const Tile& tile) { return tile.row * 100 + tile.column; }
    bool fits(const Tile& at, int columns, int rows) const
    {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (!free({at.column + c, at.row + r}))
                    return false;
            }
        }
        return true;
    }
    int contact(const Tile& at, int columns, int rows) const
    {
        int score = 0;
        for (int c = -1; c <= columns; ++c) {
            for (int r = -1; r <= rows; ++r) {
                const bool edge = (c == -1 || c == columns) != (r == -1 || r == rows);
                if (edge && !free({at.column + c, at.row + r}))
                    ++score;
            }
        }
        return score;
    }
    bool touchesPath(const Tile& at, int columns, int rows) const
    {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (besidePath({at.column + c, at.row + r}))
                    return true;
            }
        }
        return false;
    }

    Lcg m_random;
    std::set<int> m_used;
    std::vector<Tile> m_path;
};

// The level's new tower stands beside the path on a tile that neither a site
// nor an obstacle takes, the one reaching the most of the path, so it adds to
// the player's sites instead of taking one; with no such tile it takes the
// site beside the path that reaches the least. A kind already standing on the
// map is marked instead.
void placeNewTower(MapPlan& plan, const std::vector<Tile>& candidates, Board& board, int kind)
{
    if (kind == 0)
        return;
    for (MapPlan::PresetTower& tower : plan.towers) {
        if (tower.kind == kind) {
            tower.isNew = true;
            return;
        }
    }
    for (const Tile& tile : candidates) {
        if (board.free(tile) && board.besidePath(tile)) {
            board.take(tile);
            plan.towers.push_back({kind, tile, 1, true});
            return;
        }
    }
    auto weakest = plan.sites.end();
    for (auto site = plan.sites.begin(); site != plan.sites.end(); ++site) {
        if (board.besidePath(*site) && (weakest == plan.sites.end() || board.reach(*site) < board.reach(*weakest)))
            weakest = site;
    }
    if (weakest != plan.sites.end()) {
        plan.towers.push_back({kind, *weakest, 1, true});
        plan.sites.erase(weakest);
    }
}

} // namespace

std::string MapPlan::propList() const
{
    std::vector<std::string> stems;
    for (const Obstacle& obstacle : obstacles) {
        if (std::find(stems.begin(), stems.end(), obstacle.stem) == stems.end())
            stems.push_back(obstacle.stem);
    }
    std::string out;
    for (const std::string& stem : stems)
        out += (out.empty() ? "" : ",") + stem;
    return out;
}

std::vector<MapPlan::Tile> MapPlan::pathTiles() const
{
    std::vector<Tile> tiles;
    walk(path, tiles);
    walk(path2, tiles);
    return tiles;
}

int MapPlanner::styleOf(int level)
{
    switch (level) {
    case 1: return 1;
    case 11: return 2;
    case 14: return 3;
    case 22: return 4;
    case 29: return 5;
    // Props are introduced on the first untimed level where each opens.
    case 7: return 6;
    case 10: return 7;
    case 15: return 8;
    case 23: return 9;
    case 25: return 10;
    default: return 0;
    }
}

int MapPlanner::newTowerKind(const LevelNeeds& needs)
{
    return styleOf(needs.level) == 1 ? 0 : needs.introducedTowerKind;
}

MapPlan MapPlanner::planWithLayout(const LevelNeeds& needs, int attempt)
{
    MapPlan plan;
    plan.level = needs.level;
    plan.theme = needs.theme;
    plan.style = styleOf(needs.level);
    plan.looping = needs.looping;

    // Obstacles to place: the named ones first, then hidden towers, then
    // enough further ones for counting missions and scenery.
    struct Wanted {
        std::string stem;
        int type;
    };
    std::vector<Wanted> wanted;
    std::map<std::string, int> namedCount;
    for (const std::string& name : needs.obstacleNames) {
        const size_t ob = name.rfind("Ob");
        if (ob == std::string::npos || ob == 0)
            continue; // not an obstacle name
        const std::string stem = stemOf(name);
        const int number = std::atoi(name.substr(name.rfind("Ob") + 2).c_str());
        namedCount[stem] = std::clamp(number, namedCount[stem], kBoardTiles);
    }
    if (needs.gate && namedCount.count("DB1") == 0 && namedCount.count("DB2") == 0)
        namedCount[needs.gateStem.empty() ? "DB1" : needs.gateStem] = 1;
    for (const auto& entry : namedCount) {
        for (int i = 0; i < entry.second; ++i)
            wanted.push_back({entry.first, 0});
    }
    std::vector<std::pair<int, int>> hidden; // (tower number, tiles)
    for (const LevelNeeds::HiddenTowers& need : needs.hiddenTowers) {
        int kind = need.kind;
        if (kind == 0)
            kind = needs.towerKinds.empty() || needs.towerKinds.front() > 62 ? 49 : needs.towerKinds.front();
        if (kind > 48 && kind <= 65)
            hidden.push_back({kind - 48, std::clamp(need.count, 0, kBoardTiles)});
    }
    if (!needs.randomTower) {
        for (int kind : needs.missingTowerKinds) {
            if (kind > 48 && kind <= 65)
                hidden.push_back({kind - 48, 3});
        }
    }
    // Hidden towers ride on obstacles: big ones hold four, tall ones two.
    static const char* const kThemeStems[4][3] = {
        {"B1", "L1", "S3"}, {"B1", "L2", "S2"}, {"B2", "L3", "S1"}, {"B2", "L2", "S3"}};
    const char* const* stems = kThemeStems[needs.theme - 1];
    for (const auto& [number, tiles] : hidden) {
        int left = tiles;
        while (left > 0) {
            const int pick = left >= 4 ? 0 : left >= 2 ? 1 : 2;
            wanted.push_back({stems[pick], number});
            left -= pick == 0 ? 4 : pick == 1 ? 2 : 1;
        }
    }
    // Timed levels are paid for in seconds: their fillers are clock chests
    // (gold and time for few hit points), placed where the towers reach them.
    const int scenery = needs.looping ? kClockChests : needs.level == 1 ? 0 : 4 + needs.level % 4;
    const int target =
        std::max<int>(std::min(needs.namedObstacles, kBoardTiles), static_cast<int>(wanted.size()) + scenery);
    Lcg choose(static_cast<uint32_t>(needs.level) * 7919u);
    static const char* const kSmall[] = {"S1", "S2", "S3", "SC1"};
    static const char* const kAny[] = {"S1", "S2", "S3", "SC1", "L1", "L2", "L3", "B1", "B2", "BC1"};
    while (static_cast<int>(wanted.size()) < target) {
        // Many obstacles only fit as single tiles.
        const bool crowded = target > 16;
        const std::string stem =
            needs.looping ? "SC1" : crowded ? kSmall[choose.next() % 4] : kAny[choose.next() % 10];
        wanted.push_back({stem, 0});
    }
    int neededTiles = 0;
    for (const Wanted& w : wanted) {
        const StemSize size = sizeOfStem(w.stem);
        neededTiles += size.columns * size.rows;
    }

    // Layouts are tried in a level-dependent order; the first one where every
    // required obstacle and hidden tower finds room wins.
    if (needs.looping) {
        plan.path = kLoops[(needs.level + layoutShift(needs.level) + attempt) % kLoops.size()];
    } else if (needs.twoPaths) {
        plan.path = kPathPairs[attempt % kPathPairs.size()].first;
        plan.path2 = kPathPairs[attempt % kPathPairs.size()].second;
    } else {
        plan.path = kPaths[(needs.level + attempt) % kPaths.size()];
    }
    Board board(plan.pathTiles(), static_cast<uint32_t>(needs.level) * 31337u);
    // Keep tiles around the path for sites before obstacles fill the board:
    // those that reach the most of the path first (inside bends, between
    // two stretches), then the rest in the path's order.
    std::vector<Tile> reserved;
    for (const Tile& tile : plan.pathTiles()) {
        for (const Tile& step : {Tile{1, 0}, Tile{-1, 0}, Tile{0, 1}, Tile{0, -1}, Tile{1, 1}, Tile{-1, 1},
                                 Tile{1, -1}, Tile{-1, -1}}) {
            const Tile beside{tile.column + step.column, tile.row + step.row};
            if (board.free(beside) && std::find(reserved.begin(), reserved.end(), beside) == reserved.end())
                reserved.push_back(beside);
        }
    }
    std::stable_sort(reserved.begin(), reserved.end(),
                     [&](const Tile& a, const Tile& b) { return board.reach(a) > board.reach(b); });
    const int freeTiles = MapPlan::kColumns * (MapPlan::kRows - 1) - static_cast<int>(plan.pathTiles().size());
    const int keep = std::clamp(freeTiles - neededTiles, 4, needs.looping ? kKeptLoopSites : kKeptSites);
    std::vector<Tile> keptSites;
    for (size_t i = 0; i < reserved.size() && static_cast<int>(keptSites.size()) < keep; ++i) {
        keptSites.push_back(reserved[i]);
        board.take(reserved[i]);
    }

    // A level that starts without gold has one tower of each kind it offers
    // standing beside the path from the start, spread along the path.
    if (needs.startGold == 0) {
        std::vector<int> kinds;
        for (int kind : needs.towerKinds) {
            if (kind >= 49 && kind <= 62 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                kinds.push_back(kind);
        }
        if (kinds.empty())
            kinds.push_back(49);
        std::vector<size_t> beside;
        for (size_t i = 0; i < keptSites.size(); ++i) {
            if (board.besidePath(keptSites[i]))
                beside.push_back(i);
        }
        kinds.resize(std::min(kinds.size(), beside.size() / 2));
        std::vector<size_t> picks;
        for (size_t j = 0; j < kinds.size(); ++j)
            picks.push_back(beside[(2 * j + 1) * beside.size() / (2 * kinds.size())]);
        for (size_t j = kinds.size(); j-- > 0;) {
            plan.towers.push_back({kinds[j], keptSites[picks[j]], 1});
            keptSites.erase(keptSites.begin() + static_cast<long>(picks[j]));
        }
        std::reverse(plan.towers.begin(), plan.towers.end());
    }

    // Required obstacles first (the gate, then big before small), then the
    // hidden towers, largest block that still fits, then the fillers.
    std::stable_sort(wanted.begin(), wanted.end(), [&](const Wanted& a, const Wanted& b) {
        auto rank = [&](const Wanted& w) {
            const StemSize size = sizeOfStem(w.stem);
            const bool named = w.type == 0 && namedCount.count(w.stem) != 0;
            return (w.stem.rfind("DB", 0) == 0 ? 0 : named ? 10 : w.type > 0 ? 20 : 30) - size.columns * size.rows;
        };
        return rank(a) < rank(b);
    });
    std::map<std::string, int> numbers;
    std::map<std::string, int> namedPlaced;
    int placed = 0;
    auto add = [&](const std::string& stem, const Tile& at, int type) {
        const StemSize size = sizeOfStem(stem);
        MapPlan::Obstacle obstacle;
        obstacle.stem = stem;
        obstacle.at = at;
        obstacle.number = ++numbers[stem];
        obstacle.columns = size.columns;
        obstacle.rows = size.rows;
        obstacle.type = type;
        if (obstacle.type == 0 && needs.level >= 5 && stem.rfind("DB", 0) != 0 && ++placed % 7 == 0)
            obstacle.type = -2;
        obstacle.timeBonus = needs.looping;
        plan.obstacles.push_back(obstacle);
    };
    std::map<int, int> hiddenLeft;
    for (const auto& [number, tiles] : hidden)
        hiddenLeft[number] += tiles;
    // Hidden towers fill the largest blocks that still fit.
    auto placeHidden = [&]() {
        for (auto& [number, left] : hiddenLeft) {
            Tile at;
            while (left > 0) {
                bool done = false;
                for (int pick = left >= 4 ? 0 : left >= 2 ? 1 : 2; pick <= 2 && !done; ++pick) {
                    const StemSize block = sizeOfStem(stems[pick]);
                    if (board.place(block.columns, block.rows, at, true)) {
                        add(stems[pick], at, number);
                        left -= block.columns * block.rows;
                        done = true;
                    }
                }
                if (!done) {
                    plan.complete = false;
                    break;
                }
            }
        }
        hiddenLeft.clear();
    };
    for (const Wanted& w : wanted) {
        if (w.type > 0)
            continue;
        const bool named = namedCount.count(w.stem) && namedPlaced[w.stem] < namedCount[w.stem];
        if (!named)
            placeHidden();
        const StemSize size = sizeOfStem(w.stem);
        Tile at;
        if (board.place(size.columns, size.rows, at, needs.looping)) {
            namedPlaced[w.stem] += named ? 1 : 0;
            add(w.stem, at, 0);
        } else if (named) {
            plan.complete = false;
        } else if (board.place(1, 1, at)) {
            add(stems[2], at, 0); // a filler shrinks to one tile
        }
    }
    placeHidden();
    // Named series must count from 1 without gaps; sorting by name keeps the
    // map file readable.
    std::stable_sort(plan.obstacles.begin(), plan.obstacles.end(),
                     [](const MapPlan::Obstacle& a, const MapPlan::Obstacle& b) {
                         return a.stem != b.stem ? a.stem < b.stem : a.number < b.number;
                     });
    plan.sites = keptSites;
    for (const Tile& tile : reserved) {
        if (static_cast<int>(plan.sites.size()) >= kMostSites)
            break;
        if (board.free(tile)) {
            board.take(tile);
            plan.sites.push_back(tile);
        }
    }
    placeNewTower(plan, reserved, board, newTowerKind(needs));
    std::sort(plan.sites.begin(), plan.sites.end(),
              [](const Tile& a, const Tile& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    if (needs.randomTower) {
        std::vector<int> kinds = needs.missingTowerKinds;
        for (int kind : {49, 50, 51})
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                kinds.push_back(kind);
        std::sort(kinds.begin(), kinds.end());
        for (int kind : kinds) {
            char entry[16];
            std::snprintf(entry, sizeof entry, "%02d,", kind - 48);
            plan.randomTowers += entry;
        }
    }
    return plan;
}

MapPlan MapPlanner::plan(const LevelNeeds& needs)
{
    MapPlan designed;
    if (DesignedMaps::find(needs, designed)) {
        designed.style = styleOf(needs.level);
        return designed;
    }
    const size_t layouts = needs.looping ? kLoops.size() : needs.twoPaths ? kPathPairs.size() : kPaths.size();
    MapPlan plan;
    for (int attempt = 0; attempt < static_cast<int>(layouts); ++attempt) {
        plan = planWithLayout(needs, attempt);
        if (plan.complete)
            break;
    }
    return plan;
}
