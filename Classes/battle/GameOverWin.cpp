/*
 * Drives the win panel's staged animation and builds the end-of-campaign panel. playWinSequence
 * runs one stage per call. runStage attaches an animation followed by onStageDone, which moves
 * m_winStage to the stored m_nextStage and calls playWinSequence again. startCounting and
 * countStep tick a number label up and then jump to a chosen stage. Setting m_winStage to 0 ends
 * the chain, because onStageDone ignores callbacks that arrive afterwards; showFinalPanel does
 * this, then empties the content layer and draws the share panel in its place.
 */
#include "battle/GameOver.h"

#include "CPlatfromSizeAdapter.h"
#include "actions/KSCallFunc.h"
#include "actions/KSDelayTime.h"
#include "actions/KSFadeOut.h"
#include "actions/KSMoveBy.h"
#include "actions/KSMoveTo.h"
#include "actions/KSRepeatForever.h"
#include "actions/KSScaleTo.h"
#include "actions/KSSequence.h"
#include "actions/KSSpawn.h"
#include "data/DataModel.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayer.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "battle/BattleServices.h"
#include "save/UsersData.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <cstdio>
#include <iterator>
#include <string>

using namespace kestrel;

namespace {
constexpr const char* kFinalSheet = "Themes/scene/gameover01.plist";
constexpr int kFinalMusic = 40;
constexpr float kRestSeconds = 30.0f;
// The tags handed to saveScreenshotOf for the final panel; 1000 and 1001 equal kWinTag and
// kLoseTag.
constexpr int kLeftOutOfShot[] = {4, 15, 1000, 1001, 61};

float artFactor() { return CPlatfromSizeAdapter::sharedAdapter()->artFactor(); }
float margin() { return CPlatfromSizeAdapter::sharedAdapter()->sideMargin.width; }

// A quick vertical squash to 80% height and back, 0.2 s in all, played when a dropped sprite
// lands.
KSFiniteTimeAction* squash()
{
    return KSSequence::create(KSScaleTo::create(0.1f, 1.0f, 0.8f), KSScaleTo::create(0.1f, 1.0f, 1.0f));
}

// A flash: waits 0.1 s, grows to full size over 0.2 s, then shrinks away over 0.1 s.
KSFiniteTimeAction* shinePop()
{
    return KSSequence::create(KSDelayTime::create(0.1f), KSScaleTo::create(0.2f, 1.0f),
                              KSScaleTo::create(0.1f, 0.0f));
}

// Zero-pads to at least two digits: 5 gives "05", while 123 stays "123".
std::string twoDigits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}
} // namespace

// Only one stage can be pending, since each call overwrites m_nextStage. Without an animation, a
// zero-length delay still carries the advance, so playWinSequence is re-entered through the action
// system rather than from inside itself.
void GameOver::runStage(KSNode* node, KSFiniteTimeAction* animation, int next)
{
    m_nextStage = next;
    KSNode* runner = node ? node : this;
    KSFiniteTimeAction* done = KSCallFunc::create(this, callfunc_selector(GameOver::onStageDone));
    runner->runAction(animation ? static_cast<KSAction*>(KSSequence::create(animation, done))
                                : static_cast<KSAction*>(KSSequence::create(KSDelayTime::create(0.0f), done)));
}

void GameOver::onStageDone()
{
    // A zero stage means the sequence has finished or was cut short by showFinalPanel, so a late
    // callback must not restart it.
    if (m_winStage == 0)
        return;
    m_winStage = m_nextStage;
    playWinSequence();
}

void GameOver::popGemShine()
{
    if (m_gemShine)
        m_gemShine->runAction(shinePop());
}

bool GameOver::popStamp(int index)
{
    // A mission without a stamp, or a stamp sprite not found on the board, returns false so the
    // caller moves straight to the next stage.
    if (!m_missions[index].stamp || !m_board)
        return false;
    KSNode* stamp = m_board->getChildByTag(kFirstStampTag + index);
    if (!stamp)
        return false;
    // The stamp slams in from six times its size down to half, then settles at full size.
    stamp->setScale(6.0f);
    KSFiniteTimeAction* settle = KSSequence::create(KSScaleTo::create(0.2f, 0.5f), KSScaleTo::create(0.1f, 1.0f));
    // Stamp 0 leads to stage 6, stamp 1 to stage 7 and stamp 2 to stage 8; the last stamp lingers
    // 0.1 s longer before the reward count starts.
    const int next = index + 6;
    runStage(stamp, index == 2 ? KSSequence::create(settle, KSDelayTime::create(0.1f)) : settle, next);
    return true;
}

void GameOver::startCounting(int afterStage)
{
    m_afterCounting = afterStage;
    // The ticker runs on the gem label when there is one, so countStep can stop it with
    // stopAllActions; without a label the panel itself carries the ticker.
    KSNode* runner = m_gemLabel ? static_cast<KSNode*>(m_gemLabel) : this;
    runner->runAction(KSRepeatForever::create(KSSequence::create(
        KSDelayTime::create(0.01f), KSCallFunc::create(this, callfunc_selector(GameOver::countStep)))));
}

