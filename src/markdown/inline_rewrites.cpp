/*
 * Rewrites raw text in passes, each taking the whole text and returning it changed. Emoticons turn
 * into short codes rather than emoji, so the short code pass has to run after them for an emoji to
 * appear.
 */
#include "markdown/inline_rewrites.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "markdown/emoji_table.h"
#include "markdown/patterns.h"
#include "markdown/regex.h"

namespace quillory::markdown {

namespace {

std::string replace_substring(std::string text, std::string_view from, std::string_view to) {
  std::size_t found = text.find(from);
  if (found == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  while (found != std::string::npos) {
    out.append(text, copied, found - copied);
    out.append(to);
    copied = found + from.size();
    // Goes on after the replaced text in the input, so the replacement itself is not searched.
    found = text.find(from, copied);
  }
  out.append(text, copied);
  return out;
}

}  // namespace

std::string replace_emoticons(std::string text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kEmoticons{{
      {":-)", ":slightly_smiling_face:"},
      {":-(", ":frowning:"},
      {"8-)", ":sunglasses:"},
      {";)", ":wink:"},
  }};
  // Each pass reads the result of the one before.
  for (const auto& [emoticon, short_code] : kEmoticons) text = replace_substring(std::move(text), emoticon, short_code);
  return text;
}

std::string replace_emoji_short_codes(std::string text) {
  static const Regex kShortCode = Regex::fixed(":([a-z1238+-][a-z0-9_-]*):");
  kShortCode.replace_all(text, [](const Match& match) -> std::optional<std::string> {
    // Group 1 is the name without its colons: ":wink:" looks up "wink".
    const std::optional<std::string_view> emoji = find_emoji(*match.group(1));
    if (!emoji) return std::nullopt;
    return std::string(*emoji);
  });
  return text;
}

std::string replace_inline_markers(std::string text) {
  const std::string space = kWhiteSpace;
  // The white space is spliced into the character class, so "^a b^" stays as written. Brackets are
  // excluded too, or "[^1][^2]" would turn "1][" into a superscript.
  static const Regex kSuperscript = Regex::fixed(R"(\^([^\^\[\])" + space + R"(]+)\^)");
  static const Regex kSubscript = Regex::fixed(R"(~([^~\[\])" + space + R"(]+)~)");
  static const Regex kInserted = Regex::fixed(R"(\+\+([^\+]+)\+\+)");
  static const Regex kMarked = Regex::fixed(R"(==([^=]+)==)");
  // The tags hold none of the later markers, so passes can nest: "==^x^==" first becomes
  // "==<sup>x</sup>==" and is then wrapped in <mark>.
  kSuperscript.replace_all(text, "<sup>$1</sup>");
  kSubscript.replace_all(text, "<sub>$1</sub>");
  kInserted.replace_all(text, "<ins>$1</ins>");
  kMarked.replace_all(text, "<mark>$1</mark>");
  return text;
}

}  // namespace quillory::markdown
