#pragma once

#include <cstdint>
#include <string>

// The cloud copy of the save: "Documents/GameData.dat" in a container
// folder, the setting "cloud.container" (any folder a sync tool shares
// between machines) or else "cloud/" in the writable folder, which start-up
// makes. A container folder that is missing is not available: a sync tool's
// folder that is not mounted is never replaced by an empty one. A sync
// looks for the copy; when there is one it is merged into the save (the
// better of each value) and the merged store is uploaded, else the local
// store is uploaded. An empty copy is uploaded over; a damaged one is kept
// beside it as "GameData.dat.damaged" (or "-2", ...) first. One sync at a time;
// every step answers on the platform queue.
class CloudSaveSync {
public:
    static constexpr const char* kCopyName = "GameData.dat";
    static constexpr double kQueryTimeout = 30.0;
    static constexpr double kResultSeconds = 1.0;

    ~CloudSaveSync();

    void setOn(bool on) { m_on = on; }
    bool isOn() const { return m_on; }
    bool isSyncing() const { return m_syncing; }
    // Starts a sync unless one runs or syncing is off; with showProgress the
    // player sees its steps and its result.
    void loadDocument(bool showProgress);
    static constexpr const char* kContainerSetting = "cloud.container";
    static constexpr const char* kDefaultContainer = "cloud/";

    // The container folder (with a trailing '/'), present or not.
    static std::string containerFolder();
    // Makes the default container when no other is set (start-up).
    static void prepareDefaultContainer();
    // The container's copy path, or "" when no container is available.
    static std::string containerCopyPath();

private:
    void queryDidFinishGathering();
    void saveData();
    void finishSync(bool success);
    void showStep(const char* key);
    void cancelQuery();

    bool m_on = true;
    bool m_syncing = false;
    bool m_showTip = true;
    int m_progress = 0;
    uint64_t m_queryTask = 0;
    uint64_t m_timeoutTask = 0;
    uint64_t m_hideTask = 0;
};
