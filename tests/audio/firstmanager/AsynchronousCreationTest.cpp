/*
 * Checks that starting the audio manager asynchronously twice yields one shared manager built with
 * the first mode, announced once when its worker finishes. The first assertion needs a process in
 * which no manager has been started yet.
 */
#include "base/KSPoolManager.h"
#include "platform/KAAudioManager.h"
#include "platform/KAAudioSession.h"
#include "platform/KANotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace KestrelAudio::platform;

namespace {

TEST(AudioManagerTest, AsynchronousCreationMakesOneManager)
{
    kestrel::KSPoolManager::sharedPoolManager()->push();
    ASSERT_EQ(kKAAudioManagerStateUninitialised, KAAudioManager::sharedManagerState());
    std::atomic<int> announced{0};
    KANotificationCenter::defaultCenter()->addObserver(&announced, kKAN_AudioManagerInitialised,
                                                       [&]() { ++announced; });

    KAAudioManager::initAsynchronously(kKAAudioManagerFxOnly);
    // The state leaves uninitialised as soon as the call returns, before the worker has finished.
    EXPECT_NE(kKAAudioManagerStateUninitialised, KAAudioManager::sharedManagerState());
    KAAudioManager::initAsynchronously(kKAAudioManagerFxPlusMusic);  // ignored
    KAAudioManager* manager = KAAudioManager::sharedManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, KAAudioManager::sharedManager());
    EXPECT_FALSE(manager->willPlayBackgroundMusic()) << "the second mode was taken";
    KAAudioManager::end();  // joins the worker
    // Read only after end() has joined the worker, so the count and the state are final.
    EXPECT_EQ(1, announced.load());
    EXPECT_EQ(kKAAudioManagerStateInitialised, KAAudioManager::sharedManagerState());

    KANotificationCenter::defaultCenter()->removeObserver(&announced);
    KAAudioSession::sharedInstance()->reset();
    kestrel::KSPoolManager::sharedPoolManager()->pop();
}

}  // namespace
