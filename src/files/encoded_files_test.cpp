/*
 * Checks that documents in several encodings open as the right text and save back to the same
 * bytes. One parameterised test runs over a table of byte strings: it opens the file, compares
 * encoding and text, empties the file, then saves the text and compares the bytes on disk.
 * Separate tests cover the refusals: binary data, a character the encoding cannot store and an
 * unknown encoding. Calls go through invoke with a command name and JSON arguments, so the shape
 * of the answers is checked too.
 */
#include "files/encoded_files.h"

#include <gtest/gtest.h>

#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::invoke;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

struct EncodedCase {
  const char* description;
  // Holds NUL bytes in the UTF-16 cases, where a plain C string would end early.
  std::string bytes;
  const char* encoding;
  std::string text;  // UTF-8
};

void PrintTo(const EncodedCase& c, std::ostream* out) { *out << c.description; }

const std::string kFrenchUtf8 =
    "Le cœur a ses raisons que la raison ne connaît point. Déjà l'été, les élèves préfèrent "
    "la forêt à l'école; à côté du château, où l'on a bâti une île.\n";

class EncodedFiles : public ::testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedFiles, OpenDecodesAndSaveWritesTheSameBytesBack) {
  TempFolder folder;
  const std::string path = folder / "doc.md";
  write_bytes(path, GetParam().bytes);
  const Answer opened = invoke("open_encoded_file", {{"path", path}});
  // On failure the value is an error string, and indexing it by key would throw, so the test stops
  // here.
  ASSERT_TRUE(opened.ok) << opened.value;
  EXPECT_EQ(opened.value["encoding"], GetParam().encoding);
  EXPECT_EQ(opened.value["content"], GetParam().text);
  // The interface reads a file as UTF-8 first, and in its encoding only when that fails.
  EXPECT_EQ(invoke("read_document", {{"path", path}}).ok, GetParam().encoding == std::string(kUtf8Name));

  // Emptied so that the byte comparison below can pass only if the save wrote the file.
  write_bytes(path, "");
  const Answer saved = invoke(
      "save_encoded_file",
      {{"path", path}, {"content", GetParam().text}, {"encoding", GetParam().encoding}, {"expected_version", nullptr}});
  EXPECT_EQ(saved.value["saved"], true);
  EXPECT_EQ(read_bytes(path), GetParam().bytes);
  // The version is that of the bytes on disk, as the document reads give it.
  EXPECT_EQ(saved.value["version"]["hash"], opened.value["version"]["hash"]);
}

