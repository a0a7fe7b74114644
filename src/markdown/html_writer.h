// Writes the preview's HTML from a parsed tree. The forms are fixed, as the
// preview's styles select on them: footnote references and definitions
// numbered in order of first appearance, task-list boxes, aligned table
// cells, raw HTML copied unchanged, and an LF after block closings.
#pragma once

#include <cstddef>
#include <string>

#include "markdown/markdown_tree.h"

namespace quillory::markdown {

// `expected_size` is a guess at the output's length, to allocate once.
std::string write_html(const MarkdownTree& tree, std::size_t expected_size);

}  // namespace quillory::markdown
