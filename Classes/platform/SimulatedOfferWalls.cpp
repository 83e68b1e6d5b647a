/*
 * Simulates four offer-wall points accounts, each holding earned and spent totals, saved as JSON
 * after every change and read back at construction. Queries, spends, point checks and wall C's
 * earned report are answered later through post. post drops the task outright for a silent wall,
 * and the other failure flags are read only when the task runs. Points arrive through complete,
 * either from the wall's overlay or directly. For wall C each completion is also queued as an
 * unreported record and triggers checkPoints.
 */
#include "platform/SimulatedOfferWalls.h"

#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformStateFile.h"

#include "platform/KSLog.h"

#include <json/json.h>

#include <algorithm>
#include <climits>
#include <memory>

using kestrel::KSLog;

namespace {
constexpr int kCompleteButton = 0;

int accountValue(const Json::Value& value)
{
    // Missing, non-integer or negative stored values read as 0.
    return value.isInt() ? std::max(0, value.asInt()) : 0;
}
} // namespace

SimulatedOfferWalls::SimulatedOfferWalls()
{
    readState();
}

SimulatedOfferWalls::~SimulatedOfferWalls()
{
    for (uint64_t task : m_tasks)
        PlatformQueue::shared()->cancel(task);
    if (m_view)
        OverlayHost::shared()->dismiss(m_view);
}

const char* SimulatedOfferWalls::name(Wall wall)
{
    static const char* const names[] = {"A", "B", "C", "D"};
    // wall must be 0 to 3. The name is both the account's key in the state file and part of the
    // settings keys, for example "offerwalls.C.queryFails".
    return names[wall];
}

bool SimulatedOfferWalls::flag(Wall wall, const char* what) const
{
    return PlatformSettings::shared()->getBool(std::string("offerwalls.") + name(wall) + "." + what, false);
}

bool SimulatedOfferWalls::canMake(Wall wall) const
{
    return !flag(wall, "missing");
}

void SimulatedOfferWalls::post(Wall wall, std::function<void()> task)
{
    // A silent wall drops the task, so its answer callback is never called.
    if (flag(wall, "silent"))
        return;
    // The queue id is known only after posting. The shared slot lets the task remove its own id
    // from m_tasks before it runs, so the destructor cancels only tasks still pending.
    auto slot = std::make_shared<uint64_t>(0);
    const double delay = PlatformSettings::shared()->getDouble("offerwalls.delay", 0.5);
    *slot = PlatformQueue::shared()->post(delay, [this, slot, task] {
        m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), *slot), m_tasks.end());
        task();
    });
    m_tasks.push_back(*slot);
}

void SimulatedOfferWalls::queryPoints(Wall wall, QueryAnswer answer)
{
    post(wall, [this, wall, answer] {
        if (flag(wall, "queryFails"))
            answer(false, 0, 0);
        else
            answer(true, m_earned[wall], m_spent[wall]);
    });
}

void SimulatedOfferWalls::spend(Wall wall, int amount, SpendAnswer answer)
{
    post(wall, [this, wall, amount, answer] {
        // Example: earned 300 and spent 100 leave 200 unspent. Spending 200 succeeds, while 250 or
        // 0 is refused without touching the account.
        if (flag(wall, "spendFails") || amount <= 0 || amount > m_earned[wall] - m_spent[wall]) {
            answer(false);
            return;
        }
        m_spent[wall] += amount;
        writeState();
        answer(true);
    });
}

int SimulatedOfferWalls::addPointsObserver(PointsObserver observer)
{
    m_observers[m_nextObserver] = std::move(observer);
    return m_nextObserver++;
}

void SimulatedOfferWalls::checkPoints()
{
    post(C, [this] {
        const int points = m_earned[C] - m_spent[C];
        // Observers are told nothing when the account has no unspent points.
        if (points <= 0 || flag(C, "queryFails"))
            return;
        // Observers may add observers while being told.
        const std::map<int, PointsObserver> observers = m_observers;
        for (const auto& entry : observers)
            entry.second(points);
    });
}

void SimulatedOfferWalls::requestEarnedPoints(ReportAnswer answer)
{
    post(C, [this, answer] {
        if (flag(C, "reportFails")) {
            answer(false, {});
            return;
        }
        std::vector<EarnedRecord> records;
        for (EarnedRecord record : m_unreported) {
            // Points already spent after the notification are not reported.
            record.points = std::min(record.points, m_earned[C] - m_spent[C]);
            if (record.points <= 0)
                continue;
            // Reported points count as spent. Example: records of 100 and 100 with 150 unspent
            // report 100, leaving 50, and then report 50, leaving 0.
            m_spent[C] += record.points;
            records.push_back(record);
        }
        // All records are dropped, even those clamped to nothing, so each completion is reported
        // at most once.
        m_unreported.clear();
        if (!records.empty())
            writeState();
        answer(true, records);
    });
}

void SimulatedOfferWalls::open(Wall wall)
{
    if (m_view)
        return;
    OverlayView view;
    view.kind = "offerwall";
    view.title = std::string("积分墙 ") + name(wall);
    view.message = "完成任务即可获得积分";
    view.buttons = {"完成一个任务 (+" + std::to_string(kOfferPoints) + ")", "关闭"};
    view.backButton = 1;
    view.onButton = [this, wall](int button) {
        // Cleared first so the wall can be opened again. Any button other than 0, including back
        // button 1, only closes the overlay.
        m_view = 0;
        if (button == kCompleteButton)
            complete(wall, kOfferPoints);
    };
    m_view = OverlayHost::shared()->show(view);
}

void SimulatedOfferWalls::complete(Wall wall, int points)
{
    if (points <= 0)
        return;
    // Saturates instead of overflowing: with INT_MAX - 50 earned, adding 100 gives INT_MAX.
    m_earned[wall] = m_earned[wall] > INT_MAX - points ? INT_MAX : m_earned[wall] + points;
    writeState();
    KSLog("offer wall %s: %d points earned", name(wall), points);
    if (wall == C) {
        // Record names count up within the run: "offer 1", "offer 2", and so on.
        m_unreported.push_back(EarnedRecord{"offer " + std::to_string(++m_offers), points});
        checkPoints();
    }
}

void SimulatedOfferWalls::setAccount(Wall wall, int earned, int spent)
{
    m_earned[wall] = earned;
    m_spent[wall] = spent;
    writeState();
}

void SimulatedOfferWalls::readState()
{
    Json::Value root;
    // An unreadable or non-object file leaves every account at zero.
    if (!PlatformStateFile::read(PlatformStateFile::pathFor(kStateFile), root) || !root.isObject())
        return;
    for (int i = 0; i < kWalls; ++i) {
        const Json::Value& account = root[name(static_cast<Wall>(i))];
        if (!account.isObject())
            continue;
        m_earned[i] = accountValue(account["earned"]);
        m_spent[i] = accountValue(account["spent"]);
    }
}

void SimulatedOfferWalls::writeState() const
{
    Json::Value root(Json::objectValue);
    for (int i = 0; i < kWalls; ++i) {
        Json::Value account(Json::objectValue);
        account["earned"] = m_earned[i];
        account["spent"] = m_spent[i];
        root[name(static_cast<Wall>(i))] = account;
    }
    if (!PlatformStateFile::write(PlatformStateFile::pathFor(kStateFile), root))
        KSLog("offer walls: the accounts could not be written");
}
