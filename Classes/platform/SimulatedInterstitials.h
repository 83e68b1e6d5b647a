#pragma once

#include "platform/InterstitialService.h"

#include <cstdint>
#include <string>

// A simulated interstitial service. Number 1 behaves as the first service:
// one advertisement requested at creation and never reloaded. Number 2 as
// the second: one advertisement per placement, all loaded at creation when
// any of its switches is on, a placement reloaded after each dismissal and
// whenever a ready test finds it switched on but not loaded.
// Switches are the online values "AD<n>_Main", "AD<n>_Map", "AD<n>_Left",
// "AD<n>_Right" (on when "1"); events "AD<n>_AllShow", "AD<n>_AllClick",
// "AD<n>_<Placement>Show", "AD<n>_<Placement>Click", and "AD2_Loaded".
// Settings "ads.service<n>.available" (default true) and
// "ads.service<n>.loadSeconds" (default 2): loads answer on the platform
// queue. An advertisement is an overlay view with "关闭" and "访问".
class SimulatedInterstitials : public InterstitialService {
public:
    SimulatedInterstitials(int number);
    ~SimulatedInterstitials() override;

    bool isReady(Placement placement) override;
    bool show(Placement placement) override;

    // The player closed the advertisement.
    void dismissed();
    // The player followed the advertisement out of the game.
    void clicked();

    bool isLoaded(Placement placement) const { return m_loaded[index(placement)]; }
    bool isFlagSet(Placement placement) const { return m_flags[index(placement)]; }
    void setFlag(Placement placement, bool set) { m_flags[index(placement)] = set; }
    static const char* placementName(Placement placement);

private:
    static int index(Placement placement) { return static_cast<int>(placement) & 3; }
    bool switchOn(Placement placement) const;
    bool anySwitchOn() const;
    void load(int slot);
    void event(const std::string& what) const;
    // The first set flag in the order main, map, left, right, or -1.
    int firstFlag() const;

    int m_number;
    bool m_available;
    double m_loadSeconds;
    bool m_loaded[kPlacements] = {false, false, false, false};
    bool m_loading[kPlacements] = {false, false, false, false};
    bool m_flags[kPlacements] = {false, false, false, false};
    uint64_t m_loadTasks[kPlacements] = {0, 0, 0, 0};
    int m_shownView = 0;
};
