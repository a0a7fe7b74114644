/*
 * Checks text for valid UTF-8 or plain ASCII and repairs what is invalid. Both checks step through
 * 16 bytes at a time while these are ASCII, then go on by single bytes or characters.
 */
#include "files/utf8.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace quillory {
namespace {

// The top bit of each byte, clear in ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Documents are mostly ASCII, so whole words of ASCII are skipped at once;
// this keeps the check of a large file close to memory speed.
bool ascii_word(const char* p) {
  std::uint64_t a;
  std::uint64_t b;
  // memcpy allows any alignment; the caller must have 16 readable bytes at `p`.
  std::memcpy(&a, p, sizeof a);
  std::memcpy(&b, p + sizeof a, sizeof b);
  return ((a | b) & kHighBits) == 0;
}

constexpr std::size_t kWord = 16;

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (i + kWord <= n && ascii_word(bytes.data() + i)) {
      i += kWord;
      continue;
    }
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c;
    // Moves `i` past the sequence, also past an invalid one, so the loop always advances.
    U8_NEXT(s, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

bool is_ascii(std::string_view bytes) {
  std::size_t i = 0;
  for (; i + kWord <= bytes.size(); i += kWord)
    if (!ascii_word(bytes.data() + i)) return false;
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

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
      // U+FFFD, once for each invalid sequence that U8_NEXT steps over.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace quillory
