/*
 * Maps each event type to a fixed name and builds its label in one of three ways: a fixed list
 * indexed from 1, a threshold table searched top to bottom, or a number formatted with snprintf.
 * lookUp dispatches on type, and for types 9 and 31 to 35 the bucket kind picks the threshold
 * table.
 */
#include "platform/AnalyticsEventTable.h"

#include <cstdio>

namespace {

// Rows must rise in order, since the first row whose bound exceeds the value is taken.
struct Threshold {
    int below; // the first row with value < below wins
    const char* label;
};

// Labels by value 1..count; "" elsewhere.
std::string fixedLabel(int value, std::initializer_list<const char*> labels)
{
    // Counting starts at 1, so value 3 among {"Package", "Parvel", "Shop", …} gives "Shop"; 0,
    // negatives and values past the end give "".
    int index = 1;
    for (const char* label : labels) {
        if (index++ == value)
            return label;
    }
    return std::string();
}

std::string byThreshold(int value, std::initializer_list<Threshold> rows, const char* above)
{
    for (const Threshold& row : rows)
        if (value < row.below)
            return row.label;
    // Reached only when the value is at or above the last row's bound.
    return above;
}

std::string gemBucket(int value, int bucket)
{
    switch (bucket) {
    case 1:
        // The bound is strict: 999 gives "DL1000", 1000 gives "DL5000", and negative values also
        // give "DL1000".
        return byThreshold(value, {{1000, "DL1000"}, {5000, "DL5000"}, {10000, "DL10000"}, {20000, "DL20000"},
                                   {30000, "DL30000"}},
                           "DL30000UP");
    case 2:
        // At-most bounds: 0, ≤ 2000, ≤ 6000.
        if (value == 0)
            return "GM000";
        // Bounds of 2001 and 6001 make 2000 land in "GM2000"; negative values fall there too.
        return byThreshold(value, {{2001, "GM2000"}, {6001, "GM6000"}}, "GM6000UP");
    case 3:
        return byThreshold(value, {{1000, "XF1000"}, {5000, "XF5000"}, {10000, "XF10000"}, {20000, "XF20000"},
                                   {30000, "XF30000"}},
                           "XF30000UP");
    case 4:
        return byThreshold(value, {{100, "SY100"}, {500, "SY500"}, {1000, "SY1000"}, {2000, "SY2000"},
                                   {3000, "SY3000"}},
                           "SY3000UP");
    default:
        return std::string();
    }
}

std::string propBucket(int value, int bucket)
{
    switch (bucket) {
    case 1:
        return byThreshold(value, {{10, "DL10"}, {50, "DL50"}, {100, "DL100"}, {200, "DL200"}, {300, "DL300"}},
                           "DL300UP");
    case 2:
        if (value == 0)
            return "GM0";
        // 10 gives "GM10" and 11 gives "GM20".
        return byThreshold(value, {{11, "GM10"}, {21, "GM20"}}, "GM20UP");
    case 3:
        return byThreshold(value, {{10, "XF10"}, {50, "XF50"}, {100, "XF100"}, {200, "XF200"}, {300, "XF300"}},
                           "XF300UP");
    case 4:
        // "SY0" covers everything below 1, including negatives.
        return byThreshold(value, {{1, "SY0"}, {5, "SY5"}, {10, "SY10"}, {20, "SY20"}, {30, "SY30"}}, "SY30UP");
    default:
        return std::string();
    }
}

std::string number(const char* format, int value)
{
    // 16 bytes hold any int under %d or %03d: at most 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

bool AnalyticsEventTable::lookUp(int type, int value, int bucket, std::string& name, std::string& label)
{
    // Cleared first, so any case that sets no label leaves it empty; the default case also leaves
    // name untouched.
    label.clear();
    switch (type) {
    case 1:
        name = "Parvel";
        label = number("%d", value);
        return true;
    case 2:
        name = "Shop";
        label = fixedLabel(value, {"Package", "Parvel", "Shop", "FreeDiamond", "Magic"});
        return true;
    case 3:
        name = "Setting";
        // The fourth entry is empty, so value 4 still returns true but sends the event without a
        // label.
        label = fixedLabel(value, {"iCloud", "Weibo", "Reset", "", "GetDiamond", "IntoTimes"});
        return true;
    case 4:
        name = "Help";
        label = fixedLabel(value, {"IntoTimes", "Help", "Monster", "Tower"});
        return true;
    case 5:
        name = "Weibo";
        label = fixedLabel(value, {"Menu", "Friend", "GameOver", "GetDiamond", "GoldCup", "Roulette"});
        return true;
    case 6:
        name = "TopMenu";
        label = fixedLabel(value, {"Home", "Shop", "Cup", "Star", "Roulette"});
        return true;
    case 8:
        name = "Buy";
        label = fixedLabel(value, {"D200", "D800", "D2000", "D4599", "FreeA", "FreeB", "FreeC", "ParvelGirl",
                                   "ParvelFat", "ParvelOld", "Package699", "Package299", "Boob50", "HP50",
                                   "Speed10", "Ice25", "Slow25", "Star50", "Forever18"});
        return true;
    case 9:
        name = "HowDiamond";
        label = gemBucket(value, bucket);
        return true;
    case 10:
        // Integer division rounds toward zero.
        name = "Diamonds";
        // Below 1000 the value goes down to a multiple of 500, otherwise to a multiple of 1000:
        // 742 gives 500, 2999 gives 2000, and -700 gives 0.
        label = number("%d", value < 1000 ? value / 500 * 500 : value / 1000 * 1000);
        return true;
    case 20:
        name = "CurLevel";
        label = number("%d", value);
        return true;
    case 21:
    case 22:
    case 23: {
        static const char* const honours[] = {"GHonors", "CHonors", "THonors"};
        name = honours[type - 21];
        // Padded to three digits: 7 becomes "007".
        label = number("%03d", value);
        return true;
    }
    case 30:
        name = "BombItemsClick";
        label = fixedLabel(value, {"ClearBomb", "ParvelHP", "ShootSP", "StopBomb", "SlowBomb"});
        // Unlike the other fixed-list types, an out-of-range value here makes the lookup fail.
        return !label.empty();
    case 31:
    case 32:
    case 33:
    case 34:
    case 35: {
        static const char* const props[] = {"ClearBB", "ParvelHP", "ShootSP", "StopBB", "SlowBB"};
        // Types 31 to 35 index the names 0 to 4 and all share one threshold table per bucket kind.
        name = props[type - 31];
        label = propBucket(value, bucket);
        return true;
    }
    default:
        // Unlisted types, such as 7, fail with name unchanged and label empty.
        return false;
    }
}
