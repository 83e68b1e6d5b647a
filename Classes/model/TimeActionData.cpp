/*
 * Adds a masked time limit and an optional list text to a mission. The float's bit pattern is
 * XORed with a fixed key and unmasked on each read. The list text decides which towers or
 * obstacles count.
 */
#include "model/TimeActionData.h"

#include "base/KSString.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kTimeLimitMask = 0x3D9A6E15u;

uint32_t maskTime(float seconds)
{
    uint32_t bits;
    // memcpy moves the float's bits into an integer without breaking aliasing rules, and the round
    // trip gives back the exact bits.
    std::memcpy(&bits, &seconds, sizeof bits);
    return bits ^ kTimeLimitMask;
}

float unmaskTime(uint32_t stored)
{
    uint32_t bits = stored ^ kTimeLimitMask;
    float seconds;
    std::memcpy(&seconds, &bits, sizeof seconds);
    return seconds;
}

} // namespace

TimeActionData::TimeActionData(int big, int small, int reward, float timeLimit, int missionType, int target,
                               const char* listText)
    : ActionData(big, small, missionType, reward, target), m_maskedTimeLimit(maskTime(timeLimit))
{
    if (listText != nullptr) {
        // A null text leaves m_pListText null, which makes both list checks return false.
        m_pListText = new kestrel::KSString(listText);
    }
}

TimeActionData::~TimeActionData()
{
    if (m_pListText != nullptr) {
        m_pListText->release();
    }
}

float TimeActionData::getTimeLimit() const
{
    return unmaskTime(m_maskedTimeLimit);
}

bool TimeActionData::listCountsTower(const char* towerKey) const
{
    // An empty key is rejected before the empty-text check, so it never counts, even when the text
    // is empty.
    if (m_pListText == nullptr || towerKey == nullptr || towerKey[0] == '\0') {
        return false;
    }
    if (m_pListText->length() == 0) {
        return true;
    }
    return std::strstr(m_pListText->getCString(), towerKey) != nullptr;
}

bool TimeActionData::listCountsObstacle(const char* obstacleName) const
{
    // Only obstacles with a name count.
    if (m_pListText == nullptr || obstacleName == nullptr || obstacleName[0] == '\0') {
        return false;
    }
    if (m_pListText->length() == 0) {
        return true;
    }
    // A name matches only with a comma on each side, so the text needs commas before its first
    // name and after its last, e.g. ",S3Ob1,S3Ob10,".
    std::string needle = std::string(",") + obstacleName + ",";
    return std::strstr(m_pListText->getCString(), needle.c_str()) != nullptr;
}

kestrel::KSObject* TimeActionData::copyWithZone(kestrel::KSZone*)
{
    TimeActionData* copy = new TimeActionData(bigIcon, smallIcon, getReward(), getTimeLimit(), type,
                                              getSignedTarget(),
                                              m_pListText != nullptr ? m_pListText->getCString() : nullptr);
    // The constructor starts the count at 0; copyStateFrom then overwrites the count and state
    // with this mission's.
    copy->copyStateFrom(*this);
    return copy;
}
