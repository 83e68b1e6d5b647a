#pragma once

namespace kestrel {
class KSTexture2D;
}

// Pictures of the interface demo, drawn with Cairo in the game's flat
// cartoon style and kept in the texture cache under their own keys.
class UiDemoArt {
public:
    // A rounded button face: two-tone fill in the colour, thick dark outline.
    static kestrel::KSTexture2D* buttonTexture(const char* key, float red, float green, float blue);
    // Character map of cells kDigitWidth x kDigitHeight for '.', '/', '0'-'9'.
    static kestrel::KSTexture2D* digitsTexture();

    static constexpr int kButtonWidth = 180;
    static constexpr int kButtonHeight = 64;
    static constexpr int kDigitWidth = 24;
    static constexpr int kDigitHeight = 36;
};
