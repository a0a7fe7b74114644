#include "markdown/table_padding.h"

#include <string_view>
#include <vector>

namespace quillory::markdown {
namespace {

// Padded cells allowed to a text of n bytes: n / 4 + 32768. A padded cell
// is at most 26 bytes of HTML ("<td align=\"center\"></td>\n"), so padding
// adds at most 6.5 times the text plus under a megabyte, while a real table
// whose rows are short by half its columns still has text enough to pay
// for its padding.
constexpr std::size_t kBudgetDivisor = 4;
constexpr std::size_t kBudgetFloor = 32768;

std::string_view strip_leading(std::string_view line) {
  // Indentation and block-quote markers: a table in a quote or a list item
  // pads just the same.
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '>')) ++i;
  return line.substr(i);
}

std::string_view strip_trailing(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The cells of a row split at pipes that are not escaped; a pipe at either
// end opens or closes the row rather than parting cells.
std::size_t count_cells(std::string_view row) {
  row = strip_trailing(strip_leading(row));
  if (row.empty()) return 0;
  std::size_t pipes = 0;
  bool last_is_pipe = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    last_is_pipe = false;
    if (row[i] == '\\') {
      ++i;
    } else if (row[i] == '|') {
      ++pipes;
      last_is_pipe = true;
    }
  }
  std::size_t cells = pipes + 1;
  if (row.front() == '|') --cells;
  if (last_is_pipe && row.size() > 1) --cells;
  return cells;
}

// A delimiter row: cells of hyphens with optional colons at their ends,
// holding at least one pipe or hyphen run.
bool is_delimiter_row(std::string_view line) {
  line = strip_trailing(strip_leading(line));
  if (line.empty()) return false;
  bool hyphen = false;
  for (char c : line) {
    if (c == '-') {
      hyphen = true;
    } else if (c != '|' && c != ':' && c != ' ' && c != '\t') {
      return false;
    }
  }
  return hyphen;
}

bool is_blank(std::string_view line) { return strip_trailing(strip_leading(line)).empty(); }

bool is_fence(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && i < 3 && line[i] == ' ') ++i;
  line.remove_prefix(i);
  return line.starts_with("```") || line.starts_with("~~~");
}

}  // namespace

void bound_table_padding(std::string& text) {
  const std::size_t budget = text.size() / kBudgetDivisor + kBudgetFloor;
  std::size_t padded = 0;
  std::vector<std::size_t> breaks;  // offsets of the rows a blank line goes before

  std::size_t columns = 0;  // of the table being read, 0 outside a table
  bool in_fence = false;
  std::string_view previous;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (is_fence(line)) {
      in_fence = !in_fence;
      columns = 0;
    } else if (!in_fence) {
      if (columns > 0) {
        if (is_blank(line)) {
          columns = 0;
        } else {
          const std::size_t cells = count_cells(line);
          const std::size_t missing = cells < columns ? columns - cells : 0;
          if (missing > 0 && padded + missing > budget) {
            breaks.push_back(start);
            columns = 0;
            padded = budget;
          } else {
            padded += missing;
          }
        }
      } else if (!previous.empty() && is_delimiter_row(line)) {
        const std::size_t header_cells = count_cells(previous);
        if (header_cells > 1 && header_cells == count_cells(line)) columns = header_cells;
      }
    }
    previous = line;
    start = end + 1;
  }
  if (breaks.empty()) return;

  std::string bounded;
  bounded.reserve(text.size() + breaks.size());
  std::size_t copied = 0;
  for (const std::size_t at : breaks) {
    bounded.append(text, copied, at - copied);
    bounded.push_back('\n');
    copied = at;
  }
  bounded.append(text, copied, std::string::npos);
  text = std::move(bounded);
}

}  // namespace quillory::markdown
