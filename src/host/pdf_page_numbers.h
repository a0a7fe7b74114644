// Page numbers for a PDF file the print operation wrote: "n / N" centred at
// the foot of every page, in one of the standard fonts every reader has, so
// the numbers are text like the rest. The web engine lays out no page
// margin boxes, so they are added here, as an incremental update: the file's
// bytes stay as they are, and new versions of its page objects follow them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillory {

// `pdf` with its pages numbered, the numbers' baseline `baseline` points
// above each page's bottom edge. Nothing for a file whose structure this
// does not follow (a cross-reference stream, resources held elsewhere); the
// file is then best left as it is.
std::optional<std::string> with_page_numbers(std::string_view pdf, double baseline);

}  // namespace quillory
