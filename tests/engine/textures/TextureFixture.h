#pragma once

#include "../platform/HeadlessGLFixture.h"

#include "base/KSAutoreleasePool.h"
#include "base/KSPoolManager.h"
#include "textures/KSTexture2D.h"
#include "textures/ksGLStateCache.h"

// A headless GL context with the state cache starting from scratch and the
// default pixel formats restored afterwards.
class TextureFixture : public HeadlessGLFixture {
protected:
    void SetUp() override
    {
        HeadlessGLFixture::SetUp();
        kestrel::ksGLInvalidateStateCache();
        director->setProjection(kestrel::kKSDirectorProjection2D);
    }

    void TearDown() override
    {
        kestrel::KSTexture2D::setDefaultAlphaPixelFormat(kestrel::kKSTexture2DPixelFormat_RGBA8888);
        kestrel::KSTexture2D::PVRImagesHavePremultipliedAlpha(false);
        kestrel::KSPoolManager::sharedPoolManager()->pop();
        HeadlessGLFixture::TearDown();
    }
};
