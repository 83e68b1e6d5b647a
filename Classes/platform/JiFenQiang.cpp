/*
 * Runs the offer-wall points flow. iniAdWall records once which of the four walls could be made.
 * showADWall opens the wall that the online order assigns to a button. queryScroe resets a done
 * flag per wall and starts each wall's points query, then shows a progress overlay and polls once
 * a second until B, C and D are done or kMaxPolls is reached. Each answer spends the wall's points
 * and, only once the spend is confirmed, credits them as gems and refreshes the shop's gem labels.
 */
#include "platform/JiFenQiang.h"

#include "data/DataModel.h"
#include "nodes/KSLabelProtocol.h"
#include "sprites/KSSprite.h"
#include "platform/AnalyticsService.h"
#include "platform/BridgeFunctions.h"
#include "platform/OverlayHost.h"
#include "platform/PlatformQueue.h"
#include "platform/PlatformStateFile.h"
#include "platform/StoneShopView.h"
#include "save/UsersData.h"
#include "screens/CommonDlg.h"

#include "platform/KSLog.h"

#include <json/json.h>

#include <cstdint>
#include <string>

using kestrel::KSLog;
using kestrel::KSNode;

namespace {
using Wall = SimulatedOfferWalls::Wall;
constexpr const char* kWaitText = "查询剩余积分,请稍候......";

// Wall numbers as the order names them.
Wall wallOfNumber(int number, bool& found)
{
    found = true;
    switch (number) {
    case 1:
        return SimulatedOfferWalls::D;
    case 2:
        return SimulatedOfferWalls::C;
    case 3:
        return SimulatedOfferWalls::A;
    default:
        found = false;
        return SimulatedOfferWalls::B;
    }
}

void setCounter(KSNode* node, int gems)
{
    // Nodes that are not labels are left unchanged, and so is a null node.
    if (auto* label = dynamic_cast<kestrel::KSLabelProtocol*>(node))
        label->setString(std::to_string(gems).c_str());
}
} // namespace

JiFenQiang::JiFenQiang() = default;

JiFenQiang::~JiFenQiang()
{
    // Cancelling the pending poll first stops a task that captures this from running after
    // destruction.
    hideProgress();
    setShopView(nullptr);
}

void JiFenQiang::setShopView(KSNode* shop)
{
    // Retaining before releasing keeps the node alive when the same shop view is set again.
    if (shop)
        shop->retain();
    if (m_shopView)
        m_shopView->release();
    m_shopView = shop;
}

void JiFenQiang::iniAdWall()
{
    // Runs only once, so canMake is asked once per wall for the object's whole life.
    if (m_initAdWall)
        return;
    m_initAdWall = true;
    for (int i = 0; i < SimulatedOfferWalls::kWalls; ++i)
        m_made[i] = m_walls.canMake(static_cast<Wall>(i));
}

void JiFenQiang::readWallOrder()
{
    std::string text;
    const char* key = isPad() ? "ShowPadADWallOrder2" : "ShowPhoneADWallOrder2";
    if (!AnalyticsService::shared()->onlineValue(key, text))
        return;
    Json::Value order;
    // All or nothing: the text must be an object of exactly four members, and the current order is
    // kept unless every one of "a" to "d" is an int.
    if (!PlatformStateFile::parse(text, order) || !order.isObject() || order.size() != 4)
        return;
    static const char* const members[] = {"a", "b", "c", "d"};
    int slots[4];
    for (int i = 0; i < 4; ++i) {
        const Json::Value& value = order[members[i]];
        if (!value.isInt())
            return;
        slots[i] = value.asInt();
    }
    // Copied only after all four values passed, so a bad "d" never leaves "a" to "c" half updated.
    std::copy(slots, slots + 4, m_order);
}

void JiFenQiang::showADWall(int button)
{
    if (button < 1 || button > 3)
        return;
    iniAdWall();
    bool found = false;
    // Buttons 1 to 3 read order members "a" to "c". For example, with {"a":3,"b":1,"c":2,"d":4},
    // button 1 opens wall A and button 2 opens wall D.
    const Wall wall = wallOfNumber(m_order[button - 1], found);
    // Wall B has no wall to show.
    if (!found || !m_made[wall])
        return;
    m_walls.open(wall);
}

bool JiFenQiang::isQuerySuccess() const
{
    return m_queryDone[SimulatedOfferWalls::B] && m_queryDone[SimulatedOfferWalls::C] &&
           m_queryDone[SimulatedOfferWalls::D];
}

