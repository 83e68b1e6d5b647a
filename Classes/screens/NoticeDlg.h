#pragma once

#include "screens/CommonDlg.h"

#include <string>

namespace kestrel {
class KSScene;
}

// A one-button notice with a line of text, on the notice frame.
class NoticeDlg : public CommonDlg {
public:
    static constexpr int kOkTag = 1000;

    static NoticeDlg* create(const std::string& text);
    // Adds a notice on top of a scene, adapted to the screen like its root.
    static void showOn(kestrel::KSScene* scene, const std::string& text);

    const std::string& getText() const { return m_text; }
    void initContent() override;
    void refreshStones() override {}
    void onOk(kestrel::KSObject* sender);

private:
    explicit NoticeDlg(const std::string& text) : m_text(text) {}
    std::string m_text;
};
