#pragma once

#include <string>

// The leading decimal integer of a text (after blanks, with a sign), clamped
// to the int range; 0 when the text starts with no number.
int textToInt(const std::string& text);
