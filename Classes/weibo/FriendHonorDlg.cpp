/*
 * Fills the friends' honour dialog. create builds the framed board, initContent adds the title and
 * the current level, and setMode loads entries from WeiboCenter and picks a body. With fewer than
 * two entries showSingle draws one card, with a connect button when no uid is known. Otherwise
 * showList draws up to kRows rows with up, down and share buttons. Paging keeps the row nodes and
 * rewrites them in refreshPage, finding each piece by a tag base plus the row index, so addRow and
 * refreshPage must use the same tags.
 */
#include "weibo/FriendHonorDlg.h"

#include "weibo/LoginDlg.h"
#include "weibo/LoginWaiters.h"
#include "weibo/WeiboCenter.h"
#include "weibo/WeiboFiles.h"

#include "CPlatfromSizeAdapter.h"
#include "data/DataModel.h"
#include "levelsel/LevelSel.h"
#include "levelsel/LevelSelHooks.h"
#include "platform/BridgeFunctions.h"
#include "platform/HttpDownload.h"
#include "save/UsersData.h"

#include "base/KSArray.h"
#include "core/KSDirector.h"
#include "core/KSTouchDispatcher.h"
#include "nodes/KSLabelAtlas.h"
#include "nodes/KSLabelTTF.h"
#include "nodes/KSLayer.h"
#include "nodes/KSMenu.h"
#include "nodes/KSMenuItemSprite.h"
#include "sprites/KSSprite.h"
#include "sprites/KSSpriteFrameCache.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace kestrel;

namespace {

constexpr const char* kWhiteNumbers = "Themes/Items/num_white_18.png";
constexpr const char* kYellowNumbers = "Themes/Items/num_yellow_18.png";
constexpr const char* kRankNumbers = "Themes/Items/muser_rank_num.png";
constexpr const char* kNameFont = "Arial-BoldMT";
constexpr const char* kUidFont = "Arial";
const ksColor3B kNameColor{90, 52, 24};
constexpr int kShareEventType = 5;
constexpr int kShareEventValue = 2;
// The hint picture's bubble fills its top; its middle as an anchor height.
constexpr float kHintBubbleMiddle = 1.0f - 37.0f / 160.0f;

// Filled only by layout(), from the size adapter's art factor, side margin width and design size.
struct Layout {
    float s;
    float m;
    KSSize design;
};

// Read again from the adapter on every call, not cached.
Layout layout()
{
    const CPlatfromSizeAdapter* adapter = CPlatfromSizeAdapter::sharedAdapter();
    return {adapter->artFactor(), adapter->sideMargin.width, adapter->designSize};
}

std::string number(int value)
{
    return std::to_string(value);
}

KSLabelAtlas* numberLabel(const char* font, const std::string& text, float width, float height)
{
    // Width and height are cut to whole numbers. For example, with an art factor of 1.5 an 18 by
    // 30 cell becomes 27 by 45.
    return KSLabelAtlas::create(text.c_str(), font, static_cast<uint32_t>(width), static_cast<uint32_t>(height), '.');
}

KSSprite* frame(const char* name)
{
    return KSSprite::createWithSpriteFrameName(name);
}

// The sprite is returned even when parent is null, and in that case it is not added anywhere.
KSSprite* addFrame(KSNode* parent, const char* name, KSPoint at, int z = 0, int tag = -1)
{
    KSSprite* sprite = frame(name);
    if (sprite && parent) {
        sprite->setPosition(at);
        parent->addChild(sprite, z, tag);
    }
    return sprite;
}

} // namespace


