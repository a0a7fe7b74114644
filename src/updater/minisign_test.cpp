/*
 * Checks signature verification end to end on a real file in a temporary directory, with keys and
 * signatures made by the test helpers. Each refusal test starts from a valid signature or key and
 * changes one thing, then compares the exact error text, which shows which check refused it. The
 * line helpers unpack and repack the outer base64 layer for such edits.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>

#include <sstream>

#include "updater/test_support.h"
#include "updater/texts.h"

namespace quillory::updater {
namespace {

using namespace testing_support;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Ends each line with a newline, the last one too; the parser accepts this because it drops one
// empty last line.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Rewrites one line of a base64-encoded signature file.
std::string edit_line(const std::string& signature_base64, size_t index, const std::string& line) {
  std::vector<std::string> lines = lines_of(unbase64(signature_base64));
  // `at` throws for an index outside the file, so a wrong index fails the test instead of
  // corrupting memory.
  lines.at(index) = line;
  return base64(join_lines(lines));
}

class MinisignTest : public testing::Test {
 protected:
  // Runs before each test, so each one gets its own key and a fresh package file.
  void SetUp() override {
    key_ = make_minisign_key(dir_.path(), "maker");
    package_ = dir_.path() / "package.bin";
    write_file(package_, "the new release\n");
  }

  TempDir dir_;
  MinisignKey key_;
  std::filesystem::path package_;
};

TEST_F(MinisignTest, AcceptsPrehashedAndLegacySignatures) {
  for (bool legacy : {false, true}) {
    std::string signature = sign(key_, package_, legacy);
    auto parsed = parse_signature(signature);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // Makes sure that both forms were really produced, otherwise the loop could test the same
    // branch twice.
    EXPECT_EQ(parsed.value().prehashed, !legacy);
    auto verified = verify_package(package_, key_.public_key_base64, signature);
    EXPECT_TRUE(verified.ok()) << (legacy ? "legacy: " : "prehashed: ") << verified.error();
  }
}

TEST_F(MinisignTest, RefusesChangedContentInBothForms) {
  for (bool legacy : {false, true}) {
    std::string signature = sign(key_, package_, legacy);
    write_file(dir_.path() / "other.bin", "the new release, altered\n");
    // The signature was made over package_, so its format and key id are fine and the content
    // check is what fails.
    auto verified = verify_package(dir_.path() / "other.bin", key_.public_key_base64, signature);
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error(), text::kVerificationFailed);
  }
}

TEST_F(MinisignTest, RefusesAnAlteredTrustedComment) {
  std::string signature = edit_line(sign(key_, package_), 2, "trusted comment: something else");
  auto verified = verify_package(package_, key_.public_key_base64, signature);
  ASSERT_FALSE(verified.ok());
  EXPECT_EQ(verified.error(), text::kVerificationFailed);
}

TEST_F(MinisignTest, RefusesASignatureByAnotherKey) {
  MinisignKey other = make_minisign_key(dir_.path(), "other");
  auto verified = verify_package(package_, key_.public_key_base64, sign(other, package_));
  ASSERT_FALSE(verified.ok());
  // The id comparison comes before the cryptographic check, hence this text and not
  // kVerificationFailed.
  EXPECT_EQ(verified.error(), text::kDifferentKey);
}

TEST_F(MinisignTest, RefusesAnUnknownAlgorithm) {
  std::string signature = sign(key_, package_);
  std::string raw = unbase64(lines_of(unbase64(signature)).at(1));
  // Changing one byte keeps the record at 74 bytes, so it passes the length check and reaches the
  // algorithm test.
  raw[0] = 'X';
  auto verified = verify_package(package_, key_.public_key_base64, edit_line(signature, 1, base64(raw)));
  ASSERT_FALSE(verified.ok());
  EXPECT_EQ(verified.error(), text::kUnexpectedAlgorithm);
}

TEST_F(MinisignTest, RefusesMalformedData) {
  std::string signature = sign(key_, package_);
  // In order: invalid outer base64, one line where four are needed, a 9-byte signature record, a
  // missing comment prefix, and a global signature that is not base64.
  const std::string bad_signatures[] = {
      "not base64 at all!",
      base64("untrusted comment: x\n"),
      edit_line(signature, 1, base64("too short")),
      edit_line(signature, 0, "a comment without its prefix"),
      edit_line(signature, 3, "@@@"),
  };
  for (const std::string& bad : bad_signatures) {
    auto verified = verify_package(package_, key_.public_key_base64, bad);
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error(), text::kInvalidEncoding) << unbase64(bad);
  }
  // The text has the right two lines, but "AAAA" decodes to 3 bytes where a key record needs 42.
  auto bad_key = verify_package(package_, base64("untrusted comment: key\nAAAA\n"), signature);
  ASSERT_FALSE(bad_key.ok());
  EXPECT_EQ(bad_key.error(), text::kInvalidEncoding);
}

}  // namespace
}  // namespace quillory::updater
