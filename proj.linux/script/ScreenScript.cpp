/*
 * Turns script text into a list of commands, one for each non-empty line, checking each line
 * completely before the next. parse splits each line into words, drops everything from a comment
 * word on, and hands the words to parseLine, which picks the command by its first word and fills
 * that kind's fields through the number, coordinate and colour readers. The first bad line stops
 * parsing with its number and reason. parseFile reads the whole file and passes its text to parse.
 */
#include "script/ScreenScript.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool readNumber(const std::string& word, double& value)
{
    // strtod on an empty string consumes nothing and leaves end on the terminator, so without this
    // check an empty word would read as 0.
    if (word.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used: '1.5s' fails on the trailing s, and 'inf' or 'nan' fail the
    // finiteness test.
    return *end == '\0' && std::isfinite(value);
}

bool readCoordinates(const std::vector<std::string>& words, size_t count, float* out)
{
    for (size_t i = 0; i < count; ++i) {
        double value = 0.0;
        // words[0] is the verb, so the values start at words[1]; only the first count arguments
        // are read, which lets expect-pixel take its colour afterwards.
        if (!readNumber(words[i + 1], value) || std::fabs(value) > ScreenScript::kMaxCoordinate)
            return false;
        out[i] = static_cast<float>(value);
    }
    return true;
}

bool readColor(const std::string& word, unsigned& color)
{
    // Exactly '#' and six more characters, all of which must be hex digits: '#ff8000' gives
    // 0xff8000.
    if (word.size() != 7 || word[0] != '#')
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str() + 1, &end, 16);
    if (*end != '\0')
        return false;
    color = static_cast<unsigned>(value);
    return true;
}

// Empty when the line is good, else why not.
std::string parseLine(const std::vector<std::string>& words, ScriptCommand& command)
{
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
    if (verb == "wait") {
        command.kind = ScriptCommand::Wait;
        if (args != 1 || !readNumber(words[1], command.seconds) || command.seconds < 0.0 ||
            command.seconds > ScreenScript::kMaxWait)
            return "wait needs SECONDS from 0 to 600";
        return "";
    }
    if (verb == "wait-downloads") {
        command.kind = ScriptCommand::WaitDownloads;
        return args == 0 ? "" : "wait-downloads takes nothing";
    }
    if (verb == "tap") {
        command.kind = ScriptCommand::Tap;
        float point[2];
        if (args != 2 || !readCoordinates(words, 2, point))
            return "tap needs X Y";
        command.x1 = point[0];
        command.y1 = point[1];
        return "";
    }
    if (verb == "drag") {
        command.kind = ScriptCommand::Drag;
        float points[4];
        if (args != 4 || !readCoordinates(words, 4, points))
            return "drag needs X1 Y1 X2 Y2";
        command.x1 = points[0];
        command.y1 = points[1];
        command.x2 = points[2];
        command.y2 = points[3];
        return "";
    }
    if (verb == "wheel") {
        command.kind = ScriptCommand::Wheel;
        float values[3];
        if (args != 3 || !readCoordinates(words, 3, values))
            return "wheel needs X Y LINES";
        command.x1 = values[0];
        command.y1 = values[1];
        command.lines = values[2];
        return "";
    }
    if (verb == "key") {
        command.kind = ScriptCommand::KeyBack;
        if (args != 1 || words[1] != "back")
            return "the only key is 'key back'";
        return "";
    }
    if (verb == "shot") {
        command.kind = ScriptCommand::Shot;
        if (args != 1)
            return "shot needs one FILE.png";
        command.text = words[1];
        return "";
    }
    if (verb == "expect-scene") {
        command.kind = ScriptCommand::ExpectScene;
        if (args != 1)
            return "expect-scene needs one NAME";
        command.text = words[1];
        return "";
    }
    if (verb == "expect-pixel") {
        command.kind = ScriptCommand::ExpectPixel;
        float point[2];
        // Set before the checks so that a line without TOLERANCE keeps kDefaultTolerance.
        command.tolerance = ScreenScript::kDefaultTolerance;
        if ((args != 3 && args != 4) || !readCoordinates(words, 2, point) || !readColor(words[3], command.color))
            return "expect-pixel needs X Y #RRGGBB [TOLERANCE]";
        if (args == 4) {
            double tolerance = 0.0;
            if (!readNumber(words[4], tolerance) || tolerance < 0.0 || tolerance > 255.0)
                return "expect-pixel's TOLERANCE is 0 to 255";
            // A fractional tolerance is truncated: 12.7 becomes 12.
            command.tolerance = static_cast<int>(tolerance);
        }
        command.x1 = point[0];
        command.y1 = point[1];
        return "";
    }
    return "unknown command '" + verb + "'";
}

} // namespace

bool ScreenScript::parse(const std::string& text, std::vector<ScriptCommand>& commands, std::string& error)
{
    commands.clear();
    std::istringstream lines(text);
    std::string line;
    // Counts every line, blank and comment ones included, so error numbers match the file's lines.
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A word starting with '#' starts a comment, except expect-pixel's colour.
        std::istringstream in(line);
        std::vector<std::string> words;
        std::string word;
        while (in >> word) {
            // Only the fourth word of an expect-pixel line may start with '#': 'tap 10 20 # note'
            // keeps three words, and a TOLERANCE written as '#5' ends the line instead.
            if (word[0] == '#' && !(words.size() == 3 && words[0] == "expect-pixel"))
                break;
            words.push_back(word);
        }
        if (words.empty())
            continue;
        ScriptCommand command;
        command.line = number;
        const std::string why = parseLine(words, command);
        // Commands already pushed stay in the vector, so on failure it holds the lines before the
        // bad one.
        if (!why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        commands.push_back(command);
    }
    return true;
}

bool ScreenScript::parseFile(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A readable but empty file still parses, giving no commands and true.
    return parse(text.str(), commands, error);
}
