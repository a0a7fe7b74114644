/*
 * Checks UTF-8 repair and validation, the ASCII test, and lower-casing with its reverse search.
 */
#include <gtest/gtest.h>

#include "text/lowercase.h"
#include "text/utf8.h"

namespace quillory {
namespace {

TEST(Utf8, EachMaximalInvalidSequenceBecomesOneReplacementCharacter) {
  // Some literals are split in two because a hex escape would otherwise swallow a following a or b
  // as another digit.
  const struct {
    std::string_view bytes;
    std::string_view expected;
  } cases[] = {
      {"ok \u00e9", "ok \u00e9"},
      {"a\xff"
       "b",
       "a\uFFFDb"},
      {"b\xe2\x82", "b\uFFFD"},  // truncated three-byte form
      {"\xe2\x82"
       "a",
       "\uFFFDa"},                                       // truncated, then ASCII
      {"\xc0\xaf", "\uFFFD\uFFFD"},                      // overlong '/'
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"caf\xe9.md", "caf\uFFFD.md"},                    // Latin-1 file name
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_utf8_lossy(c.bytes), c.expected) << testing::PrintToString(std::string(c.bytes));
    // Text is valid exactly when the repair leaves it unchanged, so one table serves both
    // functions.
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.expected);
  }
  EXPECT_TRUE(is_ascii("plain text, long enough to cross a word"));
  // The only non-ASCII character sits near the end, so a check of just the first bytes would miss
  // it.
  EXPECT_FALSE(is_ascii("plain text, long enough to cross a w\u00f6rd"));
}

TEST(Lowercase, FullMappingsWithoutLocaleAndFinalSigma) {
  EXPECT_EQ(to_lower("NOTE"), "note");
  // One character becomes two: i and a combining dot above.
  EXPECT_EQ(to_lower("\u0130"), "i\u0307");
  // The same capital sigma lowers to U+03C2 at the end of a word and, below, to U+03C3 at its
  // start.
  EXPECT_EQ(to_lower("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");
  EXPECT_EQ(to_lower("\u03A3\u039F"), "\u03C3\u03BF");
}

TEST(Lowercase, FindsTheCharactersThatLowerIntoATarget) {
  const std::vector<std::string> into_k = non_ascii_lowering_into(U"k");
  EXPECT_EQ(into_k, std::vector<std::string>{"\u212A"});
}

}  // namespace
}  // namespace quillory
