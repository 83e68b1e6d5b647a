#pragma once

#include "base/KSPoint.h"
#include "base/KSRect.h"
#include "base/KSSize.h"
#include "core/KSDirectorView.h"

#include <cstdint>
#include <map>

namespace kestrel {

class EGLTouchDelegate;
class KSTouch;
class KSSet;

enum ResolutionPolicy {
    kResolutionExactFit = 0,
    kResolutionNoBorder = 1,
    kResolutionShowAll = 2,
    kResolutionFixedHeight = 3,
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
};

// Touch slots and per-event buffers of the view.
constexpr int kKSMaxTouches = 5;
constexpr int kKSMaxTouchesPerEvent = 10;

// The engine's view: frame size, design resolution with its policy and
// scales, viewport and scissor in points, and the touch slots that turn
// platform touches into KSTouch objects for the touch delegate.
class KSEGLViewProtocol : public KSDirectorView {
public:
    KSEGLViewProtocol();
    KSEGLViewProtocol(const KSEGLViewProtocol&) = delete;
    KSEGLViewProtocol& operator=(const KSEGLViewProtocol&) = delete;
    ~KSEGLViewProtocol() override;

    void end() override = 0;
    virtual bool isOpenGLReady() = 0;
    void swapBuffers() override = 0;
    virtual void setIMEKeyboardState(bool open) = 0;

    virtual const KSSize& getFrameSize() const;
    // Sets frame and design size alike; scales, viewport and policy stay.
    virtual void setFrameSize(float width, float height);
    virtual KSSize getVisibleSize() const;
    KSPoint getVisibleOrigin() const override;
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const KSSize& getDesignResolutionSize() const override;
    void setTouchDelegate(EGLTouchDelegate* delegate) override;
    void setViewPortInPoints(float x, float y, float w, float h) override;
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual KSRect getScissorRect();
    virtual void setViewName(const char* viewName);
    // Positions in pixels of the drawable, origin top left. Identities are
    // the platform's, kept at full width.
    virtual void handleTouchesBegin(int num, const int64_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const int64_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int num, const int64_t ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const int64_t ids[], const float xs[], const float ys[]);
    // A turn of the wheel with the pointer at (x, y) in drawable pixels: to
    // the wheel delegates at the design point there.
    virtual void handleWheel(float x, float y, float lines);

    const KSRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }
    const char* getViewName() const { return m_szViewName; }
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

protected:
    // Tells the director that the design area changed.
    virtual void onDesignResolutionChanged();

    EGLTouchDelegate* m_pDelegate = nullptr;
    KSSize m_obScreenSize;
    KSSize m_obDesignResolutionSize;
    KSRect m_obViewPortRect;
    char m_szViewName[50 + 1] = {};
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    ResolutionPolicy m_eResolutionPolicy = kResolutionUnKnown;

private:
    // Ends or cancels the mapped touches and hands them over as one set.
    KSSet* collectEndingTouches(int num, const int64_t ids[], const float xs[], const float ys[]);
    float toDesignX(float x) const;
    float toDesignY(float y) const;
    int takeFreeSlot();

    KSTouch* m_pTouches[kKSMaxTouches] = {};
    uint32_t m_uIndexBitsUsed = 0;
    std::map<int64_t, int> m_touchIdToSlot;
};

} // namespace kestrel
