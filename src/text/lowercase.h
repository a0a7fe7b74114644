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

// The lower-case form of valid UTF-8 `text`, for a one-off; use a
// Lowercaser for many texts.
std::string to_lower(std::string_view text);

// The UTF-8 encodings of the characters outside ASCII whose lower-case
// form, taken alone, holds one of `targets` (for "k": U+212A KELVIN SIGN).
// Context matters only to capital sigma, which lowers to final sigma at
// the end of a word; that case is not in this list.
std::vector<std::string> non_ascii_lowering_into(std::u32string_view targets);

}  // namespace quillory
