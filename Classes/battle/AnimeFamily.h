#pragma once

#include "base/KSPoint.h"
#include "screens/ShieldLayer.h"

#include <string>

namespace kestrel {
class KSArray;
class KSFiniteTimeAction;
class KSNode;
class KSSprite;
} // namespace kestrel
class AnimeSprite;
class Goods;
class Tower;
class TowerDefine;

// The battle's effect layer: clouds, rewards, upgrade bursts and arrows,
// hit effects, the target mark, the last-wave banner, the start countdown
// with its path arrows that lead into the first wave, and the full-screen
// prop effects.
class AnimeFamily : public ShieldLayer {
public:
    // Effect kinds of the pooled sprites.
    enum EffectKind { kBuffBlink = 3, kCloud = 6, kReward = 7, kUpgradeArrow = 8, kLastWave = 9 };
    static constexpr int kPanelZ = 10000;
    static constexpr int kShadeTag = 1999;
    static constexpr int kFirstBlinkTag = 2000;
    static constexpr int kArrowTag = 11;
    static constexpr int kCountdownEnded = 101;
    static constexpr int kLastArrowRound = 104;

    static AnimeFamily* create();
    ~AnimeFamily() override;

    bool init() override;
    void onExit() override;

    // Variant 1 building, 2 large monsters, 0 other monsters.
    virtual void playCloudEffect(kestrel::KSPoint point, int variant);
    // Gold from 6 up, 5 the clock bonus, -1..-5 gems, -6..-10 prop drops.
    virtual void showRewardEffect(kestrel::KSPoint point, int value);
    virtual void showLastWaveTip();
    // The start sequence: countdown, site marks, arrows, then the first wave.
    virtual void startCountdown();
    void countdownTick(float dt);
    void onCountdownEnd();
    void showMonsterArrows();
    void playGoSound();
    // Ends the start sequence at once and starts the first wave on the next
    // frame (players without a screen).
    void skipCountdown();
    virtual void setTargetMark(Goods* target, bool on);
    virtual void showUpgradeArrow(kestrel::KSPoint point);
    virtual void hideUpgradeArrow(kestrel::KSPoint point);
    virtual void showUpgradeEffect(Tower* tower);
    virtual void showBuffBlink(kestrel::KSPoint point);
    // The tower kind's hit picture on an already-dead target.
    virtual void playHitEffect(TowerDefine* tower, kestrel::KSPoint point);

    // "ice", "bomb", "blood", "speed" or "slow"; other names do nothing. The
    // bomb kills at three of its blasts, the blood heals at its arrival and
    // the ice ends in the HUD's ice frame.
    virtual void playPropMagic(const std::string& name);
    void onBombLanded(kestrel::KSNode* bomb);
    void onBloodArrived();
    void onPropDropArrived(kestrel::KSNode* drop);
    void refreshPendingProp();

    // A pooled sprite of that kind with the frame; null without the frame.
    AnimeSprite* getEffectSprite(const std::string& frameName, int kind);
    AnimeSprite* findFreeSprite(int kind);

    int countdownTicks = -1;
    Goods* markedTarget = nullptr;
    kestrel::KSSprite* targetMark = nullptr;
    kestrel::KSSprite* countdownPanel = nullptr;
    kestrel::KSSprite* upgradeBurst = nullptr;
    kestrel::KSSprite* upgradeRise = nullptr;
    kestrel::KSSprite* iceBurst = nullptr;
    kestrel::KSSprite* iceRing = nullptr;
    kestrel::KSSprite* iceShardsIn = nullptr;
    kestrel::KSSprite* iceShardsOut = nullptr;
    kestrel::KSSprite* iceSpark = nullptr;
    kestrel::KSArray* bottomSprites = nullptr;
    kestrel::KSArray* centredSprites = nullptr;

protected:
    AnimeFamily() = default;
    void blinkBuildSites();
    void openCountdownPanel(bool restarted);
    void placeArrows(kestrel::KSArray* path, int firstTag, bool callsBack);
    void dropTargetMark();
    // The flight of a dropped prop (reward -6..-10) into its bar item after
    // the wait; null without a prop bar or that item.
    kestrel::KSFiniteTimeAction* propDropFlight(int value);

private:
    // A child of the layer reused by tag, made with the frame when missing.
    kestrel::KSSprite* magicSprite(int tag, const char* frame, int z);
    kestrel::KSSprite* magicMember(kestrel::KSSprite*& member, const char* frame);
    void playIceMagic();
    void playBombMagic();
    void playBloodMagic();
    void playSpeedMagic();
    void playSlowMagic();
    void playSpark(int tag);
    void playFlash(int tag, const char* frame, float scaleX, float scaleY);
};
