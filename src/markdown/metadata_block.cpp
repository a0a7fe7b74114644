#include "markdown/metadata_block.h"

namespace quillory::markdown {

namespace {

// The line starting at `start` without its LF, and where the next one starts.
struct Line {
  std::string_view text;
  std::size_t next;
};

Line line_at(std::string_view text, std::size_t start) {
  const std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) return {text.substr(start), text.size()};
  return {text.substr(start, end - start), end + 1};
}

// Three `marker` characters, then only spaces and tabs.
bool is_fence(std::string_view line, std::string_view marker) {
  if (!line.starts_with(marker)) return false;
  return line.find_first_not_of(" \t", marker.size()) == std::string_view::npos;
}

bool is_closing(std::string_view line) { return is_fence(line, "---") || is_fence(line, "..."); }

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

std::string_view skip_metadata_block(std::string_view text) {
  const Line opening = line_at(text, 0);
  if (!is_fence(opening.text, "---") || opening.next >= text.size()) return text;
  const Line second = line_at(text, opening.next);
  if (is_blank(second.text) || is_closing(second.text)) return text;
  for (std::size_t start = second.next; start < text.size();) {
    const Line line = line_at(text, start);
    if (is_closing(line.text)) return text.substr(line.next);
    start = line.next;
  }
  return text;
}

}  // namespace quillory::markdown
