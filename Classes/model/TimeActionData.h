#pragma once

#include "model/ActionData.h"

#include <cstdint>

namespace kestrel {
class KSString;
}

// A mission to be achieved within a time limit of battle seconds (types 3 to
// 5). Types 3 and 4 carry a list text; the empty text lets everything count,
// no text lets nothing count.
class TimeActionData : public ActionData {
public:
    TimeActionData(int bigIcon, int smallIcon, int reward, float timeLimit, int type, int target,
                   const char* listText);
    ~TimeActionData() override;

    // Seconds.
    float getTimeLimit() const;
    // Null when the mission carries no text.
    const kestrel::KSString* getListText() const { return m_pListText; }

    // Type 3: a revealed tower's key is searched as plain text.
    bool listCountsTower(const char* towerKey) const;
    // Type 4: ",name," is searched, so "S3Ob1" never matches "S3Ob10".
    bool listCountsObstacle(const char* obstacleName) const;

    // A new mission with the same values, state and its own copy of the text.
    kestrel::KSObject* copyWithZone(kestrel::KSZone* zone) override;

private:
    kestrel::KSString* m_pListText = nullptr;
    uint32_t m_maskedTimeLimit;
};
