#pragma once

class UsersData;

// The lucky wheel's eight prizes: their draw ranges out of 1000, the wheel's
// stop angle, pictures and credits.
struct RoulettePrize {
    int lowest;
    int highest;
    int angle;
    const char* picture;
    // The amount over the gem picture; null for props.
    const char* amountPicture;
    int gems;
    // UsersData prop kind and count (count 0 for gems).
    int prop;
    int props;
};

class RoulettePrizes {
public:
    static constexpr int kCount = 8;
    static constexpr int kDrawRange = 1000;
    // Prizes 0..2 are the big wins.
    static constexpr int kBigWins = 3;
    // Gems of a gem prize booked as bought rather than earned.
    static constexpr int kBoughtShare = 50;

    static const RoulettePrize& at(int index);
    // The prize whose range holds r (0..999); r outside falls back modulo 1000.
    static int indexFor(int r);
    // Degrees the wheel turns from its last stop to stop at angle after ten
    // full turns.
    static float turnFrom(float previousAngle, int angle) { return 3600.0f - previousAngle + angle; }
    // Credits the prize without saving: gems booked as earned less the
    // bought share, props booked as bought.
    static void credit(UsersData* user, int index);
};
