/*
 * Implements the save's cloud sync as a short chain on the platform queue. loadDocument checks the
 * container and posts a delayed search together with a timeout; queryDidFinishGathering reads the
 * container's copy and merges it into the save; saveData uploads the local store. Every path after
 * the container check ends in finishSync, which clears m_syncing and, for a visible sync, shows
 * the result and posts its hide. The queued callbacks capture this, so their three task ids are
 * kept for cancelling, and m_progress holds the progress note on screen.
 */
#include "platform/CloudSaveSync.h"

#include "data/DataModel.h"
#include "platform/Localization.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "save/CopySaveReader.h"
#include "save/UsersData.h"
#include "support/KSAppFolders.h"
#include "support/KSFileSystem.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"

#include "platform/KSLog.h"

#include <system_error>
#include <filesystem>
#include <vector>

using kestrel::KSFileSystem;
using kestrel::KSLog;

namespace {
std::string localized(const char* key)
{
    return Localization::shared()->text(key);
}

UsersData* currentSave()
{
    DataModel* model = DataModel::getModel();
    return model ? model->usersData : nullptr;
}

// What a store file (the local one or the container's copy) holds.
enum class StoreState { kUnreadable, kEmpty, kOversized, kRead };

StoreState readStore(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::error_code error;
    // The size is read before any bytes. A missing file is unreadable, size 0 is empty without a
    // read, and a file over CopySaveReader::kMaxCopySize is oversized and never read.
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return StoreState::kUnreadable;
    if (size == 0)
        return StoreState::kEmpty;
    if (size > static_cast<uintmax_t>(CopySaveReader::kMaxCopySize))
        return StoreState::kOversized;
    return KSFileSystem::shared()->readFile(path, bytes) ? StoreState::kRead : StoreState::kUnreadable;
}

// Moves a damaged copy to the first free "<copy>.damaged[-N]" beside it, so
// no earlier one is overwritten; the new path, or "" when it cannot move.
std::string keepAside(const std::string& path)
{
    KSFileSystem* files = KSFileSystem::shared();
    // Tries ".damaged", then ".damaged-2" up to "-1000"; a path whose existence cannot be checked
    // counts as taken, and a failed rename ends the search with "".
    for (int number = 1; number <= 1000; ++number) {
        std::string aside = path + ".damaged";
        if (number > 1)
            aside += "-" + std::to_string(number);
        std::error_code error;
        if (std::filesystem::exists(aside, error) || error)
            continue;
        return files->renameFile(path, aside) ? aside : std::string();
    }
    return std::string();
}
} // namespace

CloudSaveSync::~CloudSaveSync()
{
    // The queued callbacks capture this, so each pending one is cancelled and the progress note is
    // dismissed.
    cancelQuery();
    if (m_hideTask)
        PlatformQueue::shared()->cancel(m_hideTask);
    if (m_progress)
        OverlayHost::shared()->dismiss(m_progress);
}

