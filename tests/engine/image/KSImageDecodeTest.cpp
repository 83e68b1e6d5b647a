/*
 * Decodes PNG, JPEG, WebP, TIFF and raw pixels into a KSImage and checks size, alpha flags and
 * exact pixels, building the PNGs in memory with makePng. Every decoded PNG must come out as 8-bit
 * RGBA with hasAlpha set, premultiplied only when the source carries alpha through an alpha
 * channel or a tRNS chunk. Failed loads must leave the previous pixels in place, and saving picks
 * PNG or JPEG by name and reports errors as false.
 */
#include "PngWriter.h"

#include "base/KSAutoreleasePool.h"
#include "platform/KSImage.h"

#include "KsTempDir.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kestrel;

namespace {

using Pixel = std::vector<uint8_t>;

// Reads one RGBA pixel at (x, y), assuming four bytes per pixel stored row by row.
Pixel pixelOf(KSImage& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// One table row: a picture, the expected bytes of its bottom-right pixel and the expected
// premultiplied flag.
struct DecodeCase {
    const char* name;
    PngPicture picture;
    Pixel expected;
    bool premultiplied;
};

class PngDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecode, GivesPremultipliedRGBAOnlyWhenThePictureHasAlpha)
{
    const DecodeCase& c = GetParam();
    const std::vector<uint8_t> bytes = makePng(c.picture);
    KSImage image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), static_cast<long>(bytes.size()), kFmtPng));
    EXPECT_EQ(image.getWidth(), c.picture.width);
    EXPECT_EQ(image.getHeight(), c.picture.height);
    EXPECT_EQ(image.getBitsPerComponent(), 8);
    EXPECT_TRUE(image.hasAlpha());
    EXPECT_EQ(image.isPremultipliedAlpha(), c.premultiplied);
    EXPECT_EQ(pixelOf(image, c.picture.width - 1, c.picture.height - 1), c.expected);
}

// Builds a picture of the given width and the default height of 1; rows holds the bytes of every
// row back to back.
PngPicture png(uint8_t colorType, uint8_t depth, std::vector<uint8_t> rows, std::vector<uint8_t> palette = {},
               std::vector<uint8_t> transparency = {}, uint32_t width = 1)
{
    PngPicture made;
    made.colorType = colorType;
    made.bitDepth = depth;
    made.width = width;
    made.rows = std::move(rows);
    made.palette = std::move(palette);
    made.transparency = std::move(transparency);
    return made;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PngDecode,
    ::testing::Values(
        DecodeCase{"rgba_half_red", png(6, 8, {255, 0, 0, 128}), {128, 0, 0, 128}, true},
        DecodeCase{"rgba_transparent", png(6, 8, {200, 100, 50, 0}), {0, 0, 0, 0}, true},
        DecodeCase{"rgb_opaque", png(2, 8, {10, 20, 30}), {10, 20, 30, 255}, false},
        DecodeCase{"rgb_16_bit", png(2, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}), {0x12, 0x56, 0x9A, 255}, false},
        DecodeCase{"grey", png(0, 8, {77}), {77, 77, 77, 255}, false},
        DecodeCase{"grey_2_bit", png(0, 2, {0xC0}), {255, 255, 255, 255}, false},
        DecodeCase{"grey_alpha", png(4, 8, {200, 51}), {40, 40, 40, 51}, true},
        DecodeCase{"palette", png(3, 8, {1}, {0, 0, 0, 10, 200, 30}), {10, 200, 30, 255}, false},
        DecodeCase{"palette_with_transparency", png(3, 8, {1}, {0, 0, 0, 255, 255, 255}, {255, 102}),
                   {102, 102, 102, 102}, true},
        DecodeCase{"rgb_colour_key", png(2, 8, {1, 2, 3, 9, 9, 9}, {}, {0, 9, 0, 9, 0, 9}, 2), {0, 0, 0, 0},
                   true}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(ImageDecode, RefusesDamagedOrOversizedPicturesAndKeepsThePreviousState)
{
    // The 1x1 pixel (1, 2, 3, 4) premultiplies to (0, 0, 0, 4), which must survive every refused
    // load below.
    std::vector<uint8_t> good = makePng(png(6, 8, {1, 2, 3, 4}));
    KSImage image;
    ASSERT_TRUE(image.initWithImageData(good.data(), static_cast<long>(good.size())));
    const uint8_t* before = image.getData();

    // Dropping the last 20 bytes removes the 12-byte IEND chunk and the tail of IDAT.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() - 20);
    // Only the header needs to exceed kMaxSide; no pixel rows are supplied.
    PngPicture huge = png(6, 8, {});
    huge.width = KSImage::kMaxSide + 1;
    huge.height = 1;
    std::vector<uint8_t> oversized = makePng(huge);
    const char garbage[] = "not a picture at all";
    const uint8_t jpegHeaderOnly[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};

    EXPECT_FALSE(image.initWithImageData(truncated.data(), static_cast<long>(truncated.size())));
    EXPECT_FALSE(image.initWithImageData(oversized.data(), static_cast<long>(oversized.size())));
    EXPECT_FALSE(image.initWithImageData(garbage, sizeof(garbage)));
    EXPECT_FALSE(image.initWithImageData(jpegHeaderOnly, sizeof(jpegHeaderOnly)));
    EXPECT_FALSE(image.initWithImageData(good.data(), 0));
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    // The unchanged buffer pointer shows none of the failed loads replaced the pixels.
    EXPECT_EQ(image.getData(), before);
    EXPECT_EQ(image.getWidth(), 1);
    EXPECT_EQ(pixelOf(image, 0, 0), (Pixel{0, 0, 0, 4}));
}

TEST(ImageDecode, RawPixelsAreCopiedAndKeepThePremultipliedFlag)
{
    const uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    KSImage image;
    ASSERT_TRUE(image.initWithImageData(pixels, sizeof(pixels), kFmtRawData, 2, 2, 8));
    EXPECT_EQ(pixelOf(image, 1, 1), (Pixel{13, 14, 15, 16}));
    EXPECT_FALSE(image.isPremultipliedAlpha());
    EXPECT_TRUE(image.hasAlpha());
    // Zero width is refused, and 3 by 2 at four bytes a pixel needs 24 bytes where only 16 are
    // given.
    EXPECT_FALSE(image.initWithImageData(pixels, sizeof(pixels), kFmtRawData, 0, 2, 8));
    EXPECT_FALSE(image.initWithImageData(pixels, sizeof(pixels), kFmtRawData, 3, 2, 8)) << "short buffer";
}

TEST(ImageDecode, JpegIsOpaqueAndNotPremultiplied)
{
    KsTempDir folder;
    KSImage source;
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 250;
        pixels[i + 1] = 120;
        pixels[i + 2] = 10;
        pixels[i + 3] = 255;
    }
    ASSERT_TRUE(source.initWithImageData(pixels.data(), static_cast<long>(pixels.size()), kFmtRawData, 16, 16, 8));
    const std::string path = folder.file("shot.jpg");
    ASSERT_TRUE(source.saveToFile(path.c_str(), true));

    KSImage decoded;
    ASSERT_TRUE(decoded.initWithImageFile(path.c_str(), kFmtJpg));
    EXPECT_EQ(decoded.getWidth(), 16);
    EXPECT_FALSE(decoded.isPremultipliedAlpha());
    const Pixel p = pixelOf(decoded, 8, 8);
    // JPEG is lossy, hence a tolerance of 3 on each channel.
    EXPECT_NEAR(p[0], 250, 3);
    EXPECT_NEAR(p[1], 120, 3);
    EXPECT_NEAR(p[2], 10, 3);
    EXPECT_EQ(p[3], 255);

    // A file cut short is refused, not padded out.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.size() / 2);
    KSImage truncated;
    EXPECT_FALSE(truncated.initWithImageData(bytes.data(), static_cast<long>(bytes.size()), kFmtJpg));
}

