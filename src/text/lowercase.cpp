/*
 * Lower-cases UTF-8 with an ICU case map, and searches Unicode for characters that lower into
 * given targets. A Lowercaser owns its map and one output buffer, which grows as needed and is
 * overwritten by each call. The search runs every candidate through a single Lowercaser, so it
 * agrees with what lower() produces.
 */
#include "text/lowercase.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quillory {

Lowercaser::Lowercaser() {
  UErrorCode status = U_ZERO_ERROR;
  // The empty locale name selects the root locale, so the user's language does not change the
  // result.
  map_ = ucasemap_open("", 0, &status);
  // ICU's case data is compiled into the library; without it nothing works.
  if (U_FAILURE(status)) std::abort();
}

Lowercaser::~Lowercaser() { ucasemap_close(map_); }

std::string_view Lowercaser::lower(std::string_view text) {
  // The input's size is a first guess that usually fits.
  if (buffer_.size() < text.size()) buffer_.resize(text.size());
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucasemap_utf8ToLower(map_, buffer_.data(), static_cast<int32_t>(buffer_.size()), text.data(),
                                                static_cast<int32_t>(text.size()), &status);
    // On overflow ICU still returns the full length needed, so the retry has room enough.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      buffer_.resize(static_cast<std::size_t>(length));
      continue;
    }
    // Other failures give an empty view, which looks the same as the result for empty text.
    if (U_FAILURE(status)) return {};
    return std::string_view(buffer_.data(), static_cast<std::size_t>(length));
  }
}

// The copy is made before the temporary Lowercaser, and the buffer the view points into, are
// destroyed.
std::string to_lower(std::string_view text) { return std::string(Lowercaser().lower(text)); }

std::vector<std::string> non_ascii_lowering_into(std::u32string_view targets) {
  std::vector<std::string> out;
  UErrorCode status = U_ZERO_ERROR;
  // A character that lowers to something else has this property, so the
  // other million code points need not be tried.
  std::unique_ptr<USet, decltype(&uset_close)> changing(uset_openEmpty(), &uset_close);
  uset_applyIntPropertyValue(changing.get(), UCHAR_CHANGES_WHEN_LOWERCASED, 1, &status);
  if (U_FAILURE(status)) std::abort();
  Lowercaser lowercaser;
  for (int32_t range = 0; range < uset_getItemCount(changing.get()); ++range) {
    UChar32 first = 0;
    UChar32 last = 0;
    uset_getItem(changing.get(), range, &first, &last, nullptr, 0, &status);
    // Starting at 0x80 at the lowest skips ASCII, even inside a range that begins there.
    for (UChar32 c = std::max<UChar32>(first, 0x80); c <= last; ++c) {
      char encoded[U8_MAX_LENGTH];
      std::size_t length = 0;
      U8_APPEND_UNSAFE(encoded, length, c);
      const std::string_view lowered = lowercaser.lower(std::string_view(encoded, length));
      const auto* s = reinterpret_cast<const std::uint8_t*>(lowered.data());
      // One character may lower to several: U+0130 gives i and U+0307, so either target finds it.
      // The break lists it just once.
      for (std::size_t i = 0; i < lowered.size();) {
        UChar32 l;
        U8_NEXT_UNSAFE(s, i, l);
        if (targets.find(static_cast<char32_t>(l)) != std::u32string_view::npos) {
          out.emplace_back(encoded, length);
          break;
        }
      }
    }
  }
  return out;
}

}  // namespace quillory
