/*
 * Checks pattern compilation, matching and replacement through Regex's public calls. Template
 * expansion is table-driven: each case pairs a template with the text it must yield for one fixed
 * match, while the other tests compile a pattern of their own.
 */
#include "markdown/regex.h"

#include <gtest/gtest.h>

namespace quillory::markdown {
namespace {

struct TemplateCase {
  const char* replacement_template;
  const char* expected;
};

class ExpandTemplateTest : public testing::TestWithParam<TemplateCase> {};

// Matched against "ab" with (?<word>a)(b): group 0 "ab", 1 "a", 2 "b".
TEST_P(ExpandTemplateTest, ExpandsReferences) {
  const Regex regex = *Regex::compile("(?<word>a)(b)");
  std::string out;
  ASSERT_TRUE(regex.find_first(
      "ab", [&](const Match& match) { expand_template(GetParam().replacement_template, match, out); }));
  EXPECT_EQ(out, GetParam().expected);
}

// Letters and digits after the $ run together into one reference: $1x asks for a group called 1x
// and yields nothing, where ${1}x gives ax, and $01 is read as group 1. An unclosed ${1 stays
// literal.
INSTANTIATE_TEST_SUITE_P(Rules, ExpandTemplateTest,
                         testing::Values(TemplateCase{"[$1]", "[a]"}, TemplateCase{"$0", "ab"},
                                         TemplateCase{"$2$1", "ba"}, TemplateCase{"$word!", "a!"},
                                         TemplateCase{"${1}x", "ax"}, TemplateCase{"$1x", ""}, TemplateCase{"$3", ""},
                                         TemplateCase{"$01", "a"}, TemplateCase{"$$1", "$1"}, TemplateCase{"$", "$"},
                                         TemplateCase{"a $ b", "a $ b"}, TemplateCase{"${1", "${1"},
                                         TemplateCase{"${}", ""}, TemplateCase{"$-", "$-"}));

// The matches start at offsets 0 and 2; the fifth letter has no partner and stays.
TEST(RegexTest, ReplacesEveryMatchLeftmostWithoutOverlap) {
  const Regex regex = *Regex::compile("aa");
  std::string text = "aaaaa";
  regex.replace_all(text, "X");
  EXPECT_EQ(text, "XXa");
}

TEST(RegexTest, UnicodeClassesAndDot) {
  const Regex space = *Regex::compile(R"(a\p{White_Space}b)");
  EXPECT_TRUE(space.matches_whole("a\u3000b"));
  // U+180E does not have the White_Space property.
  EXPECT_FALSE(space.matches_whole("a\u180Eb"));
  const Regex dot = *Regex::compile("a.b");
  EXPECT_TRUE(dot.matches_whole("a\u00e9b"));
  EXPECT_TRUE(dot.matches_whole("a\rb"));
  EXPECT_FALSE(dot.matches_whole("a\nb"));
}

TEST(RegexTest, BadPatternDoesNotCompile) { EXPECT_FALSE(Regex::compile("(a").has_value()); }

// The 40 letters can be divided among the repeated groups in 2^39 ways, and the final b keeps $
// from matching after any of them.
TEST(RegexTest, BacktrackingBlowUpStopsInsteadOfHanging) {
  const Regex regex = *Regex::compile("(a+)+$");
  std::string text = std::string(40, 'a') + "b";
  regex.replace_all(text, "X");
  EXPECT_EQ(text, std::string(40, 'a') + "b");
}

}  // namespace
}  // namespace quillory::markdown
