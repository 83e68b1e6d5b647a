/*
 * Test doubles and a fixture for battle tests. The three recording layers write short text entries
 * into one shared list, `BattleTest::events`, and `count` tallies them; `RecordingSound` keeps its
 * own `log`. A test typically builds a level with `makeLevel` and `entries`, puts it in a slot
 * with `useLevel`, assembles the scene with `buildBattle`, replaces the map's paths with
 * `loadPaths`, then drives the battle with `frame`. `SetUp` adds a headless 960x640 surface, the
 * installed view and the data model on top of the base services. `TearDown` ends the director
 * before purging the model and caches, and resets the surface last.
 */
#pragma once

#include "../GameServicesEnvironment.h"
#include "MapFixture.h"

#include "CPlatfromSizeAdapter.h"
#include "KSNumber.h"
#include "app/GameStartup.h"
#include "base/KSArray.h"
#include "battle/AnimeFamily.h"
#include "battle/Creep.h"
#include "battle/CreepSpeed.h"
#include "battle/GameHUD.h"
#include "battle/Goods.h"
#include "battle/TutorialLayer.h"
#include "core/KSDirector.h"
#include "core/KSScheduler.h"
#include "data/DataModel.h"
#include "data/SoundOutput.h"
#include "levels/MapConfig.h"
#include "model/MapLevel.h"
#include "model/MonsterList.h"
#include "nodes/KSScene.h"
#include "platform/KSEGLView.h"
#include "platform/linux/KSEGLHeadlessSurface.h"
#include "save/UsersData.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Every effect and music call, as "effect PATH", "music PATH", "stop", ...
class RecordingSound : public SoundOutput {
public:
    // The effect id is always 1, whatever the path.
    uint32_t playEffect(const char* path) override
    {
        log.push_back(std::string("effect ") + path);
        return 1;
    }
    // A test sets `capped` to make the game see the effect limit as reached.
    bool isEffectCountCapped() override { return capped; }
    void recycleEffects() override { log.push_back("recycle"); }
    void playMusic(const char* path, bool loop) override
    {
        // For example, `playMusic("a.mp3", true)` logs "music a.mp3 loop", and with `loop` false
        // it logs just "music a.mp3".
        log.push_back(std::string("music ") + path + (loop ? " loop" : ""));
        // `playing` is what `isMusicPlaying` reports, so the game sees the state its own calls
        // set.
        playing = true;
    }
    void stopMusic() override
    {
        log.push_back("stop");
        playing = false;
    }
    void pauseMusic() override { log.push_back("pause"); }
    void resumeMusic() override { log.push_back("resume"); }
    bool isMusicPlaying() override { return playing; }

    std::vector<std::string> log;
    bool capped = false;
    bool playing = false;
};

// The battle's layers writing what they are asked into one event log.
class RecordingLayer : public TutorialLayer {
public:
    // The log is only borrowed. `buildBattle` passes the fixture's `events`.
    explicit RecordingLayer(std::vector<std::string>* log) : m_log(log) {}
    void gameWin() override
    {
        m_log->push_back("win");
        // The entry is logged first, then the base behaviour runs unchanged.
        TutorialLayer::gameWin();
    }
    void gameLose() override
    {
        m_log->push_back("lose");
        TutorialLayer::gameLose();
    }

private:
    std::vector<std::string>* m_log;
};

class RecordingHud : public GameHUD {
public:
    explicit RecordingHud(std::vector<std::string>* log) : m_log(log) {}
    // Entries read, for example, "wave 3" or "prop popup 2".
    void setWaveLabel(int wave) override { m_log->push_back("wave " + std::to_string(wave)); }
    void showPropIntroPopup(int prop) override { m_log->push_back("prop popup " + std::to_string(prop)); }
    void showModeTourPopup() override { m_log->push_back("tour popup"); }
    void showNewTowerPopup() override { m_log->push_back("tower popup"); }
    // `tutorial` is false by default, so a battle starts without the tutorial unless a test sets
    // it.
    bool startsTutorial() override { return tutorial; }
    void resumeParvelAnimation() override { m_log->push_back("parvel idle"); }

