/*
 * Checks that picture_size takes width and height from the header, and that a picture with too
 * many pixels is answered with an SVG placeholder. One builder per format makes a tiny picture or
 * a bare header and writes the wanted size at the offsets the format fixes, so a huge size costs
 * no memory. The parameterized test sends the same sizes through every builder. The fixture tests
 * write such bytes to a temporary folder and read them back through the functions that show and
 * export pictures.
 */
#include "files/picture_size.h"

#include <avif/avif.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "files/image_files.h"
#include "files/test_support.h"

namespace quillory {
namespace {

using namespace std::string_literals;

// Overwrites `width` bytes in place, highest first, and drops the bits above them: 15000 (0x3A98)
// in two bytes becomes 3A 98. The string must already reach to at + width.
void put_be(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// The same with the lowest byte first, so 15000 in two bytes becomes 98 3A.
void put_le(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A one-pixel picture saved by GDK in `format`.
std::string saved(const char* format) {
  const std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1, 1),
                                                                     &g_object_unref);
  gdk_pixbuf_fill(pixbuf.get(), 0xff0000ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, format, nullptr, nullptr)) return {};
  std::string bytes(buffer, size);
  // The buffer belongs to the caller once the save succeeds; it is freed after the string has
  // copied it.
  g_free(buffer);
  return bytes;
}

// Pictures of `width` × `height` pixels whose headers say so, in each
// format; only the header is real, as in a picture made to hurt.
std::string png(std::uint32_t width, std::uint32_t height) {
  std::string bytes = saved("png");
  put_be(bytes, 16, width, 4);
  put_be(bytes, 20, height, 4);
  // The chunk's CRC covers its type and data, 4 + 13 bytes from offset 12, so it is computed after
  // both sizes are in place. Without it a reader that checks CRCs would refuse the header.
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
  put_be(bytes, 29, crc, 4);
  return bytes;
}

std::string jpeg(std::uint32_t width, std::uint32_t height) {
  std::string bytes = saved("jpeg");
  // The frame header holds marker, length (2 bytes) and precision (1 byte) before the size, hence
  // + 5; height comes before width. The s suffix makes the needle a std::string of exactly these
  // two bytes.
  const std::size_t frame = bytes.find("\xFF\xC0"s);
  put_be(bytes, frame + 5, height, 2);
  put_be(bytes, frame + 7, width, 2);
  return bytes;
}

std::string gif(std::uint32_t width, std::uint32_t height) {
  std::string bytes =
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;"s;
  put_le(bytes, 6, width, 2);
  put_le(bytes, 8, height, 2);
  // A GIF states its size twice, for the screen and for the image. The comma opens the image
  // descriptor, where two 2-byte offsets come before width and height.
  const std::size_t image = bytes.find(',');
  put_le(bytes, image + 5, width, 2);
  put_le(bytes, image + 7, height, 2);
  return bytes;
}

std::string webp(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "RIFF\0\0\0\0WEBPVP8X\x0a\0\0\0\0\0\0\0\0\0\0\0\0\0"s;
  // The RIFF size leaves out the 8 bytes of tag and size themselves: 30 - 8 = 22.
  put_le(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8), 4);
  // VP8X stores each side less one in 24 bits, so 10000 is written as 9999 and a side of 0 cannot
  // be expressed.
  put_le(bytes, 24, width - 1, 3);
  put_le(bytes, 27, height - 1, 3);
  return bytes;
}

std::string bmp(std::uint32_t width, std::uint32_t height) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  put_le(bytes, 2, 54, 4);
  // Pixel data would start at 54, after the 14-byte file header and the 40-byte info header; none
  // follows.
  put_le(bytes, 10, 54, 4);
  put_le(bytes, 14, 40, 4);
  put_le(bytes, 18, width, 4);
  put_le(bytes, 22, height, 4);
  put_le(bytes, 26, 1, 2);
  put_le(bytes, 28, 24, 2);
  return bytes;
}

