/*
 * Keeps the friends shown on the level map and their avatar sprites. add feeds both the full list
 * and a list holding one entry per level; place turns a per-level entry into a framed avatar on
 * the map node and keeps a retained reference in that level's slot. takeAvatars empties the slots
 * without touching sprites, so removeAvatars can drop them later on the main thread; clear and
 * clearAvatars are built on that pair. friendsAt and rank serve lists read from the full list.
 */
#include "weibo/FriendMap.h"

#include "weibo/WeiboFiles.h"

#include "platform/HttpDownload.h"

#include "sprites/KSSprite.h"

#include <algorithm>
#include <cmath>

using namespace kestrel;

FriendMap::~FriendMap()
{
    clearAvatars();
}

// The counter for the level goes up on every add, but only the per-level list is deduplicated, so
// the full list keeps duplicates.
void FriendMap::add(FRIENDS_IN_MAP entry)
{
    entry.pos = std::clamp(entry.pos, 0, kLevels - 1);
    const int level = entry.pos;
    // An existing level entry is replaced only by a strictly newer dateline. The replacement goes
    // to the back of the per-level list, so indexes used by place can shift.
    if (m_hasEntry[level]) {
        const auto same = std::find_if(m_perLevel.begin(), m_perLevel.end(),
                                       [level](const FRIENDS_IN_MAP& e) { return e.pos == level; });
        if (same != m_perLevel.end() && same->dateline < entry.dateline) {
            m_perLevel.erase(same);
            m_perLevel.push_back(entry);
        }
    } else {
        m_perLevel.push_back(entry);
        m_hasEntry[level] = true;
    }
    m_all.push_back(entry);
    ++m_count[level];
}

std::vector<KSSprite*> FriendMap::clear()
{
    // takeAvatars zeroes the counters and resets placed before the lists are cleared, so every
    // counter ends at 0.
    std::vector<KSSprite*> avatars = takeAvatars();
    m_all.clear();
    m_perLevel.clear();
    std::fill(std::begin(m_hasEntry), std::end(m_hasEntry), false);
    return avatars;
}

void FriendMap::clearAvatars()
{
    removeAvatars(takeAvatars());
}

std::vector<KSSprite*> FriendMap::takeAvatars()
{
    std::vector<KSSprite*> avatars;
    for (KSSprite*& slot : m_slots) {
        if (slot)
            avatars.push_back(slot);
        // Each slot is emptied even when it was already null; its reference now belongs to the
        // caller.
        slot = nullptr;
    }
    for (FRIENDS_IN_MAP& entry : m_perLevel)
        entry.placed = false;
    std::fill(std::begin(m_count), std::end(m_count), 0);
    return avatars;
}

void FriendMap::removeAvatars(const std::vector<KSSprite*>& avatars)
{
    for (KSSprite* avatar : avatars) {
        avatar->setVisible(false);
        avatar->removeFromParentAndCleanup(true);
        avatar->release();
    }
}

// Returns early when the index is out of range, when the avatar file is missing, when the entry is
// already placed or when the map is null. A missing file sets infoState to 1 but leaves a state of
// 2 as it is.
void FriendMap::place(size_t index, KSNode* map, const StagePosition& stage, const std::string& writable)
{
    if (index >= m_perLevel.size())
        return;
    FRIENDS_IN_MAP& entry = m_perLevel[index];
    const std::string path = WeiboFiles::avatarPath(writable, entry.uid);
    if (path.empty() || !fileExists(path.c_str())) {
        if (entry.infoState != 2)
            entry.infoState = 1;
        return;
    }
    if (entry.placed || !map)
        return;
    KSSprite* head = KSSprite::create(path.c_str());
    if (!head)
        head = KSSprite::createWithSpriteFrameName(kDefaultHead);
    if (!head)
        return;
    const int level = std::clamp(entry.pos, 0, kLevels - 1);
    const KSSize size = head->getContentSize();
    // The counter chooses the frame. For example, two friends added at level 5 give a count of 2,
    // so the multi frame is used; one friend gives the single frame.
    if (KSSprite* frame = KSSprite::createWithSpriteFrameName(m_count[level] < 2 ? kSingleFrame : kMultiFrame)) {
        frame->setScale(kFrameScale);
        frame->setPosition(KSPoint(size.width / 2, size.height / 2));
        head->addChild(frame);
    }
    // A sprite already in the level's slot is removed and its retain is released, so each slot
    // holds at most one reference.
    if (KSSprite* old = m_slots[level]) {
        old->removeFromParentAndCleanup(true);
        old->release();
    }
    map->addChild(head, kAvatarZ, kAvatarTagBase + level);
    head->setVisible(true);
    head->setAnchorPoint(KSPoint(0.5f, 0.0f));
    // stage is called only when the map has a parent and the function is non-empty; otherwise the
    // head sits at (0, 0).
    head->setPosition(map->getParent() && stage ? stage(level) : KSPoint(0.0f, 0.0f));
    // This retain is what a slot owns; removeAvatars or the replacement above gives it back.
    head->retain();
    m_slots[level] = head;
    entry.placed = true;
}

bool FriendMap::isTouchOnAvatar(KSPoint point, int level) const
{
    const KSSprite* head = avatar(level);
    if (!head)
        return false;
    const KSSize size = head->getContentSize();
    const KSPoint at = head->getPosition();
    // With anchor (0.5, 0) the position is the bottom centre, so the hit circle is centred half a
    // height above it with radius half the width. For a 60×60 head at (100, 200), the point (110,
    // 240) is about 14 from (100, 230), which is inside.
    return std::hypot(point.x - at.x, point.y - (at.y + size.height / 2)) < size.width / 2;
}

std::vector<FRIENDS_IN_MAP> FriendMap::friendsAt(int level) const
{
    // Any level below 1 returns everything, so level 0 cannot be asked for alone.
    if (level < 1)
        return m_all;
    std::vector<FRIENDS_IN_MAP> out;
    std::copy_if(m_all.begin(), m_all.end(), std::back_inserter(out),
                 [level](const FRIENDS_IN_MAP& e) { return e.pos == level; });
    return out;
}

void FriendMap::rank(std::vector<FRIENDS_IN_MAP>& list)
{
    // Sorts by gold descending, then silver descending. For example, gold 3/silver 1 and gold
    // 3/silver 5 become the silver 5 entry first.
    std::stable_sort(list.begin(), list.end(), [](const FRIENDS_IN_MAP& a, const FRIENDS_IN_MAP& b) {
        return a.gold != b.gold ? a.gold > b.gold : a.silver > b.silver;
    });
}
