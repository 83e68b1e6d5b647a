/*
 * Holds the text twice: UTF-16 units for caret arithmetic, and a UTF-8 copy that sync rebuilds
 * after each change, so text() returns it without converting.
 */
#include "weibo/EditableText.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace {

std::u16string toUnits(const std::string& text)
{
    std::string valid;
    // Invalid bytes are replaced first, because utf8to16 throws on invalid input.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u16string units;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
    return units;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

EditableText::EditableText(const std::string& text)
{
    setText(text);
}

void EditableText::setText(const std::string& text)
{
    m_units = toUnits(text);
    m_caret = static_cast<int>(m_units.size());
    sync();
}

int EditableText::length() const
{
    return static_cast<int>(m_units.size());
}

void EditableText::setCaret(int position)
{
    if (position < 0)
        position = 0;
    if (position > length())
        position = length();
    // A position on a low surrogate lies inside a pair. For example, "a😀" has units a, D83D, DE00,
    // and position 2 moves to 3.
    if (position > 0 && position < length() && isLowSurrogate(m_units[static_cast<size_t>(position)]))
        ++position;
    m_caret = position;
}

void EditableText::insert(const std::string& text)
{
    const std::u16string units = toUnits(text);
    m_units.insert(static_cast<size_t>(m_caret), units);
    m_caret += static_cast<int>(units.size());
    sync();
}

void EditableText::deleteBackward()
{
    if (m_caret == 0)
        return;
    int from = m_caret - 1;
    // Before a low surrogate the whole pair is removed. For example, caret 3 in "a😀" erases 2
    // units and leaves the caret at 1.
    if (from > 0 && isLowSurrogate(m_units[static_cast<size_t>(from)]))
        --from;
    m_units.erase(static_cast<size_t>(from), static_cast<size_t>(m_caret - from));
    m_caret = from;
    sync();
}

std::string EditableText::withMarkAtCaret(const std::string& mark) const
{
    std::string text;
    const auto caret = m_units.begin() + m_caret;
    utf8::utf16to8(m_units.begin(), caret, std::back_inserter(text));
    text += mark;
    utf8::utf16to8(caret, m_units.end(), std::back_inserter(text));
    return text;
}

void EditableText::sync()
{
    m_text.clear();
    utf8::utf16to8(m_units.begin(), m_units.end(), std::back_inserter(m_text));
}
