#pragma once

namespace kestrel {
class KSNode;
}

// The offer walls: free gems for offers completed at outside services.
// Collecting turns every wall's points into gems; opening shows a wall.
// Main thread only; answers arrive later on the platform queue.
class OfferWallService {
public:
    virtual ~OfferWallService() = default;

    // The installed service (the four simulated walls, made on first use).
    static OfferWallService* shared();
    // The installed service or the stand-in already made; null when there
    // is neither (after purge).
    static OfferWallService* existing();
    // Installs a replacement (not owned); null restores the stand-in.
    static void setShared(OfferWallService* service);
    // Drops the stand-in (tests, the shell's end); only this frees it.
    static void purge();
    // Points the bridge functions queryOfferWallPoints, openOfferWall and
    // setOfferWallShopView at the installed service.
    static void connectBridges();

    // Asks every wall for its points, spends them there and credits as many
    // gems; a progress overlay stays up until the answers are in.
    virtual void queryScroe() = 0;
    // Opens the wall of free-gems button 1, 2 or 3 (others do nothing).
    virtual void showADWall(int button) = 0;
    // The stone shop whose gem counters follow a credit (a StoneShopView);
    // null when it closes.
    virtual void setShopView(kestrel::KSNode* shop) = 0;
    // Walls B, C and D answered the last collection.
    virtual bool isQuerySuccess() const = 0;
};
