/*
 * Simulates an interstitial advertisement service. Each placement is gated by an online switch,
 * and loads complete after a delay on the platform queue. Loaded, loading and flag state live in
 * four-slot arrays indexed by placement. Service 1 uses only slot 0; other numbers use one slot
 * per placement. show consumes a loaded slot, sets the placement's flag and opens an overlay. The
 * overlay's button handler calls clicked and dismissed, which report events for the first flagged
 * placement and, outside service 1, reload that slot.
 */
#include "platform/SimulatedInterstitials.h"

#include "platform/AnalyticsService.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformSettings.h"

#include "platform/KSLog.h"

using kestrel::KSLog;

namespace {
constexpr int kServiceOne = 1;
// The first service keeps its one advertisement in slot 0 for every placement.
constexpr int kSharedSlot = 0;
constexpr int kVisitButton = 1;
}

SimulatedInterstitials::SimulatedInterstitials(int number) : m_number(number)
{
    // Settings keys are per service: number 2 reads "ads.service2.available" and
    // "ads.service2.loadSeconds".
    const std::string prefix = "ads.service" + std::to_string(number) + ".";
    PlatformSettings* settings = PlatformSettings::shared();
    m_available = settings->getBool(prefix + "available", true);
    m_loadSeconds = settings->getDouble(prefix + "loadSeconds", 2.0);
    // Service 1 requests its single advertisement whatever the switches say. Other services load
    // nothing at creation unless at least one placement is switched on.
    if (m_number == kServiceOne) {
        load(kSharedSlot);
    } else if (anySwitchOn()) {
        for (int slot = 0; slot < kPlacements; ++slot)
            load(slot);
    }
}

SimulatedInterstitials::~SimulatedInterstitials()
{
    // The overlay's button handler and the pending load tasks both capture this, so they are ended
    // before the object goes.
    if (m_shownView)
        OverlayHost::shared()->dismiss(m_shownView);
    for (uint64_t task : m_loadTasks)
        if (task)
            PlatformQueue::shared()->cancel(task);
}

const char* SimulatedInterstitials::placementName(Placement placement)
{
    static const char* const names[] = {"Main", "Map", "Left", "Right"};
    return names[index(placement)];
}

bool SimulatedInterstitials::switchOn(Placement placement) const
{
    std::string value;
    // For number 2 and placement Map the key is "AD2_Map". A missing value, or anything other than
    // exactly "1", counts as off.
    const std::string key = "AD" + std::to_string(m_number) + "_" + placementName(placement);
    return AnalyticsService::shared()->onlineValue(key, value) && value == "1";
}

bool SimulatedInterstitials::anySwitchOn() const
{
    for (int slot = 0; slot < kPlacements; ++slot)
        if (switchOn(static_cast<Placement>(slot)))
            return true;
    return false;
}

void SimulatedInterstitials::event(const std::string& what) const
{
    AnalyticsService::shared()->event("AD" + std::to_string(m_number) + "_" + what, std::string());
}

void SimulatedInterstitials::load(int slot)
{
    // Calls while a load is pending or after it finished do nothing, so each slot has at most one
    // outstanding task.
    if (!m_available || m_loading[slot] || m_loaded[slot])
        return;
    m_loading[slot] = true;
    m_loadTasks[slot] = PlatformQueue::shared()->post(m_loadSeconds, [this, slot] {
        m_loadTasks[slot] = 0;
        m_loading[slot] = false;
        m_loaded[slot] = true;
        KSLog("interstitials %d: loaded", m_number);
        if (m_number != kServiceOne)
            event("Loaded");
    });
}

bool SimulatedInterstitials::isReady(Placement placement)
{
    // A switched-off placement is never ready, even when its advertisement is loaded.
    if (!switchOn(placement))
        return false;
    const int slot = m_number == kServiceOne ? kSharedSlot : index(placement);
    if (m_loaded[slot])
        return true;
    // Service 1 never reloads here or on dismissal. Once its shared advertisement is shown, every
    // placement stays not ready for the rest of the run.
    if (m_number != kServiceOne)
        load(slot);
    return false;
}

bool SimulatedInterstitials::show(Placement placement)
{
    if (!isReady(placement) || m_shownView)
        return false;
    // The flag records the shown placement for the events that clicked and dismissed report. The
    // loaded advertisement is consumed before the overlay appears.
    m_flags[index(placement)] = true;
    m_loaded[m_number == kServiceOne ? kSharedSlot : index(placement)] = false;
    OverlayView view;
    view.kind = "ad";
    view.title = "广告";
    view.message = "Vantorel " + std::string(placementName(placement));
    view.buttons = {"关闭", "访问"};
    view.backButton = 0;
    view.onButton = [this](int button) {
        // Cleared before the callbacks so that show can succeed again from within them. clicked
        // runs before dismissed because dismissed clears the flag that clicked reports on.
        m_shownView = 0;
        if (button == kVisitButton)
            clicked();
        dismissed();
    };
    m_shownView = OverlayHost::shared()->show(view);
    return true;
}

int SimulatedInterstitials::firstFlag() const
{
    for (int slot = 0; slot < kPlacements; ++slot)
        if (m_flags[slot])
            return slot;
    return -1;
}

void SimulatedInterstitials::dismissed()
{
    KSLog("interstitials %d: dismissed", m_number);
    event("AllShow");
    // Only the first flagged placement, in the order main, map, left, right, gets its own event
    // and has its flag cleared. AllShow is reported even when no flag is set.
    const int slot = firstFlag();
    if (slot < 0)
        return;
    event(std::string(placementName(static_cast<Placement>(slot))) + "Show");
    m_flags[slot] = false;
    if (m_number != kServiceOne)
        load(slot);
}

void SimulatedInterstitials::clicked()
{
    event("AllClick");
    const int slot = firstFlag();
    if (slot >= 0)
        event(std::string(placementName(static_cast<Placement>(slot))) + "Click");
}
