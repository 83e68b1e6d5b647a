#pragma once

namespace kestrel {
class KSNode;
}
class CommonDlg;

// The shop's gem shop panel and no-stones dialog as the life-star dialog,
// the lucky wheel and the stones-for-props dialog embed them.
namespace GemOffers {

// Owner kinds of the no-stones dialog.
enum Owner { kPropOwner = 1, kLivesOwner = 2, kWheelOwner = 3 };
// Above the host dialog's own children.
constexpr int kShopZ = 200;

// The gem shop panel parked below the screen and added to the dialog; it
// moves the dialog's frame away while it is in and brings it back when it
// closes. Null when it cannot be made.
kestrel::KSNode* addShop(CommonDlg* dialog);
// Slides the panel in (sound, the frame up, then its touches and prices).
void slideIn(kestrel::KSNode* shop);
void refreshShop(kestrel::KSNode* shop);

// The no-stones dialog offering gems, added to the owner at z with tag;
// null when it cannot be made.
CommonDlg* openNoStones(CommonDlg* owner, int ownerKind, int z, int tag);

} // namespace GemOffers
