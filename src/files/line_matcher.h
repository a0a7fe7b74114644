// Finds the lines of a UTF-8 text whose lower-case form contains the
// lower-case form of a query, as if every line were lowered with
// Lowercaser, without lowering every line.
//
// Lines end at LF; a CR directly before the LF belongs to the line end; a
// final LF does not start an empty last line. An empty query is in every
// line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/lowercase.h"

namespace quillory {

struct LineHit {
  std::uint64_t number;   // 1-based
  std::string_view text;  // the line as read, without its line end
};

class LineMatcher {
 public:
  explicit LineMatcher(std::string_view query);

  // The first `max_hits` matching lines of `text`, in order, into `hits`
  // (cleared first; its storage is reused). The views point into `text`.
  void find(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits);

 private:
  // Where lowering can turn no character outside ASCII into ASCII, an ASCII
  // query matches the raw text case-insensitively, so matching lines are
  // found by scanning the whole text and only those lines are looked at.
  void find_by_scanning(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits) const;
  // Otherwise each line is tested: pure ASCII ones directly, others by
  // lowering them.
  void find_line_by_line(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits);
  bool line_matches(std::string_view line);
  bool may_need_lowering(std::string_view text) const;
  // The first ASCII case-insensitive occurrence of the query at or after
  // `from`, or npos (Boyer-Moore-Horspool on folded bytes).
  std::size_t find_folded(std::string_view text, std::size_t from) const;

  Lowercaser lowercaser_;
  std::string query_;  // lowered
  bool query_is_ascii_;
  std::array<std::size_t, 256> shift_{};
};

}  // namespace quillory
