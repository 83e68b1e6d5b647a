#pragma once

#include "data/ScreenshotCanvas.h"

namespace kestrel {
class KSRenderTexture;
}

// The screenshot drawn into an off-screen render texture.
class RenderTextureCanvas : public ScreenshotCanvas {
public:
    // Null when the render texture cannot be made.
    static RenderTextureCanvas* create(int width, int height);
    ~RenderTextureCanvas() override;

    void begin() override;
    void draw(kestrel::KSNode* node) override;
    void end() override;
    bool saveToFile(const std::string& path) override;

private:
    explicit RenderTextureCanvas(kestrel::KSRenderTexture* texture);

    kestrel::KSRenderTexture* m_pTexture;
    int m_width;
    int m_height;
};

class RenderTextureCanvasFactory : public ScreenshotCanvasFactory {
public:
    ScreenshotCanvas* createCanvas(int width, int height) override
    {
        return RenderTextureCanvas::create(width, height);
    }
};
