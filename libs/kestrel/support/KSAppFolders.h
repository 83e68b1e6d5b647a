#pragma once

#include <string>

namespace kestrel {

// The two folders the program works with: the read-only resource folder and
// the writable folder for saves and downloads. Both are kept with a trailing
// '/'.
class KSAppFolders {
public:
    // Takes "--resources DIR" and "--data-dir DIR" (or "--resources=DIR",
    // "--data-dir=DIR") out of the arguments, leaving the others in order.
    // False, with a message in error, when an option lacks its folder.
    static bool parseCommandLine(int& argc, char** argv, std::string* error);

    static void setResourceFolder(const std::string& folder);
    // A relative folder is taken from the current directory.
    static void setWritableFolder(const std::string& folder);

    // "Resources/" beside the executable unless set.
    static std::string resourceFolder();
    // $XDG_DATA_HOME/vantorel/ or ~/.local/share/vantorel/ unless set;
    // created when missing.
    static std::string writableFolder();

    // Back to the defaults (tests).
    static void reset();

private:
    static std::string withSlash(const std::string& folder);
    static std::string defaultWritableFolder();
};

} // namespace kestrel
