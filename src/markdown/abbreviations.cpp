#include "markdown/abbreviations.h"

#include <algorithm>

#include <cstdint>
#include <optional>
#include <string_view>

#include "markdown/patterns.h"
#include "markdown/regex.h"
#include "markdown/unicode_text.h"

namespace quillory::markdown {

namespace {

// Growth allowed to the abbreviation passes, in multiples of the text they
// start from plus a floor for short texts: far beyond what real documents
// need (a title on every word of a document stays well inside), while a text
// of definitions that feed each other stops in bounded time and memory.
constexpr std::size_t kMaxGrowthFactor = 8;
constexpr std::size_t kGrowthFloor = std::size_t{64} << 10;
constexpr std::size_t kMaxWorkFactor = 32;
constexpr std::size_t kWorkFloor = std::size_t{32} << 20;
constexpr std::size_t kDirectSearchLimit = 16;

// Which three-byte sequences occur in a text: a pass whose term has a
// sequence the text lacks cannot match and is skipped without scanning.
// Terms of one or two bytes are checked against their own tables.
class SubstringIndex {
 public:
  void build(std::string_view text) {
    bytes_.assign(256 / 64, 0);
    pairs_.assign((1u << 16) / 64, 0);
    triples_.assign((1u << 24) / 64, 0);
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
      set(bytes_, data[i]);
      if (i + 1 < text.size()) set(pairs_, pair_at(data + i));
      if (i + 2 < text.size()) set(triples_, triple_at(data + i));
    }
  }

  bool may_contain(std::string_view term) const {
    const auto* data = reinterpret_cast<const unsigned char*>(term.data());
    if (term.size() == 1) return test(bytes_, data[0]);
    if (term.size() == 2) return test(pairs_, pair_at(data));
    for (std::size_t i = 0; i + 2 < term.size(); ++i) {
      if (!test(triples_, triple_at(data + i))) return false;
    }
    return true;
  }

