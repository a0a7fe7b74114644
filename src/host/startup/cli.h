// The command line: the files to open, none or any number, or one file to
// export with --export OUTPUT INPUT. Parsing never ends the program except
// for the built-in --help and --version flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillory {

enum class ExportFormat { kHtml, kPdf };

// `quillory --export OUTPUT INPUT`: render INPUT to OUTPUT, both absolute.
struct ExportRequest {
  std::string input;
  std::string output;
  ExportFormat format = ExportFormat::kHtml;
};

struct CommandLine {
  // The payloads of "cli-open", one a file in the order given: the file's
  // canonical path or, for a file that does not exist, the argument made
  // absolute in its canonical folder.
  std::vector<std::string> cli_open;
  // "Failed to get CLI matches: {error}" when the arguments do not parse.
  std::optional<std::string> error;
  // Set for --help and --version: print `output` and exit with status 0.
  std::optional<std::string> output;
  // Set for --export: no window opens, and nothing is handed to a running one.
  std::optional<ExportRequest> export_request;
  // Why --export cannot run, as its one line on standard error: the whole
  // line, "quillory: {reason}"; the program then ends with status 1.
  std::optional<std::string> export_error;
};

// The format OUTPUT's extension names (.html, .htm or .pdf, in any case).
std::optional<ExportFormat> export_format_of(const std::string& output);

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace quillory
