/*
 * Tests the installer with real files in temporary directories and a fake in place of external
 * programs. The AppImage tests run the actual replacement and then inspect the directory, so
 * leftovers are noticed as well as wrong content. The package tests let FakeCommandRunner record
 * each command and compare the recorded arguments and input with what is expected, so nothing is
 * installed and no rights are needed. The last test runs the real runner against a shell.
 */
#include "updater/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>

#include "updater/test_support.h"
#include "updater/texts.h"

namespace quillory::updater {
namespace {

using namespace testing_support;

struct Call {
  std::vector<std::string> argv;
  std::string input;
};

// Programs it "has" answer with the exit status and output queued for
// them, else 0 and nothing.
class FakeCommandRunner : public CommandRunner {
 public:
  explicit FakeCommandRunner(std::set<std::string> programs) : programs_(std::move(programs)) {}

  // Holds one outcome per program name: a later answer replaces an earlier one, and repeated runs
  // of a program all get the same. The sudo check and the sudo installation therefore cannot be
  // given different results.
  void answer(const std::string& program, CommandOutcome outcome) { answers_[program] = std::move(outcome); }
  const std::vector<Call>& calls() const { return calls_; }

  bool has_program(std::string_view name) override { return programs_.contains(std::string(name)); }
  // Does not consult programs_, so a program can run without being listed. A run never fails to
  // start here; a failure can only be a non-zero status.
  Result<CommandOutcome> run(const std::vector<std::string>& argv, std::string_view input) override {
    calls_.push_back({argv, std::string(input)});
    auto it = answers_.find(argv.front());
    return it == answers_.end() ? CommandOutcome{} : it->second;
  }

 private:
  std::set<std::string> programs_;
  std::map<std::string, CommandOutcome> answers_;
  std::vector<Call> calls_;
};

std::vector<std::string> entries_of(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // directory_iterator gives entries in no fixed order, so they are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// apps_ holds nothing but the installed image; packages and build files stay outside it. Any extra
// entry there must come from the installer.
class AppImageInstall : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(apps_);
    write_file(appimage_, "old image");
    // Differs from the mode mkstemp gives, so expect_image shows that the old mode was carried
    // over.
    std::filesystem::permissions(appimage_, std::filesystem::perms(0755));
    std::filesystem::create_directory(build_);
  }

  std::filesystem::path make_tar_gz(const std::string& member, std::string_view content) {
    write_file(build_ / member, content);
    std::filesystem::path archive = dir_.path() / "package.tar.gz";
    // -C makes tar store the bare member name instead of the path of the build directory.
    run_tool({"tar", "czf", archive.string(), "-C", build_.string(), member});
    return archive;
  }

  // Checks content, mode and directory listing together. A temporary file left behind, named like
  // ".Quillory.AppImage.update-" plus six characters, would show up as a second entry.
  void expect_image(std::string_view content) {
    EXPECT_EQ(read_file(appimage_), content);
    EXPECT_EQ(std::filesystem::status(appimage_).permissions(), std::filesystem::perms(0755));
    EXPECT_EQ(entries_of(apps_), std::vector<std::string>{"Quillory.AppImage"});
  }

  // Declared first because the paths below are initialised from it, in declaration order.
  TempDir dir_;
  std::filesystem::path apps_ = dir_.path() / "apps";
  std::filesystem::path appimage_ = apps_ / "Quillory.AppImage";
  std::filesystem::path build_ = dir_.path() / "build";
};

TEST_F(AppImageInstall, ReplacesWithAPlainImage) {
  // The text does not begin with the gzip magic, so the installer copies it as it is.
  write_file(dir_.path() / "package", "new image");
  auto installed = install_appimage(dir_.path() / "package", appimage_);
  ASSERT_TRUE(installed.ok()) << installed.error();
  expect_image("new image");
}

TEST_F(AppImageInstall, ReplacesWithTheImageInAGzipTar) {
  // The member carries another name than the installed file, which must keep its own.
  auto installed = install_appimage(make_tar_gz("Quillory_2.0.0_amd64.AppImage", "new image"), appimage_);
  ASSERT_TRUE(installed.ok()) << installed.error();
  expect_image("new image");
}

// The temporary file already exists when the search fails, so the listing in expect_image also
// proves its removal.
TEST_F(AppImageInstall, ArchiveWithoutAnImageLeavesTheOldOne) {
  auto installed = install_appimage(make_tar_gz("README", "no image"), appimage_);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), text::kBinaryNotInArchive);
  expect_image("old image");
}

TEST_F(AppImageInstall, ReplacesTheFileALinkPointsTo) {
  // The link lies outside apps_, so a rename over the link would leave the old image in place and
  // fail the checks below.
  std::filesystem::path link = dir_.path() / "link.AppImage";
  std::filesystem::create_symlink(appimage_, link);
  write_file(dir_.path() / "package", "new image");
  auto installed = install_appimage(dir_.path() / "package", link);
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  expect_image("new image");
}

class PackageInstall : public testing::Test {
 protected:
  void SetUp() override {
    // The start of an ar archive as dpkg-deb writes it.
    write_file(deb_, "!<arch>\ndebian-binary   0           0     0     100644  4         `\n2.0\n");
    // These leading bytes differ from those of an ar archive, which lets one test use the file as
    // a wrong .deb.
    write_file(rpm_, "\xed\xab\xee\xdb rpm");
  }
  TempDir dir_;
  std::filesystem::path deb_ = dir_.path() / "package.deb";
  std::filesystem::path rpm_ = dir_.path() / "package.rpm";
};

