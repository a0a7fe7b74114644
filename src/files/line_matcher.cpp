#include "files/line_matcher.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/utf8.h"

namespace quillory {
namespace {

constexpr char32_t kFinalSigma = U'\u03C2';

constexpr unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
}

// Whether ASCII letters compare without regard to case.
enum class Case { kExact, kFolded };

bool equal_at(const unsigned char* text, std::string_view needle, Case c) {
  if (c == Case::kExact) return std::memcmp(text, needle.data(), needle.size()) == 0;
  for (std::size_t i = 0; i < needle.size(); ++i)
    if (fold(text[i]) != static_cast<unsigned char>(needle[i])) return false;
  return true;
}

using Bytes16 = unsigned char __attribute__((vector_size(16)));
// find_at_or_after reads the lanes of a comparison through two integers.
static_assert(std::endian::native == std::endian::little);

Bytes16 load16(const unsigned char* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

Bytes16 splat(unsigned char c) { return Bytes16{} + c; }

// What to OR into a text byte before comparing it with a lowered needle
// byte: 0x20 maps "A".."Z" onto "a".."z" and nothing else onto a letter.
unsigned char case_bit(unsigned char lowered, Case c) {
  return c == Case::kFolded && lowered >= 'a' && lowered <= 'z' ? 0x20 : 0;
}

// The first occurrence of `needle` (lowered, for kFolded) in `text` at or
// after `from`, or npos. Sixteen positions at a time, a position is a
// candidate when the bytes under the needle's first and last bytes both
// match; only candidates are compared in full. The text is never copied or
// lowered.
std::size_t find_at_or_after(std::string_view text, std::size_t from, std::string_view needle, Case c) {
  const std::size_t m = needle.size();
  if (m == 0) return from;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto first = static_cast<unsigned char>(needle.front());
  const auto last = static_cast<unsigned char>(needle.back());
  const Bytes16 first_wanted = splat(first);
  const Bytes16 last_wanted = splat(last);
  const Bytes16 first_case = splat(case_bit(first, c));
  const Bytes16 last_case = splat(case_bit(last, c));
  std::size_t i = from;
  for (; i + m - 1 + sizeof(Bytes16) <= n; i += sizeof(Bytes16)) {
    const auto candidates =
        ((load16(s + i) | first_case) == first_wanted) & ((load16(s + i + m - 1) | last_case) == last_wanted);
    std::uint64_t halves[2];
    std::memcpy(halves, &candidates, sizeof halves);
    for (std::size_t half = 0; half < 2; ++half) {
      for (std::uint64_t lanes = halves[half]; lanes != 0;) {
        // Each lane is 0x00 or 0xFF.
        const int lane = std::countr_zero(lanes) / 8;
        const std::size_t at = i + half * 8 + static_cast<std::size_t>(lane);
        if (equal_at(s + at, needle, c)) return at;
        lanes &= ~(std::uint64_t{0xFF} << (lane * 8));
      }
    }
  }
  for (; i + m <= n; ++i)
    if (equal_at(s + i, needle, c)) return i;
  return std::string_view::npos;
}

bool contains_any(std::string_view text, const std::vector<std::string>& needles) {
  return std::any_of(needles.begin(), needles.end(), [&](const std::string& needle) {
    return find_at_or_after(text, 0, needle, Case::kExact) != std::string_view::npos;
  });
}

std::u32string code_points(std::string_view utf8) {
  std::u32string out;
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    UChar32 c;
    U8_NEXT_UNSAFE(s, i, c);
    out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

std::string encode(char32_t c) {
  char encoded[U8_MAX_LENGTH];
  std::size_t length = 0;
  U8_APPEND_UNSAFE(encoded, length, c);
  return std::string(encoded, length);
}

// Where the line holding byte `at` ends: its text ends before a CR LF or
// LF, and the next line begins after the LF.
struct LineEnd {
  std::size_t text_end;
  std::size_t next;
};

LineEnd line_end_after(std::string_view text, std::size_t at) {
  const void* lf = std::memchr(text.data() + at, '\n', text.size() - at);
  if (!lf) return {text.size(), text.size()};
  const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - text.data());
  const std::size_t text_end = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
  return {text_end, end + 1};
}

}  // namespace

LineMatcher::LineMatcher(std::string_view query) : query_(lowercaser_.lower(query)), query_is_ascii_(is_ascii(query_)) {
  for (std::size_t start = 0; start < query_.size();) {
    std::size_t end = start;
    while (end < query_.size() && static_cast<unsigned char>(query_[end]) < 0x80) ++end;
    if (end - start > ascii_run_.size()) ascii_run_ = query_.substr(start, end - start);
    start = end + 1;
  }
  turning_into_run_ = non_ascii_lowering_into(code_points(ascii_run_));
  if (query_is_ascii_) return;
  // Final sigma comes from capital sigma by context, which a table of
  // characters taken alone cannot tell, so it is never the key.
  for (char32_t c : code_points(query_)) {
    if (c < 0x80 || c == kFinalSigma) continue;
    keys_ = non_ascii_lowering_into(std::u32string(1, c));
    keys_.push_back(encode(c));
    key_positions_.resize(keys_.size());
    break;
  }
}

void LineMatcher::find(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits) {
  hits.clear();
  const auto every_line = [](std::size_t from) { return from; };
  const auto lowered_line_matches = [this](std::string_view line, std::size_t) { return line_matches(line); };
  if (query_is_ascii_ && !contains_any(text, turning_into_run_)) {
    const auto next_occurrence = [&](std::size_t from) { return find_at_or_after(text, from, query_, Case::kFolded); };
    // An occurrence that runs into the line end (a query holding CR or LF)
    // is not in the line, and no later one in the same line can be.
    const auto occurrence_in_line = [&](std::string_view line, std::size_t offset) {
      return offset + query_.size() <= line.size();
    };
    find_in_candidate_lines(text, max_hits, hits, next_occurrence, occurrence_in_line);
  } else if (!keys_.empty()) {
    for (std::size_t k = 0; k < keys_.size(); ++k)
      key_positions_[k] = find_at_or_after(text, 0, keys_[k], Case::kExact);
    const auto next_key_here = [&](std::size_t from) { return next_key(text, from); };
    find_in_candidate_lines(text, max_hits, hits, next_key_here, lowered_line_matches);
  } else {
    find_in_candidate_lines(text, max_hits, hits, every_line, lowered_line_matches);
  }
  // The bytes are checked only once they gave a hit: most files of a
  // search have none, and the outcome is the same.
  if (!hits.empty() && !is_valid_utf8(text)) hits.clear();
}

template <class NextCandidate, class Test>
void LineMatcher::find_in_candidate_lines(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits,
                                          NextCandidate next_candidate, Test test) {
  std::size_t line_start = 0;  // always the start of a line
  std::uint64_t number = 1;    // the number of that line
  while (line_start < text.size() && hits.size() < max_hits) {
    const std::size_t at = next_candidate(line_start);
    if (at == std::string_view::npos) return;
    const char* const candidate = text.data() + at;
    for (const char* p = text.data() + line_start; p < candidate;) {
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(candidate - p));
      if (!lf) break;
      p = static_cast<const char*>(lf) + 1;
      line_start = static_cast<std::size_t>(p - text.data());
      ++number;
    }
    const LineEnd end = line_end_after(text, at);
    const std::string_view line = text.substr(line_start, end.text_end - line_start);
    if (test(line, at - line_start)) hits.push_back({number, line});
    line_start = end.next;
    ++number;
  }
}

// Each key's next occurrence is kept, so a frequent key does not make a
// rare one be searched for again from every candidate line.
std::size_t LineMatcher::next_key(std::string_view text, std::size_t from) {
  std::size_t nearest = std::string_view::npos;
  for (std::size_t k = 0; k < keys_.size(); ++k) {
    if (key_positions_[k] < from) key_positions_[k] = find_at_or_after(text, from, keys_[k], Case::kExact);
    nearest = std::min(nearest, key_positions_[k]);
  }
  return nearest;
}

bool LineMatcher::line_matches(std::string_view line) {
  const bool has_run = find_at_or_after(line, 0, ascii_run_, Case::kFolded) != std::string_view::npos;
  if (is_ascii(line)) return query_is_ascii_ && has_run;
  if (!has_run && !contains_any(line, turning_into_run_)) return false;
  return lowercaser_.lower(line).find(query_) != std::string_view::npos;
}

}  // namespace quillory
