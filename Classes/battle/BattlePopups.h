#pragma once

#include "nodes/KSNode.h"

#include <string>

class GameHUD;

// The one introduction a battle may show before its countdown: the special
// mode of the level (chance, boss, two paths, gate), a new tower or a new
// prop. Their OK buttons answer while the battle is paused and start the
// countdown. Lives as a child of the HUD.
class BattlePopups : public kestrel::KSNode {
public:
    static constexpr int kHudTag = 7722;
    static constexpr int kModeLayerTag = 1888;
    static constexpr int kDimTag = 3001;
    static constexpr int kShineTag = 3002;
    static constexpr int kBoxTag = 3003;
    static constexpr int kPopupOkTag = 22;
    static constexpr int kModeOkTag = 23;
    static constexpr int kUnlockSound = 25;

    // The HUD's popups, made on first use; null without a HUD.
    static BattlePopups* forHud(GameHUD* hud);

    // By the map style: 2 chance, 3 boss, 4 two paths, 5 gate (others show
    // the frame and button only).
    void showModeTour();
    // The level's new tower (kind = the data model's new-tower number + 48).
    void showNewTower();
    // 0 slow, 1 freeze, 2 speed-up, 3 Parvel hit point, 4 bomb.
    void showNewProp(int type);
    // Buttons 22 (popup OK) and 23 (mode OK).
    void onButton(kestrel::KSObject* sender);

    // The prop's name while its popup is up ("slow", "ice", ...).
    const std::string& newPropName() const { return m_propName; }

protected:
    BattlePopups() = default;

private:
    void showPrize(const char* box, const std::string& description, const std::string& picture);
    void addPrizePicture();
    void playUnlockSound();

    GameHUD* m_hud = nullptr;
    std::string m_propName;
    std::string m_prizePicture;
};
