// Finds the lines of a UTF-8 text whose lower-case form contains the
// lower-case form of a query, as if every line were lowered with
// Lowercaser, without lowering every line.
//
// Lines end at LF; a CR directly before the LF belongs to the line end; a
// final LF does not start an empty last line. An empty query is in every
// line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/lowercase.h"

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
  // A text that is not valid UTF-8 has no lines.
  void find(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits);

 private:
  // Visits the lines holding candidate positions: `next_candidate(from)`
  // is the first byte at or after `from` that a matching line must hold
  // (npos when none is left), and `test(line, offset)` decides the line
  // holding it, given the candidate's offset in it. Lines without a
  // candidate are never looked at.
  template <class NextCandidate, class Test>
  void find_in_candidate_lines(std::string_view text, std::size_t max_hits, std::vector<LineHit>& hits,
                               NextCandidate next_candidate, Test test);
  std::size_t next_key(std::string_view text, std::size_t from);
  // Lowers the line, unless a cheaper test rules it out.
  bool line_matches(std::string_view line);

  Lowercaser lowercaser_;
  std::string query_;  // lowered
  bool query_is_ascii_;
  // The longest run of ASCII characters in the lowered query (all of it
  // when it is ASCII), and the characters outside ASCII that lower to
  // ASCII characters of that run. A line or text without the latter can
  // hold the run in its lower-case form only where its raw bytes match the
  // run with ASCII letters folded; so a text without them is scanned for
  // an ASCII query itself, and a line is lowered only when that test
  // cannot rule it out.
  std::string ascii_run_;
  std::vector<std::string> turning_into_run_;
  // For another query: the characters of which a matching line must hold
  // one, because they alone lower to one character of the query (empty
  // when the query has no character that can be so chosen); and where
  // each occurs next in the current text.
  std::vector<std::string> keys_;
  std::vector<std::size_t> key_positions_;
};

}  // namespace quillory