FriendHonorDlg* FriendHonorDlg::create()
{
    auto* dialog = new FriendHonorDlg();
    // A dialog whose init fails is deleted here. Otherwise it is autoreleased, so the caller must
    // retain it or add it to a parent.
    if (!dialog->initWithFrame(kTitleFrame)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

void FriendHonorDlg::initContent()
{
    setTouchEnabled(true);
    KSSprite* board = getFrame();
    if (!board)
        return;
    const float s = layout().s;
    addFrame(board, "smuser_title.png", KSPoint(412 * s, 509 * s), 2, kTitleTag);
    const int level = DataModel::getModel()->currentLevel;
    char text[16];
    // Levels of 9 and below get a leading zero: 7 gives "07" and 12 gives "12".
    std::snprintf(text, sizeof text, level <= 9 ? "0%d" : "%d", level);
    if (KSLabelAtlas* label = numberLabel(kYellowNumbers, text, 18 * s, 30 * s)) {
        label->setPosition(KSPoint(432 * s, 492 * s));
        board->addChild(label, 2, kLevelTag);
    }
}

void FriendHonorDlg::setMode(int mode)
{
    m_mode = mode;
    WeiboCenter* centre = WeiboCenter::shared();
    // Mode 1 asks for the current level's friends. Any other mode swaps the title to the chart
    // frame, hides the level number and asks with other arguments.
    if (mode == 1) {
        m_entries = centre->getFriendsInMap(DataModel::getModel()->currentLevel, 0);
    } else {
        if (KSSprite* board = getFrame()) {
            if (auto* title = dynamic_cast<KSSprite*>(board->getChildByTag(kTitleTag))) {
                if (KSSpriteFrame* chart = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("smuser_chart.png"))
                    title->setDisplayFrame(chart);
            }
            if (KSNode* level = board->getChildByTag(kLevelTag))
                level->setVisible(false);
        }
        m_entries = centre->getFriendsInMap(0, 1);
    }
    // Two or more entries make the list; zero or one make the single card.
    if (m_entries.size() >= 2)
        showList();
    else
        showSingle();
    setTouchEnabled(true);
}

// Uses the downloaded avatar when its file exists and falls back to the stock head frame
// otherwise. The result can be null only if that frame is missing.
KSSprite* FriendHonorDlg::headOf(const std::string& uid) const
{
    const std::string path = WeiboFiles::avatarPath(WeiboCenter::shared()->writableFolder(), uid);
    KSSprite* head = nullptr;
    if (!path.empty() && fileExists(path.c_str()))
        head = KSSprite::create(path.c_str());
    return head ? head : frame("UserHead.png");
}

void FriendHonorDlg::showSingle()
{
    const Layout l = layout();
    const float s = l.s;
    m_card = KSLayer::create();
    addChild(m_card, 2);
    KSSprite* box = addFrame(m_card, "muser_contentbox.png", KSPoint(l.design.width / 2, l.design.height / 2 + 142 * s));

    const UsersData* user = DataModel::getModel()->usersData;
    std::string uid = WeiboCenter::shared()->uid();
    int gold = user ? user->getGoldCupCount() : 0;
    int silver = user ? user->getAllMissionLevelCount() : 0;
    // The card shows the player's own uid and counts unless an entry exists, in which case the
    // first entry replaces all three.
    if (!m_entries.empty()) {
        uid = m_entries.front().uid;
        gold = m_entries.front().gold;
        silver = m_entries.front().silver;
    }
    const KSSize boxSize = box ? box->getContentSize() : KSSize(0, 0);
    // An empty uid means no account is connected, so the card offers the connect button instead of
    // a head.
    if (uid.empty()) {
        if (KSSprite* me = frame("UserMe.png")) {
            me->setPosition(KSPoint(me->getContentSize().width - 15, boxSize.height / 2));
            if (box)
                box->addChild(me);
        }
        KSMenuItemSprite* connect = makeImageButton("suser_connect.png", kConnect, KSPoint(650 * s + l.m, 460 * s));
        KSMenu* menu = connect ? KSMenu::create(connect, nullptr) : nullptr;
        if (menu) {
            menu->setPosition(KSPoint(0, 0));
            m_card->addChild(menu, 2, kMenuTag);
        }
        // The hint is shown only to users who have never logged in.
        if (connect && user && !user->hadLogin) {
            // Beside the button, level with it: above it the bubble would cover the title ribbon.
            if (KSSprite* hint = addFrame(m_card, "toweibo_freestone.png", KSPoint(425 * s + l.m, 460 * s), 2,
                                          kHintTag)) {
                hint->setAnchorPoint(KSPoint(0.5f, kHintBubbleMiddle));
                LoginDlg::bob(hint);
            }
        }
    } else if (box) {
        KSSprite* head = headOf(uid);
        if (head) {
            head->setScale(1.25f);
            const float width = head->boundingBox().size.width;
            // The head is placed its own scaled width plus 15 from the box's left, centred
            // vertically, and the avatar ring goes on the same point.
            head->setPosition(KSPoint(width + 15, boxSize.height / 2));
            box->addChild(head);
            addFrame(box, "muser_avatar_s.png", head->getPosition(), 1);
            if (KSSprite* from = addFrame(box, "suser_fromweibo.png", KSPoint(0, 0))) {
                from->setAnchorPoint(KSPoint(0, 0));
                from->setPosition(KSPoint(boxSize.width - 176 * s, boxSize.height / 2 - 28 * s));
            }
            const std::string name = WeiboCenter::shared()->displayName(uid);
            // Without a display name the uid is shown in the plain font at 32; a name uses the
            // bold font at 28.
            KSLabelTTF* label = name.empty() ? KSLabelTTF::create(uid.c_str(), kUidFont, 32 * s)
                                             : KSLabelTTF::create(name.c_str(), kNameFont, 28 * s);
            if (label) {
                label->setColor(kNameColor);
                label->setAnchorPoint(KSPoint(0, 0.5f));
                label->setPosition(KSPoint(head->getPositionX() + width, head->getPositionY()));
                box->addChild(label);
            }
        }
    }
    // The two cup panels sit 172 scaled units either side of the design centre.
    addCupPanel(l.design.width / 2 - 172 * s, "stageinfo_cup_gold.png", "suser_cup_gold.png", 46 * s, gold);
    addCupPanel(l.design.width / 2 + 172 * s, "stageinfo_cup_mission.png", "suser_cup_mission.png", 48 * s, silver);
}

KSSprite* FriendHonorDlg::addCupPanel(float x, const char* cup, const char* smallCup, float counterX, int count)
{
    const Layout l = layout();
    const float s = l.s;
    KSSprite* panel = addFrame(m_card, "suser_cupbg.png", KSPoint(x, l.design.height / 2 - 66 * s));
    if (!panel)
        return nullptr;
    const KSSize size = panel->getContentSize();
    const float cx = size.width / 2, cy = size.height / 2;
    addFrame(panel, cup, KSPoint(cx, cy + 40 * s));
    addFrame(panel, smallCup, KSPoint(cx - 56 * s, cy - 90 * s));
    addFrame(panel, "counterbg_s.png", KSPoint(cx + counterX, cy - 90 * s));
    if (KSLabelAtlas* label = numberLabel(kWhiteNumbers, number(count), 18 * s, 30 * s)) {
        // A one-digit count is shifted 8 units further right than longer counts, 38 instead of 30.
        label->setPosition(KSPoint(cx + (count < 10 ? 38 : 30) * s, cy - 104 * s));
        panel->addChild(label);
    }
    return panel;
}

void FriendHonorDlg::showList()
{
    const Layout l = layout();
    const float s = l.s;
    m_list = KSLayer::create();
    addChild(m_list, 2);
    const int count = static_cast<int>(m_entries.size());
    KSMenuItemSprite* up = makeMenuButton("muser_up_normal.png", "muser_up_pressed.png", "muser_up_disable.png", kUp,
                                          KSPoint(l.m + 811 + 70 * s, 332 + 40 * s));
    KSMenuItemSprite* down = makeMenuButton("muser_down_normal.png", "muser_down_pressed.png",
                                            "muser_down_disable.png", kDown, KSPoint(l.m + 811 + 70 * s, 182 + 40 * s));
    KSMenuItemSprite* share = makeMenuButton("muser_share.png", nullptr, nullptr, kShare, KSPoint(l.m + 77 * s, 430 * s));
    if (KSMenu* menu = KSMenu::create(nullptr)) {
        for (KSMenuItemSprite* item : {up, down, share})
            if (item)
                menu->addChild(item);
        menu->setPosition(KSPoint(0, 0));
        m_list->addChild(menu, 3, kMenuTag);
    }
    // The list opens on its first page, so up starts disabled. Down starts disabled when every
    // entry fits on one page.
    if (up)
        up->setEnabled(false);
    if (down && count <= kRows)
        down->setEnabled(false);
    m_start = 0;
    // Only min(count, kRows) rows are built, and refreshPage skips row boxes that don't exist.
    for (int row = 0; row < std::min(count, kRows); ++row)
        addRow(row);
}

void FriendHonorDlg::addRow(int row)
{
    const Layout l = layout();
    const float s = l.s;
    const FRIENDS_IN_MAP& entry = m_entries[row];
    // Each row's box sits 102 scaled units below the one before. Its tag is kBoxTagBase plus the
    // row, which refreshPage looks up.
    KSSprite* box = addFrame(m_list, "muser_contentbox.png", KSPoint(480 * s + l.m, 460 * s - 102 * s * row), 0,
                             kBoxTagBase + row);
    if (!box)
        return;
    if (m_mode == 0) {
        // Badges exist only in mode 0. Row 0 starts with the first-place badge, which refreshPage
        // swaps as the page moves.
        if (KSSprite* badge = frame(row == 0 ? "muser_rank1.png" : "muser_rankbg.png")) {
            badge->setAnchorPoint(KSPoint(0, 0));
            badge->setPosition(KSPoint(-17 * s, 26 * s));
            box->addChild(badge, 1, kBadgeTagBase + row);
            if (KSLabelAtlas* rank = numberLabel(kRankNumbers, number(row + 1), 12 * s, 20 * s)) {
                badge->addChild(rank, 0, kRankTag);
                showRank(badge, row);
            }
        }
    }
    KSPoint ringAt(33 * s, 15 * s);
    KSSize ringSize(0, 0);
    if (KSSprite* ring = frame("muser_avatar_s.png")) {
        ring->setAnchorPoint(KSPoint(0, 0));
        ring->setPosition(ringAt);
        box->addChild(ring);
        ringSize = ring->getContentSize();
    }
    KSSprite* head = headOf(entry.uid);
    KSPoint headAt(ringAt.x + ringSize.width / 2, ringAt.y + ringSize.height / 2);
    float headWidth = 0;
    if (head) {
        head->setScale(1.24f);
        head->setAnchorPoint(KSPoint(0.5f, 0.5f));
        head->setPosition(headAt);
        box->addChild(head, 0, kPictureTagBase + row);
        headWidth = head->boundingBox().size.width;
    }
    // Names stand right of the head, centred on the row.
    const std::string name = WeiboCenter::shared()->displayName(entry.uid);
    const std::string shown = name.empty() ? entry.uid : truncateToDisplayWidth(name.c_str(), kNameColumns);
    if (KSLabelTTF* label = KSLabelTTF::create(shown.c_str(), kNameFont, 28 * s)) {
        label->setColor(kNameColor);
        label->setAnchorPoint(KSPoint(0, 0.5f));
        label->setPosition(KSPoint(headAt.x + headWidth / 2 + 30 * s, box->getContentSize().height / 2));
        box->addChild(label, 0, kNameTagBase + row);
    }
    // The x positions are in layout units and are scaled by s where they are used. The gold column
    // comes before the mission column.
    const struct {
        float dotX, cupX, numberX;
        const char* cup;
        int value;
        int tag;
    } columns[] = {{380, 406, 475, "muser_cup_gold.png", entry.gold, kGoldTagBase + row},
                   {526, 556, 626, "muser_cup_mission.png", entry.silver, kSilverTagBase + row}};
    for (const auto& column : columns) {
        for (auto [name, x] : {std::pair<const char*, float>{"contentbox_dotline.png", column.dotX * s},
                               std::pair<const char*, float>{column.cup, column.cupX * s}}) {
            if (KSSprite* picture = frame(name)) {
                picture->setAnchorPoint(KSPoint(0, 0));
                // Cups are raised 18 scaled units; the dotted dividers stay at the bottom.
                picture->setPosition(KSPoint(x, name == column.cup ? 18 * s : 0));
                box->addChild(picture);
            }
        }
        if (KSLabelAtlas* value = numberLabel(kWhiteNumbers, number(column.value), 18 * s, 30 * s)) {
            value->setAnchorPoint(KSPoint(0, 0));
            value->setPosition(KSPoint(column.numberX * s, 35 * s));
            box->addChild(value, 0, column.tag);
        }
    }
}

// rank counts from 0 and the label shows rank + 1. It is hidden for rank 0, where the first-place
// badge stands, and from rank 99 on. So ranks 1 to 98 show "2" to "99", and one-digit numbers
// (rank below 9) are positioned differently from two-digit ones.
void FriendHonorDlg::showRank(KSNode* badge, int rank)
{
    auto* label = dynamic_cast<KSLabelAtlas*>(badge->getChildByTag(kRankTag));
    if (!label)
        return;
    const float s = layout().s;
    const KSSize size = badge->getContentSize();
    label->setString(number(rank + 1).c_str());
    label->setVisible(rank >= 1 && rank <= 98);
    label->setPosition(rank < 9 ? KSPoint(size.width / 2.2f, size.height / 2 - 8 * s)
                                : KSPoint(size.width / 2 - 10 * s, size.height / 2 - 8 * s));
}

KSMenuItemSprite* FriendHonorDlg::pageButton(int tag) const
{
    // Looks the page button up by tag in the list's menu, so it returns null after onExit clears
    // m_list.
    KSNode* menu = m_list ? m_list->getChildByTag(kMenuTag) : nullptr;
    return menu ? dynamic_cast<KSMenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
}

void FriendHonorDlg::onButton(KSObject* sender)
{
    auto* item = dynamic_cast<KSNode*>(sender);
    if (!item)
        return;
    const int count = static_cast<int>(m_entries.size());
    KSMenuItemSprite* up = pageButton(kUp);
    KSMenuItemSprite* down = pageButton(kDown);
    switch (item->getTag()) {
    case kUp: {
        // Moving up from m_start at or below kRows clamps to 0 and disables up. Down is enabled
        // again either way.
        const int old = m_start;
        m_start -= kRows;
        if (old <= kRows) {
            m_start = 0;
            if (up)
                up->setEnabled(false);
        }
        if (down)
            down->setEnabled(true);
        refreshPage();
        break;
    }
    case kDown:
        // The last page is clamped to end on the last entry. For example, with a page of 5 and 12
        // entries: 0 to 5, then 10 clamps to 7, which shows entries 7 to 11 and disables down.
        m_start += kRows;
        if (m_start + kRows >= count) {
            m_start = std::max(count - kRows, 0);
            if (down)
                down->setEnabled(false);
        }
        if (up)
            up->setEnabled(true);
        refreshPage();
        break;
    case kConnect: {
        // The parent is captured before close, and the login waiter goes on the level screen when
        // it is one, or on the generic screen otherwise.
        KSNode* screen = getParent();
        loginWeibo();
        if (auto* levelSel = dynamic_cast<LevelSel*>(screen))
            LoginWaiters::waitOnLevelSel(levelSel);
        else
            LoginWaiters::waitOnScreen(screen);
        close();
        break;
    }
    case kShare:
        // The screenshot is saved before the share starts, with share type 1.
        saveScreenshot();
        shareToWeibo(1);
        LevelSelHooks::shared()->logEvent(kShareEventType, kShareEventValue, 0);
        break;
    default:
        break;
    }
}

void FriendHonorDlg::refreshPage()
{
    if (!m_list)
        return;
    for (int row = 0; row < kRows; ++row) {
        // rank is the entry index shown in this row, m_start plus the row. Rows past the end of
        // the entries keep their old contents.
        const int rank = m_start + row;
        KSNode* box = m_list->getChildByTag(kBoxTagBase + row);
        if (!box || rank < 0 || rank >= static_cast<int>(m_entries.size()))
            continue;
        const FRIENDS_IN_MAP& entry = m_entries[rank];
        if (m_mode == 0) {
            if (auto* badge = dynamic_cast<KSSprite*>(box->getChildByTag(kBadgeTagBase + row))) {
                // Only row 0's badge changes frame, since only that row can hold first place.
                if (row == 0) {
                    KSSpriteFrame* picture = KSSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
                        rank == 0 ? "muser_rank1.png" : "muser_rankbg.png");
                    if (picture)
                        badge->setDisplayFrame(picture);
                }
                showRank(badge, rank);
            }
        }
        if (auto* head = dynamic_cast<KSSprite*>(box->getChildByTag(kPictureTagBase + row))) {
            if (KSSprite* fresh = headOf(entry.uid)) {
                // The existing head sprite takes over the fresh sprite's texture and rect, so its
                // tag, position and scale stay.
                head->setTexture(fresh->getTexture());
                head->setTextureRect(fresh->getTextureRect(), fresh->isTextureRectRotated(), fresh->getContentSize());
            }
            head->setTag(kPictureTagBase + row);
        }
        if (auto* name = dynamic_cast<KSLabelTTF*>(box->getChildByTag(kNameTagBase + row))) {
            const std::string shown = WeiboCenter::shared()->displayName(entry.uid);
            name->setString((shown.empty() ? entry.uid : shown).c_str());
        }
        if (auto* gold = dynamic_cast<KSLabelAtlas*>(box->getChildByTag(kGoldTagBase + row)))
            gold->setString(number(entry.gold).c_str());
        if (auto* silver = dynamic_cast<KSLabelAtlas*>(box->getChildByTag(kSilverTagBase + row)))
            silver->setString(number(entry.silver).c_str());
    }
}

void FriendHonorDlg::saveScreenshot()
{
    DataModel::getModel()->saveScreenshotOf(getParent(), {4, 15, 61, 1000, 1001});
}

KSMenuItemSprite* FriendHonorDlg::makeMenuButton(const char* normal, const char* pressed, const char* disabled, int tag,
                                                 KSPoint at)
{
    KSSprite* image = frame(normal);
    if (!image)
        return nullptr;
    // A missing pressed or disabled name falls back to the normal frame.
    KSMenuItemSprite* item = KSMenuItemSprite::create(image, frame(pressed ? pressed : normal),
                                                      frame(disabled ? disabled : normal), this,
                                                      menu_selector(FriendHonorDlg::onButton), 1.0f);
    if (item) {
        item->setTag(tag);
        item->setPosition(at);
    }
    return item;
}

KSMenuItemSprite* FriendHonorDlg::makeImageButton(const char* name, int tag, KSPoint at)
{
    KSSprite* image = frame(name);
    if (!image)
        return nullptr;
    KSMenuItemSprite* item =
        KSMenuItemSprite::create(image, frame(name), nullptr, this, menu_selector(FriendHonorDlg::onButton), 1.1f);
    if (item) {
        item->setTag(tag);
        item->setPosition(at);
    }
    return item;
}

void FriendHonorDlg::onExit()
{
    // Children are removed and both layer pointers cleared, so later lookups through m_list find
    // nothing. The touch delegate is removed before the base class runs its exit.
    removeAllChildrenWithCleanup(true);
    m_card = m_list = nullptr;
    KSDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    CommonDlg::onExit();
}

bool FriendHonorDlg::ksTouchBegan(KSTouch*, KSEvent*)
{
    // Claims every touch; registered with swallowing on, this keeps touches from reaching anything
    // below the dialog.
    return true;
}

void FriendHonorDlg::registerWithTouchDispatcher()
{
    KSDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}
