/*
 * Turns a sheet layout into its two files. render packs the frames, paints each on its own
 * surface, copies it to its place on the texture and writes its plist entry alongside. encode adds
 * the compressed texture and names both files after the sheet path, and write passes them to the
 * output folder. A failed pack or an empty encoding stops before any file is added.
 */
#include "SheetWriter.h"

#include "OutputFolder.h"
#include "Picture.h"
#include "SheetPacker.h"
#include "SheetLayout.h"
#include "TextureEncoder.h"

#include <cstdio>
#include <sstream>

namespace {

// Escapes only &, < and >, which is enough for text between tags, where every escaped value here
// goes.
std::string escapeXml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// Keeps what follows the last slash, or the whole path when there is none:
// "Themes/Towers/TBottle-hd" gives "TBottle-hd", the texture name the plist records because the
// texture lies beside it.
std::string SheetWriter::baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::unique_ptr<Picture> SheetWriter::render(const SheetLayout& sheet, std::string* plist)
{
    SheetPacker packer;
    if (!packer.pack(sheet.frames))
        return nullptr;
    // The picture takes the packer's chosen size; its placements follow the order of sheet.frames,
    // so index i matches frame i.
    auto picture = std::make_unique<Picture>(packer.width(), packer.height());
    cairo_t* cr = cairo_create(picture->surface());
    std::ostringstream frames;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const FrameLayout& frame = sheet.frames[i];
        const SheetPacker::Placement& at = packer.placements()[i];
        // Drawn alone, then copied with its edge pixels repeated one pixel
        // into the padding, so that filtering at a frame's edge never blends
        // in a neighbour or the transparent gap.
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
        cairo_t* tileCr = cairo_create(tile);
        frame.paint(tileCr, frame.width, frame.height);
        cairo_destroy(tileCr);
        cairo_surface_flush(tile);
        cairo_save(cr);
        // The clip reaches one pixel past each edge, the padded source repeats the edge pixels
        // there, and SOURCE replaces rather than blends; with the packer's padding of 2, the
        // bleeds of two neighbours meet in the gap without overlapping.
        cairo_rectangle(cr, at.x - 1, at.y - 1, frame.width + 2, frame.height + 2);
        cairo_clip(cr);
        cairo_set_source_surface(cr, tile, at.x, at.y);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(tile);
        // Every entry describes an untrimmed, unrotated frame: zero offset, and a source rectangle
        // and size equal to the frame itself.
        frames << "    <key>" << escapeXml(frame.name) << "</key>\n    <dict>\n"
               << "      <key>frame</key>\n      <string>{{" << at.x << "," << at.y << "},{" << frame.width << ","
               << frame.height << "}}</string>\n"
               << "      <key>offset</key>\n      <string>{0,0}</string>\n"
               << "      <key>rotated</key>\n      <false/>\n"
               << "      <key>sourceColorRect</key>\n      <string>{{0,0},{" << frame.width << "," << frame.height
               << "}}</string>\n"
               << "      <key>sourceSize</key>\n      <string>{" << frame.width << "," << frame.height
               << "}</string>\n    </dict>\n";
    }
    cairo_destroy(cr);
    if (plist) {
        std::ostringstream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
             << "  <key>frames</key>\n  <dict>\n"
             << frames.str() << "  </dict>\n"
             << "  <key>metadata</key>\n  <dict>\n"
             << "    <key>format</key>\n    <integer>2</integer>\n"
             << "    <key>size</key>\n    <string>{" << packer.width() << "," << packer.height() << "}</string>\n"
             << "    <key>textureFileName</key>\n    <string>" << escapeXml(baseName(sheet.path))
             << ".pvr.ksz</string>\n  </dict>\n</dict>\n</plist>\n";
        *plist = text.str();
    }
    return picture;
}

bool SheetWriter::encode(const SheetLayout& sheet, std::vector<AssetJobs::File>& files)
{
    std::string plist;
    std::unique_ptr<Picture> picture = render(sheet, &plist);
    if (!picture) {
        std::fprintf(stderr, "assetgen: the frames of %s do not fit one texture\n", sheet.path.c_str());
        return false;
    }
    std::vector<unsigned char> texture = TextureEncoder::pvrKsz(*picture);
    // An empty byte vector is the encoder's sign of failure.
    if (texture.empty()) {
        std::fprintf(stderr, "assetgen: cannot pack the texture of %s\n", sheet.path.c_str());
        return false;
    }
    files.push_back({sheet.path + ".plist", std::vector<unsigned char>(plist.begin(), plist.end())});
    files.push_back({sheet.path + ".pvr.ksz", std::move(texture)});
    return true;
}

bool SheetWriter::write(const SheetLayout& sheet, OutputFolder& output)
{
    std::vector<AssetJobs::File> files;
    if (!encode(sheet, files))
        return false;
    bool ok = true;
    for (const AssetJobs::File& file : files)
        ok = output.write(file.path, file.bytes) && ok;
    return ok;
}
