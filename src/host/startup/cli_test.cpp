/*
 * Runs the parser on relative paths inside a small temporary tree: the tests start in `sub`, and
 * its parent holds notes.md and a link to it. Existing, linked and missing files thus have known
 * answers. Expected paths are built from the canonical folder, because the temporary folder may
 * itself be reached through a link. The working folder belongs to the whole process, so the
 * fixture saves it and puts it back.
 */
#include "host/startup/cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace quillory {
namespace {

namespace fs = std::filesystem;

// Adds the program name in front, since the parser does not take the first element as an argument.
CommandLine parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quillory");
  return parse_command_line(static_cast<int>(args.size()), args.data());
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same moment apart. Tests within one process share the
    // name, so each must remove the folder before the next creates its link, which fails if one is
    // already there.
    dir_ = fs::temp_directory_path() / ("quillory-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sub");
    std::ofstream(dir_ / "notes.md") << "# hi";
    fs::create_symlink(dir_ / "notes.md", dir_ / "link.md");
    old_cwd_ = fs::current_path();
    fs::current_path(dir_ / "sub");
  }
  void TearDown() override {
    // Leaves the folder before it is removed, so the process does not stay in a deleted working
    // folder.
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  fs::path dir_, old_cwd_;
};

TEST_F(CommandLineTest, NoArgumentsOpensNothing) {
  CommandLine c = parse({});
  EXPECT_TRUE(c.cli_open.empty());
  EXPECT_FALSE(c.error);
}

TEST_F(CommandLineTest, AnExistingFileIsCanonicalised) {
  const std::string expected = fs::canonical(dir_ / "notes.md").string();
  // The second argument reaches notes.md through dot-dot steps and the link, and must give the
  // same path as the first.
  for (const char* arg : {"../notes.md", "./../sub/../link.md"}) {
    CommandLine c = parse({arg});
    EXPECT_EQ(c.cli_open, std::vector<std::string>{expected}) << arg;
  }
}

TEST_F(CommandLineTest, AMissingFileIsMadeAbsoluteInItsCanonicalFolder) {
  const fs::path folder = fs::canonical(dir_);
  const auto one = [](const fs::path& path) { return std::vector<std::string>{path.string()}; };
  EXPECT_EQ(parse({"../missing.md"}).cli_open, one(folder / "missing.md"));
  EXPECT_EQ(parse({"new.md"}).cli_open, one(folder / "sub" / "new.md"));
  // The folder `nowhere` does not exist and cannot be resolved, so this covers the purely textual
  // fallback.
  EXPECT_EQ(parse({"../nowhere/../nowhere/x.md"}).cli_open, one(folder / "nowhere" / "x.md"));
}

TEST_F(CommandLineTest, SeveralFilesAreKeptInTheOrderGiven) {
  const fs::path folder = fs::canonical(dir_);
  CommandLine c = parse({"new.md", "../notes.md", "../link.md"});
  EXPECT_FALSE(c.error);
  const std::string notes = (folder / "notes.md").string();
  // The link resolves to notes.md, so that path appears twice: duplicates are kept.
  EXPECT_EQ(c.cli_open, (std::vector<std::string>{(folder / "sub" / "new.md").string(), notes, notes}));
}

TEST_F(CommandLineTest, AnUnknownOptionIsAnErrorButNotFatal) {
  CommandLine c = parse({"--frobnicate"});
  ASSERT_TRUE(c.error);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(c.error->rfind("Failed to get CLI matches: ", 0), 0u) << *c.error;
  EXPECT_FALSE(c.output);
}

TEST_F(CommandLineTest, ExportTakesOutputThenOneInputAndOpensNothing) {
  const fs::path folder = fs::canonical(dir_);
  struct Case {
    std::vector<const char*> args;
    std::optional<ExportFormat> format;  // none: refused
  };
  // The first three are accepted. The others fail on the extension (.docx, then none) or on the
  // count (no input, then two).
  for (const Case& c : std::vector<Case>{
           {{"--export", "out.html", "../notes.md"}, ExportFormat::kHtml},
           {{"--export", "../OUT.PDF", "../link.md"}, ExportFormat::kPdf},
           {{"--export=page.htm", "../notes.md"}, ExportFormat::kHtml},
           {{"--export", "out.docx", "../notes.md"}, std::nullopt},
           {{"--export", "out", "../notes.md"}, std::nullopt},
           {{"--export", "out.html"}, std::nullopt},
           {{"--export", "out.html", "../notes.md", "other.md"}, std::nullopt},
       }) {
    const CommandLine line = parse(c.args);
    const std::string args = c.args[0] + std::string(" ") + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_TRUE(line.cli_open.empty()) << args;
    EXPECT_FALSE(line.error) << args;
    if (!c.format) {
      ASSERT_TRUE(line.export_error) << args;
      EXPECT_EQ(line.export_error->rfind("quillory: ", 0), 0u) << *line.export_error;
      EXPECT_EQ(line.export_error->find('\n'), std::string::npos) << *line.export_error;
      EXPECT_FALSE(line.export_request) << args;
      // A refused case has no request, so the checks below must not dereference it.
      continue;
    }
    ASSERT_TRUE(line.export_request) << args;
    EXPECT_EQ(line.export_request->format, *c.format) << args;
    // Holds for the link.md case too, because the input is resolved to its target.
    EXPECT_EQ(line.export_request->input, (folder / "notes.md").string()) << args;
    EXPECT_TRUE(fs::path(line.export_request->output).is_absolute()) << args;
  }
  // OUT.PDF need not exist and keeps its capitals: only the copy of the extension used to choose
  // the format is lowered.
  EXPECT_EQ(parse({"--export", "../OUT.PDF", "../notes.md"}).export_request->output, (folder / "OUT.PDF").string());
}

TEST_F(CommandLineTest, HelpAndVersionAreOutput) {
  EXPECT_NE(parse({"--help"}).output->find("Quillory CLI"), std::string::npos);
  // The text comes from identity::kVersion, so this number must change along with it.
  EXPECT_NE(parse({"--version"}).output->find("1.0.3"), std::string::npos);
}

}  // namespace
}  // namespace quillory
