/*
 * Decides whether an interstitial may show for a placement. The placement's counter in the data
 * model is compared with its cap from the online value "ADShowTimes". The first service that has
 * the advertisement ready then shows it, and the counter rises only when the show succeeds.
 * getModel() builds two owned simulated services, while install() uses borrowed ones.
 */
#include "platform/MyAdModel.h"

#include "platform/AnalyticsService.h"
#include "platform/PlatformStateFile.h"
#include "platform/SimulatedInterstitials.h"

#include "data/DataModel.h"

#include <json/json.h>


namespace {
MyAdModel* g_model = nullptr;
// The order matters because showAd indexes this array with the placement's low two bits.
const char* const kCapKeys[] = {"Main", "Map", "Left", "Right"};
}

MyAdModel* MyAdModel::getModel()
{
    if (!g_model) {
        g_model = new MyAdModel();
        g_model->initAd();
    }
    return g_model;
}

void MyAdModel::install(InterstitialService* first, InterstitialService* second)
{
    purge();
    g_model = new MyAdModel();
    g_model->m_first = first;
    g_model->m_second = second;
}

void MyAdModel::purge()
{
    delete g_model;
    g_model = nullptr;
}

void MyAdModel::initAd()
{
    m_ownSecond.reset(new SimulatedInterstitials(2));
    m_ownFirst.reset(new SimulatedInterstitials(1));
    m_second = m_ownSecond.get();
    m_first = m_ownFirst.get();
}

int MyAdModel::getADShowTimes(const char* key)
{
    std::string text;
    Json::Value caps;
    if (!key || !AnalyticsService::shared()->onlineValue("ADShowTimes", text) ||
        !PlatformStateFile::parse(text, caps) || !caps.isObject() || caps.size() != 4)
        return 0;
    for (const char* name : kCapKeys)
        if (!caps.isMember(name))
            return 0;
    const Json::Value& cap = caps[key];
    if (!cap.isInt())
        return 0;
    return cap.asInt();
}

bool MyAdModel::showAd(Placement placement)
{
    DataModel* model = DataModel::getModel();
    // The low two bits pick both the counter and the cap key; for example, a placement value of 6
    // uses slot 2, "Left".
    const int slot = static_cast<int>(placement) & 3;
    if (!model || model->adShowCounts[slot] >= getADShowTimes(kCapKeys[slot]))
        return false;
    InterstitialService* service = nullptr;
    if (m_first && m_first->isReady(placement))
        service = m_first;
    else if (m_second && m_second->isReady(placement))
        service = m_second;
    if (!service || !service->show(placement))
        return false;
    ++model->adShowCounts[slot];
    return true;
}
