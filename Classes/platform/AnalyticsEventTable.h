#pragma once

#include <string>

// Turns the game's (event type, value, bucket kind) into the analytics
// event name and label. Bucket kinds of types 9 and 31 to 35: 1 earned,
// 2 bought, 3 spent, 4 current.
class AnalyticsEventTable {
public:
    // False when the type (or, for type 30, the value) sends nothing; an
    // empty label sends the event without one.
    static bool lookUp(int type, int value, int bucket, std::string& name, std::string& label);
};
