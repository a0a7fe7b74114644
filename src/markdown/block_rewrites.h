// The line passes that build blocks from plain lines: definition lists,
// GitHub-style alerts (which become containers) and "::: kind" containers.
// Each writes every line it keeps followed by LF; they run after the first
// line pass, so a text with nothing to rewrite comes back as it is.
#pragma once

#include <string>

namespace quillory::markdown {

// "Term", a blank line and ": definition" become a <dl> with one <dt> and
// one <dd>, written as one raw HTML block.
std::string build_definition_lists(std::string text);

// "> [!KIND]" and the quoted lines after it become a "::: kind" container;
// a new "> [!KIND]" ends the open one, so alerts never nest.
std::string convert_alerts(std::string text);

// "::: kind" … ":::" become <div class="md-container md-container-kind">
// with blank lines around the tags, so the content stays Markdown.
std::string build_containers(std::string text);

}  // namespace quillory::markdown
