/*
 * Builds autoreleased effect records for tower levels or props; init copies five values and always
 * succeeds.
 */
#include "defs/ExPower.h"

ExPower* ExPower::create(double multiplier, int count, int amount, unsigned int duration, int extra,
                         unsigned int diameter)
{
    ExPower* power = new ExPower();
    if (!power->init(multiplier, count, amount, duration, extra)) {
        delete power;
        return nullptr;
    }
    // diameter is not an init parameter; it is set only here, after init succeeds.
    power->diameter = diameter;
    power->autorelease();
    return power;
}

bool ExPower::init(double multiplierValue, int countValue, int amountValue, unsigned int durationValue,
                   int extraValue)
{
    multiplier = multiplierValue;
    count = countValue;
    amount = amountValue;
    duration = durationValue;
    extra = extraValue;
    return true;
}