 private:
  static std::uint32_t pair_at(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
  static std::uint32_t triple_at(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  static void set(std::vector<std::uint64_t>& bits, std::uint32_t i) { bits[i / 64] |= std::uint64_t{1} << (i % 64); }
  static bool test(const std::vector<std::uint64_t>& bits, std::uint32_t i) { return (bits[i / 64] >> (i % 64)) & 1u; }

  std::vector<std::uint64_t> bytes_;
  std::vector<std::uint64_t> pairs_;
  std::vector<std::uint64_t> triples_;
};

bool is_word_character(std::string_view character) {
  const auto c = static_cast<unsigned char>(character[0]);
  // In ASCII the class holds exactly the letters, the digits and "_".
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  static const Regex kWordCharacter = Regex::fixed(kWordCharacterClass);
  return kWordCharacter.matches_whole(character);
}

std::string_view first_character(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  return text.substr(0, length);
}

std::string_view last_character(std::string_view text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return text.substr(start);
}

bool is_word_before(std::string_view text, std::size_t at) {
  return at > 0 && is_word_character(last_character(text.substr(0, at)));
}

bool is_word_after(std::string_view text, std::size_t at) {
  return at < text.size() && is_word_character(first_character(text.substr(at)));
}

// Where `term` occurs in a text, overlapping occurrences included, in
// order: Knuth-Morris-Pratt, linear in the text whatever the term. (A
// search restarted after each occurrence, or a backtracking engine, costs
// the term's length at every candidate start: quadratic for a long term of
// one repeated character.)
class OccurrenceFinder {
 public:
  explicit OccurrenceFinder(std::string_view term) : term_(term), fallback_(term.size(), 0) {
    for (std::size_t i = 1, k = 0; i < term.size(); ++i) {
      while (k > 0 && term[i] != term[k]) k = fallback_[k - 1];
      if (term[i] == term[k]) ++k;
      fallback_[i] = k;
    }
  }

  // Calls `on_occurrence(start)` for every occurrence in `text`.
  template <class OnOccurrence>
  void find_all(std::string_view text, OnOccurrence on_occurrence) const {
    for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
      while (k > 0 && text[i] != term_[k]) k = fallback_[k - 1];
      if (text[i] == term_[k]) ++k;
      if (k == term_.size()) {
        on_occurrence(i + 1 - k);
        k = fallback_[k - 1];
      }
    }
  }

 private:
  std::string_view term_;
  std::vector<std::size_t> fallback_;
};

// One pass of `\b` + term + `\b` over `text`, every match replaced by
// `replacement`; nothing when there is no match. The pattern is a literal
// between boundaries, so it is matched as one: occurrences of the term,
// taken leftmost first without overlap, where the characters on either side
// make the boundaries. Stops, setting `over_limit` and answering nothing, as
// soon as the result would pass `limit` bytes: a long title on a frequent
// term would otherwise build gigabytes only to drop them.
std::optional<std::string> replace_term(std::string_view text, std::string_view term, const std::string& replacement,
                                        std::size_t limit, bool& over_limit) {
  const bool word_at_start = is_word_character(first_character(term));
  const bool word_at_end = is_word_character(last_character(term));
  std::string out;
  std::size_t copied = 0;
  bool replaced = false;
  over_limit = false;
  OccurrenceFinder(term).find_all(text, [&](std::size_t at) {
    const std::size_t end = at + term.size();
    if (over_limit) return;
    if (at < copied || is_word_before(text, at) == word_at_start || is_word_after(text, end) == word_at_end) return;
    if (out.size() + (at - copied) + replacement.size() + (text.size() - end) > limit) {
      over_limit = true;
      return;
    }
    out.append(text.substr(copied, at - copied)).append(replacement);
    copied = end;
    replaced = true;
  });
  if (!replaced || over_limit) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

// The replacement `<abbr title="TITLE">TERM</abbr>` read by the `$` rules.
// The pattern has no groups, so a reference can only name the whole match,
// which is always the term: the expansion is the same for every match.
std::string abbreviation_replacement(const Abbreviation& abbreviation) {
  static const Regex kAnything = Regex::fixed("(?s).+");
  const std::string replacement_template =
      "<abbr title=\"" + abbreviation.title + "\">" + abbreviation.term + "</abbr>";
  std::string replacement;
  kAnything.find_first(abbreviation.term, [&](const Match& whole_term) {
    expand_template(replacement_template, whole_term, replacement);
  });
  return replacement;
}

}  // namespace

AbbreviationDefinitions extract_abbreviations(std::string text) {
  static const Regex kDefinition = Regex::fixed(std::string(R"((?m)^\*\[([^\]]+)\]:)") + kWhiteSpace + R"(*(.+)$)");
  AbbreviationDefinitions result;
  // A text with no definition, no CR LF and a final LF is its own result.
  const bool may_define = text.starts_with("*[") || text.find("\n*[") != std::string::npos;
  if (!may_define && text.find("\r\n") == std::string::npos && (text.empty() || text.back() == '\n')) {
    result.text = std::move(text);
    return result;
  }
  result.text.reserve(text.size() + 1);
  for (const std::string_view line : split_lines(text)) {
    // The pattern is anchored at the line's start and runs to its end, so a
    // match is always the whole line.
    const bool is_definition = line.starts_with("*[") && kDefinition.find_first(line, [&](const Match& match) {
      result.abbreviations.push_back({std::string(*match.group(1)), std::string(*match.group(2))});
    });
    if (is_definition) continue;
    result.text.append(line);
    result.text.push_back('\n');
  }
  return result;
}

std::string apply_abbreviations(std::string text, const std::vector<Abbreviation>& abbreviations) {
  if (abbreviations.empty()) return text;
  const std::size_t max_size = text.size() * kMaxGrowthFactor + kGrowthFloor;
  std::size_t work_left = text.size() * kMaxWorkFactor + kWorkFloor;
  // With few definitions a plain search per term costs less than building
  // the index.
  const bool use_index = abbreviations.size() > kDirectSearchLimit;
  SubstringIndex index;
  bool index_current = false;
  for (const Abbreviation& abbreviation : abbreviations) {
    if (use_index && !index_current) {
      index.build(text);
      index_current = true;
    }
    const bool may_occur =
        use_index ? index.may_contain(abbreviation.term) : text.find(abbreviation.term) != std::string::npos;
    if (!may_occur) continue;
    bool over_limit = false;
    std::optional<std::string> replaced = replace_term(text, abbreviation.term, abbreviation_replacement(abbreviation),
                                                       std::min(max_size, work_left), over_limit);
    if (over_limit) break;
    if (!replaced) continue;
    work_left -= replaced->size();
    text = *std::move(replaced);
    index_current = false;
  }
  return text;
}

}  // namespace quillory::markdown
