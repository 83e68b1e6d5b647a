/*
 * Builds the dialog for the data model's current level as two pages on layers of the same depth.
 * The information page holds a cropped map preview with its path, cups, stage number and kind, an
 * instruction and tower icons. The missions page holds up to three mission boxes with their done
 * marks. A tap on the tab picture plays a sound and swaps which page is visible, and setPage
 * chooses the starting page. The play button replaces the scene with the battle loader. On exit,
 * the children are dropped and the sheets loaded for the preview are removed from the frame and
 * texture caches.
 */
#include "levelsel/LevelInfoDlg.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "defs/Objects.h"
#include "levels/MapConfig.h"
#include "model/ActionData.h"
#include "model/MapLevel.h"
#include "save/UsersData.h"
#include "screens/Loading.h"
#include "KSNumber.h"

#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLayer.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "nodes/KSScene.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrame.h"
#include "sprites/KSSpriteFrameCache.h"
#include "textures/KSTextureCache.h"

#include <cstdio>
#include <string>

using namespace kestrel;

namespace {

constexpr int kFlipSound = 13;
constexpr const char* kDigits = "Themes/Items/num_white_18.png";

// Places art by offsets in design units from the centre of the design area, scaled by the art
// factor. With centre (480, 320) and factor 2, at(-398, 120) gives (-316, 560).
struct Layout {
    float cx; // middle of the design area
    float cy;
    float f;  // art factor
    KSPoint at(float dx, float dy) const { return KSPoint(cx + dx * f, cy + dy * f); }
};

Layout layout()
{
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    return Layout{adapter->designSize.width / 2, adapter->designSize.height / 2, adapter->artFactor()};
}

KSSprite* addPicture(KSNode* parent, const char* frame, KSPoint at, int z = 0)
{
    KSSprite* sprite = KSSprite::createWithSpriteFrameName(frame);
    if (sprite) {
        sprite->setPosition(at);
        parent->addChild(sprite, z);
    }
    return sprite;
}

// The atlas cells are 18 by 30 units scaled by the factor. The label starts as "00" and then takes
// the given text.
KSLabelAtlas* addNumber(KSNode* parent, const char* text, KSPoint at)
{
    const float f = layout().f;
    KSLabelAtlas* label = KSLabelAtlas::create("00", kDigits, static_cast<uint32_t>(18 * f),
                                               static_cast<uint32_t>(30 * f), '.');
    if (!label)
        return nullptr;
    label->setString(text);
    label->setPosition(at);
    parent->addChild(label, 1);
    return label;
}

// Theme 3 gives "Themes/Theme3/BG-hd.plist".
std::string themeSheet(int theme)
{
    return "Themes/Theme" + std::to_string(theme) + "/BG-hd.plist";
}

std::string levelSheet(int level)
{
    char path[48];
    // Level 7 gives "Themes/Maps/BG07-hd.plist", padded to two digits.
    std::snprintf(path, sizeof(path), "Themes/Maps/BG%02d-hd.plist", level);
    return path;
}

std::string textureOf(const std::string& plist)
{
    // Cuts the last six characters, the ".plist" of every sheet path built here, so
    // "Themes/Maps/BG07-hd.plist" becomes "Themes/Maps/BG07-hd.pvr.ksz".
    return plist.substr(0, plist.size() - 6) + ".pvr.ksz";
}

} // namespace

