#include "markdown/unicode_text.h"

#include <gtest/gtest.h>

namespace quillory::markdown {
namespace {

TEST(UnicodeTextTest, RepairsIllFormedUtf8) {
  EXPECT_EQ(to_valid_utf8("a\xff" "b\xe2\x82"), "a\uFFFDb\uFFFD");
  EXPECT_EQ(to_valid_utf8("ok \u00e9"), "ok \u00e9");
}

TEST(UnicodeTextTest, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space("\u3000\t x y\u00a0\r"), "x y");
  EXPECT_EQ(trim_white_space("\u200bx"), "\u200bx");
  EXPECT_EQ(trim_white_space(" \n "), "");
}

TEST(UnicodeTextTest, LowerCasesFullyAndWithoutLocale) {
  EXPECT_EQ(to_lower("NOTE"), "note");
  EXPECT_EQ(to_lower("\u0130"), "i\u0307");
  EXPECT_EQ(to_lower("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");
}

TEST(UnicodeTextTest, SplitsLinesByTheLineConventions) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("a\n"), Lines{"a"});
  EXPECT_EQ(split_lines("a\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\r\r\n\n"), (Lines{"a\r", ""}));
}

}  // namespace
}  // namespace quillory::markdown
