/*
 * Builds the battle's mission panel from DataModel when initContent runs. First it updates the
 * missions so timed ones past their limit close. Then it places the title and the level plate,
 * followed by one row per battle mission, laid out left to right. Each row shows icons, a
 * description picture and the reward. A finished mission gets a success or failure stamp. An open
 * mission gets a result plate whose cells come from MissionPanelFormat::resultCells, each either a
 * picture or a digit label. ksTouchBegan claims every touch while the panel is up.
 */
#include "dialogs/LevelMissionDlg.h"

#include "data/DataModel.h"
#include "dialogs/DialogKit.h"
#include "dialogs/MissionPanelFormat.h"
#include "model/ActionData.h"
#include "model/TimeActionData.h"

#include "base/KSArray.h"
#include "base/KSString.h"
#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "sprites/KSSprite.h"

#include <cmath>
#include <cstdio>

using namespace kestrel;

LevelMissionDlg* LevelMissionDlg::create()
{
    auto* dialog = new LevelMissionDlg();
    if (!dialog->initWithFrame(kTitleFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void LevelMissionDlg::registerWithTouchDispatcher()
{
    // Registers at priority kTouchPriority with the final argument true.
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool LevelMissionDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}

void LevelMissionDlg::initContent()
{
    setTouchEnabled(true);
    DataModel* model = DataModel::getModel();
    // An event no goal matches: only timed missions past their limit close.
    KSString empty("");
    model->updateMissions(2, 2, 0, &empty);

    // The update above still runs even when there is no frame to draw on.
    KSSprite* frame = getFrame();
    if (!frame)
        return;
    const float f = DialogKit::artFactor();
    DialogKit::place(frame, "ingame_title_mission.png", 412, 509, 2);
    if (KSSprite* plate = DialogKit::place(frame, "ingame_stagenum_bg.png", 115, 445, 3)) {
        if (KSLabelAtlas* level =
                DialogKit::digits("00", MissionPanelFormat::levelText(model->currentLevel).c_str())) {
            level->setAnchorPoint(KSPoint(0.5f, 0.5f));
            // Centre-anchored inside the plate, at (50, 118) design units.
            level->setPosition(KSPoint(50 * f, 118 * f));
            plate->addChild(level, 3, kLevelLabelTag);
        }
    }
    // Without a level record or mission list, only the title and level plate appear.
    if (!model->levelRecord || !model->battleMissions)
        return;
    // x is a design-unit cursor that each placed row advances by its own width, starting at 183.
    float x = 183;
    for (uint32_t i = 0; i < model->battleMissions->count(); ++i)
        addRow(frame, static_cast<int>(i), x);
}

void LevelMissionDlg::addRow(KSNode* frame, int slot, float& x)
{
    DataModel* model = DataModel::getModel();
    auto* mission = dynamic_cast<ActionData*>(model->battleMissions->objectAtIndex(static_cast<uint32_t>(slot)));
    // The fraction of x is dropped before placing, so 183 + 250.5 puts the second row at 433. When
    // the row picture or the mission is missing, x does not advance and the next row takes the
    // same spot.
    KSSprite* row = DialogKit::place(frame, "ingame_mission_infobg.png", std::trunc(x), 326, 2, kFirstRowTag + slot);
    if (!row || !mission)
        return;
    const float f = DialogKit::artFactor();
    const KSSize size = row->getContentSize();
    // Content size is in scaled pixels; dividing by f gives design units again, since place
    // multiplies back. For example, width 300 at factor 1.5 advances x by 200.
    x += size.width / f;
    const float w = size.width / f;
    const float h = size.height / f;
    char name[64];
    // Both icons sit at the same point, 70 above the row centre, with the small one drawn over the
    // big one.
    std::snprintf(name, sizeof name, "micon_b%d.png", mission->bigIcon);
    DialogKit::place(row, name, w / 2, h / 2 + 70);
    std::snprintf(name, sizeof name, "micon_s%d.png", mission->smallIcon);
    DialogKit::place(row, name, w / 2, h / 2 + 70);
    // Description pictures are named by level and slot counted from 1, such as mission4_2.png for
    // slot 1 of level 4.
    std::snprintf(name, sizeof name, "mission%d_%d.png", model->currentLevel, slot + 1);
    DialogKit::place(row, name, w / 2, h / 2 - 6);
    DialogKit::place(row, "ingame_stone.png", w / 2, h / 2 - 104);
    // The reward number picks the picture drawn over the stone icon.
    std::snprintf(name, sizeof name, "ingame_mission_add%d.png", mission->getReward());
    DialogKit::place(row, name, w / 2, h / 2 - 104);

    if (mission->isFinished()) {
        if (KSSprite* stamp = KSSprite::createWithSpriteFrameName(
                mission->isSucceeded() ? "ingame_mission_checked.png" : "ingame_mission_lose.png")) {
            stamp->setAnchorPoint(KSPoint(0, 0));
            // Anchored at its bottom-left, 120 design units below the row's origin.
            stamp->setPosition(KSPoint(0, -120 * f));
            row->addChild(stamp, 0, kStampTag);
        }
        return;
    }
    KSSprite* plate = KSSprite::createWithSpriteFrameName("ingame_mission_resultbg.png");
    if (!plate)
        return;
    // Positioned by hand instead of through place, so the x is multiplied by f here. The plate
    // hangs half its height below the row.
    plate->setPosition(KSPoint(w / 2 * f, -plate->getContentSize().height / 2));
    row->addChild(plate, 0, kPlateTag);
    auto* timed = dynamic_cast<TimeActionData*>(mission);
    // Untimed missions pass kNoLimit, so resultCells can tell them apart.
    const float limit = timed ? timed->getTimeLimit() : MissionPanelFormat::kNoLimit;
    for (const MissionCell& cell : MissionPanelFormat::resultCells(mission->type, mission->getSignedTarget(),
                                                                   mission->getProgress(), limit, model->elapsed)) {
        if (!cell.picture.empty()) {
            // Picture cells are placed in design units; the rest become centre-anchored digit
            // labels at the scaled position.
            DialogKit::place(plate, cell.picture.c_str(), cell.x, cell.y);
        } else if (KSLabelAtlas* label = DialogKit::digits("00", cell.text.c_str())) {
            label->setAnchorPoint(KSPoint(0.5f, 0.5f));
            label->setPosition(KSPoint(cell.x * f, cell.y * f));
            plate->addChild(label);
        }
    }
}
