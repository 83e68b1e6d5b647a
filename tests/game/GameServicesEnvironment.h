#pragma once

#include "KsTempDir.h"

#include "base/KSPoolManager.h"
#include "core/KSManualClock.h"
#include "core/KSTime.h"
#include "platform/LocalNotificationManager.h"
#include "platform/Localization.h"
#include "platform/MyAdModel.h"
#include "platform/OfferWallService.h"
#include "platform/OnlineConfig.h"
#include "platform/PlatformQueue.h"
#include "platform/RandomSource.h"
#include "platform/StoreService.h"
#include "weibo/WeiboCenter.h"
#include "support/KSAppFolders.h"
#include "support/KSFileUtils.h"
#include "support/KSSettings.h"
#include "support/KSUserDefault.h"
#include "textures/KSTexture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <string>

// Random values given one by one; 0 once they run out.
class ScriptedRandom : public RandomSource {
public:
    uint32_t next32() override
    {
        if (values.empty())
            return 0;
        const uint32_t value = values.front();
        values.pop_front();
        return value;
    }
    std::deque<uint32_t> values;
};

// A fresh writable and resource folder, a known store key, a clock stopped
// at 2026-03-10 12:00:00 UTC with local time in UTC, scripted randomness and
// an autorelease pool: everything the save record and the platform
// stand-ins touch.
class GameServicesTest : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1773144000; // 2026-03-10 12:00:00 UTC

    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (m_hadZone)
            m_zone = zone;
        setenv("TZ", "UTC", 1);
        tzset();
        resetSingletons();
        kestrel::KSAppFolders::setWritableFolder(m_data.path());
        kestrel::KSAppFolders::setResourceFolder(m_resources.path());
        kestrel::KSSettings::shared()->loadText(
            R"({"storeKey": ["0x01234567", "0x89abcdef", "0xfedcba98", "0x76543210"]})");
        kestrel::KSTime::setClock(&clock);
        setNow(kStart);
        RandomSource::setShared(&random);
        kestrel::KSPoolManager::sharedPoolManager()->push();
    }

    void TearDown() override
    {
        kestrel::KSPoolManager::sharedPoolManager()->pop();
        RandomSource::setShared(nullptr);
        kestrel::KSTime::setClock(nullptr);
        resetSingletons();
        kestrel::KSAppFolders::reset();
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static void resetSingletons()
    {
        // First: the centre saves its data into the writable folder.
        WeiboCenter::purgeShared();
        LocalNotificationManager::purge();
        StoreService::purge();
        OfferWallService::purge();
        OnlineConfig::purge();
        MyAdModel::purge();
        PlatformQueue::purge();
        Localization::purge();
        kestrel::KSUserDefault::purgeSharedUserDefault();
        kestrel::KSFileUtils::purgeFileUtils();
        kestrel::KSSettings::purge();
        // The game's start-up changes how textures load; each test starts from the engine's defaults.
        kestrel::KSTexture2D::setDefaultAlphaPixelFormat(kestrel::kKSTexture2DPixelFormat_Default);
        kestrel::KSTexture2D::PVRImagesHavePremultipliedAlpha(false);
    }

    // A new process over the same files: the store is read again.
    static void restartStore() { kestrel::KSUserDefault::purgeSharedUserDefault(); }

    void setNow(int64_t seconds) { clock.setMicroseconds(seconds * 1000000); }
    void advance(int64_t seconds) { clock.advance(static_cast<double>(seconds)); }
    int64_t now() const { return clock.getMicroseconds() / 1000000; }

    std::string dataFile(const std::string& name) const { return m_data.file(name); }
    std::string resourceFile(const std::string& name) const { return m_resources.file(name); }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    kestrel::KSManualClock clock;
    ScriptedRandom random;

private:
    KsTempDir m_data;
    KsTempDir m_resources;
    bool m_hadZone = false;
    std::string m_zone;
};
