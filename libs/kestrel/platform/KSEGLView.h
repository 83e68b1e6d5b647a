#pragma once

#include "platform/KSEGLViewProtocol.h"

namespace kestrel {

class KSGLSurface;
struct KSIMEKeyboardNotificationInfo;

enum KSKeyboardNotificationType {
    kKSKeyboardWillShow,
    kKSKeyboardDidShow,
    kKSKeyboardWillHide,
    kKSKeyboardDidHide,
};

enum KSTouchPhase {
    kKSTouchPhaseBegan,
    kKSTouchPhaseMoved,
    kKSTouchPhaseEnded,
    kKSTouchPhaseCancelled,
};

// The engine's single GL view over a drawable surface (window or
// off-screen). The director draws through it and it carries the surface's
// touches to the touch delegate.
class KSEGLView : public KSEGLViewProtocol {
public:
    // Frame and design size from the surface (0 x 0 without one). The
    // surface is not owned.
    explicit KSEGLView(KSGLSurface* surface);
    ~KSEGLView() override;

    // The view over the shared surface, made on first use.
    static KSEGLView* sharedOpenGLView();

    bool isOpenGLReady() override;
    // Stops the frame driver, hides the surface and destroys this view.
    void end() override;
    void swapBuffers() override;
    void applyGLDefaults() override;
    void applyProjection(int projection, const KSSize& winSizeInPoints) override;
    void clearBuffers() override;
    // There is no on-screen keyboard on this platform: nothing to show.
    void setIMEKeyboardState(bool open) override;
    // Only before a design resolution is set; anything else stops the process.
    virtual bool setContentScaleFactor(float contentScaleFactor);

    KSGLSurface* getSurface() const { return m_pSurface; }

    // A platform event in drawable pixels (at most kKSMaxTouchesPerEvent
    // touches are read). Dropped while an on-screen keyboard is shown.
    void handleSurfaceTouches(KSTouchPhase phase, int count, const int64_t ids[], const float xs[],
                              const float ys[]);

    // An on-screen keyboard of the application moved: text-input delegates
    // hear of it, and touches stop while it is shown.
    void onKeyboardNotification(KSKeyboardNotificationType type, const KSIMEKeyboardNotificationInfo& info);
    bool isKeyboardShown() const { return m_bKeyboardShown; }

protected:
    void onDesignResolutionChanged() override;

private:
    KSGLSurface* m_pSurface = nullptr;
    bool m_bKeyboardShown = false;
};

} // namespace kestrel
