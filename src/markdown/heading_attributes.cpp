/*
 * Splits the content of an attribute block into words and sorts each by its first character into
 * the id, the classes or the other attributes, which keep the order they were written in.
 */
#include "markdown/heading_attributes.h"

namespace quillory::markdown {

HeadingAttributes parse_heading_attributes(std::string_view content) {
  constexpr std::string_view kAsciiWhiteSpace = " \t\n\f\r";
  HeadingAttributes attributes;
  std::size_t start = content.find_first_not_of(kAsciiWhiteSpace);
  while (start != std::string_view::npos) {
    std::size_t end = content.find_first_of(kAsciiWhiteSpace, start);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view word = content.substr(start, end - start);
    // Moves on before the length check, whose continue would otherwise read the same word again
    // without end.
    start = content.find_first_not_of(kAsciiWhiteSpace, end);
    if (word.size() < 2) continue;
    if (word[0] == '#') {
      attributes.id = std::string(word.substr(1));
    } else if (word[0] == '.') {
      attributes.classes.emplace_back(word.substr(1));
    } else if (const std::size_t equals = word.find('='); equals != std::string_view::npos) {
      // Splits at the first "=" only: "data-x=a=b" gives "data-x" and "a=b".
      attributes.others.emplace_back(std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)));
    } else {
      attributes.others.emplace_back(std::string(word), std::nullopt);
    }
  }
  return attributes;
}

}  // namespace quillory::markdown
