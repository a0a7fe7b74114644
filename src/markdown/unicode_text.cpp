#include "markdown/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstdlib>

namespace quillory::markdown {

namespace {

bool is_valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string wide(text.size() + 1, u'\0');
  std::int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), static_cast<std::int32_t>(wide.size()), &length, text.data(),
                       static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) std::abort();
  wide.resize(static_cast<std::size_t>(length));
  return wide;
}

std::string to_utf8(const std::u16string& wide) {
  std::int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &length, wide.data(), static_cast<std::int32_t>(wide.size()), &status);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(narrow.data(), length, &length, wide.data(), static_cast<std::int32_t>(wide.size()), &status);
  if (U_FAILURE(status)) std::abort();
  return narrow;
}

}  // namespace

std::string to_valid_utf8(std::string_view text) {
  if (text.size() > INT32_MAX / 2) std::abort();
  if (is_valid_utf8(text)) return std::string(text);
  return to_utf8(to_utf16(text));
}

std::string_view trim_white_space(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string to_lower(std::string_view text) {
  const std::u16string wide = to_utf16(text);
  UErrorCode status = U_ZERO_ERROR;
  // The root locale ("") rather than the process locale: lower-casing must
  // not depend on where the program runs (Turkish dotted I, for one).
  const std::int32_t needed =
      u_strToLower(nullptr, 0, wide.data(), static_cast<std::int32_t>(wide.size()), "", &status);
  std::u16string lower(static_cast<std::size_t>(needed), u'\0');
  status = U_ZERO_ERROR;
  u_strToLower(lower.data(), needed, wide.data(), static_cast<std::int32_t>(wide.size()), "", &status);
  if (U_FAILURE(status)) std::abort();
  return to_utf8(lower);
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool has_lf = end != std::string_view::npos;
    if (!has_lf) end = text.size();
    std::size_t content_end = end;
    if (has_lf && content_end > start && text[content_end - 1] == '\r') --content_end;
    lines.push_back(text.substr(start, content_end - start));
    start = has_lf ? end + 1 : end;
  }
  return lines;
}

}  // namespace quillory::markdown
