// The line passes that build blocks from plain lines: definition lists,
// GitHub-style alerts (which become containers) and "::: kind" containers.
// Each writes every line it keeps followed by LF.
#pragma once

#include <string>

namespace quillory::markdown {

// "Term", a blank line and ": definition" become a <dl> with one <dt> and
// one <dd>, written as one raw HTML block.
std::string build_definition_lists(const std::string& text);

// "> [!KIND]" and the quoted lines after it become a "::: kind" container.
std::string convert_alerts(const std::string& text);

// "::: kind" … ":::" become <div class="md-container md-container-kind">
// with blank lines around the tags, so the content stays Markdown.
std::string build_containers(const std::string& text);

}  // namespace quillory::markdown