LevelInfoDlg* LevelInfoDlg::create()
{
    auto* dialog = new LevelInfoDlg();
    // m_level is set before initWithFrame because the page builders read it.
    dialog->m_level = DataModel::getModel()->currentLevel;
    if (!dialog->initWithFrame(kTitleFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void LevelInfoDlg::initContent()
{
    setTouchEnabled(true);
    KSSprite* frame = getFrame();
    if (frame) {
        const float f = layout().f;
        tabPicture = addPicture(frame, "stageinfo_rollover_bg.png", KSPoint(11 * f, 394 * f), 0);
        // Builds a green button face with the play label centred on it. A missing pressed face
        // falls back to a second normal face, so the item still gets two faces.
        auto button = [](const char* picture) -> KSSprite* {
            KSSprite* base = KSSprite::createWithSpriteFrameName(picture);
            if (!base)
                return nullptr;
            const KSSize size = base->getContentSize();
            addPicture(base, "stageinfo_play.png", KSPoint(size.width / 2, size.height / 2));
            return base;
        };
        KSSprite* normal = button("btn_green_b.png");
        KSSprite* pressed = button("btn_green_b_pressed.png");
        KSMenuItemSprite* play =
            normal ? KSMenuItemSprite::create(normal, pressed ? pressed : button("btn_green_b.png"), nullptr, this,
                                              menu_selector(LevelInfoDlg::onPlay), 1.0f)
                   : nullptr;
        // Without a play item no menu is added.
        if (KSMenu* menu = play ? KSMenu::create(play, nullptr) : nullptr) {
            const KSSize size = frame->getContentSize();
            play->setTag(kPlayTag);
            play->setPosition(KSPoint(size.width / 2, size.height * 0.18f));
            menu->setPosition(KSPoint(0, 0));
            frame->addChild(menu, 5);
        }
    }
    // Both pages are built; setPage or the tab decides which one shows.
    buildInfoPage();
    buildMissionPage();
}

void LevelInfoDlg::buildInfoPage()
{
    const Layout l = layout();
    infoPage = KSLayer::create();
    addChild(infoPage, 2);
    addPicture(infoPage, "stageinfo_rollover_mission.png", l.at(-398, 120));
    DataModel* model = DataModel::getModel();
    // Without a table or a record for the level, the page keeps only its tab art. m_theme then
    // stays 0, which later skips unloading.
    const MapLevel* record = model->mapConfig ? model->mapConfig->level(m_level) : nullptr;
    if (!record)
        return;
    m_theme = record->theme;
    addMapPreview(record->theme);

    UsersData* user = model->usersData;
    // Cup slots are 138 units apart and start 40 units left of centre; positions are truncated to
    // whole points.
    const float x0 = static_cast<float>(static_cast<int>(l.cx - 40 * l.f));
    const float y = l.cy + 60 * l.f;
    auto slot = [&](int k) { return KSPoint(static_cast<float>(static_cast<int>(x0 + 138 * l.f * k)), y); };
    if (user->isMissionDone(m_level, 0))
        addPicture(infoPage, "stageinfo_cup_mission.png", slot(0));
    if (user->isLevelObjectsCleared(m_level))
        addPicture(infoPage, "stageinfo_cup_clear.png", slot(1));
    // Cup 1, 2 or 3 picks wood, silver or gold; other values show no cup.
    static const char* const kCups[] = {"stageinfo_cup_wood.png", "stageinfo_cup_silver.png", "stageinfo_cup_gold.png"};
    const int cup = user->getLevelCup(m_level);
    if (cup >= 1 && cup <= 3)
        addPicture(infoPage, kCups[cup - 1], slot(2));

    addStageNumber(infoPage, true);

    char number[16];
    addPicture(infoPage,
               record->isTimed()  ? "stageinfo_ins_boss.png"
               : record->isGate() ? "stageinfo_ins_gate.png"
                                  : "stageinfo_ins_adv.png",
               l.at(0, -45));
    // The number shown is the time limit on timed levels and the wave count on plain ones; gate
    // levels show none.
    if (record->isTimed()) {
        std::snprintf(number, sizeof(number), "%d", record->timeLimit);
        addNumber(infoPage, number, l.at(-84, -58));
    } else if (!record->isGate()) {
        std::snprintf(number, sizeof(number), "%d", record->waveCount);
        addNumber(infoPage, number, l.at(-124, -58));
    }

    KSArray* kinds = record->towerKinds;
    int count = 0;
    // Counts tower kinds up to the first null entry or the end of the array.
    while (kinds && count < static_cast<int>(kinds->count()) && kinds->objectAtIndex(count))
        ++count;
    // Centres the row. Three towers give 3*56 + 2*6 = 180 units, so left is 90 units left of
    // centre and the icon centres fall at left + 30, 92 and 154.
    const float rowWidth = (count * 56 + (count - 1) * 6) * l.f;
    const float left = l.cx - rowWidth / 2;
    for (int i = 0; i < count; ++i) {
        const int kind = static_cast<int>(static_cast<KSNumber*>(kinds->objectAtIndex(i))->m_fValue);
        const Objects* define = model->getDefine(kind);
        // The random kind uses "trandom", and other kinds use their define key. Kinds without a
        // define are skipped, which leaves their slot empty.
        const std::string key = kind == MapLevel::kRandomTowerKind ? "trandom"
                                : define                          ? define->key.getCString()
                                                                  : "";
        if (key.empty())
            continue;
        addPicture(infoPage, ("stower_" + key + ".png").c_str(),
                   KSPoint(left + (30 + 62 * i) * l.f, l.cy - 102 * l.f));
    }
}

void LevelInfoDlg::addMapPreview(int theme)
{
    const Layout l = layout();
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile(themeSheet(theme).c_str());
    KSSpriteFrame* ground = frames->spriteFrameByName("BG.png");
    KSSprite* preview = ground ? KSSprite::createWithSpriteFrame(ground) : nullptr;
    if (preview) {
        const KSRect r = ground->getRect();
        // Shows a 960 by 590 window of the ground frame, starting 88 units in from its left edge,
        // at 0.471 scale and anchored bottom-left.
        const KSRect window(r.origin.x + 88, r.origin.y, 960, 590);
        preview->setTextureRect(window, false, window.size);
        preview->setScale(0.471f);
        preview->setAnchorPoint(KSPoint(0, 0));
        preview->setPosition(l.at(-218, 5));
        infoPage->addChild(preview);

        // The level sheet supplies "Path" plus the level number plus ".png". Both sheets are
        // removed again in unloadPreview.
        frames->addSpriteFramesWithFile(levelSheet(m_level).c_str());
        const std::string pathName = "Path" + std::to_string(m_level) + ".png";
        KSSpriteFrame* road = frames->spriteFrameByName(pathName.c_str());
        if (KSSprite* path = road ? KSSprite::createWithSpriteFrame(road) : nullptr) {
            const KSRect p = road->getRect();
            // A frame stored rotated in its sheet has width and height swapped. The same window is
            // therefore cut as 590 by 960 with the 88 offset on y, then turned back by -90 degrees
            // about its centre at the window centre (480, 295).
            if (road->isRotated()) {
                const KSRect turned(p.origin.x, p.origin.y + 88, 590, 960);
                path->setTextureRect(turned, false, turned.size);
                path->setRotation(-90.0f);
                path->setAnchorPoint(KSPoint(0.5f, 0.5f));
                path->setPosition(KSPoint(480, 590.0f / 2));
            } else {
                // An upright frame is cut 88 units in from the left and 50 units shorter than the
                // frame, then centred vertically in the 590-high window.
                const KSRect cut(p.origin.x + 88, p.origin.y, 960, p.size.height - 50);
                path->setTextureRect(cut, false, cut.size);
                path->setAnchorPoint(KSPoint(0, 0));
                path->setPosition(KSPoint(0, (window.size.height - cut.size.height) / 2));
            }
            preview->addChild(path);
        }
    }
    KSSprite* over = addPicture(infoPage, "stageinfo_mapbg_over.png", l.at(-263, -16));
    if (over)
        over->setAnchorPoint(KSPoint(0, 0));
}

void LevelInfoDlg::addStageNumber(KSLayer* page, bool withKind)
{
    const Layout l = layout();
    const MapLevel* record = DataModel::getModel()->mapConfig->level(m_level);
    if (withKind && record)
        addPicture(page,
                   record->isTimed()  ? "stageinfo_stagenum_boss.png"
                   : record->isGate() ? "stageinfo_stagenum_gate.png"
                                      : "stageinfo_stagenum_adv.png",
                   l.at(-295, 170));
    addPicture(page, "stageinfo_stagenum_bg.png", l.at(-295, 170));
    char number[16];
    // Levels below 10 get a leading zero, so 7 shows as "07".
    std::snprintf(number, sizeof(number), m_level < 10 ? "0%d" : "%d", m_level);
    addNumber(page, number, l.at(-312, 196));
}

void LevelInfoDlg::buildMissionPage()
{
    const Layout l = layout();
    missionPage = KSLayer::create();
    addChild(missionPage, 2);
    addPicture(missionPage, "stageinfo_rollover_info.png", l.at(-398, 120));
    addPicture(missionPage, "stageinfo_title_mission.png", l.at(0, 234));
    DataModel* model = DataModel::getModel();
    const MapLevel* record = model->mapConfig ? model->mapConfig->level(m_level) : nullptr;
    if (!record)
        return;
    const int bits = model->usersData->getMissionBits(m_level);
    KSArray* missions = record->missions;
    float x = static_cast<float>(static_cast<int>(l.cx - 228 * l.f));
    // Shows at most three missions. Boxes run left to right, each starting where the previous one
    // ended.
    for (uint32_t i = 0; missions && i < missions->count() && i < 3; ++i) {
        auto* mission = static_cast<ActionData*>(missions->objectAtIndex(i));
        KSSprite* box = addPicture(missionPage, "stageinfo_mission_bg.png", KSPoint(x, l.cy + 40 * l.f));
        // A missing box or mission stops the row there.
        if (!box || !mission)
            break;
        const KSSize size = box->getContentSize();
        x = static_cast<float>(static_cast<int>(x + size.width));
        const float w = size.width / 2;
        const float h = size.height / 2;
        char name[48];
        std::snprintf(name, sizeof(name), "micon_b%d.png", mission->bigIcon);
        addPicture(box, name, KSPoint(w, h + 84 * l.f));
        std::snprintf(name, sizeof(name), "micon_s%d.png", mission->smallIcon);
        addPicture(box, name, KSPoint(w, h + 84 * l.f));
        std::snprintf(name, sizeof(name), "mission%d_%d.png", m_level, static_cast<int>(i) + 1);
        addPicture(box, name, KSPoint(w, h + 8 * l.f));
        // Bit i of the mission bits marks mission i done, so bits 5 (binary 101) check the first
        // and third boxes. Undone missions show the stone with their reward picture.
        if (bits & (1 << i)) {
            addPicture(box, "stageinfo_mission_checked.png", KSPoint(w, h - 90 * l.f));
        } else if (KSSprite* stone = addPicture(box, "ingame_stone.png", KSPoint(w, h - 90 * l.f))) {
            std::snprintf(name, sizeof(name), "ingame_mission_add%d.png", mission->getReward());
            addPicture(stone, name, KSPoint(80 * l.f, 30 * l.f));
        }
    }
    addPicture(missionPage, "sepline.png", l.at(2, -124));
    addStageNumber(missionPage, false);
}

void LevelInfoDlg::setPage(int page)
{
    if (infoPage)
        infoPage->setVisible(page == 1);
    if (missionPage)
        missionPage->setVisible(page != 1);
}

void LevelInfoDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool LevelInfoDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    return true;
}

void LevelInfoDlg::ksTouchMoved(KSTouch*, KSEvent*) {}

void LevelInfoDlg::ksTouchEnded(KSTouch* touch, KSEvent*)
{
    KSSprite* frame = getFrame();
    // Only a tap inside the tab's box flips the pages, and nothing happens if either page is
    // missing.
    if (!frame || !tabPicture || !infoPage || !missionPage)
        return;
    const KSPoint at = frame->convertTouchToNodeSpace(touch);
    if (!tabPicture->boundingBox().containsPoint(at))
        return;
    DataModel::getModel()->playEffect(kFlipSound);
    const bool infoShown = infoPage->isVisible();
    infoPage->setVisible(!infoShown);
    missionPage->setVisible(infoShown);
}

void LevelInfoDlg::onPlay(KSObject*)
{
    DataModel* model = DataModel::getModel();
    model->playEffect(kFlipSound);
    // Touches are turned off so a second tap cannot start another load.
    setTouchEnabled(false);
    if (KSScene* battle = Loading::scene(2, false))
        KSDirector::sharedDirector()->replaceScene(battle);
    model->playMusic(0, 2);
}

void LevelInfoDlg::onExit()
{
    removeAllChildrenWithCleanup(true);
    // The pointers are cleared after the children go, so later touches return early.
    infoPage = missionPage = nullptr;
    tabPicture = nullptr;
    CommonDlg::onExit();
    unloadPreview();
}

void LevelInfoDlg::unloadPreview()
{
    // m_theme is above 0 only when buildInfoPage found the record and loaded the preview sheets.
    if (m_theme <= 0)
        return;
    KSSpriteFrameCache* frames = KSSpriteFrameCache::sharedSpriteFrameCache();
    KSTextureCache* textures = KSTextureCache::sharedTextureCache();
    // For each sheet, removes its frames and then its texture, named through textureOf.
    for (const std::string& sheet : {themeSheet(m_theme), levelSheet(m_level)}) {
        frames->removeSpriteFramesFromFile(sheet.c_str());
        textures->removeTextureForKey(textureOf(sheet).c_str());
    }
}
