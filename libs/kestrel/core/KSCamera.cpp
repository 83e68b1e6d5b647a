/*
 * Stores a look-at camera's eye, centre and up as floats and rebuilds the view matrix lazily.
 * Setters only mark it dirty, and locate recomputes it before multiplying it onto the GL matrix
 * stack.
 */
#include "core/KSCamera.h"

#include "math/mxGLMatrix.h"
#include "math/mxVec3.h"

#include <cfloat>

namespace kestrel {

KSCamera::KSCamera()
{
    restore();
}

float KSCamera::getZEye()
{
    // The smallest float step, so the eye never sits exactly on the centre.
    return FLT_EPSILON;
}

void KSCamera::restore()
{
    m_fEyeX = m_fEyeY = 0.0f;
    m_fEyeZ = getZEye();
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    mxMat4Identity(&m_lookupMatrix);
    // Left clean with an identity matrix, so locate multiplies identity until a setter runs.
    m_bDirty = false;
}

void KSCamera::locate()
{
    if (m_bDirty) {
        mxVec3 eye, center, up;
        mxVec3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        mxVec3Fill(&center, m_fCenterX, m_fCenterY, m_fCenterZ);
        mxVec3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        mxMat4LookAt(&m_lookupMatrix, &eye, &center, &up);
        m_bDirty = false;
    }
    // Applied on every call, dirty or not.
    mxGLMultMatrix(&m_lookupMatrix);
}

void KSCamera::setEyeXYZ(float x, float y, float z)
{
    m_fEyeX = x;
    m_fEyeY = y;
    m_fEyeZ = z;
    m_bDirty = true;
}

void KSCamera::setCenterXYZ(float x, float y, float z)
{
    m_fCenterX = x;
    m_fCenterY = y;
    m_fCenterZ = z;
    m_bDirty = true;
}

void KSCamera::setUpXYZ(float x, float y, float z)
{
    m_fUpX = x;
    m_fUpY = y;
    m_fUpZ = z;
    m_bDirty = true;
}

// Each getter writes through its out pointers, which must be non-null.
void KSCamera::getEyeXYZ(float* x, float* y, float* z) const
{
    *x = m_fEyeX;
    *y = m_fEyeY;
    *z = m_fEyeZ;
}

void KSCamera::getCenterXYZ(float* x, float* y, float* z) const
{
    *x = m_fCenterX;
    *y = m_fCenterY;
    *z = m_fCenterZ;
}

void KSCamera::getUpXYZ(float* x, float* y, float* z) const
{
    *x = m_fUpX;
    *y = m_fUpY;
    *z = m_fUpZ;
}

} // namespace kestrel
