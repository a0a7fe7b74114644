/*
 * Covers the choice of a default language directly and the dictionary listing through the command
 * dispatcher. The choice is a table of locales, tags and expected results. The listing tests build
 * a temporary Enchant configuration folder, point environment variables at it, and read the
 * command's JSON answer. The helpers undo their changes when they go out of scope, so the order in
 * which a test declares them matters.
 */
#include "spelling/spelling_dictionaries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

#include "commands/commands.h"

namespace quillory {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One row of the table; the order of tags matters, since the first tag of a matching language
// wins.
struct DefaultCase {
  const char* locale;
  std::vector<std::string> tags;
  const char* expected;
};

// Names the case in test listings by its locale and dictionaries.
void PrintTo(const DefaultCase& c, std::ostream* os) {
  *os << '"' << c.locale << "\" with";
  for (const std::string& tag : c.tags) *os << ' ' << tag;
}

// Gives each row a test of its own, so one failing locale does not hide the others.
class DefaultLanguage : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultLanguage, FollowsTheLocaleElseEnglish) {
  const DefaultCase& c = GetParam();
  EXPECT_EQ(default_spelling_language(c.locale, c.tags), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Spelling, DefaultLanguage,
                         ::testing::Values(
                             // The locale's own dictionary.
                             DefaultCase{"de_DE.UTF-8", {"de_DE", "en_US"}, "de_DE"},
                             DefaultCase{"pt_BR.UTF-8@variant", {"en_US", "pt_BR", "pt_PT"}, "pt_BR"},
                             DefaultCase{"nl_NL", {"en_US", "nl_NL"}, "nl_NL"},
                             // Another of the locale's language.
                             DefaultCase{"de_CH.UTF-8", {"de_AT", "de_DE", "en_US"}, "de_AT"},
                             DefaultCase{"fr", {"en_US", "fr_FR"}, "fr_FR"},
                             // No dictionary for the locale: English, en_US first.
                             DefaultCase{"fr_FR.UTF-8", {"de_DE", "en_GB", "en_US"}, "en_US"},
                             DefaultCase{"fr_FR.UTF-8", {"de_DE", "en_AU", "en_GB"}, "en_AU"},
                             // The C and POSIX locales, or none at all, have no language.
                             DefaultCase{"C", {"de_DE", "en_US"}, "en_US"},
                             DefaultCase{"C.UTF-8", {"de_DE", "en_US"}, "en_US"},
                             DefaultCase{"POSIX", {"de_DE", "en_GB"}, "en_GB"},
                             DefaultCase{"", {"de_DE", "en_US"}, "en_US"},
                             // Nothing English installed: some dictionary rather than none.
                             DefaultCase{"C", {"de_DE", "fr_FR"}, "de_DE"}, DefaultCase{"de_DE.UTF-8", {}, ""}));

// Sets an environment variable for the life of the object, then puts back
// what was there.
class ScopedEnv {
 public:
  // The old value is copied before setenv runs, because the pointer from getenv may not survive
  // the change.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // An empty optional means the variable was not set, which differs from set but empty, so it is
    // removed rather than blanked.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// A folder of Enchant configuration holding Hunspell dictionaries of the
// given tags (one word each), beside whatever the system has installed.
class DictionaryFolder {
 public:
  // The process id in the path keeps test programs running at once apart. Two folders alive in one
  // process would share a path, and the first destroyed would delete the other's files.
  explicit DictionaryFolder(std::initializer_list<const char*> tags)
      : root_(fs::temp_directory_path() / ("quillory-enchant-" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "hunspell");
    for (const char* tag : tags) {
      // Each temporary stream is closed at the end of its statement, so the files are complete
      // before Enchant looks for them.
      std::ofstream(root_ / "hunspell" / (std::string(tag) + ".aff")) << "SET UTF-8\n";
      // The first line of a .dic file is its word count, here 1.
      std::ofstream(root_ / "hunspell" / (std::string(tag) + ".dic")) << "1\nWort\n";
    }
  }
  ~DictionaryFolder() { fs::remove_all(root_); }
  DictionaryFolder(const DictionaryFolder&) = delete;
  DictionaryFolder& operator=(const DictionaryFolder&) = delete;

