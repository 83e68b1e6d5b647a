#pragma once

#include "platform/DesktopNotifier.h"

#include <memory>

// Desktop notifications through libnotify, loaded at run time: without the
// library or a notification service, create() answers null and reminders
// are only logged.
class LibnotifyNotifier : public DesktopNotifier {
public:
    static std::unique_ptr<LibnotifyNotifier> create(const char* applicationName);
    ~LibnotifyNotifier() override;

    bool show(const std::string& title, const std::string& body) override;

private:
    struct Library;
    explicit LibnotifyNotifier(std::unique_ptr<Library> library);

    std::unique_ptr<Library> m_library;
};
