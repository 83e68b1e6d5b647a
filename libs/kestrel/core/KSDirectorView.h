#pragma once

#include "base/KSPoint.h"
#include "base/KSSize.h"

namespace kestrel {

class EGLTouchDelegate;

// The surface the director draws on. The GL view implements it; headless
// runs use KSHeadlessView.
class KSDirectorView {
public:
    virtual ~KSDirectorView() = default;

    // The window size in points.
    virtual const KSSize& getDesignResolutionSize() const = 0;
    virtual KSPoint getVisibleOrigin() const = 0;
    virtual void setViewPortInPoints(float x, float y, float w, float h) = 0;

    // Blending (ONE, ONE_MINUS_SRC_ALPHA), depth test off, clear colour (0, 0, 0, 1).
    virtual void applyGLDefaults() = 0;
    // Called after the director loaded the matrix stacks for a projection
    // kind (0 2-D, 1 3-D, 2 custom), for GL state that depends on them.
    virtual void applyProjection(int projection, const KSSize& winSizeInPoints) = 0;
    // Clears the colour and depth buffers at the start of a frame.
    virtual void clearBuffers() = 0;
    virtual void swapBuffers() = 0;
    // Called once when the director is purged.
    virtual void end() = 0;
    // Where the view's touches go; views without input ignore it.
    virtual void setTouchDelegate(EGLTouchDelegate* delegate) { (void)delegate; }
};

} // namespace kestrel
