/*
 * Works out where a block of text sits inside its box and how big the drawing canvas must be. The
 * upper nibble of align picks the vertical position. The canvas is the box or the text, whichever
 * is larger, plus a margin wide enough for a stroke or a shadow offset. The margin is then placed
 * on the side the shadow points to.
 */
#include "platform/KSTextLayout.h"

#include <cmath>
#include <cstdlib>

namespace kestrel {

KSTextLayout KSTextLayout::compute(float textWidth, float textHeight, uint32_t width, uint32_t height,
                                   uint32_t align, bool shadow, float shadowOffsetX, float shadowOffsetY,
                                   bool stroke, float strokeSize)
{
    KSTextLayout layout;
    const float boxW = static_cast<float>(width);
    const float boxH = static_cast<float>(height);
    if (boxH > textHeight) {
        // 1 is top and 3 is centre; any other value puts the text at the bottom. When the text is
        // as tall as the box or taller, start keeps its default.
        const uint32_t vertical = (align >> 4) & 0x0F;
        if (vertical == 1)
            layout.start = 0;
        else if (vertical == 3)
            layout.start = static_cast<int32_t>((boxH - textHeight) * 0.5f);
        else
            layout.start = static_cast<int32_t>(boxH - textHeight);
    }
    // A width or height of 0 means no box, so the text's own size is used.
    float canvasW = (width > 0 && boxW > textWidth) ? boxW : textWidth;
    float canvasH = (height > 0 && boxH > textHeight) ? boxH : textHeight;

    // A stroke of 2.5 needs a margin of 3. A shadow offset of -4.7 truncates to 4, and the larger
    // of the two wins.
    const float margin = stroke ? std::ceil(strokeSize) : 0.0f;
    float px = margin;
    float py = margin;
    if (shadow) {
        px = std::fmax(margin, std::fabs(std::trunc(shadowOffsetX)));
        py = std::fmax(margin, std::fabs(std::trunc(shadowOffsetY)));
    }
    canvasW += px;
    canvasH += py;

    layout.canvasWidth = canvasW;
    layout.canvasHeight = canvasH;
    layout.marginX = px;
    layout.marginY = py;
    // A shadow to the left needs room on the left; one going up (positive y)
    // needs room above. The box's y is measured from the row py.
    layout.boxX = shadowOffsetX < 0 ? px : 0.0f;
    // With start 10 and py 4, a shadow going up (offsetY 4) gives boxY 14, so the text moves down
    // to leave room above it; any other offset gives boxY 10.
    const float rectY = shadowOffsetY > 0 ? static_cast<float>(layout.start)
                                          : static_cast<float>(layout.start) - py;
    layout.boxY = rectY + py;
    layout.boxWidth = canvasW - px;
    layout.boxHeight = canvasH - py;
    return layout;
}

} // namespace kestrel