    bool tutorial = false;
    void setMissionMark(int position, int mark) override
    {
        // For example, position 2 with mark 1 logs "mark 2 1".
        m_log->push_back("mark " + std::to_string(position) + " " + std::to_string(mark));
    }

private:
    std::vector<std::string>* m_log;
};

class RecordingEffects : public AnimeFamily {
public:
    explicit RecordingEffects(std::vector<std::string>* log) : m_log(log) {}
    void playCloudEffect(kestrel::KSPoint, int variant) override
    {
        m_log->push_back("cloud " + std::to_string(variant));
    }
    void showRewardEffect(kestrel::KSPoint, int value) override
    {
        // Only negative values are logged, as their size: -5 logs "gems 5", and zero or positive
        // values leave no entry.
        if (value < 0)
            m_log->push_back("gems " + std::to_string(-value));
    }
    void showLastWaveTip() override { m_log->push_back("last wave"); }
    void startCountdown() override { m_log->push_back("countdown"); }

private:
    std::vector<std::string>* m_log;
};

// A fresh save, data model and director drawing off screen, with the sound
// recorded and the battle built from recording layers.
class BattleTest : public GameServicesTest {
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SoundOutput::setShared(&sound);
        surface.reset(kestrel::KSEGLHeadlessSurface::create(960, 640));
        // If this assertion fails, `SetUp` returns here, and `director` and `model` stay null.
        ASSERT_NE(surface, nullptr) << "no headless EGL context";
        GameStartup::installView(new kestrel::KSEGLView(surface.get()));
        director = kestrel::KSDirector::sharedDirector();
        model = DataModel::getModel();
        ASSERT_NE(model, nullptr);
    }

    void TearDown() override
    {
        // A scene that never ran still holds its actions.
        if (scene && !scene->isRunning())
            scene->cleanup();
        if (director) {
            director->end();
            // The `mainLoop` after `end()` lets the director finish ending while the model and
            // caches it used still exist.
            director->mainLoop();
        }
        DataModel::purgeModel();
        CPlatfromSizeAdapter::purge();
        // Textures belong to this test's GL context, kept frames included.
        kestrel::KSSpriteFrameCache::purgeSharedSpriteFrameCache();
        kestrel::KSTextureCache::purgeSharedTextureCache();
        SoundOutput::setShared(nullptr);
        // The base teardown purges the shared services. The surface goes last because the purged
        // textures belonged to its GL context.
        GameServicesTest::TearDown();
        surface.reset();
    }

    void frame(double dt = 1.0 / 60)
    {
        // The fake clock moves first, so the frame sees `dt` seconds pass.
        clock.advance(dt);
        director->mainLoop();
    }

    // Puts a made-up record in a level slot of the table.
    void useLevel(int level, MapLevel* record)
    {
        // Levels count from 1: `useLevel(3, r)` replaces index 2. The table must already hold that
        // slot.
        model->mapConfig->m_pLevels->replaceObjectAtIndex(static_cast<uint32_t>(level - 1), record);
    }

public:
    // Each entry must carry one reference the caller owns, as from `new`. The array takes its own
    // reference and the caller's is released, so the array ends up holding the entry.
    template <typename T> static kestrel::KSArray* entries(std::initializer_list<T*> list)
    {
        kestrel::KSArray* array = kestrel::KSArray::create();
        for (T* entry : list) {
            array->addObject(entry);
            entry->release();
        }
        return array;
    }

    static MapLevel* makeLevel(int theme, int waveCount, kestrel::KSArray* waveEntries, bool gate = false,
                               int gateHp = 0, kestrel::KSArray* missions = nullptr)
    {
        // The level's kind list holds a single number, 49.
        kestrel::KSArray* kinds = kestrel::KSArray::create();
        kinds->addObject(kestrel::KSNumber::create(49.0f));
        return MapLevel::create(theme, waveCount, 300, 1, 3, "made up", kinds, waveEntries, 1.0f, missions,
                                kestrel::KSPoint(0, 0), 0, gate, gateHp);
    }

