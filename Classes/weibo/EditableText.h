#pragma once

#include <string>

// A UTF-8 text edited at a caret counted in UTF-16 units (as the phone's
// text views count): a character outside the basic plane counts 2 and the
// caret never stands inside it. Damaged bytes become U+FFFD.
class EditableText {
public:
    EditableText() = default;
    explicit EditableText(const std::string& text);

    const std::string& text() const { return m_text; }
    // Replaces the text; the caret goes to its end.
    void setText(const std::string& text);
    // Length in UTF-16 units.
    int length() const;
    int caret() const { return m_caret; }
    // Clamped to the text; a position inside a pair moves after it.
    void setCaret(int position);
    // Inserts at the caret, which moves after the insertion.
    void insert(const std::string& text);
    // Removes the character before the caret.
    void deleteBackward();
    // The text with a mark standing at the caret (a drawn caret).
    std::string withMarkAtCaret(const std::string& mark) const;

private:
    std::u16string m_units;
    std::string m_text;
    int m_caret = 0;

    void sync();
};