struct PkexecCase {
  int status;
  const char* error;  // null when installed
};

class PkexecDeb : public PackageInstall, public testing::WithParamInterface<PkexecCase> {};

TEST_P(PkexecDeb, MapsTheExitStatus) {
  // zenity is offered too, so the single recorded call shows that pkexec is preferred when both
  // are present.
  FakeCommandRunner runner({"pkexec", "zenity"});
  runner.answer("pkexec", {GetParam().status, ""});
  auto installed = install_package(deb_, {BundleType::kDeb, {}}, runner);
  ASSERT_EQ(runner.calls().size(), 1u);
  EXPECT_EQ(runner.calls()[0].argv, (std::vector<std::string>{"pkexec", "dpkg", "-i", deb_.string()}));
  if (GetParam().error == nullptr) {
    EXPECT_TRUE(installed.ok()) << installed.error();
  } else {
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error(), GetParam().error);
  }
}

// 126 and 127 share the authentication text, while 1 stands for a dpkg that ran and failed. The
// texts are spelled out so that a change of wording is noticed.
INSTANTIATE_TEST_SUITE_P(Statuses, PkexecDeb,
                         testing::Values(PkexecCase{0, nullptr},
                                         PkexecCase{126, "Authentication failed or was cancelled"},
                                         PkexecCase{127, "Authentication failed or was cancelled"},
                                         PkexecCase{1, "Failed to install .deb package"}));

TEST_F(PackageInstall, WithoutPolicyKitAsksForThePasswordAndFeedsItToSudo) {
  // sudo is not listed because run_as_admin does not look it up. Without a set answer it returns
  // 0, so both the password check and the installation succeed.
  FakeCommandRunner runner({"zenity"});
  runner.answer("zenity", {0, "secret\n"});
  auto installed = install_package(deb_, {BundleType::kDeb, {}}, runner);
  ASSERT_TRUE(installed.ok()) << installed.error();
  // The three calls are the prompt, the password check and the installation, in that order.
  ASSERT_EQ(runner.calls().size(), 3u);
  EXPECT_EQ(runner.calls()[0].argv,
            (std::vector<std::string>{"zenity", "--entry", "--hide-text", "--title", "Authentication Required",
                                      "--text", "Enter your password to install the update:"}));
  EXPECT_EQ(runner.calls()[2].argv,
            (std::vector<std::string>{"sudo", "-S", "-k", "-p", "", "--", "dpkg", "-i", deb_.string()}));
  EXPECT_EQ(runner.calls()[1].input, "secret\n");
  // The newline printed by zenity is neither lost nor doubled on its way to sudo.
  EXPECT_EQ(runner.calls()[2].input, "secret\n");
}

TEST_F(PackageInstall, CancelledPasswordPromptInstallsNothing) {
  FakeCommandRunner runner({"zenity"});
  runner.answer("zenity", {1, ""});
  auto installed = install_package(deb_, {BundleType::kDeb, {}}, runner);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), text::kAuthenticationFailed);
  // Only the prompt ran: neither sudo command follows a cancelled one.
  EXPECT_EQ(runner.calls().size(), 1u);
}

TEST_F(PackageInstall, RefusesAFileThatIsNotADeb) {
  FakeCommandRunner runner({"pkexec"});
  auto installed = install_package(rpm_, {BundleType::kDeb, {}}, runner);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), text::kNotADeb);
  // pkexec is available, so an empty list shows that the file was refused before any command was
  // tried.
  EXPECT_TRUE(runner.calls().empty());
}

TEST_F(PackageInstall, RpmThroughPolicyKit) {
  FakeCommandRunner runner({"pkexec"});
  // A status of 1 lets one test cover both the rpm command line and the text for a failed package.
  runner.answer("pkexec", {1, ""});
  auto installed = install_package(rpm_, {BundleType::kRpm, {}}, runner);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), text::kPackageInstallFailed);
  EXPECT_EQ(runner.calls().at(0).argv, (std::vector<std::string>{"pkexec", "rpm", "-U", rpm_.string()}));
}

TEST_F(PackageInstall, UnknownInstallationIsRefused) {
  FakeCommandRunner runner({"pkexec"});
  // The file is a well-formed start of a .deb; the unknown kind alone causes the refusal.
  auto installed = install_package(deb_, {BundleType::kUnknown, {}}, runner);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), text::kUnsupportedInstallation);
}

// Needs a real sh on PATH. The status of 3 shows that a failing program still counts as a
// successful run, and the output keeps its final newline.
TEST(RealCommandRunner, PassesInputAndReadsOutputAndStatus) {
  RealCommandRunner runner;
  EXPECT_TRUE(runner.has_program("sh"));
  EXPECT_FALSE(runner.has_program("no-such-program-quillory"));
  auto outcome = runner.run({"sh", "-c", "read line; echo \"got $line\"; exit 3"}, "input\n");
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value().exit_status, 3);
  EXPECT_EQ(outcome.value().output, "got input\n");
}

}  // namespace
}  // namespace quillory::updater