protected:
    // The battle scene with recording layers for the current level; null
    // when the level cannot be played.
    RecordingLayer* buildBattle()
    {
        // A level without its own map file gets the default one before the layer is initialised.
        writeDefaultMap(model->currentLevel);
        scene = kestrel::KSScene::create();
        auto* layer = new RecordingLayer(&events);
        // The layer was never autoreleased, so a failed `init` deletes it directly and the battle
        // is not built.
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        // The model and the scene take the layer only after `init` succeeds. The z orders and tags
        // 1, 2 and 3 put the battle under the HUD, and the HUD under the effects.
        model->battleLayer = layer;
        scene->addChild(layer, 1, 1);
        auto* effects = new RecordingEffects(&events);
        effects->init();
        effects->autorelease();
        model->effectLayer = effects;
        scene->addChild(effects, 3, 3);
        auto* hud = new RecordingHud(&events);
        hud->init();
        hud->autorelease();
        layer->hud = hud;
        scene->addChild(hud, 2, 2);
        // Timers are unpaused so the battle's scheduled work runs in `frame`.
        director->getScheduler()->m_bPauseTimers = 0;
        return layer;
    }

    // A plain three-point map for a level that has none yet.
    void writeDefaultMap(int level)
    {
        const std::string path = resourceFile(MapFixture::fileOf(level));
        // The map is written only when the file cannot be opened, so a map a test wrote itself is
        // kept.
        if (!std::ifstream(path))
            MapFixture().property("prop", "").path("PT", {{0, 0}, {100, 0}, {200, 0}}).write(path);
    }

    // What the map loader fills: both paths, their speed tables, the tile
    // size; in place of what a loaded map gave.
    void loadPaths(std::initializer_list<kestrel::KSPoint> path1, std::initializer_list<kestrel::KSPoint> path2 = {})
    {
        // All four lists are emptied first, so repeated calls replace rather than append.
        for (kestrel::KSArray* list : {model->pathPoints1, model->pathPoints2, model->creepSpeeds1, model->creepSpeeds2})
            list->removeAllObjects();
        model->loopPath = false;
        for (const kestrel::KSPoint& p : path1)
            model->pathPoints1->addObject(kestrel::KSNumber::valueWithKSPoint(p));
        for (const kestrel::KSPoint& p : path2)
            model->pathPoints2->addObject(kestrel::KSNumber::valueWithKSPoint(p));
        kestrel::KSArray* speeds = model->getSpeedTypes();
        kestrel::KSObject* item = nullptr;
        KS_ARRAY_FOREACH(speeds, item)
        {
            // The speed value is truncated to an int: 1.9 becomes 1.
            const int speed = static_cast<int>(static_cast<kestrel::KSNumber*>(item)->m_fValue);
            // Each speed gets one table per path. When `path2` is empty, the second table is built
            // over an empty path.
            model->creepSpeeds1->addObject(CreepSpeed::create(speed, model->pathPoints1));
            model->creepSpeeds2->addObject(CreepSpeed::create(speed, model->pathPoints2));
        }
        // The array from `getSpeedTypes` is released here once its speeds are read.
        speeds->release();
        model->tileSize = kestrel::KSSize(70, 70);
    }

    Goods* addObstacle(int kind, kestrel::KSPoint at, const char* name, int content = 0)
    {
        // `battleLayer` must already be set, so `buildBattle` has to run first. `content` goes
        // into the obstacle's `type`.
        Goods* obstacle = Goods::create(kind, 1.0f, "cloud01.png", name);
        obstacle->setPosition(at);
        obstacle->type = content;
        model->obstacles->addObject(obstacle);
        model->battleLayer->addChild(obstacle, 5);
        return obstacle;
    }

    int count(const std::string& event) const
    {
        int n = 0;
        // Only exact matches count: `count("win")` ignores "win 2".
        for (const std::string& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    RecordingSound sound;
    std::unique_ptr<kestrel::KSEGLHeadlessSurface> surface;
    kestrel::KSDirector* director = nullptr;
    DataModel* model = nullptr;
    kestrel::KSScene* scene = nullptr;
    std::vector<std::string> events;
};
