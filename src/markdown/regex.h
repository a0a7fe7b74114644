// A compiled regular expression with the matching and replacing the
// renderer's rewrite steps need. Patterns use Unicode semantics (UTF-8,
// Unicode properties for classes), LF is the only line end, and every match
// call carries a work limit so no pattern can run away on hostile text.
//
// A Regex is immutable once compiled and may be shared between threads;
// each call allocates its own match state.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::markdown {

class Regex;

// One match: the whole match is group 0.
class Match {
 public:
  Match(const Regex& regex, std::string_view subject, const std::size_t* offsets, int group_slots)
      : regex_(regex), subject_(subject), offsets_(offsets), group_slots_(group_slots) {}

  std::size_t start() const { return offsets_[0]; }
  std::size_t end() const { return offsets_[1]; }
  std::string_view text() const { return subject_.substr(start(), end() - start()); }
  // The text of group `index`, or nothing when the group does not exist or
  // did not take part in the match.
  std::optional<std::string_view> group(std::size_t index) const;
  std::optional<std::string_view> group(std::string_view name) const;

 private:
  const Regex& regex_;
  std::string_view subject_;
  const std::size_t* offsets_;
  int group_slots_;
};

class Regex {
 public:
  // Compiles `pattern`; nothing when it does not compile (bad syntax, too
  // large). `optimize` also compiles it to machine code, worth it only for
  // patterns that are used many times.
  static std::optional<Regex> compile(std::string_view pattern, bool optimize = false);
  // Compiles one of the program's own fixed patterns, optimized; a pattern
  // that does not compile is a programming error and aborts. Keep the result
  // in a function-local static so it is compiled once per process.
  static Regex fixed(std::string_view pattern);

  // Calls `on_match` for every match, leftmost first and without overlap,
  // scanning left to right. `subject` must be valid UTF-8. A match that hits
  // the work limit ends the scan as if there were no further match.
  void for_each_match(std::string_view subject, const std::function<void(const Match&)>& on_match) const;

  // Replaces every match in `text` by what `replacement_for` returns for it;
  // a match for which it returns nothing is kept as it is. `text` is left
  // untouched (not copied) when nothing is replaced.
  void replace_all(std::string& text,
                   const std::function<std::optional<std::string>(const Match&)>& replacement_for) const;

  // Replaces every match by `replacement_template` with its `$` references
  // expanded (see expand_template).
  void replace_all(std::string& text, std::string_view replacement_template) const;

  // Whether the whole of `subject` matches, anchored at both ends.
  bool matches_whole(std::string_view subject) const;
  // The first match in `subject`, handed to `on_match`; false when none.
  bool find_first(std::string_view subject, const std::function<void(const Match&)>& on_match) const;

  int group_number(std::string_view name) const;

 private:
  struct Code;
  explicit Regex(std::shared_ptr<const Code> code) : code_(std::move(code)) {}

  std::shared_ptr<const Code> code_;
};

// Appends `replacement_template` to `out` with its references expanded
// against `match`: `$1` or `$name` (the longest run of ASCII letters, digits
// and underscores after the `$`) and `${name}` insert that group, a group
// that does not exist inserts nothing, `$$` inserts one `$`, and a `$`
// followed by anything else stays as it is.
void expand_template(std::string_view replacement_template, const Match& match, std::string& out);

}  // namespace quillory::markdown