// A one-pixel AVIF whose size box is made to say `width` × `height`;
// empty when this libavif cannot encode.
std::string avif(std::uint32_t width, std::uint32_t height) {
  const std::unique_ptr<avifImage, decltype(&avifImageDestroy)> image(
      avifImageCreate(1, 1, 8, AVIF_PIXEL_FORMAT_YUV444), &avifImageDestroy);
  if (avifImageAllocatePlanes(image.get(), AVIF_PLANES_YUV) != AVIF_RESULT_OK) return {};
  const std::unique_ptr<avifEncoder, decltype(&avifEncoderDestroy)> encoder(avifEncoderCreate(), &avifEncoderDestroy);
  avifRWData output = AVIF_DATA_EMPTY;
  if (avifEncoderWrite(encoder.get(), image.get(), &output) != AVIF_RESULT_OK) return {};
  std::string bytes(reinterpret_cast<const char*>(output.data), output.size);
  avifRWDataFree(&output);
  const std::size_t spatial = bytes.find("ispe");
  // The four type letters and four bytes of version and flags come before the width in the ispe
  // box.
  put_be(bytes, spatial + 8, width, 4);
  put_be(bytes, spatial + 12, height, 4);
  return bytes;
}

// `name` becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
struct SizeCase {
  const char* name;
  std::function<std::string(std::uint32_t, std::uint32_t)> make;
};

class PictureSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSizeTest, IsReadFromTheHeader) {
  // 3 × 2 shows swapped sides, and 60000 fits the two-byte fields of JPEG and GIF only when they
  // are read as unsigned.
  for (const auto& [width, height] : {std::pair<std::uint32_t, std::uint32_t>{3, 2}, {15000, 15000}, {60000, 900}}) {
    const std::string bytes = GetParam().make(width, height);
    // Skipping ends the whole test for this format, not just this size.
    if (bytes.empty()) GTEST_SKIP() << "no encoder for this format here";
    const std::optional<PictureSize> size = picture_size(bytes);
    ASSERT_TRUE(size) << width << " x " << height;
    EXPECT_EQ(size->width, width);
    EXPECT_EQ(size->height, height);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureSizeTest,
                         ::testing::Values(SizeCase{"png", png}, SizeCase{"jpeg", jpeg}, SizeCase{"gif", gif},
                                           SizeCase{"webp", webp}, SizeCase{"bmp", bmp}, SizeCase{"avif", avif}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// An SVG gives no size even when its attributes state one.
TEST(PictureSize, IsNotToldForDrawingsOrNonPictures) {
  EXPECT_FALSE(picture_size("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"90000\" height=\"90000\"/>"));
  EXPECT_FALSE(picture_size("# notes\n"));
}

class ShownPictureTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ / name;
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing::TempFolder folder_;
};

TEST_F(ShownPictureTest, APictureTooLargeToShowIsAPlaceholderNamingItsSize) {
  const Result<ImageFile> bomb = read_shown_picture(write("bomb.png", png(20000, 20000)));
  ASSERT_TRUE(bomb.ok()) << bomb.error();
  EXPECT_EQ(bomb.value().content_type, "image/svg+xml");
  EXPECT_NE(bomb.value().bytes.find("Picture too large to show (20000 \u00D7 20000)"), std::string::npos);
  // The placeholder must also be recognized as SVG from its bytes alone.
  EXPECT_EQ(image_type_of(bomb.value().bytes), "image/svg+xml");

  // 10000 × 5001 is 50,010,000 pixels, one row more than the 10000 × 5000 picture below, which
  // passes. The export gives a placeholder too, as a data address.
  const Result<std::string> exported = picture_data_address(write("bomb.webp", webp(10000, 5001)));
  ASSERT_TRUE(exported.ok()) << exported.error();
  EXPECT_EQ(exported.value().rfind("data:image/svg+xml;base64,", 0), 0u);

  // At the limit a picture is shown as it is.
  const std::string fine = png(10000, 5000);
  const Result<ImageFile> shown = read_shown_picture(write("fine.png", fine));
  ASSERT_TRUE(shown.ok()) << shown.error();
  EXPECT_EQ(shown.value().bytes, fine);
}

}  // namespace
}  // namespace quillory
