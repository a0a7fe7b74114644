#include "markdown/inline_footnotes.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "markdown/regex.h"

namespace quillory::markdown {

std::string move_inline_footnotes(const std::string& text) {
  static const Regex kInlineFootnote = Regex::fixed(R"(\^\[([^\]]+)\])");
  std::vector<std::pair<std::string, std::string_view>> footnotes;
  std::int32_t counter = 0;
  // A match needs a "]" after its start, so nothing past the last one can
  // match. Searching only up to it keeps the engine from rescanning an
  // unclosed rest of the text from every "^[" in it, which is quadratic.
  const std::size_t last_bracket = text.rfind(']');
  const std::string_view searched =
      last_bracket == std::string::npos ? std::string_view() : std::string_view(text).substr(0, last_bracket + 1);
  std::string out = kInlineFootnote.replace_all(searched, [&](const Match& match) -> std::optional<std::string> {
    ++counter;
    std::string identifier = "ifn-" + std::to_string(counter);
    std::string reference = "[^" + identifier + "]";
    footnotes.emplace_back(std::move(identifier), *match.group(1));
    return reference;
  });
  out.append(text, searched.size());
  for (const auto& [identifier, footnote] : footnotes) {
    out.append("\n\n[^").append(identifier).append("]: ").append(footnote);
  }
  return out;
}

}  // namespace quillory::markdown
