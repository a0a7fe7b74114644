// The command line: the files to open, none or any number. Parsing never
// ends the program except for the built-in --help and --version flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillory {

struct CommandLine {
  // The payloads of "cli-open", one a file in the order given: the file's
  // canonical path or, for a file that does not exist, the argument made
  // absolute in its canonical folder.
  std::vector<std::string> cli_open;
  // "Failed to get CLI matches: {error}" when the arguments do not parse.
  std::optional<std::string> error;
  // Set for --help and --version: print `output` and exit with status 0.
  std::optional<std::string> output;
};

CommandLine parse_command_line(int argc, const char* const* argv);

}  // namespace quillory
