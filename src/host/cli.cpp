#include "host/cli.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "identity.h"
#include "text/utf8.h"

namespace quillory {
namespace {

std::optional<std::string> canonical_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return to_utf8_lossy(resolved.get());
}

// A path that cannot be resolved (a file that does not exist yet) made
// absolute against the working folder, with its folder resolved when that
// exists, so the interface can create the file there on its first save.
std::string absolute_path(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path absolute = fs::absolute(fs::path(path), ignored).lexically_normal();
  if (absolute.has_filename()) {
    if (auto folder = canonical_path(absolute.parent_path().string()))
      return (fs::path(*folder) / to_utf8_lossy(absolute.filename().c_str())).string();
  }
  return to_utf8_lossy(absolute.c_str());
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  CLI::App app{"Quillory CLI", std::string(identity::kProductName)};
  app.set_version_flag("-V,--version", std::string(identity::kProductName) + " " + std::string(identity::kVersion));
  std::vector<std::string> files;
  app.add_option("file", files, "The files to open");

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
  for (const std::string& file : files) out.cli_open.push_back(canonical_path(file).value_or(absolute_path(file)));
  return out;
}

}  // namespace quillory
