/*
 * Runs the picture functions against real files in a temporary folder that also holds the
 * document's path. The tests cover numbering of taken names, copying from a source file, and
 * refusal of bad bytes, names and document paths. The document itself is never created, as only
 * its path is used.
 */
#include "files/picture_assets.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "files/test_support.h"

namespace quillory {
namespace {

using namespace std::string_literals;

// The s suffix keeps the zero bytes; a plain literal would be cut at the first one.
const std::string kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0"s;

class PictureAssetsTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return folder_.path(); }
  std::string document() const { return (folder() / "notes.md").string(); }
  std::string read(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // gtest builds a new fixture for each test, so no test sees another's folder object.
  testing::TempFolder folder_;
};

TEST_F(PictureAssetsTest, MakesTheFolderAndNeverOverwrites) {
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    // The digit added at the end makes each picture different, so the content check below can tell
    // which call wrote the "-1" file.
    const Result<std::string> added = add_picture(document(), "image-20261216-031500.png", kPng + std::to_string(i));
    ASSERT_TRUE(added.ok()) << added.error();
    names.push_back(added.value());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"image-20261216-031500.png", "image-20261216-031500-1.png",
                                             "image-20261216-031500-2.png"}));
  EXPECT_EQ(read(folder() / "assets" / "image-20261216-031500-1.png"), kPng + "1");
}

TEST_F(PictureAssetsTest, CopiesADroppedPictureUnderItsName) {
  // Without an extension the number goes at the very end, giving "photo-1".
  const std::filesystem::path source = folder() / "photo";
  std::ofstream(source, std::ios::binary) << kPng;
  // With the folder already there, mkdir fails with EEXIST, which add_picture accepts.
  std::filesystem::create_directory(folder() / "assets");
  std::ofstream(folder() / "assets" / "photo", std::ios::binary) << "older";
  const Result<std::string> added = add_picture_file(document(), source.string());
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_EQ(added.value(), "photo-1");
  EXPECT_EQ(read(folder() / "assets" / "photo"), "older");
}

TEST_F(PictureAssetsTest, RefusesWhatIsNotAPictureOrNotAName) {
  const std::filesystem::path text = folder() / "notes.txt";
  std::ofstream(text) << "not a picture";
  EXPECT_FALSE(add_picture(document(), "a.png", "plain text").ok());
  EXPECT_FALSE(add_picture_file(document(), text.string()).ok());
  // The bytes are a valid picture here, so only the name can cause the refusal.
  for (const std::string name : {"", ".", "..", "../escape.png", "sub/dir.png"}) {
    EXPECT_FALSE(add_picture(document(), name, kPng).ok()) << name;
  }
  EXPECT_FALSE(add_picture("relative.md", "a.png", kPng).ok());
  // From the assets folder "../escape.png" would land here, beside the document.
  EXPECT_FALSE(std::filesystem::exists(folder() / "escape.png"));
}

}  // namespace
}  // namespace quillory
