/*
 * Loads libnotify and GObject with dlopen, binds the few entry points it calls and initializes the
 * service once in create(), which answers null on any failure. The Library struct owns both
 * handles and the bound pointers and undoes them in its destructor, so every early return in
 * create() cleans up what was opened. show() then makes one notification per call, shows it and
 * drops its reference.
 */
#include "LibnotifyNotifier.h"

#include "platform/KSLog.h"

#include <dlfcn.h>

namespace {

// The few entry points used, as the C library exports them.
using InitFunction = int (*)(const char*);
using UninitFunction = void (*)();
using NewFunction = void* (*)(const char*, const char*, const char*);
using ShowFunction = int (*)(void*, void**);
using UnrefFunction = void (*)(void*);

// Casts the address dlsym finds for `name` into `out`; false when the symbol is absent, leaving
// `out` null.
template <typename Function>
bool bind(void* handle, const char* name, Function& out)
{
    out = reinterpret_cast<Function>(dlsym(handle, name));
    return out != nullptr;
}

// Notification services may read the body as markup: shown as it stands.
std::string escapeMarkup(const std::string& text)
{
    // Each character is replaced on its own, so an '&' already in the text is never taken for an
    // entity: "a<b & c" becomes "a&lt;b &amp; c".
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

struct LibnotifyNotifier::Library {
    void* handle = nullptr;
    void* objects = nullptr;
    InitFunction init = nullptr;
    UninitFunction uninit = nullptr;
    NewFunction create = nullptr;
    ShowFunction show = nullptr;
    UnrefFunction unref = nullptr;

    // notify_uninit runs only when it was bound, which create() does only after notify_init
    // succeeded; either handle may still be null here when create() could not open it.
    ~Library()
    {
        if (uninit)
            uninit();
        if (objects)
            dlclose(objects);
        if (handle)
            dlclose(handle);
    }
};

std::unique_ptr<LibnotifyNotifier> LibnotifyNotifier::create(const char* applicationName)
{
    std::unique_ptr<Library> library(new Library());
    library->handle = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
    library->objects = dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library->handle || !library->objects) {
        kestrel::KSLog("desktop notifications: libnotify not installed");
        return nullptr;
    }
    InitFunction init = nullptr;
    // The binds run in order and stop at the first failure; init is called last, only once every
    // required pointer is bound.
    if (!bind(library->handle, "notify_init", init) || !bind(library->handle, "notify_notification_new", library->create) ||
        !bind(library->handle, "notify_notification_show", library->show) ||
        !bind(library->objects, "g_object_unref", library->unref) || !init(applicationName)) {
        kestrel::KSLog("desktop notifications: no notification service");
        return nullptr;
    }
    // notify_uninit is optional: a library without it still serves, and the destructor then skips
    // it.
    bind(library->handle, "notify_uninit", library->uninit);
    return std::unique_ptr<LibnotifyNotifier>(new LibnotifyNotifier(std::move(library)));
}

LibnotifyNotifier::LibnotifyNotifier(std::unique_ptr<Library> library) : m_library(std::move(library)) {}

LibnotifyNotifier::~LibnotifyNotifier() = default;

bool LibnotifyNotifier::show(const std::string& title, const std::string& body)
{
    // The escaped body is a temporary that lives until the end of this statement, long enough for
    // the call to read it; the null third argument asks for no icon.
    void* notification = m_library->create(title.c_str(), escapeMarkup(body).c_str(), nullptr);
    if (!notification)
        return false;
    // Nonzero means shown; the null second argument asks for no error detail. The reference is
    // dropped either way, once per notification made.
    const bool shown = m_library->show(notification, nullptr) != 0;
    m_library->unref(notification);
    return shown;
}
