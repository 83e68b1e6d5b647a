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
// cannot be made), "queryFails", "spendFails", "silent" (never answers);
// wall C also "reportFails".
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
    // One completed offer of wall C's earned-points report.
    struct EarnedRecord {
        std::string offer;
        int points = 0;
    };
    using ReportAnswer = std::function<void(bool ok, const std::vector<EarnedRecord>& records)>;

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
    // Wall C reports the offers completed since its last report. Reported
    // points are settled (spent) at the wall, up to its unspent points, so
    // the points notification never offers them a second time.
    void requestEarnedPoints(ReportAnswer answer);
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
    // Wall C's offers not yet reported (kept for this run only: their
    // points stay in the account for the notification).
    std::vector<EarnedRecord> m_unreported;
    int m_offers = 0;
    int m_nextObserver = 1;
    std::vector<uint64_t> m_tasks;
    int m_view = 0;
};
