/*
 * Reads the bytes once from left to right, copying whole sequences and resuming after each broken
 * one.
 */
#include "host/utf8.h"

#include <algorithm>

namespace quillory {

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    // Expected length and the allowed range of the second byte, which rules
    // out overlong forms, surrogates and code points above U+10FFFF.
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) len = 3, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) len = 3, hi = 0x9F;
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) len = 4, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) len = 4, hi = 0x8F;
    // Zero for a byte that cannot start a sequence, such as 0x80 or 0xC0.
    std::size_t good = len ? 1 : 0;
    for (std::size_t k = 1; k < len && i + k < n; ++k) {
      const unsigned char b = s[i + k];
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
      ++good;
    }
    if (len && good == len) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // E2 82 41 stops with good at 2: one replacement, then 41 is read afresh as "A". The minimum
      // of 1 keeps the loop moving when good is 0.
      i += std::max<std::size_t>(good, 1);
    }
  }
  return out;
}

}  // namespace quillory
