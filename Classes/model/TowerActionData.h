#pragma once

#include "model/ActionData.h"

// A mission about towers of one kind (types 1 and 2); kind 66 stands for
// every tower kind.
class TowerActionData : public ActionData {
public:
    static constexpr int kAnyTowerKind = 66;

    TowerActionData(int bigIcon, int smallIcon, int reward, int towerKind, int type, int target, int extra);

    bool countsTowerKind(int kind) const { return towerKind == kAnyTowerKind || towerKind == kind; }

    // A new mission with the same values and state, owned by the caller.
    kestrel::KSObject* copyWithZone(kestrel::KSZone* zone) override;

    const int towerKind;
    // Carried and copied; nothing reads it.
    const int extra;
};
