/*
 * Does nothing, since update and step are empty. Copies ignore the zone and come back from new
 * without autorelease, and the reverse is another fresh autoreleased instance.
 */
#include "actions/ExtraAction.h"

namespace kestrel {

ExtraAction* ExtraAction::create()
{
    ExtraAction* action = new ExtraAction();
    action->autorelease();
    return action;
}

KSObject* ExtraAction::copyWithZone(KSZone*)
{
    return new ExtraAction();
}

void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

KSFiniteTimeAction* ExtraAction::reverse()
{
    return ExtraAction::create();
}

} // namespace kestrel