TEST(ImageDecode, WebPAndTiffWithAlphaArePremultiplied)
{
    const uint8_t rgba[4] = {255, 0, 0, 128};
    uint8_t* webp = nullptr;
    // A 1x1 half-transparent red pixel in straight alpha.
    const size_t webpSize = WebPEncodeLosslessRGBA(rgba, 1, 1, 4, &webp);
    ASSERT_GT(webpSize, 0u);
    KSImage fromWebP;
    ASSERT_TRUE(fromWebP.initWithImageData(webp, static_cast<long>(webpSize), kFmtWebp));
    // The buffer is freed before the pixels are read, so the image cannot depend on it once
    // initWithImageData returns.
    WebPFree(webp);
    EXPECT_EQ(pixelOf(fromWebP, 0, 0), (Pixel{128, 0, 0, 128}));
    EXPECT_TRUE(fromWebP.isPremultipliedAlpha());

    KsTempDir folder;
    const std::string path = folder.file("a.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    // Unassociated alpha is straight alpha, so the decoder must premultiply it to (128, 0, 0,
    // 128).
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 1);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    uint8_t row[4] = {255, 0, 0, 128};
    TIFFWriteScanline(tiff, row, 0, 0);
    TIFFClose(tiff);
    KSImage fromTiff;
    ASSERT_TRUE(fromTiff.initWithImageFile(path.c_str(), kFmtTiff));
    EXPECT_EQ(pixelOf(fromTiff, 0, 0), (Pixel{128, 0, 0, 128}));
    EXPECT_TRUE(fromTiff.isPremultipliedAlpha());
}

TEST(ImageSave, WritesPngOrJpegByNameAndReportsFailures)
{
    KsTempDir folder;
    std::vector<uint8_t> bytes = makePng(png(6, 8, {255, 0, 0, 128}));
    KSImage image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), static_cast<long>(bytes.size())));

    // Reads the first four bytes: a PNG signature has 'P' at index 1 and a JPEG starts with 0xFF.
    auto signatureOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> head(4);
        in.read(reinterpret_cast<char*>(head.data()), 4);
        return head;
    };
    const std::string png = folder.file("a.png");
    const std::string jpg = folder.file("a.jpg");
    const std::string both = folder.file("a.png.jpg");
    ASSERT_TRUE(image.saveToFile(png.c_str(), false));
    ASSERT_TRUE(image.saveToFile(jpg.c_str(), true));
    ASSERT_TRUE(image.saveToFile(both.c_str(), true));
    EXPECT_EQ(signatureOf(png)[1], 'P');
    EXPECT_EQ(signatureOf(jpg)[0], 0xFF);
    // A name containing .png is written as PNG even though it ends in .jpg.
    EXPECT_EQ(signatureOf(both)[1], 'P');

    // The 32-bit PNG holds straight colour, so it reads back as it started.
    KSImage again;
    ASSERT_TRUE(again.initWithImageFile(png.c_str()));
    EXPECT_EQ(pixelOf(again, 0, 0), (Pixel{128, 0, 0, 128}));

    // A missing directory and an image without pixels both report false.
    EXPECT_FALSE(image.saveToFile(folder.file("missing/a.png").c_str(), false));
    EXPECT_FALSE(image.saveToFile(folder.file("missing/a.jpg").c_str(), true));
    KSImage empty;
    EXPECT_FALSE(empty.saveToFile(png.c_str(), false));
}

} // namespace
