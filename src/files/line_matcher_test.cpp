/*
 * Holds LineMatcher to a slow but simple reference, which splits a text at LF, lowers each line
 * with ICU and searches it for the lowered query. Random texts and queries drawn from one small
 * alphabet go through both, and the line numbers and line texts must be equal. The hit limit has
 * its own test, since the random texts have far fewer lines than the limit passed there.
 */
#include "files/line_matcher.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

namespace quillory {
namespace {

// The root locale keeps language rules, such as the Turkish dotless i, out of the expected result.
std::string lowered(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// The matching lines by their plain definition: split, lower each line,
// look for the lowered query.
std::vector<std::pair<std::uint64_t, std::string>> reference(const std::string& text, const std::string& query) {
  std::vector<std::pair<std::uint64_t, std::string>> out;
  const std::string q = lowered(query);
  std::size_t start = 0;
  // A text ending in LF gives no extra line: for "a\n" the next start is 2, the size, and the loop
  // ends.
  for (std::uint64_t number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    // Taken before end steps back over a CR: in "a\r\nb" the line ends at 1 but the next one
    // starts at 3.
    std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos)
      end = text.size();
    else if (end > start && text[end - 1] == '\r')
      --end;
    const std::string line = text.substr(start, end - start);
    if (lowered(line).find(q) != std::string::npos) out.emplace_back(number, line);
    start = next;
  }
  return out;
}

// Random texts over an alphabet rich in the characters where a shortcut
// could go wrong: ASCII letters of both cases, line ends, sigma forms,
// characters that lower to ASCII or grow when lowered.
TEST(LineMatcher, AgreesWithLoweringEveryLine) {
  const std::vector<std::string> alphabet = {"a",        "A",        "b",        "K",        "k",
                                             "i",        " ",        "\n",       "\r",       "\r\n",
                                             "\xCE\xA3", "\xCF\x83", "\xCF\x82", "\xCE\x91", "\xE2\x84\xAA",
                                             "\xC4\xB0", "\xCC\x87", "\xC3\xA9", "\xC3\x89", "-"};
  // A fixed seed repeats the same cases on each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  auto pick = [&](int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  std::vector<LineHit> hits;
  for (int round = 0; round < 300; ++round) {
    std::string query = pick(static_cast<int>(random() % 3));
    // Even rounds keep only the ASCII bytes of the query, so the direct scan for ASCII queries is
    // exercised often. Queries may also be empty.
    if (round % 2 == 0)
      query.erase(std::remove_if(query.begin(), query.end(), [](char c) { return c & 0x80; }), query.end());
    // One matcher serves thirty texts, so positions kept from an earlier text would show up as a
    // mismatch.
    LineMatcher matcher(query);
    for (int text_round = 0; text_round < 30; ++text_round) {
      const std::string text = pick(static_cast<int>(random() % 40));
      matcher.find(text, 1000, hits);
      std::vector<std::pair<std::uint64_t, std::string>> got;
      for (const LineHit& h : hits) got.emplace_back(h.number, std::string(h.text));
      ASSERT_EQ(got, reference(text, query)) << "text: " << text << "\nquery: " << query;
    }
  }
}

TEST(LineMatcher, StopsAtTheHitLimit) {
  LineMatcher matcher("x");
  std::vector<LineHit> hits;
  matcher.find("x\nx\nx\nx\n", 3, hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits.back().number, 3u);
}

}  // namespace
}  // namespace quillory
