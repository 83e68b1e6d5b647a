#pragma once

#include <string>

namespace kestrel {

// The engine's one-button alert. There is no blocking dialog on this
// platform: the message is logged and kept as the last message shown.
void KSMessageBox(const char* message, const char* title);

// Title and text of the last alert ("" when none was shown).
std::string KSMessageBoxLastTitle();
std::string KSMessageBoxLastMessage();

} // namespace kestrel
