#pragma once


// The screen sizes the share screens are laid out for, in points: phones
// 480 x 320, the 4-inch phones 568 x 320 (88 wider) and tablets 1024 x 768.
// Layouts are written in units (a point on phones, two on tablets), so a
// tablet is 512 x 384 units.
struct ShareScreenSize {
    enum Kind { kPhone, kTallPhone, kTablet };

    Kind kind = kPhone;

    static ShareScreenSize of(Kind kind) { return ShareScreenSize{kind}; }
    // The size of this screen, from the size adapter's classification.
    static ShareScreenSize current();

    float width() const { return kind == kTablet ? 1024.0f : kind == kTallPhone ? 568.0f : 480.0f; }
    float height() const { return kind == kTablet ? 768.0f : 320.0f; }
    // Points per layout unit.
    float unit() const { return kind == kTablet ? 2.0f : 1.0f; }
    // The extra width of the 4-inch phones.
    float extra() const { return kind == kTallPhone ? 88.0f : 0.0f; }
    float unitsWide() const { return width() / unit(); }
    float unitsHigh() const { return height() / unit(); }
};

// A box in points, for tests and layouts.
struct ShareRect {
    float x, y, width, height;
    bool operator==(const ShareRect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};
