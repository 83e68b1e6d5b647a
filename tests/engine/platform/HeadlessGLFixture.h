#pragma once

#include "base/KSPoolManager.h"
#include "core/KSDirector.h"
#include "core/KSManualClock.h"
#include "core/KSTime.h"
#include "platform/KSEGLView.h"
#include "platform/linux/KSEGLHeadlessSurface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// An off-screen 960x640 GL context, a fresh director drawing into it through
// a KSEGLView, and a hand-stepped clock. Everything is purged afterwards.
class HeadlessGLFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface.reset(kestrel::KSEGLHeadlessSurface::create(960, 640));
        ASSERT_NE(surface, nullptr) << "no headless EGL context";
        kestrel::KSTime::setClock(&clock);
        director = kestrel::KSDirector::sharedDirector();
        view = new kestrel::KSEGLView(surface.get());
        director->setOpenGLView(view);
    }

    void TearDown() override
    {
        if (director) {
            director->end();
            director->mainLoop();
        }
        kestrel::KSTime::setClock(nullptr);
        surface.reset();
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(1.0 / 60);
            director->mainLoop();
        }
    }

    // RGBA of one pixel, row 0 at the top.
    std::vector<uint8_t> pixelAt(int x, int y)
    {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (!surface->readPixels(rgba, width, height))
            return {};
        const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]};
    }

    std::unique_ptr<kestrel::KSEGLHeadlessSurface> surface;
    kestrel::KSManualClock clock;
    kestrel::KSDirector* director = nullptr;
    kestrel::KSEGLView* view = nullptr;  // owned by the director
};