  const fs::path& path() const { return root_; }

 private:
  fs::path root_;
};

// Sends the command with an empty argument object and parses the dumped answer afresh, so the
// tests see the value as JSON text would carry it. A failed command is reported with its answer.
json list_through_dispatcher() {
  const Answer a = dispatch_command(AppHandle{"app.quillory"}, "list_spelling_dictionaries", json::object());
  EXPECT_TRUE(a.ok) << a.value.dump();
  return json::parse(a.value.dump());
}

TEST(SpellingCommand, ListsInstalledDictionariesWithNamesAndTheLocalesDefault) {
  const DictionaryFolder folder{"de_DE", "en_GB"};
  const ScopedEnv config("ENCHANT_CONFIG_DIR", folder.path().string());
  // LC_ALL is the first variable process_locale reads, so LC_MESSAGES and LANG of the machine
  // cannot interfere. Destruction runs in reverse: both variables are restored before the folder
  // is deleted.
  const ScopedEnv locale("LC_ALL", "de_DE.UTF-8");

  const json answer = list_through_dispatcher();
  ASSERT_TRUE(answer["dictionaries"].is_array());
  // The system may have dictionaries of its own, so the checks look for order, uniqueness and the
  // two added tags rather than an exact list.
  std::vector<std::string> tags;
  for (const json& d : answer["dictionaries"]) tags.push_back(d["tag"].get<std::string>());
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
  EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end()) << "each tag once";
  EXPECT_NE(std::find(tags.begin(), tags.end(), "en_GB"), tags.end());
  const auto german = std::find_if(answer["dictionaries"].begin(), answer["dictionaries"].end(),
                                   [](const json& d) { return d["tag"] == "de_DE"; });
  // Stops the test here when the tag is absent, since the next line dereferences the iterator.
  ASSERT_NE(german, answer["dictionaries"].end());
  EXPECT_EQ((*german)["name"], "German (Germany)");
  EXPECT_EQ(answer["default"], "de_DE");
}

TEST(SpellingCommand, FallsBackToEnglishForALocaleWithoutADictionary) {
  const DictionaryFolder folder{"de_DE", "en_GB"};
  const ScopedEnv config("ENCHANT_CONFIG_DIR", folder.path().string());
  for (const char* name : {"fr_FR.UTF-8", "C", "POSIX"}) {
    // Lives for one round of the loop, so LC_ALL is restored before the next name is set.
    const ScopedEnv locale("LC_ALL", name);
    const json answer = list_through_dispatcher();
    ASSERT_TRUE(answer["default"].is_string()) << name;
    // Only the prefix is compared: the folder supplies en_GB, but an en_US installed on the system
    // would be preferred.
    EXPECT_EQ(answer["default"].get<std::string>().substr(0, 3), "en_") << name;
  }
}

// The dictionary files are added between two calls in the same process, so a list cached by the
// first call would fail the second check.
TEST(SpellingCommand, FindsADictionaryInstalledAfterAnEarlierCall) {
  const DictionaryFolder folder{};
  const ScopedEnv config("ENCHANT_CONFIG_DIR", folder.path().string());
  // Each call sends the command again instead of reusing an earlier answer.
  const auto has_dutch = [] {
    const json answer = list_through_dispatcher();
    for (const json& d : answer["dictionaries"])
      if (d["tag"] == "nl_NL") return true;
    return false;
  };
  EXPECT_FALSE(has_dutch());
  std::ofstream(folder.path() / "hunspell" / "nl_NL.aff") << "SET UTF-8\n";
  std::ofstream(folder.path() / "hunspell" / "nl_NL.dic") << "1\nwoord\n";
  EXPECT_TRUE(has_dutch());
}

}  // namespace
}  // namespace quillory
