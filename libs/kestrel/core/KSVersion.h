#pragma once

namespace kestrel {

// The engine's version text.
const char* kestrelVersion();

} // namespace kestrel
