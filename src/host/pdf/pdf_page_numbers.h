// Page numbers for a PDF file the print operation wrote: "n / N" centred at
// the foot of every page, in one of the standard fonts every reader has, so
// the numbers are text like the rest. The web engine lays out no page
// margin boxes, so they are drawn here, after each page's own contents.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillory {

// `pdf` with its pages numbered, the numbers' baseline `baseline` points
// above each page's bottom edge. Nothing for a file that cannot be read
// without repairs or has a page without a media box; the file is then best
// left as it is.
std::optional<std::string> with_page_numbers(std::string_view pdf, double baseline);

}  // namespace quillory
