/*
 * Tests loading and saving the settings through the command dispatcher, against real files under a
 * temporary home. The fixture steers the data folder by environment variables, which belong to the
 * whole process, so each test starts by setting them afresh. The plain tests cover missing files,
 * failures, permission bits and the choice of folder. A parameterized group derived from the same
 * fixture compares the exact bytes of the file after a save that has to keep unknown keys.
 */
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "files/settings_store.h"
#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::error_text_for;
using testing::invoke;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Each case sets the variables it needs; the others are removed.
class SettingsStore : public ::testing::Test {
 protected:
  // Keeps the tests away from the real settings of whoever runs them. XDG_DATA_HOME has to go
  // because an absolute value would win over HOME, and an earlier test may have left one set.
  void SetUp() override {
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", home_.path().c_str(), 1);
  }

  std::string settings_file() const { return home_ / ".local/share/app.quillory/settings.json"; }
  Answer load() { return invoke("load_user_settings", json::object()); }
  Answer save(const std::string& text) { return invoke("save_user_settings", {{"settings", text}}); }

  TempFolder home_;
};

// A missing file is not an error, and the load must not create the folders on its way.
TEST_F(SettingsStore, FirstLoadAnswersEmptyObjectAndCreatesNothing) {
  EXPECT_EQ(load().value, json("{}"));
  EXPECT_TRUE(std::filesystem::is_empty(home_.path()));
}

TEST_F(SettingsStore, SaveCreatesTheFoldersAndLoadReturnsTheTextUnchanged) {
  // The last text is empty: the file then exists, so the load answers "" and not the "{}" of a
  // missing file. It also replaces a JSON object, whose keys are not kept because the new text is
  // no object.
  for (const std::string text : {"abc", "{\n  \"fontSize\": 18\n}", ""}) {
    EXPECT_EQ(save(text).value, json("ok"));
    EXPECT_EQ(read_bytes(settings_file()), text);
    EXPECT_EQ(load().value, json(text));
  }
}

// A folder passes the load's existence check and fails in the read. In the save a failed read only
// means there is nothing to keep, so the error reported there is the one from the write.
TEST_F(SettingsStore, ASettingsFileThatIsAFolderFailsBothWays) {
  std::filesystem::create_directories(settings_file());
  EXPECT_EQ(load().value, json(error_text_for(EISDIR)));
  EXPECT_EQ(save("{}").value, json(error_text_for(EISDIR)));
}

TEST_F(SettingsStore, AFileInThePlaceOfTheFolderFailsTheSave) {
  write_bytes(home_ / ".local/share/app.quillory", "not a folder");
  const Answer a = save("{}");
  // Only the failure and the untouched bytes are checked, not the wording of the error.
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(read_bytes(home_ / ".local/share/app.quillory"), "not a folder");
}

TEST_F(SettingsStore, TextThatIsNotUtf8FailsTheLoad) {
  // 0xE9 is é in Latin-1 but opens a three-byte sequence in UTF-8, which the quote after it breaks
  // off.
  write_bytes(settings_file(), "{\"a\":\"\xE9\"}");
  EXPECT_EQ(load().value, json("stream did not contain valid UTF-8"));
}

TEST_F(SettingsStore, SaveKeepsTheFilesPermissionBits) {
  write_bytes(settings_file(), "{}");
  ::chmod(settings_file().c_str(), 0600);
  EXPECT_EQ(save("{\"x\":1}").value, json("ok"));
  struct stat status {};
  ASSERT_EQ(::stat(settings_file().c_str(), &status), 0);
  // The mask removes the file type bits and leaves the permission, set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(SettingsStore, AnAbsoluteDataHomeIsUsedAndARelativeOneIgnored) {
  TempFolder data;
  ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  EXPECT_EQ(save("xdg").value, json("ok"));
  EXPECT_EQ(read_bytes(data / "app.quillory/settings.json"), "xdg");
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  // The relative value falls back to the home folder, so this text lands in a different file from
  // "xdg".
  EXPECT_EQ(save("home").value, json("ok"));
  EXPECT_EQ(read_bytes(settings_file()), "home");
}

