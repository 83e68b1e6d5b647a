/*
 * Maps a random draw to one of kCount wheel prizes by inclusive ranges and credits the prize to
 * the user data. indexFor folds any int into the draw range and finds its row, at clamps any index
 * to a valid row, and credit books gems or props. Gem prizes move kBoughtShare from the earned to
 * the bought tally, and prop prizes move their whole count.
 */
#include "dialogs/RoulettePrizes.h"

#include "save/UsersData.h"

namespace {

const RoulettePrize kPrizes[RoulettePrizes::kCount] = {
    {0, 1, 315, "wheel_win_stone.png", "wheel_win_stone_1888.png", 1888, 0, 0},
    {2, 7, 225, "wheel_win_stone.png", "wheel_win_stone_999.png", 999, 0, 0},
    {8, 22, 135, "wheel_win_stone.png", "wheel_win_stone_666.png", 666, 0, 0},
    {23, 59, 45, "wheel_win_stone.png", "wheel_win_stone_66.png", 66, 0, 0},
    {60, 189, 0, "wheel_win_bomb.png", nullptr, 0, UsersData::kBomb, 2},
    {190, 459, 270, "wheel_win_speed.png", nullptr, 0, UsersData::kSpeed, 6},
    {460, 729, 90, "wheel_win_ice.png", nullptr, 0, UsersData::kFreeze, 3},
    {730, 999, 180, "wheel_win_slow.png", nullptr, 0, UsersData::kSlow, 3},
};

} // namespace

const RoulettePrize& RoulettePrizes::at(int index)
{
    // An index outside the table falls back to the last prize instead of failing.
    if (index < 0 || index >= kCount)
        index = kCount - 1;
    return kPrizes[index];
}

int RoulettePrizes::indexFor(int r)
{
    // Folds negative draws into range: a draw of -1 becomes kDrawRange - 1.
    r %= kDrawRange;
    if (r < 0)
        r += kDrawRange;
    for (int i = 0; i < kCount; ++i)
        if (r >= kPrizes[i].lowest && r <= kPrizes[i].highest)
            return i;
    // A value matching no row also yields the last prize.
    return kCount - 1;
}

void RoulettePrizes::credit(UsersData* user, int index)
{
    const RoulettePrize& prize = at(index);
    if (prize.gems > 0) {
        user->addDiamond(prize.gems, false);
        // Only kBoughtShare of the gems is rebooked from earned to bought, whatever the prize
        // size.
        user->diamondEarned -= kBoughtShare;
        user->diamondBought += kBoughtShare;
        return;
    }
    // A locked prop takes nothing, so nothing is booked.
    if (!user->isItemUnlocked(prize.prop))
        return;
    user->addProp(prize.prop, prize.props, false);
    // The whole prop count moves from earned to bought: a prize of 3 freezes adds 3 to propBought
    // and takes 3 from propEarned.
    user->propEarned[prize.prop] -= prize.props;
    user->propBought[prize.prop] += prize.props;
}
