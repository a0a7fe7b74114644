#include "host/cli.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <cstdlib>
#include <memory>

#include "host/identity.h"
#include "text/utf8.h"

namespace quillory {
namespace {

std::optional<std::string> canonical_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return to_utf8_lossy(resolved.get());
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CLI::App app{"Quillory CLI", std::string(identity::kProductName)};
  app.set_version_flag("-V,--version", std::string(identity::kProductName) + " " + std::string(identity::kVersion));
  std::optional<std::string> file;
  app.add_option("file", file, "The file to open");

  CommandLine out;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out.output = app.help();
    return out;
  } catch (const CLI::CallForVersion& e) {
    out.output = std::string(e.what()) + "\n";
    return out;
  } catch (const CLI::ParseError& e) {
    out.error = "Failed to get CLI matches: " + std::string(e.what());
    return out;
  }
  if (file) out.cli_open = canonical_path(*file).value_or(*file);
  return out;
}

}  // namespace quillory