// The interface saves the keys it knows; a file written by a newer version
// or by hand holds others, which every save keeps with their values, each
// after the key it followed.
struct KeptKeysCase {
  const char* description;
  std::string before;  // the file before the save
  std::string saved;   // what the interface sends
  std::string after;   // the file after it
};

// GoogleTest finds this by argument lookup and prints the description in place of the raw bytes of
// the struct.
void PrintTo(const KeptKeysCase& c, std::ostream* out) { *out << c.description; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from SettingsStore.
class SettingsKeptKeys : public SettingsStore, public ::testing::WithParamInterface<KeptKeysCase> {};

TEST_P(SettingsKeptKeys, SaveKeepsTheKeysItIsNotSent) {
  write_bytes(settings_file(), GetParam().before);
  EXPECT_EQ(save(GetParam().saved).value, json("ok"));
  EXPECT_EQ(read_bytes(settings_file()), GetParam().after);
}

// In the first case focusMode follows theme and zzz follows fontSize in the old file, so the
// result runs theme, focusMode, fontSize, zzz, previewVisible. A merged text is written anew with
// two-space indent, whatever the old layout; with nothing to keep, the text sent is stored byte
// for byte.
INSTANTIATE_TEST_SUITE_P(
    SettingsStore, SettingsKeptKeys,
    ::testing::Values(
        KeptKeysCase{
            "unknown keys stay after the key they followed, with their values",
            R"({"theme": "dark", "focusMode": {"level": [1, 2.5]}, "fontSize": 14, "zzz": null})",
            "{\n  \"theme\": \"light\",\n  \"fontSize\": 18,\n  \"previewVisible\": false\n}",
            "{\n  \"theme\": \"light\",\n  \"focusMode\": {\n    \"level\": [\n      1,\n      2.5\n    ]\n  },\n"
            "  \"fontSize\": 18,\n  \"zzz\": null,\n  \"previewVisible\": false\n}"},
        KeptKeysCase{"an unknown key before every known one stays first", R"({"newer": "é ✓", "theme": "dark"})",
                     "{\n  \"theme\": \"light\",\n  \"fontSize\": 18\n}",
                     "{\n  \"newer\": \"é ✓\",\n  \"theme\": \"light\",\n  \"fontSize\": 18\n}"},
        KeptKeysCase{"with nothing to keep the text is written as it came", R"({"theme": "dark"})",
                     "{\n  \"theme\": \"light\",\n  \"editorWidthPct\": 33.333333333333336\n}",
                     "{\n  \"theme\": \"light\",\n  \"editorWidthPct\": 33.333333333333336\n}"},
        KeptKeysCase{"a file that is not JSON has nothing to keep", "{oops", R"({"theme": "light"})",
                     R"({"theme": "light"})"},
        KeptKeysCase{"a file that holds no object has nothing to keep", "[1, 2]", R"({"theme": "light"})",
                     R"({"theme": "light"})"},
        KeptKeysCase{"text that is no object is written as it came", R"({"theme": "dark", "extra": 1})", "abc",
                     "abc"}));

TEST_F(SettingsStore, WithoutHomeTheAccountEntryGivesTheFolder) {
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  // Copied at once, since getpwuid answers with static storage that a later account lookup may
  // overwrite.
  const std::string expected = std::string(entry->pw_dir) + "/.local/share/app.quillory";
  ::setenv("HOME", "", 1);
  // Asks for the folder only. A load or save here would touch the real home of the account.
  EXPECT_EQ(settings_folder(testing::kApp), expected);
  ::unsetenv("HOME");
  EXPECT_EQ(settings_folder(testing::kApp), expected);
}

}  // namespace
}  // namespace quillory
