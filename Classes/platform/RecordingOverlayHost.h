#pragma once

#include "platform/OverlayHost.h"

#include <utility>

// Keeps the shown views and a record of what happened to them, and draws
// nothing: the host of headless runs and tests. Drawing hosts derive from
// it and draw in viewShown / viewClosed. A closed view is freed with its
// callback; the record keeps only the texts of the latest views and events.
class RecordingOverlayHost : public OverlayHost {
public:
    // Views and events the record keeps, the newest.
    static constexpr size_t kRecordLimit = 256;

    // One line per event: "show <kind> <handle>", "press <handle> <button>",
    // "dismiss <handle>", "reveal <handle> <side>", "update <handle>".
    const std::vector<std::string>& history() const { return m_history; }
    // The views shown, in order (also the closed ones), without callbacks.
    const std::vector<OverlayView>& shownViews() const { return m_everShown; }
    // The newest shown view's handle, or 0.
    int topHandle() const;

    int show(const OverlayView& view) override;
    bool dismiss(int handle) override;
    bool reveal(int handle, OverlaySide from) override;
    bool update(int handle, const OverlayView& view) override;
    bool press(int handle, int index) override;
    bool isShowing() const override { return !m_views.empty(); }
    std::vector<int> shownHandles() const override;
    const OverlayView* find(int handle) const override;

protected:
    virtual void viewShown(int /*handle*/, const OverlayView& /*view*/) {}
    virtual void viewClosed(int /*handle*/) {}
    virtual void viewUpdated(int /*handle*/, const OverlayView& /*view*/) {}
    // The side of the reveal that is closing a view, kNone for a plain close.
    OverlaySide closingReveal() const { return m_closingReveal; }

private:
    bool close(int handle, OverlayView* closed);
    void record(const std::string& event);

    std::vector<std::pair<int, OverlayView>> m_views;
    std::vector<OverlayView> m_everShown;
    std::vector<std::string> m_history;
    int m_nextHandle = 1;
    OverlaySide m_closingReveal = OverlaySide::kNone;
};
