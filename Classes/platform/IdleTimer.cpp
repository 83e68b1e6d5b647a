/*
 * Keeps the screen-awake flag and optionally passes it to an installed switch. The flag is always
 * recorded, and the switch, when present, gets every change. Installing a switch also replays the
 * current flag, so the order of installing and setting does not matter.
 */
#include "platform/IdleTimer.h"

#include <utility>

namespace {
bool g_disabled = false;

IdleTimer::Switch& installed()
{
    // A function-local static, so the switch exists before first use whatever the order of static
    // initialisation.
    static IdleTimer::Switch apply;
    return apply;
}
} // namespace

void IdleTimer::setDisabled(bool disabled)
{
    g_disabled = disabled;
    if (installed())
        installed()(disabled);
}

bool IdleTimer::isDisabled()
{
    return g_disabled;
}

void IdleTimer::setSwitch(Switch apply)
{
    installed() = std::move(apply);
    // Applies the stored state right away, so a switch installed after setDisabled(true) still
    // turns the screen-awake mode on.
    if (installed())
        installed()(g_disabled);
}
