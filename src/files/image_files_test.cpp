/*
 * Checks that a picture is recognised by its bytes alone. Two tables feed one parameterized test
 * that calls image_type_of on bytes in memory, one with pictures and one with look-alikes that
 * must give an empty type. A fixture then writes small files to a temporary folder and passes
 * their paths to read_image_file and picture_data_address, covering links, refused paths and the
 * base64 round trip.
 */
#include "files/image_files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <glib.h>
#include <gtest/gtest.h>

#include "files/test_support.h"

namespace quillory {
namespace {

using namespace std::string_literals;

// The s suffix keeps the zero bytes; a plain literal would end at the first one.
const std::string kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0"s;
// Passes is_bmp: 30 bytes where 26 are needed, a zero reserved field at offset 6 and a header size
// of 0x28 (40) at offset 14.
const std::string kBmp = "BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\1\0\0\0\1\0\0\0\1\0\x18\0"s;
// One entry, so exactly the 6 + 16 * 1 = 22 bytes is_ico asks for; one byte less would fail.
const std::string kIco = "\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\x44\0\0\0\x16\0\0\0"s;

struct TypeCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique within its table.
  std::string name;
  std::string bytes;
  std::string type;
};

class ImageTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ImageTypeTest, IsDecidedByTheBytes) { EXPECT_EQ(image_type_of(GetParam().bytes), GetParam().type); }

INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageTypeTest,
    ::testing::Values(TypeCase{"png", kPng, "image/png"}, TypeCase{"jpeg", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
                      TypeCase{"gif", "GIF89a\1\0\1\0", "image/gif"},
                      TypeCase{"webp", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
                      TypeCase{"avif",
                               "\0\0\0\x1c"
                               "ftypavif\0\0\0\0"s,
                               "image/avif"},
                      TypeCase{"bmp", kBmp, "image/bmp"}, TypeCase{"ico", kIco, "image/x-icon"},
                      TypeCase{"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
                      TypeCase{
                          "svg_with_prolog",
                          "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- drawn -->\n<!DOCTYPE svg [ <!ENTITY a \"b\"> ]>\n"
                          "<svg>\n",
                          "image/svg+xml"}),
    [](const auto& param_info) { return param_info.param.name; });

// Each near miss stops at a different check: "BMW notes" has text in the reserved field, the icon
// counts zero entries, and "<svgfoo>" has no delimiter after "<svg".
INSTANTIATE_TEST_SUITE_P(
    Others, ImageTypeTest,
    ::testing::Values(TypeCase{"empty", "", ""}, TypeCase{"text", "root:x:0:0:root:/root:/bin/bash\n", ""},
                      TypeCase{"text_starting_with_bm", "BMW notes: the car is red and fast and loud\n", ""},
                      TypeCase{"html", "<!doctype html><html><svg></svg></html>", ""},
                      TypeCase{"svg_named_later", "<html>\n<svg>", ""}, TypeCase{"svgz_word", "<svgfoo>", ""},
                      TypeCase{"riff_wave", "RIFF\x24\0\0\0WAVEfmt "s, ""},
                      TypeCase{"ico_without_entries", "\0\0\1\0\0\0"s, ""},
                      TypeCase{"truncated_png", "\x89PNG\r\n", ""}),
    [](const auto& param_info) { return param_info.param.name; });

class ReadImageFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (std::filesystem::path(folder_.path()) / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing::TempFolder folder_;
};

TEST_F(ReadImageFileTest, AnswersAPictureWhateverItsName) {
  const Result<ImageFile> image = read_image_file(write("picture.txt", kPng));
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image.value().bytes, kPng);
  EXPECT_EQ(image.value().content_type, "image/png");
}

TEST_F(ReadImageFileTest, FollowsALinkToAPicture) {
  const std::string target = write("red.png", kPng);
  const std::string link = (std::filesystem::path(folder_.path()) / "link.png").string();
  std::filesystem::create_symlink(target, link);
  EXPECT_TRUE(read_image_file(link).ok());
}

TEST_F(ReadImageFileTest, RefusesEverythingElseWithoutBlocking) {
  const std::string fifo = (std::filesystem::path(folder_.path()) / "pipe.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The relative path fails before any open, the pipe, folder and device fail the regular-file
  // check, and /proc/self/environ reports size 0, so no bytes are read to match.
  for (const std::string& path :
       {write("secret.png", "password=hunter2\n"), fifo, std::string(folder_.path()), std::string("/dev/zero"),
        std::string("/proc/self/environ"), (std::filesystem::path(folder_.path()) / "missing.png").string(),
        std::string("relative.png")}) {
    EXPECT_FALSE(read_image_file(path).ok()) << path;
  }
}

TEST_F(ReadImageFileTest, GivesAPictureAsADataAddressAndNothingElse) {
  const Result<std::string> address = picture_data_address(write("dot.bin", kPng));
  ASSERT_TRUE(address.ok()) << address.error();
  const std::string prefix = "data:image/png;base64,";
  ASSERT_EQ(address.value().rfind(prefix, 0), 0u) << address.value();
  gsize length = 0;
  guchar* decoded = g_base64_decode(address.value().c_str() + prefix.size(), &length);
  // The explicit length matters because the decoded bytes contain zeros.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), length), kPng);
  g_free(decoded);
  EXPECT_FALSE(picture_data_address(write("notes.png", "# not a picture\n")).ok());
}

}  // namespace
}  // namespace quillory