// Strings with NUL bytes pass their length, since the literal would otherwise end at the first
// NUL. A literal is split where a letter such as c or f follows a hex escape, which would take it
// as another digit. The 16 bytes of utf16le_ascii_without_bom have 8 NULs at odd offsets and none
// at even ones, which names them UTF-16LE before the UTF-8 check is reached.
INSTANTIATE_TEST_SUITE_P(
    FileCommands, EncodedFiles,
    ::testing::Values(
        EncodedCase{"utf8", "# Titre\n\n" + kFrenchUtf8, "UTF-8", "# Titre\n\n" + kFrenchUtf8},
        EncodedCase{"latin1",
                    "# Caf\xE9\r\n\r\nD\xE9j\xE0 l'\xE9t\xE9, les \xE9l\xE8ves pr\xE9"
                    "f\xE8rent la for\xEAt \xE0 "
                    "l'\xE9"
                    "cole; \xE0 c\xF4t\xE9 du ch\xE2teau, o\xF9 l'on a b\xE2ti une \xEEle.\r\n",
                    "ISO-8859-1",
                    "# Café\r\n\r\nDéjà l'été, les élèves préfèrent la forêt à l'école; à côté du château, où "
                    "l'on a bâti une île.\r\n"},
        EncodedCase{"windows1252",
                    "\x93"
                    "D\xE9j\xE0 l'\xE9t\xE9\x94, dit-il \x96 les \xE9l\xE8ves pr\xE9"
                    "f\xE8rent la for\xEAt "
                    "\xE0 l'\xE9"
                    "cole; \xE0 c\xF4t\xE9 du ch\xE2teau co\xFBte 5 \x80.\n",
                    "windows-1252",
                    "“Déjà l'été”, dit-il – les élèves préfèrent la forêt à l'école; à côté du château coûte 5 €.\n"},
        EncodedCase{"short_latin1", "caf\xE9", "windows-1252", "café"},
        EncodedCase{"short_latin1_accents_only", "\xE9t\xE9", "windows-1252", "été"},
        EncodedCase{"utf16le",
                    std::string("\xFF\xFE"
                                "#\0 \0"
                                "\xAC\x20"
                                "\n\0",
                                10),
                    "UTF-16LE", "\uFEFF# €\n"},
        EncodedCase{"utf16be",
                    std::string("\xFE\xFF\0#\0 "
                                "\x20\xAC\0\n",
                                10),
                    "UTF-16BE", "\uFEFF# €\n"},
        EncodedCase{"utf16le_without_bom",
                    std::string("#\0 \0"
                                "C\0a\0f\0\xE9\0\n\0",
                                14),
                    "UTF-16LE", "# Café\n"},
        EncodedCase{"utf16be_without_bom", std::string("\0#\0 \0C\0a\0f\0\xE9\0\n", 14), "UTF-16BE", "# Café\n"},
        EncodedCase{"utf16le_ascii_without_bom", std::string("#\0 \0N\0o\0t\0e\0s\0\n\0", 16), "UTF-16LE",
                    "# Notes\n"}),
    [](const auto& test) { return std::string(test.param.description); });

TEST(FileCommands, BinaryFilesAreRefusedAsNotText) {
  TempFolder folder;
  const std::string png = folder / "image.md";
  // Of these 20 bytes, 4 NULs lie at even offsets and 2 at odd ones, too few among 10 pairs for
  // UTF-16 (4 * 2 < 10). The first byte cannot start a UTF-8 sequence, and the NULs then end the
  // search before charset detection.
  write_bytes(png, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20));
  EXPECT_EQ(invoke("open_encoded_file", {{"path", png}}).value, json("Not a text file: " + png + " holds binary data"));
  const std::string controls = folder / "controls.md";
  std::string bytes;
  for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<char>(0x80 + (i * 7) % 0x20));
  // Codes 1 to 8 leave out NUL, tab and line ends, so the file gets past the NUL check and is
  // refused for its 200 control characters, far more than one in a hundred.
  for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<char>(1 + i % 8));
  write_bytes(controls, bytes);
  EXPECT_FALSE(invoke("open_encoded_file", {{"path", controls}}).ok);
}

TEST(FileCommands, ACharacterTheEncodingCannotHoldRefusesTheSaveAndWritesNothing) {
  TempFolder folder;
  const std::string path = folder / "doc.md";
  write_bytes(path, "caf\xE9\n");
  const Answer saved =
      invoke("save_encoded_file",
             {{"path", path}, {"content", "café ✓ done\n"}, {"encoding", "ISO-8859-1"}, {"expected_version", nullptr}});
  // The whole answer is compared, so a refusal must carry no version; it is an ordinary answer,
  // not an error text.
  EXPECT_EQ(saved.value, json({{"saved", false}, {"unencodable", "✓"}}));
  EXPECT_EQ(read_bytes(path), "caf\xE9\n");
}

TEST(FileCommands, SavingInAnUnknownEncodingFails) {
  TempFolder folder;
  const Answer saved = invoke(
      "save_encoded_file",
      {{"path", folder / "x.md"}, {"content", "x"}, {"encoding", "no-such-encoding"}, {"expected_version", nullptr}});
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.value, json("Unknown encoding no-such-encoding"));
}

}  // namespace
}  // namespace quillory
