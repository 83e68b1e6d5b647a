// Draws the statistics digits picture: 256 x 32 RGBA, cells 12 x 32 from '.'
// ('.', '/', '0'-'9'), seven-segment glyphs in white with a dark outline.
// Writes it as PNG bytes in a C++ source file:
//   fpsimages libs/kestrel/core/ksFPSImages.cpp [picture.png]
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Twelve glyph cells of 12 pixels fill the first 144 columns; the rest of the width stays
// transparent, as a new cairo image surface starts cleared.
constexpr int kWidth = 256;
constexpr int kHeight = 32;
constexpr int kCell = 12;

// Segments a-g of a seven-segment digit, bit 0 = a (top), clockwise, g middle.
constexpr unsigned kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Adds one segment as a separate subpath inside the cell at x0; segments 0 to 5 run top, upper
// right, lower right, bottom, lower left and upper left, and any other index draws the middle bar.
void segmentPath(cairo_t* cr, double x0, int segment)
{
    const double left = x0 + 2.5, right = x0 + 9.5;
    const double top = 6.5, middle = 16.0, bottom = 25.5;
    switch (segment) {
    case 0: cairo_move_to(cr, left, top); cairo_line_to(cr, right, top); break;
    case 1: cairo_move_to(cr, right, top); cairo_line_to(cr, right, middle); break;
    case 2: cairo_move_to(cr, right, middle); cairo_line_to(cr, right, bottom); break;
    case 3: cairo_move_to(cr, left, bottom); cairo_line_to(cr, right, bottom); break;
    case 4: cairo_move_to(cr, left, middle); cairo_line_to(cr, left, bottom); break;
    case 5: cairo_move_to(cr, left, top); cairo_line_to(cr, left, middle); break;
    default: cairo_move_to(cr, left, middle); cairo_line_to(cr, right, middle); break;
    }
}

// Outline pass first (wide, dark), then the fill pass (narrow, white).
void drawGlyph(cairo_t* cr, char c, double x0)
{
    // Line cap and width are set on each pass because the stroke and fill calls start a new path
    // but keep these settings.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, pass == 0 ? 4.0 : 2.0);
        if (pass == 0)
            cairo_set_source_rgba(cr, 0.1, 0.1, 0.15, 0.9);
        else
            cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
        if (c >= '0' && c <= '9') {
            // All lit segments are gathered into one path and stroked once, so joins between
            // segments are drawn in a single pass.
            for (int s = 0; s < 7; ++s) {
                if (kDigitSegments[c - '0'] & (1u << s))
                    segmentPath(cr, x0, s);
            }
            cairo_stroke(cr);
        } else if (c == '.') {
            // The dot is filled rather than stroked, so its outline comes from the larger radius
            // of the first pass; 6.2832 closes the circle.
            cairo_arc(cr, x0 + 6.0, 25.0, pass == 0 ? 2.5 : 1.5, 0, 6.2832);
            cairo_fill(cr);
        } else if (c == '/') {
            cairo_move_to(cr, x0 + 9.5, 6.5);
            cairo_line_to(cr, x0 + 2.5, 25.5);
            cairo_stroke(cr);
        }
    }
}

// Cairo calls this for each chunk of encoded PNG; every chunk is appended to the vector passed as
// closure, and it always reports success.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool writeSource(const char* path, const std::vector<unsigned char>& png)
{
    FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    std::fprintf(out,
                 "// Made by tools/fpsimages: the statistics digits picture (PNG, 256 x 32 RGBA,\n"
                 "// cells 12 x 32 from '.'). Regenerate instead of editing.\n"
                 "#include \"core/ksFPSImages.h\"\n\nnamespace kestrel {\n\n"
                 "const unsigned char ks_fps_images_png[] = {");
    for (size_t i = 0; i < png.size(); ++i)
        std::fprintf(out, "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", png[i]);
    std::fprintf(out, "\n};\n\nconst unsigned int ks_fps_images_len = %zu;\n\n} // namespace kestrel\n", png.size());
    // Write errors buffered by the stream are reported through fclose.
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fpsimages OUT.cpp [PICTURE.png]\n");
        return 2;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    const std::string cells = "./0123456789";
    for (size_t i = 0; i < cells.size(); ++i)
        drawGlyph(cr, cells[i], static_cast<double>(i * kCell));
    cairo_destroy(cr);
    // Flushes the drawing to the surface before its pixels are encoded.
    cairo_surface_flush(surface);

    std::vector<unsigned char> png;
    const bool encoded = cairo_surface_write_to_png_stream(surface, appendBytes, &png) == CAIRO_STATUS_SUCCESS;
    if (encoded && argc > 2)
        cairo_surface_write_to_png(surface, argv[2]);
    // The surface can be freed here because the PNG bytes already sit in the vector.
    cairo_surface_destroy(surface);
    if (!encoded || !writeSource(argv[1], png)) {
        std::fprintf(stderr, "fpsimages: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
