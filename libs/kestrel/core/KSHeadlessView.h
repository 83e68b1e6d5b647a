/*
 * Declares a view with no display. Its counters and flags let headless runs check what the
 * director did: how often it cleared and swapped, which projection it applied last, and whether it
 * was ended.
 */
#pragma once

#include "core/KSDirectorView.h"

#include <cstdint>

namespace kestrel {

// A view that draws nothing: lets the director run frames without a display.
class KSHeadlessView : public KSDirectorView {
public:
    // The default 960×640 design size becomes the director's window size when setOpenGLView is
    // given this view.
    explicit KSHeadlessView(const KSSize& designSize = KSSize(960.0f, 640.0f));

    const KSSize& getDesignResolutionSize() const override { return m_designSize; }
    KSPoint getVisibleOrigin() const override { return KSPoint(); }
    void setViewPortInPoints(float x, float y, float w, float h) override;
    void applyGLDefaults() override {}
    void applyProjection(int projection, const KSSize& winSizeInPoints) override;
    void clearBuffers() override { ++m_uClearCount; }
    void swapBuffers() override { ++m_uSwapCount; }
    void end() override { m_bEnded = true; }

    uint32_t getSwapCount() const { return m_uSwapCount; }
    uint32_t getClearCount() const { return m_uClearCount; }
    int getProjection() const { return m_nProjection; }
    bool isEnded() const { return m_bEnded; }

private:
    KSSize m_designSize;
    uint32_t m_uSwapCount = 0;
    uint32_t m_uClearCount = 0;
    // Stays -1 until the director applies a projection, so a caller can tell that none was applied
    // yet.
    int m_nProjection = -1;
    bool m_bEnded = false;
};

} // namespace kestrel
