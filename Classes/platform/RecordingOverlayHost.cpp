/*
 * Keeps the open views as handle-and-view pairs in showing order, with handles counting up from 1,
 * so the newest view is last. show, dismiss, reveal, update and press each append a line to the
 * capped history, and show also keeps a copy of the view without its callback. close is the one
 * path that removes a view, and it calls viewClosed for subclasses.
 */
#include "platform/RecordingOverlayHost.h"

#include "platform/KSLog.h"

#include <algorithm>

int RecordingOverlayHost::topHandle() const
{
    return m_views.empty() ? 0 : m_views.back().first;
}

void RecordingOverlayHost::record(const std::string& event)
{
    m_history.push_back(event);
    // Drops the oldest line once the record passes kRecordLimit, so after 257 events the record
    // holds events 2 to 257.
    if (m_history.size() > kRecordLimit)
        m_history.erase(m_history.begin());
}

int RecordingOverlayHost::show(const OverlayView& view)
{
    const int handle = m_nextHandle++;
    m_views.emplace_back(handle, view);
    OverlayView texts = view;
    // The copy kept in the record drops the callback, so closing a view still frees whatever the
    // callback holds.
    texts.onButton = nullptr;
    m_everShown.push_back(std::move(texts));
    if (m_everShown.size() > kRecordLimit)
        m_everShown.erase(m_everShown.begin());
    record("show " + view.kind + " " + std::to_string(handle));
    kestrel::KSLog("overlay %d: %s", handle, view.kind.c_str());
    viewShown(handle, view);
    return handle;
}

bool RecordingOverlayHost::close(int handle, OverlayView* closed)
{
    auto found = std::find_if(m_views.begin(), m_views.end(),
                              [handle](const std::pair<int, OverlayView>& entry) { return entry.first == handle; });
    if (found == m_views.end())
        return false;
    if (closed)
        *closed = std::move(found->second);
    m_views.erase(found);
    viewClosed(handle);
    return true;
}

bool RecordingOverlayHost::dismiss(int handle)
{
    if (!close(handle, nullptr))
        return false;
    record("dismiss " + std::to_string(handle));
    return true;
}

bool RecordingOverlayHost::reveal(int handle, OverlaySide from)
{
    if (from == OverlaySide::kNone)
        return dismiss(handle);
    // Set only while close runs, so a drawing subclass's viewClosed can read the side through
    // closingReveal().
    m_closingReveal = from;
    const bool closed = close(handle, nullptr);
    m_closingReveal = OverlaySide::kNone;
    if (closed)
        record("reveal " + std::to_string(handle) + " " + std::to_string(static_cast<int>(from)));
    return closed;
}

bool RecordingOverlayHost::update(int handle, const OverlayView& view)
{
    auto found = std::find_if(m_views.begin(), m_views.end(),
                              [handle](const std::pair<int, OverlayView>& entry) { return entry.first == handle; });
    if (found == m_views.end())
        return false;
    // Replaces the whole view, callback included, while the handle and its place in the stack stay
    // the same.
    found->second = view;
    record("update " + std::to_string(handle));
    viewUpdated(handle, view);
    return true;
}

bool RecordingOverlayHost::press(int handle, int index)
{
    const OverlayView* view = find(handle);
    // An unknown handle, or an index outside the buttons, gives false and records nothing.
    if (!view || index < 0 || index >= static_cast<int>(view->buttons.size()))
        return false;
    if (view->staysOnPress) {
        record("press " + std::to_string(handle) + " " + std::to_string(index));
        // The callback may replace or close the view that holds it.
        const std::function<void(int)> callback = view->onButton;
        if (callback)
            callback(index);
        return true;
    }
    // Otherwise the view is moved out and closed before its callback runs; the close records no
    // dismiss line, only the press line.
    OverlayView closed;
    close(handle, &closed);
    record("press " + std::to_string(handle) + " " + std::to_string(index));
    if (closed.onButton)
        closed.onButton(index);
    return true;
}

std::vector<int> RecordingOverlayHost::shownHandles() const
{
    std::vector<int> handles;
    for (const auto& entry : m_views)
        handles.push_back(entry.first);
    return handles;
}

const OverlayView* RecordingOverlayHost::find(int handle) const
{
    for (const auto& entry : m_views)
        if (entry.first == handle)
            return &entry.second;
    return nullptr;
}
