/*
 * Tracks one shared GL surface and reads back a surface's pixels. `becomeShared` makes a surface
 * the shared one, replacing any earlier one, and destroying that surface clears the pointer.
 * `readPixels` copies the current framebuffer, which GL returns bottom row first, into a top-down
 * RGBA buffer.
 */
#include "platform/KSGLSurface.h"

#include "platform/KSGL.h"

#include <algorithm>

namespace kestrel {

namespace {
KSGLSurface* s_sharedSurface = nullptr;
}

KSGLSurface::~KSGLSurface()
{
    // Only clears the pointer if this surface is still the shared one, so destroying a surface
    // that was replaced leaves the newer one in place.
    if (s_sharedSurface == this)
        s_sharedSurface = nullptr;
}

KSGLSurface* KSGLSurface::sharedSurface()
{
    return s_sharedSurface;
}

void KSGLSurface::becomeShared()
{
    s_sharedSurface = this;
}

bool KSGLSurface::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const
{
    width = getWidth();
    height = getHeight();
    if (width <= 0 || height <= 0)
        return false;
    // Clears any errors left over from earlier calls, so the check after `glReadPixels` reflects
    // only the read.
    while (glGetError() != GL_NO_ERROR) {
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * height);
    // Alignment 1 makes each packed row exactly `width` x 4 bytes, which is what the `rowBytes`
    // arithmetic assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    rgba.resize(bottomUp.size());
    // Flips the rows vertically. For example, with height 3, output row 0 is taken from GL row 2,
    // and output row 2 from GL row 0.
    for (int row = 0; row < height; ++row)
        std::copy_n(bottomUp.begin() + rowBytes * (height - 1 - row), rowBytes, rgba.begin() + rowBytes * row);
    return true;
}

} // namespace kestrel
