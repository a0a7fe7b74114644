// Escaping for the HTML the writer produces.
#pragma once

#include <string>
#include <string_view>

namespace quillory::markdown {

// Text between tags: &, < and >.
void append_escaped_text(std::string_view text, std::string& out);
// Attribute values: &, <, > and ".
void append_escaped_attribute(std::string_view text, std::string& out);
// Link and image addresses: bytes outside the characters safe in a URL are
// percent-encoded (an existing %XX is kept), & and ' become entities.
void append_escaped_href(std::string_view url, std::string& out);

}  // namespace quillory::markdown
