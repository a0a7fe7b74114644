/*
 * Rewrites Markdown block syntax line by line in three passes that share no state. Each pass first
 * searches for its marker and returns the text untouched when it is absent; otherwise it splits
 * the text into lines and builds a new string. convert_alerts emits "::: kind" lines that
 * build_containers turns into HTML, so alerts must be converted first.
 */
#include "markdown/block_rewrites.h"

#include <string_view>
#include <vector>

#include "markdown/patterns.h"
#include "markdown/regex.h"
#include "markdown/unicode_text.h"
#include "text/lowercase.h"

namespace quillory::markdown {

std::string build_definition_lists(std::string text) {
  // Every line is written back unchanged unless some trimmed line starts
  // with ": ".
  if (text.find(": ") == std::string::npos) return text;
  const std::vector<std::string_view> lines = split_lines(text);
  const std::size_t n = lines.size();
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t i = 0;
  while (i < n) {
    // Looks at a window of three lines, so the last two lines can never start a list.
    if (i + 2 < n) {
      const std::string_view definition = trim_white_space(lines[i + 2]);
      if (!trim_white_space(lines[i]).empty() && trim_white_space(lines[i + 1]).empty() && definition.size() >= 2 &&
          definition.starts_with(": ")) {
        out.append("<dl>\n<dt>").append(lines[i]).append("</dt>\n<dd>");
        out.append(definition.substr(2)).append("</dd>\n</dl>\n\n");
        // Skips the whole window: a second ": " line right after it is not added to this list.
        i += 3;
        continue;
      }
    }
    out.append(lines[i]).push_back('\n');
    ++i;
  }
  return out;
}

std::string convert_alerts(std::string text) {
  if (text.find("[!") == std::string::npos) return text;
  // Nothing but white space may follow the bracket, so "> [!NOTE] Title" does not start an alert.
  static const Regex kAlertStart =
      Regex::fixed(std::string(R"((?m)^>)") + kWhiteSpace + R"(*\[!([^\]]+)\])" + kWhiteSpace + "*$");
  std::string out;
  out.reserve(text.size() + 16);
  bool inside_alert = false;
  for (const std::string_view line : split_lines(text)) {
    const std::string_view trimmed = trim_white_space(line);
    std::string kind;
    const bool starts_alert = trimmed.starts_with(">") && kAlertStart.find_first(trimmed, [&](const Match& match) {
      kind = to_lower(*match.group(1));
    });
    if (starts_alert) {
      // Alerts do not nest: a new one ends the one still open.
      if (inside_alert) out.append(":::\n\n");
      out.append("::: ").append(kind).push_back('\n');
      inside_alert = true;
    } else if (!inside_alert) {
      out.append(line).push_back('\n');
    } else if (trimmed.empty()) {
      // A blank line keeps the alert open, so a quoted line after it still joins the same
      // container.
      out.push_back('\n');
    } else if (trimmed.starts_with(">")) {
      std::string_view content;
      // Strips one ">" and at most one space: ">  x" gives " x", and a lone ">" gives an empty
      // line.
      if (trimmed.size() >= 2) content = trimmed[1] == ' ' ? trimmed.substr(2) : trimmed.substr(1);
      out.append(content).push_back('\n');
    } else {
      out.append(":::\n\n").append(line).push_back('\n');
      inside_alert = false;
    }
  }
  // Closes an alert that runs to the end of the text.
  if (inside_alert) out.append(":::\n");
  return out;
}

std::string build_containers(std::string text) {
  if (text.find("::: ") == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 64);
  bool inside_container = false;
  for (const std::string_view line : split_lines(text)) {
    const std::string_view trimmed = trim_white_space(line);
    if (trimmed.size() >= 4 && trimmed.starts_with("::: ")) {
      out.append("<div class=\"md-container md-container-").append(trim_white_space(trimmed.substr(4)));
      out.append("\">\n\n");
      // A flag, not a depth: the first closing line ends the container, and a later one is copied
      // as plain text.
      inside_container = true;
    } else if ((trimmed == ":::" || trimmed == "::") && inside_container) {
      out.append("\n\n</div>\n\n");
      inside_container = false;
    } else {
      out.append(line).push_back('\n');
    }
  }
  return out;
}

}  // namespace quillory::markdown
