/*
 * Pins down which characters count as white space and where lines end.
 */
#include "markdown/unicode_text.h"

#include <gtest/gtest.h>

namespace quillory::markdown {
namespace {

TEST(UnicodeTextTest, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_white_space("\u3000\t x y\u00a0\r"), "x y");
  // U+200B, the zero width space, lacks the White_Space property despite its name.
  EXPECT_EQ(trim_white_space("\u200bx"), "\u200bx");
  EXPECT_EQ(trim_white_space(" \n "), "");
}

TEST(UnicodeTextTest, SplitsLinesByTheLineConventions) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("a\n"), Lines{"a"});
  EXPECT_EQ(split_lines("a\r\nb"), (Lines{"a", "b"}));
  // Only the CR touching the LF goes.
  EXPECT_EQ(split_lines("a\r\r\n\n"), (Lines{"a\r", ""}));
}

}  // namespace
}  // namespace quillory::markdown
