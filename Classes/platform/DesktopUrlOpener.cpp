#include "platform/DesktopUrlOpener.h"

#include "platform/PlatformBridge.h"
#include "platform/UrlText.h"

#include "platform/KSLog.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

bool DesktopUrlOpener::open(const std::string& url)
{
    // The address can never pass for an option: it starts with its scheme.
    if (!PlatformBridge::isWebAddress(url))
        return false;
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        kestrel::KSLog("no desktop opener for %s", UrlText::schemeAndHost(url).c_str());
        return false;
    }
    // Reaped without holding up the game.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