void JiFenQiang::queryScroe()
{
    iniAdWall();
    readWallOrder();
    // The flags are reset before any query starts, so an answer from an earlier round cannot count
    // for this one.
    for (bool& done : m_queryDone)
        done = false;
    // A wall whose object could not be made has nothing to wait for.
    for (int i = 0; i < SimulatedOfferWalls::kWalls; ++i)
        if (!m_made[i])
            m_queryDone[i] = true;

    // Each query gets a callback that passes earned minus spent as the wall's balance.
    if (m_made[SimulatedOfferWalls::A])
        m_walls.queryPoints(SimulatedOfferWalls::A,
                            [this](bool ok, int earned, int spent) { onWallAPoints(ok, earned - spent); });
    if (m_made[SimulatedOfferWalls::C]) {
        // The points observer is added only once per object, however often the query runs.
        if (!m_observingC) {
            m_observingC = true;
            m_walls.addPointsObserver([this](int points) { pointsGotted(points); });
        }
        // Marked done before it is asked, so C never holds up the polling; onWallCReport sets it
        // again.
        m_queryDone[SimulatedOfferWalls::C] = true;
        m_walls.checkPoints();
        m_walls.requestEarnedPoints([this](bool ok, const std::vector<SimulatedOfferWalls::EarnedRecord>& records) {
            onWallCReport(ok, records);
        });
    }
    if (m_made[SimulatedOfferWalls::D])
        m_walls.queryPoints(SimulatedOfferWalls::D,
                            [this](bool ok, int earned, int spent) { onWallDScore(ok, earned - spent); });
    if (m_made[SimulatedOfferWalls::B])
        m_walls.queryPoints(SimulatedOfferWalls::B,
                            [this](bool ok, int total, int consumed) { onWallBCheck(ok, total, consumed); });

    // Restarts the count on every query, but a poll already pending is reused rather than doubled.
    m_polls = 0;
    if (!m_progress)
        m_progress = OverlayHost::shared()->showProgress(kWaitText);
    if (!m_pollTask)
        m_pollTask = PlatformQueue::shared()->post(1.0, [this] { poll(); });
}

void JiFenQiang::poll()
{
    // Cleared first because this task has just run, so hideProgress cannot try to cancel it.
    m_pollTask = 0;
    ++m_polls;
    // A's flag is not part of isQuerySuccess, so only B, C and D, or the poll limit, end the wait.
    if (isQuerySuccess() || m_polls >= kMaxPolls) {
        KSLog("offer walls: points query finished");
        hideProgress();
        return;
    }
    m_pollTask = PlatformQueue::shared()->post(1.0, [this] { poll(); });
}

void JiFenQiang::hideProgress()
{
    if (m_pollTask) {
        PlatformQueue::shared()->cancel(m_pollTask);
        m_pollTask = 0;
    }
    if (m_progress) {
        OverlayHost::shared()->dismiss(m_progress);
        m_progress = 0;
    }
}

// ---- answers ----

void JiFenQiang::onWallAPoints(bool ok, int points)
{
    // Zero or negative balances are not spent; the wall still counts as answered.
    if (ok && points > 0) {
        KSLog("offer wall A: %d points", points);
        m_walls.spend(SimulatedOfferWalls::A, points, [this, points](bool spent) {
            if (spent)
                credit(points);
        });
    }
    m_queryDone[SimulatedOfferWalls::A] = true;
}

void JiFenQiang::onWallBCheck(bool ok, int total, int consumed)
{
    if (ok) {
        KSLog("offer wall B: total %d, consumed %d", total, consumed);
        // A total below the consumed points (or an overflowing difference)
        // is no credit.
        const long long points = static_cast<long long>(total) - consumed;
        // For example, a total of 300 with 120 consumed spends and then credits 180; 100 against
        // 120 gives -20 and credits nothing.
        if (points > 0 && points <= INT32_MAX) {
            const int amount = static_cast<int>(points);
            m_walls.spend(SimulatedOfferWalls::B, amount, [this, amount](bool spent) {
                if (spent)
                    credit(amount);
            });
        }
    }
    m_queryDone[SimulatedOfferWalls::B] = true;
}

void JiFenQiang::pointsGotted(int points)
{
    // Observer pushes do not touch the done flags.
    if (points <= 0)
        return;
    KSLog("offer wall C: %d points", points);
    m_walls.spend(SimulatedOfferWalls::C, points, [this, points](bool spent) {
        if (spent)
            credit(points);
    });
}

void JiFenQiang::onWallCReport(bool ok, const std::vector<SimulatedOfferWalls::EarnedRecord>& records)
{
    if (ok) {
        // The wall settled these points itself: credited as they come, and
        // only the points are logged.
        for (const SimulatedOfferWalls::EarnedRecord& record : records) {
            KSLog("offer wall C report: %d points", record.points);
            if (record.points > 0)
                credit(record.points);
        }
    }
    m_queryDone[SimulatedOfferWalls::C] = true;
}

void JiFenQiang::onWallDScore(bool ok, int score)
{
    if (ok && score > 0) {
        KSLog("offer wall D: %d points", score);
        m_walls.spend(SimulatedOfferWalls::D, score, [this, score](bool spent) {
            if (spent)
                credit(score);
        });
    }
    m_queryDone[SimulatedOfferWalls::D] = true;
}

void JiFenQiang::credit(int gems)
{
    DataModel* model = DataModel::getModel();
    // Non-positive amounts are ignored, and so are calls made before a model and save exist.
    if (!model || !model->usersData || gems <= 0)
        return;
    model->usersData->addDiamond(gems, true);
    refresh();
}

void JiFenQiang::refresh()
{
    if (!m_shopView)
        return;
    if (auto* view = dynamic_cast<StoneShopView*>(m_shopView))
        view->refreshStoneLabel();
    // The gem counter sits in the CommonDlg frame that holds the shop view. It is looked up by tag
    // directly under the frame first, then inside the counter panel.
    auto* holder = dynamic_cast<CommonDlg*>(m_shopView->getParent());
    KSNode* frame = holder ? holder->getFrame() : nullptr;
    if (!frame)
        return;
    const int gems = DataModel::getModel()->usersData->getDiamond();
    KSNode* counter = frame->getChildByTag(kGemCounterTag);
    if (!counter) {
        KSNode* panel = frame->getChildByTag(kCounterPanelTag);
        counter = panel ? panel->getChildByTag(kGemCounterTag) : nullptr;
    }
    setCounter(counter, gems);
}
