#include "markdown/inline_footnotes.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "markdown/regex.h"

namespace quillory::markdown {

std::string move_inline_footnotes(std::string text) {
  static const Regex kInlineFootnote = Regex::fixed(R"(\^\[([^\]]+)\])");
  // A match needs a "]" after its start, so nothing past the last one can
  // match. Searching only up to it keeps the engine from rescanning an
  // unclosed rest of the text from every "^[" in it, which is quadratic.
  const std::size_t last_bracket = text.rfind(']');
  if (last_bracket == std::string::npos) return text;
  std::string out;
  std::size_t copied = 0;
  std::vector<std::pair<std::string, std::string_view>> footnotes;
  std::int32_t counter = 0;
  kInlineFootnote.for_each_match(std::string_view(text).substr(0, last_bracket + 1), [&](const Match& match) {
    ++counter;
    std::string identifier = "ifn-" + std::to_string(counter);
    out.append(text, copied, match.start() - copied).append("[^").append(identifier).append("]");
    copied = match.end();
    footnotes.emplace_back(std::move(identifier), *match.group(1));
  });
  if (footnotes.empty()) return text;
  out.append(text, copied);
  for (const auto& [identifier, footnote] : footnotes) {
    out.append("\n\n[^").append(identifier).append("]: ").append(footnote);
  }
  return out;
}

}  // namespace quillory::markdown
