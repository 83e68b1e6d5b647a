#pragma once

#include "platform/InterstitialService.h"

#include <memory>

// The interstitial advertising of the four placements: the first service
// when it has the placement's advertisement ready, else the second, each
// placement capped per activation by the online value "ADShowTimes" (an
// object of exactly "Main", "Map", "Left" and "Right" integer caps; anything
// else caps every placement at 0). The show counters are the data model's.
class MyAdModel {
public:
    using Placement = InterstitialService::Placement;

    // Made on first use with the simulated services.
    static MyAdModel* getModel();
    // Uses the given services (not owned; tests).
    static void install(InterstitialService* first, InterstitialService* second);
    static void purge();

    void showMainAd() { showAd(PlatformBridge::kAdMainMenu); }
    void showMapAd() { showAd(PlatformBridge::kAdMap); }
    void showLeftAd() { showAd(PlatformBridge::kAdMapLeft); }
    void showRightAd() { showAd(PlatformBridge::kAdMapRight); }
    // The placement rule; true when an advertisement was shown.
    bool showAd(Placement placement);
    // The cap of a placement key ("Main", "Map", "Left", "Right"); 0 on any failure.
    static int getADShowTimes(const char* key);

    InterstitialService* first() const { return m_first; }
    InterstitialService* second() const { return m_second; }

private:
    MyAdModel() = default;
    void initAd();

    InterstitialService* m_first = nullptr;
    InterstitialService* m_second = nullptr;
    std::unique_ptr<InterstitialService> m_ownFirst;
    std::unique_ptr<InterstitialService> m_ownSecond;
};
