#pragma once

namespace kestrel {
class KSNode;
}
class CommonDlg;

// The gem shop panel and the no-stones dialog as the life-star dialog, the
// lucky wheel and the stones-for-props dialog use them.
namespace GemOffers {

// Owner kinds of the no-stones dialog.
enum Owner { kPropOwner = 1, kLivesOwner = 2, kWheelOwner = 3 };
// The no-stones dialog's offer of gems.
constexpr int kGemOffer = 1;

// The gem shop panel, not yet added, that brings `panel` back when it
// closes; null when there is none.
kestrel::KSNode* createShop(kestrel::KSNode* panel);
// The panel's slide-in step once it arrived (touch on, prices loaded).
void shopShown(kestrel::KSNode* shop);
void refreshShop(kestrel::KSNode* shop);

// The no-stones dialog offering gems to that owner, not yet added; null when
// there is none.
CommonDlg* createNoStones(CommonDlg* owner, int ownerKind);

} // namespace GemOffers