void GameOver::countStep()
{
    // Counts one unit per 0.01 s tick, upward only. From 3 to 7 the label shows 04, 05, 06, 07 and
    // then moves on. A shown value already at or above the target moves on at once without
    // changing.
    if (m_shownNumber < m_targetNumber)
        ++m_shownNumber;
    if (m_gemLabel)
        m_gemLabel->setString(twoDigits(m_shownNumber).c_str());
    if (m_shownNumber < m_targetNumber)
        return;
    (m_gemLabel ? static_cast<KSNode*>(m_gemLabel) : this)->stopAllActions();
    m_winStage = m_afterCounting;
    playWinSequence();
}

void GameOver::playWinSequence()
{
    // Only a win with a board has stages to play.
    if (!m_win || !m_board)
        return;
    const float f = artFactor();
    const float middle = m_board->getContentSize().width / 2;
    // The gems picked up in the battle decide whether the gem counter runs (stage 4) and whether
    // the gem shine pops (stage 5).
    const int found = DataModel::getModel()->gemsDropped;
    switch (m_winStage) {
    case 1:
        // The title drops from 650 to 466 art units after a one-second wait.
        if (m_title) {
            m_title->setPosition(KSPoint(middle, 650 * f));
            runStage(m_title,
                     KSSequence::create(KSDelayTime::create(1.0f), KSMoveTo::create(0.1f, KSPoint(middle, 466 * f)),
                                        squash()),
                     2);
        } else {
            runStage(nullptr, nullptr, 2);
        }
        break;
    case 2:
        runStage(m_boardShine,
                 m_boardShine ? KSSequence::create(KSDelayTime::create(0.1f), KSScaleTo::create(0.2f, 2.5f),
                                                   KSScaleTo::create(0.2f, 0.0f))
                              : nullptr,
                 3);
        break;
    case 3:
        if (m_cupSprite)
            m_cupSprite->setScale(1.0f);
        if (m_info)
            m_info->setScale(2.0f);
        // Without gems the counting stage is skipped.
        runStage(m_info, m_info ? KSSequence::create(KSScaleTo::create(0.2f, 0.8f), KSScaleTo::create(0.1f, 1.0f)) : nullptr,
                 found > 0 ? 4 : 5);
        break;
    case 4:
        startCounting(5);
        break;
    case 5:
        if (found > 0)
            popGemShine();
        if (!popStamp(0))
            runStage(nullptr, nullptr, 6);
        break;
    case 6:
        if (!popStamp(1))
            runStage(nullptr, nullptr, 7);
        break;
    case 7:
        if (!popStamp(2))
            runStage(nullptr, nullptr, 8);
        break;
    case 8:
        // Snaps the gem count to its end value, then counts on by the mission rewards. With 12
        // shown and rewards of 5, 0 and 3, the label runs from 12 to 20.
        m_shownNumber = m_targetNumber;
        for (const MissionEntry& entry : m_missions)
            m_targetNumber += entry.reward;
        startCounting(9);
        break;
    case 9: {
        int rewards = 0;
        bool allDone = true;
        for (const MissionEntry& entry : m_missions) {
            rewards += entry.reward;
            allDone = allDone && entry.done;
        }
        if (rewards > 0)
            popGemShine();
        // The mission cup is earned only when every mission is done and something was paid;
        // otherwise the panel rests 30 s and ends.
        if (allDone && rewards > 0)
            runStage(nullptr, nullptr, 10);
        else
            runStage(nullptr, KSDelayTime::create(kRestSeconds), 11);
        break;
    }
    case 10:
        // The mission cup drops onto the board at x 564 while the ordinary cup fades out beneath
        // it.
        if ((m_missionCup = KSSprite::createWithSpriteFrameName("win_cup_mission.png"))) {
            m_missionCup->setPosition(KSPoint(564 * f, 720 * f));
            m_board->addChild(m_missionCup, 200, kMissionCupTag);
            if (m_cupSprite)
                m_cupSprite->runAction(KSFadeOut::create(0.2f));
            runStage(m_missionCup,
                     KSSequence::create(KSDelayTime::create(0.1f), KSMoveTo::create(0.1f, KSPoint(564 * f, 471 * f)),
                                        squash(), KSDelayTime::create(kRestSeconds)),
                     11);
        } else {
            runStage(nullptr, KSDelayTime::create(kRestSeconds), 11);
        }
        break;
    case 11:
        // Last stage: the screen may dim again, and the zero stage stops the chain.
        BattleServices::shared()->keepAwake(false);
        m_winStage = 0;
        break;
    default:
        break;
    }
}

