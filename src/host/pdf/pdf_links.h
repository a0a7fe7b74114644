// Clickable links for a PDF file the print operation wrote. The web engine
// prints a link's text but drops where it leads; the page that was printed
// knows both. Each link's printed text is found in the file's text, in
// document order, and a link annotation is laid over it (one per line it
// covers, across a page break too) that opens its web or mail address.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

struct PrintedLink {
  // The text the link shows on paper, as the page prints it; white space
  // is not compared.
  std::string printed;
  // Where it leads: an http, https or mailto address; others are left out.
  std::string target;
};

// `pdf` with a link annotation over each of `links` found in its text. A
// link whose text is not found after the previous link's is left out, and
// the search goes on with the next. Nothing when no link was placed, or the
// file cannot be read without repairs: the file is then best left as it is.
std::optional<std::string> with_links(std::string_view pdf, const std::vector<PrintedLink>& links);

// `target` as a PDF link may hold it (printable ASCII, anything else
// percent-encoded), or nothing when it is not an http, https or mailto address.
std::optional<std::string> link_address(std::string_view target);

}  // namespace quillory
