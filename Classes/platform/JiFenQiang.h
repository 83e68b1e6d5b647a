#pragma once

#include "platform/OfferWallService.h"
#include "platform/SimulatedOfferWalls.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The manager of the four offer walls. Wall numbers: 1 = wall D, 2 = wall
// C, 3 = wall A, 4 = wall B; free-gems buttons 1 to 3 open the walls of the
// first three slots, which the online value "ShowPhoneADWallOrder2" (or
// "ShowPadADWallOrder2" on a tablet) may reorder at each collection.
class JiFenQiang : public OfferWallService {
public:
    // Polls of the progress overlay, one a second.
    static constexpr int kMaxPolls = 31;
    static constexpr int kGemCounterTag = 111;
    static constexpr int kCounterPanelTag = 2;

    JiFenQiang();
    ~JiFenQiang() override;

    void queryScroe() override;
    void showADWall(int button) override;
    // The shop is retained until replaced.
    void setShopView(kestrel::KSNode* shop) override;
    bool isQuerySuccess() const override;

    // Starts the walls' services once.
    void iniAdWall();
    // Reads the wall order of the device's online value; anything but an
    // object with exactly the integer members "a", "b", "c", "d" keeps the
    // order as it is.
    void readWallOrder();
    // The wall number of slot 0..3.
    int wallOfSlot(int slot) const { return m_order[slot]; }
    SimulatedOfferWalls& walls() { return m_walls; }
    // The progress overlay is up.
    bool isWaiting() const { return m_progress != 0; }

    // Answers of the walls.
    void onWallAPoints(bool ok, int points);
    void onWallBCheck(bool ok, int total, int consumed);
    void pointsGotted(int points);
    void onWallCReport(bool ok, const std::vector<SimulatedOfferWalls::EarnedRecord>& records);
    void onWallDScore(bool ok, int score);

private:
    // Adds the gems to the save (saved) and rewrites the shop's counters.
    void credit(int gems);
    void refresh();
    void poll();
    void hideProgress();

    SimulatedOfferWalls m_walls;
    bool m_initAdWall = false;
    int m_order[4] = {1, 2, 3, 4};
    bool m_queryDone[SimulatedOfferWalls::kWalls] = {};
    bool m_made[SimulatedOfferWalls::kWalls] = {};
    bool m_observingC = false;
    kestrel::KSNode* m_shopView = nullptr;
    int m_progress = 0;
    int m_polls = 0;
    uint64_t m_pollTask = 0;
};
