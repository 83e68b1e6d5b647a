#pragma once

#include "nodes/KSLayer.h"

#include <vector>

namespace kestrel {
class KSNode;
class KSSprite;
} // namespace kestrel

// Base of the game's popup dialogs: dims the screen, shows one of the frame
// kinds in the middle of the design area with its close button, and marks a
// dialog as open (the data model's modal flag) until the last open dialog
// closes. Subclasses supply the content and the gem counter refresh.
class CommonDlg : public kestrel::KSLayer {
public:
    enum FrameKind { kNoticeFrame = 0, kPlainNoticeFrame = 1, kTabFrame = 2, kTitleFrame = 3, kShopFrame = 4 };
    static constexpr int kCloseTag = 100;
    static constexpr int kCloseSound = 3;
    static constexpr uint8_t kDimAlpha = 178;

    ~CommonDlg() override;

    void onEnterTransitionDidFinish() override;
    // Removes every child with cleanup.
    void onExit() override;
    // The back key answers like a touch on the close button: only the
    // top-most open dialog closes, once per press, and only when its close
    // button would.
    void keyBackClicked() override;

    virtual bool initWithFrame(int kind);
    // The dialog's own content; called last by initWithFrame.
    virtual void initContent() = 0;
    // Rewrites the gem counter after the gems changed.
    virtual void refreshStones() = 0;
    // Loads the dialog's own sprite sheets; called first by initWithFrame.
    virtual void loadResources() {}

    // Takes the dialog down at once, silently and without resuming the
    // timers: its screen ended under it, or a notice was answered.
    void dismiss();
    // Dismisses every open dialog inside the node, newest first.
    static void dismissAllWithin(kestrel::KSNode* root);

    void setCloseLocked(bool locked) { m_closeLocked = locked; }
    void onCloseButton(kestrel::KSObject* sender);

    int getFrameKind() const { return m_frameKind; }
    kestrel::KSSprite* getFrame() const { return m_frame; }
    // Dialogs open now (created and not yet closed or destroyed).
    static int openDialogCount() { return static_cast<int>(s_open.size()); }
    // The dialog opened last of those still open; null when none is.
    static CommonDlg* topDialog() { return s_open.empty() ? nullptr : s_open.back(); }

    // Closing clears the scheduler's pause-all-timers flag.
    bool resumeOnClose = true;

protected:
    CommonDlg() = default;
    // Hides and removes the dialog, resumes timers when asked, plays the
    // close sound and gives up its share of the modal flag.
    void close();
    // The modal flag stays set while another dialog is open.
    void leaveModal();

    kestrel::KSNode* gemLabel = nullptr;

private:
    void enterModal();
    void buildFrame(int kind);
    void addCloseButton(float x, float y);
    // The checks of the close button: nothing above, not locked.
    bool mayClose() const;

    int m_frameKind = -1;
    kestrel::KSSprite* m_frame = nullptr;
    bool m_closeLocked = false;
    bool m_modal = false;
    bool m_hasCloseButton = false;

    // Open dialogs, oldest first.
    static std::vector<CommonDlg*> s_open;
    // The frame in which the back key last closed a dialog.
    static long s_lastBackFrame;
};
