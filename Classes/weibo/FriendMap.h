#pragma once

#include "weibo/FriendsInMap.h"

#include "base/KSPoint.h"

#include <functional>
#include <string>
#include <vector>

namespace kestrel {
class KSNode;
class KSSprite;
} // namespace kestrel

// The friends shown on the level map: every entry of the last status reply,
// at most one entry per level (the newest by dateline), per-level counters
// and the avatar sprites placed on the map layer. Not locked itself: the
// microblog centre holds its data lock around every call. Main thread for
// everything that touches sprites.
class FriendMap {
public:
    static constexpr int kLevels = 101;
    static constexpr int kAvatarZ = 800;
    static constexpr int kAvatarTagBase = 800;
    static constexpr float kFrameScale = 0.8f;
    static constexpr const char* kDefaultHead = "UserHead.png";
    static constexpr const char* kSingleFrame = "stage_avatar_single.png";
    static constexpr const char* kMultiFrame = "stage_avatar_multi.png";
    // Top centre of a level's stage point in the map layer; (0, 0) when none.
    using StagePosition = std::function<kestrel::KSPoint(int level)>;

    FriendMap() = default;
    ~FriendMap();
    FriendMap(const FriendMap&) = delete;
    FriendMap& operator=(const FriendMap&) = delete;

    // Appends to the list of all friends; the level keeps the entry with the
    // greater dateline (the first one on a tie). A pos outside 0..100 is clamped.
    void add(FRIENDS_IN_MAP entry);
    // Empties both lists and the counters; the avatars leave their slots as
    // with takeAvatars. Any thread.
    [[nodiscard]] std::vector<kestrel::KSSprite*> clear();
    // Removes every avatar sprite; the lists stay, counters go to 0. Main thread.
    void clearAvatars();
    // Empties the avatar slots without touching a sprite (the lists stay,
    // counters go to 0): the caller gets their references, to remove them
    // with removeAvatars on the main thread. Any thread.
    [[nodiscard]] std::vector<kestrel::KSSprite*> takeAvatars();
    // Takes taken avatars off their parent and releases them. Main thread.
    static void removeAvatars(const std::vector<kestrel::KSSprite*>& avatars);
    // Shows the per-level entry at index on the map node: its avatar file
    // (head/<uid>.jpg) or the default head, framed single or multi. Without
    // the avatar file the entry wants its profile (info state 1).
    void place(size_t index, kestrel::KSNode* map, const StagePosition& stage, const std::string& writable);
    // True when the point lies within the avatar of that level.
    bool isTouchOnAvatar(kestrel::KSPoint point, int level) const;
    // All friends for a level below 1, else the friends of that level.
    std::vector<FRIENDS_IN_MAP> friendsAt(int level) const;
    // Gold cups, then missions, both descending; ties keep their order.
    static void rank(std::vector<FRIENDS_IN_MAP>& list);

    const std::vector<FRIENDS_IN_MAP>& all() const { return m_all; }
    std::vector<FRIENDS_IN_MAP>& perLevel() { return m_perLevel; }
    const std::vector<FRIENDS_IN_MAP>& perLevel() const { return m_perLevel; }
    int count(int level) const { return valid(level) ? m_count[level] : 0; }
    kestrel::KSSprite* avatar(int level) const { return valid(level) ? m_slots[level] : nullptr; }

private:
    static bool valid(int level) { return level >= 0 && level < kLevels; }

    std::vector<FRIENDS_IN_MAP> m_all;
    std::vector<FRIENDS_IN_MAP> m_perLevel;
    bool m_hasEntry[kLevels] = {};
    int m_count[kLevels] = {};
    kestrel::KSSprite* m_slots[kLevels] = {};
};
