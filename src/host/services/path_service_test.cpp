/*
 * Runs the path calls against a private home and configuration folder, so the results do not
 * depend on the user's own settings. The fixture redirects the environment, and GLib's cached
 * folder list has to be reloaded after each change to the variables or the user-dirs file that
 * GLib reads. Joining needs no such setup and is checked from a table, plus one test of its
 * argument checking.
 */
#include "host/services/path_service.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "host/services/service_test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing_support::call;

// Each test gets its own HOME and XDG_CONFIG_HOME, with or without a
// user-dirs file, and the variables are put back afterwards.
class PathServiceTest : public ::testing::Test {
 protected:
  // The order matters: the old values are saved before they are overwritten, and GLib is reloaded
  // only once the new ones are in place.
  PathServiceTest() {
    // The process id keeps test programs running at the same time apart; tests within one process
    // reuse the name, which the destructor clears each time.
    root = std::filesystem::temp_directory_path() / ("quillory-paths-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "config");
    for (const char* name : kVariables)
      if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // A value inherited from the user's session would otherwise win over the file the tests write.
    unsetenv("XDG_DOCUMENTS_DIR");
    g_reload_user_special_dirs_cache();
    register_path_service(registry);
  }
  ~PathServiceTest() override {
    // Everything is unset first and only the saved values return, so a variable that was absent at
    // the start is absent again.
    for (const char* name : kVariables) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    g_reload_user_special_dirs_cache();
    std::filesystem::remove_all(root);
  }

  // Replaces the whole file. The unnamed stream is closed before the reload, so GLib reads the
  // finished text.
  void write_user_dirs(const std::string& lines) {
    std::ofstream(root / "config" / "user-dirs.dirs") << lines;
    g_reload_user_special_dirs_cache();
  }

  // Drives both saving and restoring; a test that changes a further variable has to add it here,
  // or the change leaks into later tests.
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"};
  std::filesystem::path root;
  std::vector<std::pair<std::string, std::string>> saved;
  RouteTable registry;
};

// GLib's reload keeps a folder it once knew when the file no longer names
// it, so within one process this case must run before the others.
TEST_F(PathServiceTest, WithoutUserDirsTheDocumentsFolderIsUnknownAndHomeStillAnswers) {
  const auto documents = call(registry, "plugin:path|document_dir");
  EXPECT_FALSE(documents.ok);
  EXPECT_EQ(documents.value, "unknown path");

  // The file now exists but names only the desktop folder, so the documents folder must stay
  // unknown.
  write_user_dirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
  EXPECT_FALSE(call(registry, "plugin:path|document_dir").ok);

  const auto home = call(registry, "plugin:path|home_dir");
  EXPECT_TRUE(home.ok);
  EXPECT_EQ(home.value, (root / "home").string());
}

TEST_F(PathServiceTest, DocumentsFolderComesFromTheUserDirsFile) {
  // "$HOME" in the file is expanded to the fixture's home, so the expected folder is "Papers"
  // below it. It is not created, as the lookup does not need it to exist.
  write_user_dirs(
      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(call(registry, "plugin:path|document_dir").value, (root / "home" / "Papers").string());
}

TEST_F(PathServiceTest, AnAbsoluteDocumentsVariableWinsOverTheFile) {
  write_user_dirs("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  setenv("XDG_DOCUMENTS_DIR", "/srv/docs", 1);
  EXPECT_EQ(call(registry, "plugin:path|document_dir").value, "/srv/docs");
  // A relative value is passed over rather than reported, so the answer comes from the file again.
  setenv("XDG_DOCUMENTS_DIR", "relative/docs", 1);
  EXPECT_EQ(call(registry, "plugin:path|document_dir").value, (root / "home" / "Papers").string());
}

struct JoinCase {
  std::vector<std::string> parts;
  std::string joined;
};

class JoinPathsTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathsTest, JoinsAsTheFileSystemResolves) { EXPECT_EQ(join_paths(GetParam().parts), GetParam().joined); }

// For {"/a", "b", "../c"} the parts first form "/a/b/../c", and ".." then cancels "b", leaving
// "/a/c". The trailing slash of "/home/me/" must not lead to a second separator.
INSTANTIATE_TEST_SUITE_P(Cases, JoinPathsTest,
                         ::testing::Values(JoinCase{{"/home/me/Documents", "Untitled.md"},
                                                    "/home/me/Documents/Untitled.md"},
                                           JoinCase{{"/home/me/", "Untitled.md"}, "/home/me/Untitled.md"},
                                           JoinCase{{"/a", "b", "../c"}, "/a/c"}, JoinCase{{"/a", "/b"}, "/b"},
                                           JoinCase{{"a", "./b"}, "a/b"}, JoinCase{{}, "."}));

// One element of the wrong type refuses the whole list instead of being skipped, and a good call
// on the same table still works afterwards.
TEST(PathService, JoinRefusesPartsThatAreNotStrings) {
  RouteTable registry;
  register_path_service(registry);
  EXPECT_EQ(call(registry, "plugin:path|join", {{"paths", {"/a", 5}}}).value,
            "invalid args `paths` for command `join`: invalid type: number, expected a string");
  EXPECT_EQ(call(registry, "plugin:path|join", {{"paths", {"/a", "b"}}}).value, "/a/b");
}

}  // namespace
}  // namespace quillory
