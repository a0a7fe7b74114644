/*
 * Appends text to a caller's string with the characters HTML would misread replaced. Text and
 * attribute values share one loop that differs only in the double quote, while addresses go byte
 * by byte through a list of allowed characters.
 */
#include "markdown/html_escape.h"

#include <string_view>

namespace quillory::markdown {

namespace {

void append_escaped(std::string_view text, std::string& out, bool quotes) {
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        if (quotes) entity = "&quot;";
        break;
      default:
        break;
    }
    if (entity.empty()) continue;
    // Copies the plain run since the last entity in one piece: for "a<b", "a" and "&lt;" go out
    // here and "b" after the loop.
    out.append(text.substr(copied, i - copied)).append(entity);
    copied = i + 1;
  }
  out.append(text.substr(copied));
}

bool is_href_safe(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  // "%" passes, so an existing %20 does not turn into %2520.
  return std::string_view("-_.+!*(),%#@?=;:/$~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

void append_escaped_text(std::string_view text, std::string& out) { append_escaped(text, out, false); }

void append_escaped_attribute(std::string_view text, std::string& out) { append_escaped(text, out, true); }

void append_escaped_href(std::string_view url, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : url) {
    // Unsigned, so a byte above 0x7F still gives indexes from 0 to 15 below: 0xC3 becomes %C3.
    const auto byte = static_cast<unsigned char>(c);
    if (is_href_safe(byte)) {
      out.push_back(c);
    } else if (c == '&') {
      out.append("&amp;");
    } else if (c == '\'') {
      out.append("&#x27;");
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
}

}  // namespace quillory::markdown
