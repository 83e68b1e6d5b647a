/*
 * Sets up the game's runtime without a screen so one level can be played deterministically, then
 * steps it a frame at a time. The constructor points the game's folders, clock, randomness and
 * sound at members of the session and opens an autorelease pool. It draws through a headless GL
 * surface only when images or drawing are asked for, else through offline GL and a headless view.
 * open must run before frame or timedFrame: it builds the level's scene and starts the first wave.
 * Each frame advances the manual clock 1/60 s, then either runs the director's full loop or only
 * the scheduler's update. The destructor undoes the shared settings in reverse order and deletes
 * the temporary folder.
 */
#include "BattleSession.h"

#include "CPlatfromSizeAdapter.h"
#include "app/GameStartup.h"
#include "base/KSPoolManager.h"
#include "battle/AnimeFamily.h"
#include "battle/TutorialLayer.h"
#include "core/KSDirector.h"
#include "core/KSHeadlessView.h"
#include "core/KSScheduler.h"
#include "core/KSTime.h"
#include "data/DataModel.h"
#include "save/UsersData.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "nodes/KSScene.h"
#include "platform/KSGL.h"
#include "platform/KSGLFunctions.h"
#include "platform/KSEGLView.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"
#include "textures/KSTexture2D.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace kestrel;

namespace {
constexpr int64_t kStartMicroseconds = 1773144000LL * 1000000; // a fixed day, for repeatable runs
} // namespace

BattleSession::BattleSession(const Options& options) : m_options(options), m_random(options.seed)
{
    char folder[] = "/tmp/battle_sim.XXXXXX";
    // mkdtemp replaces the Xs in place; on failure the folder name stays empty and the destructor
    // removes nothing.
    if (mkdtemp(folder))
        m_dataFolder = folder;
    KSAppFolders::setResourceFolder(options.resources);
    KSAppFolders::setWritableFolder(m_dataFolder);
    KSSettings::shared()->load();
    // The clock gets its start time before it is installed, so the first reading is already the
    // fixed start.
    m_clock.setMicroseconds(kStartMicroseconds);
    KSTime::setClock(&m_clock);
    RandomSource::setShared(&m_random);
    SoundOutput::setShared(&m_silence);
    // This pool is popped in the destructor, and after every frame that skips the director's main
    // loop.
    KSPoolManager::sharedPoolManager()->push();
    if (options.images || options.draw)
        m_surface.reset(KSEGLHeadlessSurface::create(960, 640));
    if (m_surface) {
        GameStartup::installView(new KSEGLView(m_surface.get()));
    } else {
        ksUseOfflineGL();
        GameStartup::installView(new KSHeadlessView(KSSize(960.0f, 640.0f)));
    }
    // Drawn as the game draws: the same texture formats, blend and common sheet.
    const std::string artError = GameStartup::prepareArt();
    // An art error is reported but the session still goes on.
    if (!artError.empty())
        std::fprintf(stderr, "battle_sim: %s\n", artError.c_str());
    KSDirector::sharedDirector()->setAnimationInterval(1.0 / kFramesPerSecond);
}

BattleSession::~BattleSession()
{
    KSDirector* director = KSDirector::sharedDirector();
    // One mainLoop pass after end lets the director carry out the ending before the model and
    // shared services are released.
    director->end();
    director->mainLoop();
    DataModel::purgeModel();
    CPlatfromSizeAdapter::purge();
    // Shared services are cleared before the members they point at are destroyed.
    SoundOutput::setShared(nullptr);
    RandomSource::setShared(nullptr);
    KSPoolManager::sharedPoolManager()->pop();
    KSTime::setClock(nullptr);
    m_surface.reset();
    std::error_code ignored;
    if (!m_dataFolder.empty())
        std::filesystem::remove_all(m_dataFolder, ignored);
}

