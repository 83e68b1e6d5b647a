/*
 * Registers three AssetJobs jobs that add files under kFolder, each file a path and its bytes. One
 * job adds a JPEG news picture, one adds fixed HTML pages, and one adds a promotion sheet encoded
 * by SheetWriter. The number of promotion cards and pages both follow kPromotionPictures, so
 * picture nn and page nn share the same two-digit number.
 */
#include "WebContent.h"

#include "AssetJobs.h"
#include "DrawKit.h"
#include "Picture.h"
#include "Rgb.h"
#include "SheetLayout.h"
#include "SheetWriter.h"
#include "UiKit.h"

#include "platform/KSImage.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Suffix of the content in the game's language.
constexpr const char* kLanguage = "_CN";

std::string page(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head>\n<body style=\"font-family: sans-serif; background: #fdf3d8; color: #5a3a1a\">\n<h1>" +
           title + "</h1>\n<p>" + body + "</p>\n</body></html>\n";
}

// The path gets the kFolder prefix, and the bytes are the string's bytes exactly as written in the
// source.
AssetJobs::File textFile(const std::string& path, const std::string& text)
{
    return {std::string(WebContent::kFolder) + path, std::vector<unsigned char>(text.begin(), text.end())};
}

// JPEG bytes of the picture, through the engine's encoder.
bool jpegOf(const Picture& picture, std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> rgba = picture.premultipliedRgba();
    // The encoder saves to a path, so a unique temporary file is created and its bytes are read
    // back.
    auto* image = new kestrel::KSImage();
    char path[] = "/tmp/vantorel-news-XXXXXX.jpg";
    // The suffix length of 4 keeps ".jpg" at the end while mkstemps replaces the XXXXXX.
    const int handle = mkstemps(path, 4);
    bool ok = handle >= 0 &&
              image->initWithImageData(rgba.data(), static_cast<long>(rgba.size()), kestrel::kFmtRawData,
                                       static_cast<uint32_t>(picture.width()), static_cast<uint32_t>(picture.height())) &&
              image->saveToFile(path);
    image->release();
    // The file is read and removed only when it was created, which also happens when encoding
    // failed; an empty read counts as failure below.
    if (handle >= 0) {
        close(handle);
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(path);
    }
    if (!ok || bytes.empty())
        std::fprintf(stderr, "assetgen: the news picture could not be encoded\n");
    return ok && !bytes.empty();
}

// The news picture fills the middle of the news board (760 x 500).
bool newsPicture(std::vector<AssetJobs::File>& files)
{
    Picture picture(600, 320);
    cairo_t* cr = cairo_create(picture.surface());
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 320);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.35, 0.68, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.72, 0.9, 1.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The ellipse's centre lies below the 320 px bottom edge, so only its top shows as a green
    // hill.
    DrawKit::ellipse(cr, 300, 380, 420, 140);
    DrawKit::paintFlat(cr, Rgb::hex(0x6cc24a), 0);
    DrawKit::star(cr, 110, 110, 60, 26, 5, 0);
    DrawKit::paint(cr, Rgb::hex(0xffd23f), 4);
    UiKit::caption(cr, "新关卡上线！", 360, 100, 48, Rgb::hex(0xffffff));
    UiKit::caption(cr, "点击查看详情", 360, 170, 30, Rgb::hex(0x7a4a1a));
    cairo_destroy(cr);
    std::vector<unsigned char> bytes;
    if (!jpegOf(picture, bytes))
        return false;
    files.push_back({std::string(WebContent::kFolder) + "ios/jumpic/2kq2x" + kLanguage + ".jpg", std::move(bytes)});
    return true;
}

// Nine promotion cards like the page's own default picture, numbered.
SheetLayout promotionSheet()
{
    SheetLayout sheet;
    sheet.path = std::string(WebContent::kFolder) + "android/recommend/pic-hd";
    const unsigned colours[] = {0xffd6d6, 0xffe8c2, 0xfff6b8, 0xdff5c4, 0xc9f0e4,
                                0xcbe6ff, 0xd9d4ff, 0xf0d2ff, 0xffd2ea};
    // Index i - 1 reads the nine-entry colour table, so kPromotionPictures must stay at nine or
    // fewer.
    for (int i = 1; i <= WebContent::kPromotionPictures; ++i) {
        char name[16];
        // %.2d zero-pads the number; for example i = 3 gives "03.png", matching the page
        // "03.html".
        std::snprintf(name, sizeof name, "%.2d.png", i);
        const Rgb colour = Rgb::hex(colours[i - 1]);
        // The lambda copies i and colour, so it does not depend on the loop variable.
        sheet.add(name, 160, 220, [i, colour](cairo_t* cr, double w, double h) {
            UiKit::card(cr, 0, 0, w, h, colour);
            // The last argument, i * 0.4, differs for each card, so each card's blob differs.
            DrawKit::blob(cr, w / 2, h * 0.4, 44, 40, 0.12, 5, i * 0.4);
            DrawKit::paint(cr, colour.darker(0.6), 4);
            char label[32];
            std::snprintf(label, sizeof label, "游戏 %d", i);
            UiKit::caption(cr, label, w / 2, h * 0.8, 28);
        });
    }
    return sheet;
}

bool pages(std::vector<AssetJobs::File>& files)
{
    files.push_back(textFile(std::string("ios/jump/2kq") + kLanguage + ".html",
                             page("新关卡上线", "第七个主题已经开放：火山里的怪物正在等你。")));
    files.push_back(textFile("ios/classic.html", page("经典版", "工作室的上一款塔防游戏。")));
    files.push_back(textFile("rate.html", page("为游戏评分", "谢谢你的评分！回到游戏即可领取 200 宝石。")));
    // Writes one page per promotion picture, numbered the same way.
    for (int i = 1; i <= WebContent::kPromotionPictures; ++i) {
        char path[48];
        std::snprintf(path, sizeof path, "android/recommend/%.2d.html", i);
        files.push_back(textFile(path, page("游戏 " + std::to_string(i), "工作室的另一款游戏。")));
    }
    return true;
}

} // namespace

void WebContent::addJobs(AssetJobs& jobs)
{
    jobs.add(&newsPicture);
    jobs.add(&pages);
    // The sheet is built inside the job, and the job's result is whatever SheetWriter::encode
    // returns.
    jobs.add([](std::vector<AssetJobs::File>& files) { return SheetWriter::encode(promotionSheet(), files); });
}
