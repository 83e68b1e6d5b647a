/*
 * An inclusive rectangle of screen pixels that grows to take in each pixel added. holds and meets
 * compare two boxes, holds allowing a margin of slack on every side. ofChanges scans two
 * same-sized pictures and builds the box around every pixel whose colours are not near each other,
 * and the stream operator prints a box for test failure messages.
 */
#pragma once

#include "script/PixelProbe.h"

#include <algorithm>
#include <ostream>

// A box of screen pixels, origin top left, edges included; empty until a
// pixel is added.
struct PixelBox {
    // right = -1 below left = 0 is the empty state that empty() tests.
    int left = 0, top = 0, right = -1, bottom = -1;

    bool empty() const { return right < left; }
    void add(int x, int y)
    {
        // The first pixel sets all four edges; without this, min with the starting 0 would pin
        // left and top at 0.
        if (empty()) {
            left = right = x;
            top = bottom = y;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool holds(const PixelBox& box, int slack) const
    {
        // Slack widens this box on each side, so with slack 2 a box whose left edge is 2 pixels
        // further out still fits.
        return box.left >= left - slack && box.right <= right + slack && box.top >= top - slack &&
               box.bottom <= bottom + slack;
    }
    bool meets(const PixelBox& box) const
    {
        // Edges are inclusive, so boxes that share a single row or column count as meeting.
        return std::max(left, box.left) <= std::min(right, box.right) &&
               std::max(top, box.top) <= std::min(bottom, box.bottom);
    }
    // Every pixel that differs between the two pictures.
    static PixelBox ofChanges(const PixelProbe& before, const PixelProbe& after)
    {
        PixelBox box;
        // The scan covers before's size, so after must be at least as large.
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (!PixelProbe::near(before.at(x, y), after.at(x, y), 16))
                    box.add(x, y);
        return box;
    }
};

inline std::ostream& operator<<(std::ostream& out, const PixelBox& box)
{
    return out << "x " << box.left << ".." << box.right << ", y " << box.top << ".." << box.bottom;
}
