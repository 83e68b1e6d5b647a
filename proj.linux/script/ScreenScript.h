#pragma once

#include <string>
#include <vector>

// One command of a screen script.
struct ScriptCommand {
    enum Kind { Wait, WaitDownloads, Tap, Drag, Wheel, KeyBack, Shot, ExpectScene, ExpectPixel };

    Kind kind = Wait;
    int line = 0;
    double seconds = 0.0;
    // Design points: the tap, the drag's start and end, the wheel's pointer, the probed pixel.
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    // Notches of the wheel, positive away from the player.
    float lines = 0.0f;
    // Shot file or scene name.
    std::string text;
    // Expected colour 0xRRGGBB and the largest difference per channel.
    unsigned color = 0;
    int tolerance = 0;
};

// A screen script: one command a line, '#' starts a comment.
//   wait SECONDS
//   wait-downloads      (frames until every file download is answered)
//   tap X Y
//   drag X1 Y1 X2 Y2
//   wheel X Y LINES     (turns the wheel with the pointer there; LINES > 0: away from the player)
//   key back
//   shot FILE.png
//   expect-scene NAME
//   expect-pixel X Y #RRGGBB [TOLERANCE]
// Points are in the 960 x 640 design area, origin bottom left.
class ScreenScript {
public:
    static constexpr double kMaxWait = 600.0;
    static constexpr float kMaxCoordinate = 10000.0f;
    static constexpr int kDefaultTolerance = 24;

    // False with "line N: reason" in error for the first bad line.
    static bool parse(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error);
    static bool parseFile(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error);
};
