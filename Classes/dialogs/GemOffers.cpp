#include "dialogs/GemOffers.h"

#include "screens/CommonDlg.h"

using namespace kestrel;

namespace GemOffers {

KSNode* createShop(KSNode*)
{
    return nullptr;
}

void shopShown(KSNode*) {}

void refreshShop(KSNode*) {}

CommonDlg* createNoStones(CommonDlg*, int)
{
    return nullptr;
}

} // namespace GemOffers
