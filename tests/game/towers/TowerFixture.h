#pragma once

#include "../battle/BattleFixture.h"

#include "battle/Projectile.h"
#include "battle/Tower.h"
#include "defs/TowerDefine.h"

// A running battle of level 1 with monsters and towers placed by hand:
// nothing spawns by itself.
class TowerTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        model->setCurrentLevel(1);
        layer = buildBattle();
        ASSERT_NE(layer, nullptr);
        director->runWithScene(scene);
        frame();
    }

    Tower* build(int kind, kestrel::KSPoint at, int level = 1)
    {
        Tower* tower = model->buildTower(at, kind, level, 0);
        EXPECT_NE(tower, nullptr) << kind;
        return tower;
    }

    // A standing monster registered under the next spawn serial.
    Creep* addMonster(kestrel::KSPoint at, int hp = 1000, int kind = 18)
    {
        Creep* creep = Creep::create(kind);
        creep->setPosition(at);
        creep->hitPoints = creep->pendingHitPoints = creep->maxHitPoints = hp;
        model->creepPool->addObject(creep);
        layer->addChild(creep, 8);
        model->setCreepIndex(static_cast<int>(model->creepPool->count()) - 1, model->spawnSerial);
        creep->spawnSerial = model->spawnSerial;
        model->spawnSerial += 1;
        model->aliveCount += 1;
        return creep;
    }

    // Frames of 1/60 s until the condition holds; false after the limit.
    template <typename Condition> bool runUntil(Condition done, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }

    RecordingLayer* layer = nullptr;
};
