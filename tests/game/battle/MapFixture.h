/*
 * Builds a tile map file in memory and writes it to disk for battle tests. Callers chain property,
 * object and path calls, each returning the fixture, then call text or write. Objects pile up as
 * ready-made XML lines and properties as name/value pairs until text wraps them in a fixed 13 by 8
 * map header with one object group. Y values are given from the bottom and flipped to the file's
 * top-down layout as each object is added.
 */
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Writes a level map in the layout the battle reads: 13 x 8 tiles of 70,
// map properties and one "PATH" group. Objects are given in the reader's
// bottom-up coordinates.
class MapFixture {
public:
    static constexpr int kTile = 70;
    static constexpr int kHeight = 8 * kTile;

    MapFixture& property(const std::string& name, const std::string& value)
    {
        m_properties.emplace_back(name, value);
        return *this;
    }

    MapFixture& object(const std::string& name, int x, int y, int width = 0, int height = 0,
                       std::vector<std::pair<std::string, std::string>> properties = {})
    {
        std::ostringstream out;
        // Flips the bottom-up y to the file's top-left origin: an object at y 70 with height 70 is
        // written at 560 - 70 - 70 = 420.
        out << "  <object name=\"" << name << "\" x=\"" << x << "\" y=\"" << (kHeight - y - height) << "\"";
        // Path points pass no size, so they are written as bare points with no width or height.
        if (width || height)
            out << " width=\"" << width << "\" height=\"" << height << "\"";
        if (properties.empty()) {
            out << "/>\n";
        } else {
            out << ">\n   <properties>\n";
            for (const auto& [key, value] : properties)
                out << "    <property name=\"" << key << "\" value=\"" << value << "\"/>\n";
            out << "   </properties>\n  </object>\n";
        }
        m_objects += out.str();
        return *this;
    }

    // Points "PREFIX1".."PREFIXn".
    MapFixture& path(const std::string& prefix, std::vector<std::pair<int, int>> points)
    {
        // Numbering starts at 1, so prefix "A" with three points gives objects A1, A2 and A3.
        int n = 1;
        for (const auto& [x, y] : points)
            object(prefix + std::to_string(n++), x, y);
        return *this;
    }

    std::string text() const
    {
        std::ostringstream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<map version=\"1.0\" orientation=\"orthogonal\" width=\"13\" height=\"8\" tilewidth=\"" << kTile
            << "\" tileheight=\"" << kTile << "\">\n";
        if (!m_properties.empty()) {
            out << " <properties>\n";
            for (const auto& [key, value] : m_properties)
                out << "  <property name=\"" << key << "\" value=\"" << value << "\"/>\n";
            out << " </properties>\n";
        }
        out << " <objectgroup name=\"PATH\">\n" << m_objects << " </objectgroup>\n</map>\n";
        return out.str();
    }

    // Under the resource folder: the file "Themes/Maps/BG%02d.tmx".
    void write(const std::string& path) const
    {
        // Missing folders are made first so the stream can open, and an existing map at the path
        // is truncated and replaced.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text();
    }

    static std::string fileOf(int level)
    {
        char name[32];
        // Level 3 gives Themes/Maps/BG03.tmx, and levels of 100 or more get three digits.
        std::snprintf(name, sizeof name, "Themes/Maps/BG%02d.tmx", level);
        return name;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_properties;
    std::string m_objects;
};