std::string CloudSaveSync::containerFolder()
{
    std::string folder = kestrel::KSSettings::shared()->getString(kContainerSetting);
    // An unset setting gives the default folder; a set one gets a trailing '/', so "sync" becomes
    // "sync/".
    if (folder.empty())
        return kestrel::KSAppFolders::writableFolder() + kDefaultContainer;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

void CloudSaveSync::prepareDefaultContainer()
{
    // A container named in the settings is never created here, so a shared folder that is not
    // mounted stays missing and unavailable.
    if (!kestrel::KSSettings::shared()->getString(kContainerSetting).empty())
        return;
    const std::string folder = containerFolder() + "Documents/";
    if (!KSFileSystem::shared()->createDirectories(folder))
        KSLog("cloud: cannot make the container %s", folder.c_str());
}

std::string CloudSaveSync::containerCopyPath()
{
    const std::string container = containerFolder();
    KSFileSystem* files = KSFileSystem::shared();
    // Only Documents/ inside an existing container is created.
    if (!files->isDirectory(container))
        return std::string();
    // The game's own part of a container that exists.
    const std::string documents = container + "Documents/";
    if (!files->createDirectories(documents))
        return std::string();
    return documents + kCopyName;
}

void CloudSaveSync::showStep(const char* key)
{
    if (!m_showTip)
        return;
    // Each step replaces the previous note rather than stacking on it.
    if (m_progress)
        OverlayHost::shared()->dismiss(m_progress);
    m_progress = OverlayHost::shared()->showProgress(localized(key));
}

void CloudSaveSync::loadDocument(bool showProgress)
{
    // m_syncing is cleared only in finishSync or in the unavailable branch below, so a second call
    // cannot start a parallel sync.
    if (m_syncing || !m_on)
        return;
    m_showTip = showProgress;
    m_syncing = true;
    // The last sync's result may still show: its hide must not close a
    // visible sync's notes (which replace it); a silent sync shows none, so
    // the result closes on its own time.
    if (m_hideTask && showProgress) {
        PlatformQueue::shared()->cancel(m_hideTask);
        m_hideTask = 0;
    }
    showStep("Checking iCloud");
    if (containerCopyPath().empty()) {
        // An unavailable container ends the sync without finishSync: the note is closed and an
        // alert shown only for a visible sync.
        m_syncing = false;
        if (m_showTip) {
            OverlayHost::shared()->dismiss(m_progress);
            m_progress = 0;
            OverlayHost::shared()->showAlert(localized("iCloud not available"), std::string(), localized("Close"));
        }
        return;
    }
    kestrel::KSSettings* settings = kestrel::KSSettings::shared();
    // A search that never finishes must not hold every later sync.
    if (!settings->getBool("cloud.queryHangs", false))
        m_queryTask = PlatformQueue::shared()->post(settings->getDouble("cloud.queryDelay", 0.2), [this] {
            m_queryTask = 0;
            queryDidFinishGathering();
        });
    m_timeoutTask = PlatformQueue::shared()->post(kQueryTimeout, [this] {
        m_timeoutTask = 0;
        cancelQuery();
        KSLog("cloud: the search did not finish");
        finishSync(false);
    });
    showStep("Load game data");
}

void CloudSaveSync::cancelQuery()
{
    if (m_queryTask)
        PlatformQueue::shared()->cancel(m_queryTask);
    if (m_timeoutTask)
        PlatformQueue::shared()->cancel(m_timeoutTask);
    m_queryTask = m_timeoutTask = 0;
}

void CloudSaveSync::queryDidFinishGathering()
{
    cancelQuery();
    showStep("Syncing Data");
    const std::string remote = containerCopyPath();
    KSFileSystem* files = KSFileSystem::shared();
    // With no container or no copy yet, the local store is uploaded as the first copy.
    if (remote.empty() || !files->isRegularFile(remote)) {
        saveData();
        return;
    }
    UsersData* save = currentSave();
    std::vector<unsigned char> bytes;
    // A missing save counts as unreadable and fails the sync.
    const StoreState state = save ? readStore(remote, bytes) : StoreState::kUnreadable;
    if (state == StoreState::kUnreadable) {
        finishSync(false);
        return;
    }
    // An empty copy holds nothing to merge: the local store goes over it.
    bool merged = state == StoreState::kEmpty;
    // The copy's bytes are written as GameData.dat in the writable folder, the save is stored, the
    // merge runs, and that file is removed whatever the merge returned.
    if (state == StoreState::kRead) {
        const std::string local = kestrel::KSAppFolders::writableFolder() + kCopyName;
        if (!files->replaceFile(local, bytes.data(), bytes.size())) {
            finishSync(false);
            return;
        }
        save->save();
        merged = save->mergeICloudData();
        files->removeFile(local);
    }
    // An oversized copy also arrives here unmerged, since it is neither empty nor read, and is
    // moved aside like a damaged one.
    if (!merged) {
        // A damaged copy would fail every sync: it goes aside (a sync tool's
        // half-arrived upload stays whole there) and the local store is
        // uploaded in its place.
        const std::string aside = keepAside(remote);
        if (aside.empty()) {
            KSLog("cloud: the container's copy is damaged and cannot be moved aside");
            finishSync(false);
            return;
        }
        KSLog("cloud: the container's copy was damaged; kept as %s", aside.c_str());
    }
    saveData();
}

void CloudSaveSync::saveData()
{
    UsersData* save = currentSave();
    if (save)
        save->save();
    const std::string remote = containerCopyPath();
    std::vector<unsigned char> bytes;
    const std::string storePath = kestrel::KSUserDefault::sharedUserDefault()->storePath();
    // The local store must read as non-empty and within the copy size limit; whether the upload is
    // written decides the sync's result.
    if (!save || remote.empty() || readStore(storePath, bytes) != StoreState::kRead) {
        finishSync(false);
        return;
    }
    finishSync(KSFileSystem::shared()->replaceFile(remote, bytes.data(), bytes.size()));
}

void CloudSaveSync::finishSync(bool success)
{
    KSLog(success ? "cloud: sync done" : "cloud: sync failed");
    // The result note shows only for a visible sync with a note on screen and closes after
    // kResultSeconds (1 s); m_syncing clears at once, so a new sync may start while the result
    // still shows.
    if (m_showTip && m_progress) {
        showStep(success ? "Sync success" : "Sync fail");
        m_hideTask = PlatformQueue::shared()->post(kResultSeconds, [this] {
            m_hideTask = 0;
            OverlayHost::shared()->dismiss(m_progress);
            m_progress = 0;
        });
    }
    m_syncing = false;
}
