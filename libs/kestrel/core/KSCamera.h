#pragma once

#include "base/KSObject.h"
#include "math/mxMat4.h"

namespace kestrel {

// A node's look-at camera: eye, centre and up vectors turned into a view
// matrix that locate() multiplies onto the current matrix stack.
class KSCamera : public KSObject {
public:
    KSCamera();

    // Back to eye (0, 0, 2^-23), centre (0, 0, 0), up (0, 1, 0), identity.
    void restore();
    void locate();

    void setEyeXYZ(float x, float y, float z);
    void setCenterXYZ(float x, float y, float z);
    void setUpXYZ(float x, float y, float z);
    void getEyeXYZ(float* x, float* y, float* z) const;
    void getCenterXYZ(float* x, float* y, float* z) const;
    void getUpXYZ(float* x, float* y, float* z) const;
    bool isDirty() const { return m_bDirty; }

    // The distance of the eye in front of the centre for a fresh camera.
    static float getZEye();

private:
    float m_fEyeX, m_fEyeY, m_fEyeZ;
    float m_fCenterX, m_fCenterY, m_fCenterZ;
    float m_fUpX, m_fUpY, m_fUpZ;
    bool m_bDirty;
    mxMat4 m_lookupMatrix;
};

} // namespace kestrel
