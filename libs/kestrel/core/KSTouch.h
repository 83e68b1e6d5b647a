#pragma once

#include "base/KSObject.h"
#include "base/KSPoint.h"

namespace kestrel {

// One finger on the view. Points are in view coordinates (origin top left,
// design units) until getLocation converts them to GL coordinates.
class KSTouch : public KSObject {
public:
    KSTouch() = default;

    // id is the view's slot index; the first call also records the start.
    void setTouchInfo(int id, float x, float y);

    // The point in GL coordinates (origin bottom left).
    KSPoint getLocation() const;
    KSPoint getLocationInView() const { return m_point; }
    KSPoint getPreviousLocationInView() const { return m_prevPoint; }
    KSPoint getStartLocationInView() const { return m_startPoint; }
    int getID() const { return m_nId; }

private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    KSPoint m_startPoint;
    KSPoint m_point;
    KSPoint m_prevPoint;
};

} // namespace kestrel
