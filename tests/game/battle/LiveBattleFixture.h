#pragma once

#include "BattleFixture.h"

#include "base/KSSet.h"
#include "battle/BattlePopups.h"
#include "battle/SelSprite.h"
#include "battle/Tower.h"
#include "core/KSTouch.h"
#include "core/KSTouchDispatcher.h"
#include "defs/TowerDefine.h"
#include "support/KSAppFolders.h"
#include "support/KSSettings.h"

#include <algorithm>
#include <filesystem>

// A battle built the way the scene-change hub builds it, on a generated
// level map, with touches sent through the director's dispatcher at design
// coordinates (960 x 640, origin bottom left).
class LiveBattleTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        const std::string resources = KS_RESOURCE_DIR;
        if (!std::filesystem::exists(resources + "/Themes/Maps/BG01.tmx"))
            GTEST_SKIP() << "no generated maps in " << resources;
        kestrel::KSAppFolders::setResourceFolder(resources);
        kestrel::KSFileUtils::purgeFileUtils();
        // The generated textures are enciphered with the bundled key.
        kestrel::KSSettings::shared()->loadFiles({resources + "/settings.json"});
        ASSERT_EQ(GameStartup::prepareArt(), "");
    }

    // The battle scene of a level, running; false when it cannot be built.
    // A level already met once: no tutorial, tour or prop introduction.
    bool openLevel(int level)
    {
        model->usersData->checkNewLevelPlayed();
        model->setCurrentLevel(level);
        scene = TutorialLayer::scene();
        if (!scene)
            return false;
        director->runWithScene(scene);
        frame();
        hud = model->battleLayer->hud;
        // A level that introduces a tower opens with its popup: close it.
        BattlePopups* popups = hud ? BattlePopups::forHud(hud) : nullptr;
        if (popups && model->effectLayer->getChildByTag(BattlePopups::kBoxTag)) {
            kestrel::KSNode* ok = kestrel::KSNode::create();
            ok->setTag(BattlePopups::kPopupOkTag);
            popups->onButton(ok);
        }
        return hud != nullptr;
    }

    void runSeconds(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            frame();
    }

    void touch(kestrel::KSPoint at)
    {
        auto* finger = new kestrel::KSTouch();
        finger->setTouchInfo(0, at.x, 640.0f - at.y);
        auto* set = new kestrel::KSSet();
        set->addObject(finger);
        kestrel::KSTouchDispatcher* dispatcher = director->getTouchDispatcher();
        dispatcher->touchesBegan(set, nullptr);
        dispatcher->touchesEnded(set, nullptr);
        set->release();
        finger->release();
    }

    // The centre of the first tile of the first free build site.
    kestrel::KSPoint firstSite() const
    {
        const kestrel::KSRect rect = static_cast<kestrel::KSNumber*>(model->buildSites->objectAtIndex(0))->m_rect;
        return GameHUD::tileCentre(kestrel::KSPoint(rect.origin.x + model->tileSize.width / 2,
                                                    rect.origin.y + model->tileSize.height / 2));
    }

    SelSprite* buildIcon(int kind) const
    {
        kestrel::KSObject* item = nullptr;
        KS_ARRAY_FOREACH(hud->buildIcons, item)
        if (static_cast<SelSprite*>(item)->kind == kind)
            return static_cast<SelSprite*>(item);
        return nullptr;
    }

    SelSprite* menuItem(int kind) const
    {
        kestrel::KSObject* item = nullptr;
        KS_ARRAY_FOREACH(model->battleLayer->menuItems, item)
        if (static_cast<SelSprite*>(item)->kind == kind)
            return static_cast<SelSprite*>(item);
        return nullptr;
    }

    int price(int kind, int index) const
    {
        return static_cast<TowerDefine*>(model->getDefine(kind))->getPrice(index);
    }

    int soundCount(const std::string& file) const
    {
        return static_cast<int>(std::count(sound.log.begin(), sound.log.end(), "effect Music/Items/" + file));
    }

    void setGold(int gold) { model->addMoney(gold - model->getMoney()); }

    GameHUD* hud = nullptr;
};
