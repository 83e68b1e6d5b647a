#pragma once

#include <cstdint>

namespace kestrel {

// Where text goes on its canvas, worked out from the measured text size, the
// requested box and the shadow and stroke margins. Pure arithmetic, so it
// can be checked without any font.
struct KSTextLayout {
    // Canvas in pixels, margins included.
    float canvasWidth = 0.0f;
    float canvasHeight = 0.0f;
    // Margins for the stroke and the shadow.
    float marginX = 0.0f;
    float marginY = 0.0f;
    // Rows from the top of the box to the first line of text.
    int32_t start = 0;
    // The text box on the canvas, top-down pixel coordinates.
    float boxX = 0.0f;
    float boxY = 0.0f;
    float boxWidth = 0.0f;
    float boxHeight = 0.0f;

    static KSTextLayout compute(float textWidth, float textHeight, uint32_t width, uint32_t height, uint32_t align,
                                bool shadow, float shadowOffsetX, float shadowOffsetY, bool stroke, float strokeSize);
};

} // namespace kestrel