void GameOver::showFinalPanel()
{
    // The final panel is built once, and only when a content layer exists to host it.
    if (m_finalLayer || !m_content)
        return;
    // The win sequence and every pointer into the content go first.
    m_winStage = 0;
    // Stopping the panel's own actions drops any queued stage callback. The children removed next
    // go with their actions, and every pointer into them is cleared so no later step reaches a
    // removed node.
    stopAllActions();
    m_content->removeAllChildrenWithCleanup(true);
    m_background = m_board = m_cupSprite = m_missionCup = m_info = m_gemShine = m_boardShine = m_title = nullptr;
    m_totalWaves = m_counter = m_levelLabel = m_gemLabel = nullptr;
    m_menu = nullptr;
    // The final panel's frames come from their own sheet, which must be loaded before any sprite
    // is made from them.
    KSSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kFinalSheet);
    const float f = artFactor();
    const float x0 = margin();
    m_finalLayer = KSLayer::create();
    m_finalLayer->setTouchEnabled(true);
    m_content->addChild(m_finalLayer, 1);
    // Positions are in art units: the side margin is added and the sum is scaled by artFactor. For
    // example, x 480 with margin 0 and factor 2 lands at 960.
    auto place = [&](const char* frame, float x, float y, int z) {
        KSSprite* sprite = KSSprite::createWithSpriteFrameName(frame);
        if (sprite) {
            sprite->setPosition(KSPoint((x + x0) * f, y * f));
            m_finalLayer->addChild(sprite, z);
        }
        return sprite;
    };
    place("final_bg.png", 480, 320, 0);
    if (KSSprite* goOn = place("final_goon.png", 476, 572, 1)) {
        // Opens horizontally after one second: it snaps to a sliver of width, overshoots to 130%
        // and then settles.
        goOn->setScaleX(0.0f);
        goOn->runAction(KSSequence::create(KSDelayTime::create(1.0f), KSScaleTo::create(0.0f, 0.1f, 1.0f),
                                           KSScaleTo::create(0.2f, 1.3f, 1.0f), KSScaleTo::create(0.1f, 1.0f, 1.0f)));
    }
    if (KSSprite* text = place("final_text.png", 480, 486, 1)) {
        // Pops in after 0.7 s, shrinking from 2.8 times its size to just under full size and then
        // back to full.
        text->setScale(0.0f);
        text->runAction(KSSequence::create(KSDelayTime::create(0.7f), KSScaleTo::create(0.0f, 2.8f),
                                           KSScaleTo::create(0.2f, 0.9f), KSScaleTo::create(0.1f, 1.0f)));
    }
    KSMenu* menu = KSMenu::create();
    // The menu sits at the origin, so item positions are layer coordinates.
    menu->setPosition(KSPoint(0, 0));
    m_finalLayer->addChild(menu, 2);
    // The same frame serves as both the normal and the pressed image, and pressedScale is passed
    // on to the item. Returns null when the frame is missing.
    auto button = [&](const char* frame, int tag, float x, float y, float pressedScale, bool bob) {
        KSSprite* up = KSSprite::createWithSpriteFrameName(frame);
        KSSprite* down = KSSprite::createWithSpriteFrameName(frame);
        KSMenuItemSprite* item =
            up ? KSMenuItemSprite::create(up, down, nullptr, this, menu_selector(GameOver::menuCallback), pressedScale)
               : nullptr;
        if (!item)
            return item;
        item->setTag(tag);
        item->setPosition(KSPoint(x, y));
        menu->addChild(item, 0, tag);
        if (bob) {
            // Bobs 10 units up and back down, once every 1.2 s.
            item->runAction(KSRepeatForever::create(KSSequence::create(KSMoveBy::create(0.6f, KSPoint(0, 10 * f)),
                                                                       KSMoveBy::create(0.6f, KSPoint(0, -10 * f)))));
        }
        return item;
    };
    // The free-stone and share buttons both carry kFinalShare, so menuCallback receives the same
    // tag from either.
    m_freeStone = button("final_freestone.png", kFinalShare, (708 + x0) * f, 338 * f, 1.2f, true);
    if (m_freeStone)
        m_freeStone->setVisible(!DataModel::getModel()->usersData->hideFreeStone);
    button("final_share.png", kFinalShare, (860 + x0) * f, 354 * f, 1.2f, true);
    const KSSize design = CPlatfromSizeAdapter::sharedAdapter()->designSize;
    if (KSMenuItemSprite* close = button("final_close.png", kHome, 0, 0, 1.2f, false)) {
        const KSSize size = close->getContentSize();
        // The close button sits flush in the top-right corner of the design size. It is placed by
        // its own size and is not shifted by the margin or scaled by the art factor.
        close->setPosition(KSPoint(design.width - size.width / 2, design.height - size.height / 2));
    }
    DataModel::getModel()->playMusic(kFinalMusic, 1);
}

void GameOver::saveFinalScreenshot()
{
    DataModel::getModel()->saveScreenshotOf(m_finalLayer, {std::begin(kLeftOutOfShot), std::end(kLeftOutOfShot)});
}
