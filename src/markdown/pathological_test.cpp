// Inputs built to make a careless renderer hang, blow up or crash. Each
// must render; none is timed (CTest's time limit catches a hang).
#include <gtest/gtest.h>

#include <string>

#include "markdown/parse_markdown.h"

namespace quillory::markdown {
namespace {

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

std::size_t count(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(PathologicalTest, AbbreviationsFeedingEachOtherStayBounded) {
  const std::string html = parse_markdown(repeat("*[a]: a a\n", 60) + "a\n");
  EXPECT_GT(count(html, "<abbr"), 500u);
  EXPECT_LT(html.size(), std::size_t{1} << 20);
}

// Found by fuzzing: a quarter of a kilobyte of definitions whose titles
// repeat their terms grew to a megabyte full of brackets, which the parser
// takes seconds to sort out.
TEST(PathologicalTest, ShortTextOfBracketedAbbreviationsStaysShort) {
  constexpr char kInput[] =
      "*\xC1"
      "/*\x00"
      "X]:X]\n"
      "[]*[B\n"
      "[X]*[[X]\x0B"
      "*[X]:X]\n"
      "*[X]:X]and\xA5"
      "\xA1"
      "\x81"
      "\x04"
      "\xA4"
      "\x98"
      "a[X]\x02"
      "[X\xAA"
      "\xF5"
      "\xA4"
      "C\n"
      "*[X]:X^a[X]\x02"
      "[X\xAA"
      "\xF5"
      "\xA4"
      "C\n"
      "*[X]:X]\n"
      "*[X]:X]a\x01"
      "\x00"
      "\x00"
      "\x00"
      "\x00"
      "\x00"
      "\x00"
      "(\xC9"
      "\xA7"
      "*[]ttt\n"
      "*[X]:X]and[^[^a\xD0"
      "\xC9"
      "\xA7"
      "*[X]:X[X]]\n"
      "*[X]:]and[^[^a[X]\x02"
      "[*[X]:X]X]and[^[^a\xC9"
      "X[\xA7"
      "\x02"
      "X]\x01"
      "\x80"
      "\xBC"
      "X\n"
      "*[[XX:]\n"
      "*[X]:X]na\x9B"
      "d[^[^\n"
      "*[X]:X]and[^^[\xC9"
      "\xA7"
      "]a\n"
      "*: i[X]\n";
  const std::string html = parse_markdown(std::string(kInput, sizeof kInput - 1));
  EXPECT_LT(html.size(), std::size_t{1} << 20);
}

// Code is found in the text before the rewrites: many code spans on one
// line, and backtick runs of many lengths that mostly close nothing.
TEST(PathologicalTest, ManyCodeSpansAndUnmatchedBacktickRuns) {
  const std::string spans = parse_markdown(repeat("a `b;)` ", 100000));
  EXPECT_EQ(count(spans, "<code>b;)</code>"), 100000u);
  std::string runs;
  for (std::size_t i = 0; i < 40000; ++i) runs.append(std::string(i % 50 + 1, '`')).append("a ;) ");
  EXPECT_GT(parse_markdown(runs).size(), runs.size() / 2);
}

TEST(PathologicalTest, ManyAbbreviationsWhoseTermsDoNotOccur) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "*[TERM" + std::to_string(i) + "X]: title\n";
  text += repeat("Plain words in a paragraph.\n", 20000);
  const std::string html = parse_markdown(text);
  EXPECT_EQ(count(html, "<abbr"), 0u);
}

TEST(PathologicalTest, HundredThousandInlineFootnotes) {
  const std::string html = parse_markdown(repeat("x^[note] ", 100000));
  EXPECT_NE(html.find("id=\"ifn-100000\"><sup class=\"footnote-definition-label\">100000</sup>"), std::string::npos);
}

TEST(PathologicalTest, DefinitionLookalikesInCode) {
  std::string text = "```\n";
  for (int i = 0; i < 20000; ++i) text += "[^" + std::to_string(i) + "]: d\n";
  text += "```\n";
  EXPECT_EQ(count(parse_markdown(text), "footnote"), 0u);
}

TEST(PathologicalTest, UnclosedMarkerRuns) {
  const std::string run(1 << 20, 'a');
  for (const char* marker : {"++", "==", "^", "~", ":", "^[", "*[", "> [!"}) {
    const std::string html = parse_markdown(std::string(marker) + run + "\n" + repeat(marker, 100000));
    EXPECT_FALSE(html.empty()) << marker;
  }
}

TEST(PathologicalTest, DeeplyNestedBlocks) {
  EXPECT_EQ(count(parse_markdown(repeat("> ", 10000) + "a"), "<blockquote>"), 10000u);
  EXPECT_GT(count(parse_markdown(repeat("::: x\n", 10000) + repeat(":::\n", 10000)), "<div"), 0u);
}

std::string wide_table(std::size_t columns, std::size_t rows, std::string_view prefix = "") {
  std::string text(prefix);
  text += repeat("|a", columns) + "|\n";
  text += prefix;
  text += repeat("|-", columns) + "|\n";
  for (std::size_t i = 0; i < rows; ++i) text += std::string(prefix) + "x" + std::to_string(i) + "\n";
  return text;
}

// The output a text may grow to: ten times its size and a megabyte.
std::size_t output_bound(const std::string& text) { return 10 * text.size() + (std::size_t{1} << 20); }

// Every short row of a table is padded to the header's width: a header of
// a thousand columns above thousands of lines took gigabytes. The padding
// stops at a budget proportional to the text.
TEST(PathologicalTest, WideTableOverManyShortRowsStaysBounded) {
  for (const std::size_t rows : {4000u, 50000u}) {
    const std::string text = wide_table(1000, rows);
    const std::string html = parse_markdown(text);
    EXPECT_LT(html.size(), output_bound(text)) << rows;
    EXPECT_LE(count(html, "<td"), text.size() / 4 + 32768 + rows) << rows;
    // The rows past the budget are text, not lost.
    EXPECT_NE(html.find("x" + std::to_string(rows - 1)), std::string::npos) << rows;
  }
}

TEST(PathologicalTest, WideTablesInQuotesAndRepeatedStayBounded) {
  const std::string quoted = wide_table(1000, 4000, "> ");
  EXPECT_LT(parse_markdown(quoted).size(), output_bound(quoted));
  // Many tables share one budget.
  const std::string many = repeat(wide_table(1000, 40) + "\n", 100);
  EXPECT_LT(parse_markdown(many).size(), output_bound(many));
}

TEST(PathologicalTest, ShortRowsWithinTheBudgetArePadded) {
  const std::string html = parse_markdown(wide_table(10, 100));
  EXPECT_EQ(count(html, "<td></td>"), 900u);
  EXPECT_EQ(count(html, "<table>"), 1u);
}

// Each occurrence of a term carries its title: a long title on a term used
// everywhere multiplies. The pass that would grow past the bound is dropped
// before it is built.
TEST(PathologicalTest, LongAbbreviationTitleOnAFrequentTermStaysBounded) {
  const std::string text = "*[a]: " + std::string(10000, 't') + "\n\n" + repeat("a ", 100000) + "\n";
  EXPECT_LT(parse_markdown(text).size(), output_bound(text));
}

// Every reference repeats its label in its link.
TEST(PathologicalTest, LongFootnoteLabelReferencedOftenStaysBounded) {
  const std::string label = "[^" + std::string(1000, 'l') + "]";
  const std::string text = repeat(label + " ", 5000) + "\n\n" + label + ": note\n";
  const std::string html = parse_markdown(text);
  EXPECT_LT(html.size(), output_bound(text));
  EXPECT_EQ(count(html, "footnote-reference"), 5000u);
}

// Lists and quotes nested in each other, on every line: each level costs
// its markup, so twice the lines make twice the output, not more.
TEST(PathologicalTest, DeepNestingOverManyLinesGrowsLinearly) {
  const std::string line = repeat("> - ", 200) + "x\n";
  const std::size_t once = parse_markdown(repeat(line, 200)).size();
  const std::size_t twice = parse_markdown(repeat(line, 400)).size();
  EXPECT_LE(twice, 2 * once + 1024);
}

TEST(PathologicalTest, IllFormedUtf8AndNulBytes) {
  const std::string html = parse_markdown(std::string("a\0b\xff\xfe :rocket: \xe2\x82", 17));
  EXPECT_EQ(html, "<p>a\uFFFDb\uFFFD\uFFFD 🚀 \uFFFD</p>\n");
}

}  // namespace
}  // namespace quillory::markdown
