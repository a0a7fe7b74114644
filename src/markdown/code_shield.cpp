#include "markdown/code_shield.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

#include "markdown/markdown_tree.h"

namespace quillory::markdown {

namespace {

// A placeholder is the lead character followed by the piece's index in six
// digits, each one of the sixteen characters U+E000..U+E00F. Both come from
// the private use areas: no rewrite pattern matches them, none is a word
// character or white space, so a term or marker right beside a placeholder
// is judged as it was beside the code.
constexpr std::size_t kIndexDigits = 6;
constexpr std::size_t kMaxPieces = std::size_t{1} << (4 * kIndexDigits);
constexpr std::size_t kDigitBytes = 3;
constexpr std::size_t kLeadBytes = 4;
// Lead candidates U+F0000..U+F00FF; their UTF-8 is F3 B0 8x yy.
constexpr std::uint32_t kFirstLead = 0xF0000;
constexpr std::uint32_t kLeadCandidates = 0x100;

std::string utf8_of_supplementary(std::uint32_t code_point) {
  return {static_cast<char>(0xF0 | (code_point >> 18)), static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)), static_cast<char>(0x80 | (code_point & 0x3F))};
}

// The first lead candidate the text does not hold; empty when it holds all.
std::string pick_lead(std::string_view text) {
  std::vector<bool> used(kLeadCandidates, false);
  for (std::size_t at = text.find('\xF3'); at != std::string_view::npos; at = text.find('\xF3', at + 1)) {
    if (at + kLeadBytes > text.size() || static_cast<unsigned char>(text[at + 1]) != 0xB0) continue;
    const auto third = static_cast<unsigned char>(text[at + 2]);
    const auto fourth = static_cast<unsigned char>(text[at + 3]);
    if (third >= 0x80 && third <= 0x83) used[((third & 0x3Fu) << 6) | (fourth & 0x3Fu)] = true;
  }
  for (std::uint32_t i = 0; i < kLeadCandidates; ++i) {
    if (!used[i]) return utf8_of_supplementary(kFirstLead + i);
  }
  return {};
}

void append_digit(std::string& out, std::size_t digit) {
  out.append("\xEE\x80").push_back(static_cast<char>(0x80 + digit));
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view without_leading_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// Runs of white space become one space, and the ends are trimmed: the
// library joins a code span's lines with spaces and drops the container
// prefixes and indentation of continuation lines.
std::string collapse_white_space(std::string_view text) {
  std::string out;
  bool pending_space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      pending_space = !out.empty();
    } else {
      if (pending_space) out.push_back(' ');
      pending_space = false;
      out.push_back(c);
    }
  }
  return out;
}

using Range = std::pair<std::size_t, std::size_t>;

class CodeFinder {
 public:
  explicit CodeFinder(std::string_view text) : text_(text), starts_(line_starts(text)), in_block_(starts_.size()) {}

