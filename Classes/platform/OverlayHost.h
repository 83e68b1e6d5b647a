#pragma once

#include "platform/OverlayView.h"

#include <functional>
#include <string>
#include <vector>

// Shows platform views over everything the game draws. Showing never waits:
// the answer comes through the view's button callback. While any view is up
// it claims every touch and the back key. Main thread only.
class OverlayHost {
public:
    virtual ~OverlayHost() = default;

    // The installed host (a recording host that draws nothing unless the
    // shell installed a drawing one).
    static OverlayHost* shared();
    // Installs a replacement (not owned); null restores the recording host.
    static void setShared(OverlayHost* host);
    // Frees the recording host with its views (the shell's end). It is made
    // on first use and never left to the process's end, where the stand-ins
    // that call it may outlive it.
    static void purgeFallback();
    // Whether the recording host exists now (made and not yet purged).
    static bool hasFallback();

    // Shows the view on top; returns its handle (above 0).
    virtual int show(const OverlayView& view) = 0;
    // Closes the view without a button; false when it is not shown.
    virtual bool dismiss(int handle) = 0;
    // Closes the view sliding it away so that what lies under it shows,
    // the motion starting at `from` (from the left: it leaves to the right).
    virtual bool reveal(int handle, OverlaySide from) = 0;
    // Replaces a shown view's content in place (it keeps its handle and its
    // place among the views); false when it is not shown.
    virtual bool update(int handle, const OverlayView& view) = 0;
    // The player pressed button `index` of the view: it closes (unless it
    // stays on press), then its callback runs. False for a view not shown or a button it lacks.
    virtual bool press(int handle, int index) = 0;
    virtual bool isShowing() const = 0;
    // Handles of the shown views, oldest first.
    virtual std::vector<int> shownHandles() const = 0;
    // The shown view of the handle, or null.
    virtual const OverlayView* find(int handle) const = 0;

    // The player scrolled the view's scroll box by `points` (towards the
    // content's end when positive); false when the view has nothing to scroll.
    bool scroll(int handle, float points);
    // The back key while a view is up: the top view's back button is
    // pressed, if it has one. False when no view is up (the key goes on).
    bool takeBackKey();
    // Makes the director's keypad hand the back key to the shown views
    // before any scene or dialog sees it.
    static void claimBackKey();
    // Updates the view of handle in place when it is shown, else shows it
    // (sliding in from pushFrom); returns the view's handle.
    int present(int handle, OverlayView view, OverlaySide pushFrom = OverlaySide::kNone);
    // A progress note without buttons.
    int showProgress(const std::string& message);
    // A message with one button; done (when set) runs after it is pressed.
    int showAlert(const std::string& title, const std::string& message, const std::string& button,
                  std::function<void()> done = {});
};
