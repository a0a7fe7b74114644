#include "text/utf8.h"

#include <unicode/utf8.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace quillory {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t high_bits_of_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word & kHighBits;
}

// The offset of the first byte at or after `i` that is not ASCII, or the
// end. Documents are mostly ASCII, so whole words are tested at once; this
// keeps a pass over a large file close to memory speed.
std::size_t skip_ascii(std::string_view bytes, std::size_t i) {
  const std::size_t n = bytes.size();
  for (; i + 8 <= n; i += 8) {
    if (const std::uint64_t high = high_bits_of_word(bytes.data() + i)) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(high) : std::countl_zero(high);
      return i + static_cast<std::size_t>(bit / 8);
    }
  }
  while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = skip_ascii(bytes, 0); i < n; i = skip_ascii(bytes, i)) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

bool is_ascii(std::string_view bytes) { return skip_ascii(bytes, 0) == bytes.size(); }

std::string to_utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::string out;
  out.reserve(n + 8);
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace quillory
