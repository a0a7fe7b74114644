// Full Unicode lower-casing (root locale, with the final-sigma rule) of
// UTF-8 text through ICU. The result may be longer or shorter than the
// input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct UCaseMap;

namespace quillory {

class Lowercaser {
 public:
  Lowercaser();
  ~Lowercaser();
  Lowercaser(const Lowercaser&) = delete;
  Lowercaser& operator=(const Lowercaser&) = delete;

  // The lower-case form of valid UTF-8 `text`. The view points into a
  // buffer reused by the next call, so lowering line after line allocates
  // only when a line is longer than any before it.
  std::string_view lower(std::string_view text);

 private:
  UCaseMap* map_;
  std::string buffer_;
};

// The UTF-8 encodings of the characters outside ASCII whose lower-case form
// holds an ASCII letter (such as U+212A KELVIN SIGN, which becomes "k").
// Taken from ICU's data on first use.
const std::vector<std::string>& non_ascii_lowering_to_ascii();

}  // namespace quillory