  // The code in `tree`, the library's tree of the text.
  std::vector<Range> find(const MarkdownTree& tree) {
    cmark_iter* iter = cmark_iter_new(tree.root());
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
      cmark_node* node = cmark_iter_get_node(iter);
      if (event != CMARK_EVENT_ENTER) continue;
      if (cmark_node_get_type(node) == CMARK_NODE_CODE_BLOCK) {
        add_block(node);
      } else if (cmark_node_get_type(node) == CMARK_NODE_CODE) {
        ++spans_[{cmark_node_get_start_line(node), collapse_white_space(cmark_node_get_literal(node))}];
      }
    }
    cmark_iter_free(iter);
    find_spans();
    std::sort(ranges_.begin(), ranges_.end());
    return std::move(ranges_);
  }

 private:
  // Line `number` (1-based, as the library counts) without its line end.
  std::string_view line(std::size_t number) const {
    if (number < 1 || number > starts_.size()) return {};
    const std::size_t begin = starts_[number - 1];
    std::size_t end = number < starts_.size() ? starts_[number] : text_.size();
    while (end > begin && (text_[end - 1] == '\n' || text_[end - 1] == '\r')) --end;
    return text_.substr(begin, end - begin);
  }

  std::size_t offset_of(std::string_view part) const { return static_cast<std::size_t>(part.data() - text_.data()); }

  // Covers the end of `raw` when it is `expected` (leading blanks aside):
  // what comes before is indentation and container prefixes.
  void cover_line_end(std::string_view raw, std::string_view expected) {
    expected = without_leading_blanks(expected);
    if (expected.empty() || !raw.ends_with(expected)) return;
    const std::size_t end = offset_of(raw) + raw.size();
    ranges_.emplace_back(end - expected.size(), end);
  }

  void add_block(cmark_node* node) {
    const int start = cmark_node_get_start_line(node);
    const int end = cmark_node_get_end_line(node);
    if (start < 1) return;
    for (int number = start; number <= end && static_cast<std::size_t>(number) <= starts_.size(); ++number) {
      in_block_[static_cast<std::size_t>(number) - 1] = true;
    }
    int fence_length = 0;
    int fence_offset = 0;
    char fence_character = 0;
    const bool fenced = cmark_node_get_fenced(node, &fence_length, &fence_offset, &fence_character) != 0;
    std::size_t number = static_cast<std::size_t>(start);
    if (fenced) {
      std::string_view opening = line(number);
      while (!opening.empty() && is_blank(opening.back())) opening.remove_suffix(1);
      cover_line_end(opening, cmark_node_get_fence_info(node));
      ++number;
    }
    std::string_view literal = cmark_node_get_literal(node);
    while (!literal.empty()) {
      const std::size_t line_end = literal.find('\n');
      cover_line_end(line(number++), literal.substr(0, line_end));
      if (line_end == std::string_view::npos) break;
      literal.remove_prefix(line_end + 1);
    }
  }

  // Code spans, found as CommonMark finds them (a run of backticks up to the
  // next run of the same length, a backslash escaping one backtick outside
  // code) within each stretch of lines between blank lines and code blocks,
  // and kept only where the library also saw a code span with that text
  // starting on that line: not in raw HTML, autolinks or table cells split
  // by "|".
  void find_spans() {
    std::size_t number = 1;
    while (number <= starts_.size()) {
      if (in_block_[number - 1] || without_leading_blanks(line(number)).empty()) {
        ++number;
        continue;
      }
      const std::size_t first = number;
      while (number <= starts_.size() && !in_block_[number - 1] && !without_leading_blanks(line(number)).empty()) {
        ++number;
      }
      const std::string_view last = line(number - 1);
      find_spans_in(offset_of(line(first)), offset_of(last) + last.size());
    }
  }

  struct Run {
    std::size_t at;
    std::size_t length;
  };

  void find_spans_in(std::size_t begin, std::size_t end) {
    std::vector<Run> runs;
    for (std::size_t at = begin; at < end; ++at) {
      if (text_[at] != '`') continue;
      std::size_t run_end = at;
      while (run_end < end && text_[run_end] == '`') ++run_end;
      runs.push_back({at, run_end - at});
      at = run_end - 1;
    }
    // For each length, the runs of that length in order and how far the
    // search for a closing run has got: every run is passed once.
    std::map<std::size_t, std::pair<std::vector<std::size_t>, std::size_t>> by_length;
    for (std::size_t i = 0; i < runs.size(); ++i) by_length[runs[i].length].first.push_back(i);
    std::size_t free_from = begin;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      std::size_t backslashes = 0;
      while (runs[i].at - backslashes > free_from && text_[runs[i].at - backslashes - 1] == '\\') ++backslashes;
      const std::size_t length = runs[i].length - backslashes % 2;
      const auto found = by_length.find(length);
      if (length == 0 || found == by_length.end()) continue;
      auto& [indexes, cursor] = found->second;
      while (cursor < indexes.size() && indexes[cursor] <= i) ++cursor;
      if (cursor == indexes.size()) continue;
      const std::size_t closing = indexes[cursor];
      add_span(runs[i].at + runs[i].length, runs[closing].at);
      free_from = runs[closing].at + runs[closing].length;
      i = closing;
    }
  }

  void add_span(std::size_t begin, std::size_t end) {
    const auto number = static_cast<int>(std::upper_bound(starts_.begin(), starts_.end(), begin) - starts_.begin());
    // The span's lines: the first from the content's start, the others
    // after their container prefixes and indentation.
    std::vector<Range> pieces;
    std::string joined;
    std::size_t piece_begin = begin;
    for (;;) {
      std::size_t piece_end = piece_begin;
      while (piece_end < end && text_[piece_end] != '\n' && text_[piece_end] != '\r') ++piece_end;
      if (piece_end > piece_begin) pieces.emplace_back(piece_begin, piece_end);
      joined.append(text_.substr(piece_begin, piece_end - piece_begin)).push_back(' ');
      if (piece_end == end) break;
      piece_begin = piece_end + 1;
      if (text_[piece_end] == '\r' && piece_begin < end && text_[piece_begin] == '\n') ++piece_begin;
      while (piece_begin < end && (is_blank(text_[piece_begin]) || text_[piece_begin] == '>')) ++piece_begin;
    }
    const auto span = spans_.find({number, collapse_white_space(joined)});
    if (span == spans_.end()) return;
    if (--span->second == 0) spans_.erase(span);
    ranges_.insert(ranges_.end(), pieces.begin(), pieces.end());
  }

  std::string_view text_;
  std::vector<std::size_t> starts_;
  std::vector<bool> in_block_;
  // The code spans the library saw: how many with each text start on each line.
  std::map<std::pair<int, std::string>, std::size_t> spans_;
  std::vector<Range> ranges_;
};

}  // namespace

