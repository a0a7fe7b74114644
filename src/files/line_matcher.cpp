#include "files/line_matcher.h"

#include <algorithm>
#include <cstring>

#include "files/utf8.h"

namespace quillory {
namespace {

constexpr unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c; }

// The line holding byte `at`, given that `line_start` begins a line: where
// its text ends (before a CR LF or LF) and where the next line begins.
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

LineMatcher::LineMatcher(std::string_view query)
    : query_(lowercaser_.lower(query)), query_is_ascii_(is_ascii(query_)) {
  const std::size_t m = query_.size();
  shift_.fill(m == 0 ? 1 : m);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const auto c = static_cast<unsigned char>(query_[i]);
    shift_[c] = m - 1 - i;
    if (c >= 'a' && c <= 'z') shift_[c & ~0x20] = m - 1 - i;
  }
}

void LineMatcher::find(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits) {
  hits.clear();
  if (query_is_ascii_ && !may_need_lowering(text)) {
    find_by_scanning(text, max_hits, hits);
  } else {
    find_line_by_line(text, max_hits, hits);
  }
}

bool LineMatcher::may_need_lowering(std::string_view text) const {
  if (is_ascii(text)) return false;
  for (const std::string& encoding : non_ascii_lowering_to_ascii())
    if (text.find(encoding) != std::string_view::npos) return true;
  return false;
}

void LineMatcher::find_by_scanning(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits) const {
  std::size_t line_start = 0;  // always the start of a line
  std::uint64_t number = 1;    // the number of that line
  while (line_start < text.size() && hits.size() < max_hits) {
    const std::size_t at = find_folded(text, line_start);
    if (at == std::string_view::npos) return;
    // Move to the line holding the occurrence, counting the lines skipped.
    const auto* skipped_end = static_cast<const char*>(text.data() + at);
    for (const char* p = text.data() + line_start; p < skipped_end;) {
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(skipped_end - p));
      if (!lf) break;
      p = static_cast<const char*>(lf) + 1;
      line_start = static_cast<std::size_t>(p - text.data());
      ++number;
    }
    const LineEnd end = line_end_after(text, at);
    // An occurrence that runs into the line end (a query holding CR or LF)
    // is not in the line, and no later one in the same line can be.
    if (at + query_.size() <= end.text_end)
      hits.push_back({number, text.substr(line_start, end.text_end - line_start)});
    line_start = end.next;
    ++number;
  }
}

void LineMatcher::find_line_by_line(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits) {
  std::size_t line_start = 0;
  std::uint64_t number = 1;
  while (line_start < text.size() && hits.size() < max_hits) {
    const LineEnd end = line_end_after(text, line_start);
    const std::string_view line = text.substr(line_start, end.text_end - line_start);
    if (line_matches(line)) hits.push_back({number, line});
    line_start = end.next;
    ++number;
  }
}

bool LineMatcher::line_matches(std::string_view line) {
  if (is_ascii(line)) return query_is_ascii_ && find_folded(line, 0) != std::string_view::npos;
  return lowercaser_.lower(line).find(query_) != std::string_view::npos;
}

std::size_t LineMatcher::find_folded(std::string_view text, std::size_t from) const {
  const std::size_t m = query_.size();
  if (m == 0) return from;
  const auto* q = reinterpret_cast<const unsigned char*>(query_.data());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char last = q[m - 1];
  for (std::size_t i = from; i + m <= text.size();) {
    const unsigned char c = s[i + m - 1];
    if (fold(c) == last) {
      std::size_t j = 0;
      while (j + 1 < m && fold(s[i + j]) == q[j]) ++j;
      if (j + 1 == m) return i;
    }
    i += shift_[c];
  }
  return std::string_view::npos;
}

}  // namespace quillory
