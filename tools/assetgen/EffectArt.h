#pragma once

#include <vector>

struct SheetSpec;

// The battle's effects: clouds, rewards, markers and banners of
// "Items02-hd", the exploding obstacle of "Items08-hd" and the props' first
// use of "PropMagic-hd".
class EffectArt {
public:
    static void addSheets(std::vector<SheetSpec>& sheets);
};
