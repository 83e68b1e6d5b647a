#pragma once

#include <functional>

// The screen's idle timer: while it is disabled the screen stays awake. The
// windowed shell installs the switch that reaches the desktop; without one
// (headless runs, tests) only the state is kept.
class IdleTimer {
public:
    using Switch = std::function<void(bool disabled)>;

    static void setDisabled(bool disabled);
    static bool isDisabled();
    // Installs the switch (null removes it) and applies the current state.
    static void setSwitch(Switch apply);
};
