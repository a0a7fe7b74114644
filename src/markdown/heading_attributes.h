// Heading attribute blocks: "{#intro .lead data-x=1 flag}" at the end of a
// heading line gives the heading an id, classes and further attributes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory::markdown {

struct HeadingAttributes {
  std::optional<std::string> id;
  std::vector<std::string> classes;
  // Name and value; a bare name has no value.
  std::vector<std::pair<std::string, std::optional<std::string>>> others;
};

// Characters that end an attribute block's content: a block holds none of
// them, so it cannot reach into markup or across lines.
inline constexpr std::string_view kAttributeBlockStops = "{}<>\\\n\r";

// Reads the content between the braces. Words are separated by ASCII white
// space; "#x" sets the id (the last one wins), ".x" adds a class, "k=v" and
// "k" add attributes; a word of one character is ignored.
HeadingAttributes parse_heading_attributes(std::string_view content);

}  // namespace quillory::markdown
