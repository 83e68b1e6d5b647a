/*
 * Shows alerts only as log lines, and keeps the last title and message under one mutex so that any
 * thread can read copies of them.
 */
#include "platform/KSMessageBox.h"

#include "platform/KSLog.h"

#include <mutex>

namespace kestrel {

namespace {
std::mutex s_lastMutex;
std::string s_lastTitle;
std::string s_lastMessage;
} // namespace

void KSMessageBox(const char* message, const char* title)
{
    {
        std::lock_guard<std::mutex> lock(s_lastMutex);
        // Null arguments are stored as empty strings, so the getters never return anything but a
        // plain string.
        s_lastTitle = title ? title : "";
        s_lastMessage = message ? message : "";
    }
    if (title)
        KSLog("alert: %s: %s", title, message ? message : "");
    else
        KSLog("alert: %s", message ? message : "");
}

std::string KSMessageBoxLastTitle()
{
    std::lock_guard<std::mutex> lock(s_lastMutex);
    return s_lastTitle;
}

std::string KSMessageBoxLastMessage()
{
    std::lock_guard<std::mutex> lock(s_lastMutex);
    return s_lastMessage;
}

} // namespace kestrel
