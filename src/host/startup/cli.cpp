/*
 * Turns the arguments into a CommandLine with one outcome: help or version text, a parse error, an
 * export request or its refusal, or the files to open. CLI11's exceptions become fields, so the
 * caller decides what to print and when to end. Paths are made absolute here, while the working
 * folder is still the one the user typed them in.
 */
#include "host/startup/cli.h"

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
  // Given a null buffer, realpath allocates the result with malloc, hence the free deleter. It
  // returns null for a missing file or a dangling link.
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
  // Dot-dot steps are removed by text alone, which works for folders that do not exist: from
  // /d/sub, "../nowhere/../nowhere/x.md" becomes /d/nowhere/x.md.
  const fs::path absolute = fs::absolute(fs::path(path), ignored).lexically_normal();
  if (absolute.has_filename()) {
    if (auto folder = canonical_path(absolute.parent_path().string()))
      return (fs::path(*folder) / to_utf8_lossy(absolute.filename().c_str())).string();
  }
  return to_utf8_lossy(absolute.c_str());
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::optional<ExportFormat> export_format_of(const std::string& output) {
  // Only the last extension counts: "a.pdf.HTM" gives ".htm" and so HTML, while "out" gives an
  // empty one and no format.
  const std::string extension = lower(std::filesystem::path(output).extension().string());
  if (extension == ".html" || extension == ".htm") return ExportFormat::kHtml;
  if (extension == ".pdf") return ExportFormat::kPdf;
  return std::nullopt;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  CLI::App app{"Quillory CLI", std::string(identity::kProductName)};
  app.set_version_flag("-V,--version", std::string(identity::kProductName) + " " + std::string(identity::kVersion));
  std::vector<std::string> files;
  app.add_option("file", files, "The files to open");
  std::optional<std::string> export_output;
  app.add_option("--export", export_output,
                 "Render the one file given to OUTPUT, HTML or PDF by its extension, without opening a window")
      ->option_text("OUTPUT");

  CommandLine out;
  try {
    // The help and version exceptions derive from ParseError, so their handlers must come before
    // its own, or --help would be reported as a failure.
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
  if (export_output) {
    const auto format = export_format_of(*export_output);
    // The count is checked before the format, so two inputs with a .docx output are reported as a
    // wrong count.
    if (files.size() != 1) {
      out.export_error = "quillory: --export takes one input file: quillory --export OUTPUT INPUT";
    } else if (!format) {
      out.export_error = "quillory: " + *export_output + ": unknown export format (use .html, .htm or .pdf)";
    } else {
      // The input is followed through links to the real file. The output has only its folder
      // resolved, so an output that is itself a link keeps its own name.
      out.export_request = ExportRequest{canonical_path(files[0]).value_or(absolute_path(files[0])),
                                         absolute_path(*export_output), *format};
    }
    return out;
  }
  for (const std::string& file : files) out.cli_open.push_back(canonical_path(file).value_or(absolute_path(file)));
  return out;
}

}  // namespace quillory
