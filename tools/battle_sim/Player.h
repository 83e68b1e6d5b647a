#pragma once

class BattleOps;

// Decides what to do at a point of the battle; called every few frames.
class Player {
public:
    virtual ~Player() = default;
    virtual void act(BattleOps& ops, double seconds) = 0;
};