bool BattleSession::open(int level, std::string& error)
{
    m_model = DataModel::getModel();
    if (!m_model || !m_model->mapConfig) {
        error = "the game data could not be set up";
        return false;
    }
    const int levels = m_model->mapConfig->levelCount();
    // For example, with 20 levels, level 21 or 0 is refused.
    if (level < 1 || level > levels) {
        error = "level " + std::to_string(level) + " is outside the table (1 to " + std::to_string(levels) + ")";
        return false;
    }
    m_model->setCurrentLevel(level);
    // The loop is skipped entirely when props is 0 or less.
    for (int kind = 0; kind < UsersData::kPropCount && m_options.props > 0; ++kind)
        m_model->usersData->addProp(kind, m_options.props, false);
    if (m_options.mercy) {
        m_model->usersData->setOpenedLevel(level, false);
        // The level is marked as the save's furthest and its losses set to kMercyFails in a row.
        m_model->usersData->finalLevelFailCount = kMercyFails;
    }
    KSScene* battle = TutorialLayer::scene();
    if (!battle || !m_model->battleLayer) {
        error = "level " + std::to_string(level) + " cannot be played: its map is missing or damaged";
        return false;
    }
    KSDirector::sharedDirector()->runWithScene(battle);
    // Forces the next frame through the full main loop so the director switches to the battle
    // scene.
    m_sceneChange = true;
    frame();
    startFirstWave();
    // The time scale is set only after the opening frames, which therefore run at normal speed.
    KSDirector::sharedDirector()->getScheduler()->m_fTimeScale = m_options.speed;
    // Resetting the count makes battleSeconds measure from the first wave.
    m_frames = 0;
    return true;
}

void BattleSession::startFirstWave()
{
    // Players without a screen skip the opening countdown.
    if (m_model->effectLayer)
        m_model->effectLayer->skipCountdown();
    frame();
}

void BattleSession::frame()
{
    // The clock moves before the update, so anything read during the frame sees the new time.
    m_clock.advance(1.0 / kFramesPerSecond);
    KSDirector* director = KSDirector::sharedDirector();
    if (m_options.draw || m_sceneChange) {
        m_sceneChange = false;
        director->mainLoop();
    } else {
        // The battle's update alone: nothing reads the pictures.
        director->getScheduler()->update(1.0f / kFramesPerSecond);
        // The main loop is skipped here, so the pool is popped by hand.
        KSPoolManager::sharedPoolManager()->pop();
    }
    ++m_frames;
}

namespace {
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // For example, 2 s and 500000 ns give 2000.5 ms.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}
} // namespace

BattleSession::FrameTimes BattleSession::timedFrame()
{
    KSDirector* director = KSDirector::sharedDirector();
    // Paused, the director draws without updating: the update runs apart.
    if (!director->isPaused())
        director->pause();
    m_clock.advance(1.0 / kFramesPerSecond);
    FrameTimes times;
    const double start = threadCpuMs();
    director->getScheduler()->update(1.0f / kFramesPerSecond);
    const double updated = threadCpuMs();
    director->drawScene();
    // glFinish makes the draw time include waiting for the GL; without a surface there is no GL
    // work to wait for.
    if (m_surface)
        glFinish();
    times.updateMs = updated - start;
    times.drawMs = threadCpuMs() - updated;
    KSPoolManager::sharedPoolManager()->pop();
    ++m_frames;
    return times;
}

double BattleSession::reopenWarm(int level)
{
    KSDirector* director = KSDirector::sharedDirector();
    // The old battle is replaced by an empty scene and released with a drawing frame before timing
    // starts, so only building the new scene is measured.
    director->replaceScene(KSScene::create());
    m_sceneChange = true;
    frame();
    const auto start = std::chrono::steady_clock::now();
    m_model->setCurrentLevel(level);
    for (int kind = 0; kind < UsersData::kPropCount && m_options.props > 0; ++kind)
        m_model->usersData->addProp(kind, m_options.props, false);
    KSScene* battle = TutorialLayer::scene();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // -1 signals that the scene could not be built.
    if (!battle)
        return -1.0;
    director->replaceScene(battle);
    m_sceneChange = true;
    frame();
    startFirstWave();
    director->getScheduler()->m_fTimeScale = m_options.speed;
    m_frames = 0;
    return ms;
}

bool BattleSession::over() const
{
    // False before open, while no model is held.
    return m_model && (m_model->levelOver || (m_model->battleLayer && m_model->battleLayer->gameOverState != 0));
}

bool BattleSession::won() const
{
    return m_model && m_model->battleLayer && m_model->battleLayer->gameOverState == TutorialLayer::kWon;
}

double BattleSession::battleSeconds() const
{
    // For example, 600 frames at speed 2 give 600 × 2 / 60 = 20 battle seconds.
    return static_cast<double>(m_frames) * m_options.speed / kFramesPerSecond;
}
