#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Four simulated offer-wall services, each with a points account (earned
// and spent) in "platform/offerwalls.json". Answers are posted on the
// platform queue after "offerwalls.delay" seconds (default 0.5). Failure
// injection per wall ("offerwalls.<A..D>."): "missing" (the wall's object
// cannot be made), "queryFails", "spendFails", "silent" (never answers).
// Opening a wall shows an overlay where the player can complete an offer.
class SimulatedOfferWalls {
public:
    enum Wall { A = 0, B = 1, C = 2, D = 3 };
    static constexpr int kWalls = 4;
    static constexpr const char* kStateFile = "offerwalls.json";
    static constexpr int kOfferPoints = 100;

    using QueryAnswer = std::function<void(bool ok, int earned, int spent)>;
    using SpendAnswer = std::function<void(bool ok)>;
    using PointsObserver = std::function<void(int points)>;

    SimulatedOfferWalls();
    ~SimulatedOfferWalls();

    static const char* name(Wall wall);
    bool canMake(Wall wall) const;
    void queryPoints(Wall wall, QueryAnswer answer);
    // Refused when the amount is not above 0 or more than the unspent points.
    void spend(Wall wall, int amount, SpendAnswer answer);
    // Wall C tells its observers about unspent points after checkPoints.
    int addPointsObserver(PointsObserver observer);
    void checkPoints();
    // The wall's overlay: "complete an offer" earns kOfferPoints.
    void open(Wall wall);
    // Points earned at the wall (hand play and tests).
    void complete(Wall wall, int points);

    int earned(Wall wall) const { return m_earned[wall]; }
    int spent(Wall wall) const { return m_spent[wall]; }
    // Sets an account as the service would hold it (tests).
    void setAccount(Wall wall, int earned, int spent);

private:
    bool flag(Wall wall, const char* what) const;
    void post(Wall wall, std::function<void()> task);
    void readState();
    void writeState() const;

    int m_earned[kWalls] = {};
    int m_spent[kWalls] = {};
    std::map<int, PointsObserver> m_observers;
    int m_nextObserver = 1;
    std::vector<uint64_t> m_tasks;
    int m_view = 0;
};