std::string CodeShield::cover(std::string text) {
  if (text.find('`') == std::string::npos && text.find('~') == std::string::npos &&
      text.find("    ") == std::string::npos && text.find('\t') == std::string::npos) {
    return text;
  }
  lead_ = pick_lead(text);
  if (lead_.empty()) return text;
  tree_ = MarkdownTree::parse_unchanged(text);
  const std::vector<Range> ranges = CodeFinder(text).find(*tree_);
  if (ranges.empty()) {
    covered_ = text;
    covered_size_ = text.size();
    return text;
  }
  std::string out;
  out.reserve(text.size() + ranges.size() * (kLeadBytes + kIndexDigits * kDigitBytes));
  std::size_t copied = 0;
  for (const auto& [begin, end] : ranges) {
    if (pieces_.size() == kMaxPieces) break;
    if (begin < copied) continue;
    out.append(text, copied, begin - copied).append(lead_);
    for (std::size_t digit = kIndexDigits; digit-- > 0;) append_digit(out, (pieces_.size() >> (4 * digit)) & 0xF);
    pieces_.emplace_back(text, begin, end - begin);
    copied = end;
  }
  out.append(text, copied);
  covered_ = std::move(text);
  covered_size_ = out.size();
  return out;
}

void CodeShield::drop_tree_if_resized(std::string_view text) {
  if (!tree_ || text.size() == covered_size_) return;
  tree_.reset();
  covered_ = std::string();
}

std::optional<MarkdownTree> CodeShield::take_tree_of(std::string_view text) {
  std::optional<MarkdownTree> tree = std::move(tree_);
  tree_.reset();
  if (!tree || text != covered_) return std::nullopt;
  return tree;
}

std::string CodeShield::uncover(std::string text) const {
  if (pieces_.empty()) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  constexpr std::size_t kPlaceholderBytes = kLeadBytes + kIndexDigits * kDigitBytes;
  for (std::size_t at = text.find(lead_); at != std::string::npos; at = text.find(lead_, at + 1)) {
    if (at + kPlaceholderBytes > text.size()) break;
    std::size_t index = 0;
    bool valid = true;
    for (std::size_t digit = 0; digit < kIndexDigits && valid; ++digit) {
      const char* bytes = text.data() + at + kLeadBytes + digit * kDigitBytes;
      const auto last = static_cast<unsigned char>(bytes[2]);
      valid = std::memcmp(bytes, "\xEE\x80", 2) == 0 && last >= 0x80 && last <= 0x8F;
      index = (index << 4) | (last & 0xFu);
    }
    if (!valid || index >= pieces_.size()) continue;
    out.append(text, copied, at - copied).append(pieces_[index]);
    copied = at + kPlaceholderBytes;
    at = copied - 1;
  }
  out.append(text, copied);
  return out;
}

}  // namespace quillory::markdown
