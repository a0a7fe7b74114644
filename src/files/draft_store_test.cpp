/*
 * Tests that drafts survive a round trip through the state folder and that damaged files are kept
 * out of it. The fixture points HOME at a temporary folder, so store_draft and load_drafts work on
 * real files there. Tests of damage write bytes straight into the drafts folder, then load twice
 * or more to see what was renamed and what stays. Malformed entries are made from a good draft
 * with one thing wrong, or from raw text.
 */
#include "files/draft_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::invoke;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// A draft as the interface keeps a tab: every field a draft must have.
json document(const std::string& content) {
  // The start, end and activeLine values are signed integers here, but load_drafts checks them
  // after parsing, where a non-negative whole number is unsigned. The JSON library compares the
  // two by value, so a loaded draft still equals this one.
  return {{"id", "/home/u/n.md"},
          {"path", "/home/u/n.md"},
          {"content", content},
          {"hasUnsavedChanges", true},
          {"selection", {{"start", 1}, {"end", 2}}},
          {"activeLine", 0}};
}

class DraftStore : public ::testing::Test {
 protected:
  // XDG_STATE_HOME would win over HOME if it held an absolute path, and a test below sets it.
  // Clearing it before each test keeps the drafts under home_.
  void SetUp() override {
    ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", home_.path().c_str(), 1);
  }

  Answer store(const std::string& name, const json& draft) {
    return invoke("store_draft", {{"name", name}, {"draft", draft}});
  }
  // The kept drafts as name -> draft.
  std::map<std::string, json> loaded() {
    const Answer a = invoke("load_drafts", json::object());
    EXPECT_TRUE(a.ok) << a.value.dump();
    std::map<std::string, json> out;
    // Dumping and parsing again turns the answer's value into a plain json, the type the tests
    // build their expected drafts with.
    for (const auto& entry : a.value) out[entry["name"].get<std::string>()] = json::parse(entry["draft"].dump());
    return out;
  }
  std::filesystem::path folder() const { return home_ / ".local/state/app.quillory/drafts"; }

  TempFolder home_;
};

TEST_F(DraftStore, NothingStoredLoadsNoDraftsAndCreatesNothing) {
  // Loading must not create the drafts folder; only storing a draft that is not null does.
  EXPECT_TRUE(loaded().empty());
  EXPECT_TRUE(std::filesystem::is_empty(home_.path()));
}

TEST_F(DraftStore, EachNameKeepsItsLatestDraftUntilRemoved) {
  const json a = document("# A\nunsaved");
  const json b = document(std::string(1 << 20, 'x'));
  EXPECT_EQ(store("/home/u/a.md", document("first")).value, json("ok"));
  // The same name hashes to the same file name, so this replaces the first draft instead of adding
  // a second.
  EXPECT_EQ(store("/home/u/a.md", a).value, json("ok"));
  EXPECT_EQ(store("untitled-1700000000000", b).value, json("ok"));
  EXPECT_EQ(loaded(), (std::map<std::string, json>{{"/home/u/a.md", a}, {"untitled-1700000000000", b}}));

  EXPECT_EQ(store("/home/u/a.md", nullptr).value, json("ok"));
  // Removing a draft that was never kept finds no file. store_draft takes ENOENT as done and
  // answers "ok".
  EXPECT_EQ(store("never-stored", nullptr).value, json("ok"));
  EXPECT_EQ(loaded(), (std::map<std::string, json>{{"untitled-1700000000000", b}}));
}

// A draft file that holds no well-formed document: restoring it could show
// an empty or wrong text as the user's, and autosave could write it over
// the file.
struct Malformed {
  const char* what;
  std::string bytes;
};

// GoogleTest calls this to show the parameter of a failing case, which gives the short label
// instead of the file's bytes.
void PrintTo(const Malformed& malformed, std::ostream* out) { *out << malformed.what; }

std::string entry_with(const char* field, const json& value) {
  json draft = document("text");
  draft[field] = value;
  return json({{"name", "/home/u/n.md"}, {"draft", draft}}).dump();
}

std::string entry_without(const char* field) {
  json draft = document("text");
  draft.erase(field);
  return json({{"name", "/home/u/n.md"}, {"draft", draft}}).dump();
}

// A well-formed draft but for its text, Latin-1 rather than UTF-8.
std::string not_utf8() {
  // The byte is changed after the dump because the library's dump throws on text that is not
  // UTF-8. "cafe" becomes "caf" and 0xE9, which opens a three-byte sequence that the closing quote
  // breaks, so parsing fails.
  std::string bytes = entry_with("content", "cafe");
  bytes[bytes.find("cafe") + 3] = '\xe9';
  return bytes;
}

class DamagedDraft : public DraftStore, public ::testing::WithParamInterface<Malformed> {};

TEST_P(DamagedDraft, IsSetAsideAndNeverLoadedWhileTheOthersLoad) {
  ASSERT_EQ(store("kept", document("safe")).value, json("ok"));
  // Shaped like a stored draft's name, 16 hex digits and ".json". load_drafts goes by the
  // extension alone and does not compare the digits with the name inside.
  const std::string damaged = folder() / "0000000000000000.json";
  write_bytes(damaged, GetParam().bytes);
  write_bytes(folder() / "notes.txt", "not a draft");

  EXPECT_EQ(loaded(), (std::map<std::string, json>{{"kept", document("safe")}}));
  EXPECT_FALSE(std::filesystem::exists(damaged));
  EXPECT_EQ(read_bytes(damaged + ".corrupt"), GetParam().bytes);
  // A file without the ".json" extension is neither loaded nor renamed.
  EXPECT_EQ(read_bytes(folder() / "notes.txt"), "not a draft");
  // The second load shows that the renamed file, now ending in ".corrupt", is not picked up again.
  EXPECT_EQ(loaded(), (std::map<std::string, json>{{"kept", document("safe")}}));
}

// The cases break a field's type, leave out a required field, spoil the outer object or are no
// JSON at all. A start of -1 parses as a signed number and 1.5 as a fraction, so both fail the
// unsigned check for offsets. An optional field such as "bom" may be absent, but when present it
// must be valid: the text "true" is not the boolean.
INSTANTIATE_TEST_SUITE_P(
    Drafts, DamagedDraft,
    ::testing::Values(
        Malformed{"content is a number", entry_with("content", 5)},
        Malformed{"content is null", entry_with("content", nullptr)}, Malformed{"no content", entry_without("content")},
        Malformed{"no id", entry_without("id")}, Malformed{"path is a number", entry_with("path", 3)},
        Malformed{"saved text is a list", entry_with("lastSavedContent", json::array())},
        Malformed{"unsaved flag is text", entry_with("hasUnsavedChanges", "yes")},
        Malformed{"selection without its end", entry_with("selection", {{"start", 0}})},
        Malformed{"selection before the text", entry_with("selection", {{"start", -1}, {"end", 0}})},
        Malformed{"caret line is a fraction", entry_with("activeLine", 1.5)},
        Malformed{"version size is text", entry_with("diskVersion", {{"size", "1"}, {"modified", 1}, {"hash", "h"}})},
        Malformed{"unknown line break", entry_with("lineEnding", "\n\n")},
        Malformed{"byte order mark is text", entry_with("bom", "true")},
        Malformed{"special flag is a number", entry_with("isWelcome", 1)},
        Malformed{"draft is a list", R"({"name": "/home/u/n.md", "draft": []})"},
        Malformed{"name is a number", json({{"name", 7}, {"draft", document("text")}}).dump()},
        Malformed{"no name", json({{"draft", document("text")}}).dump()}, Malformed{"cut short", R"({"name": "cut)"},
        Malformed{"text not UTF-8", not_utf8()}, Malformed{"empty", ""}),
    [](const ::testing::TestParamInfo<Malformed>& param) {
      std::string name = param.param.what;
      // GoogleTest accepts only letters, digits and underscores in these names, so "text not
      // UTF-8" becomes "text_not_UTF_8". Labels must still differ after this.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST_F(DraftStore, EveryFieldOfItsTypeAndFieldsOfLaterVersionsLoad) {
  // Guards against checks that are too strict: the optional fields used here have valid values,
  // and "addedLater", which the checks do not know, must come back unchanged.
  json draft = document("text");
  draft.update({{"lastSavedContent", ""},
                {"diskVersion", {{"size", 4}, {"modified", 1700000000000}, {"hash", "ab"}}},
                {"diskNotice", "changed"},
                {"encoding", "windows-1252"},
                {"lineEnding", "\r\n"},
                {"bom", true},
                {"isWelcome", false},
                {"addedLater", {1, 2}}});
  ASSERT_EQ(store("/home/u/n.md", draft).value, json("ok"));
  json untitled = document("x");
  // A document never saved has no path and no version on disk. Both may be null, though the "path"
  // key itself must be there.
  untitled.update({{"diskVersion", nullptr}, {"path", nullptr}});
  ASSERT_EQ(store("untitled-1", untitled).value, json("ok"));
  EXPECT_EQ(loaded().at("/home/u/n.md"), draft);
  EXPECT_EQ(loaded().size(), 2u);
}

TEST_F(DraftStore, ADraftSetAsideEarlierIsNeverReplaced) {
  const std::string damaged = folder() / "0000000000000000.json";
  write_bytes(damaged, "first");
  EXPECT_TRUE(loaded().empty());
  // The first load renamed the damaged file, so its old name is free again. The second load finds
  // "{file}.corrupt" taken and moves on to "{file}.1.corrupt", keeping both contents.
  write_bytes(damaged, "second");
  EXPECT_TRUE(loaded().empty());
  EXPECT_EQ(read_bytes(damaged + ".corrupt"), "first");
  EXPECT_EQ(read_bytes(damaged + ".1.corrupt"), "second");
}

TEST_F(DraftStore, AnAbsoluteStateHomeIsUsed) {
  TempFolder state;
  ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
  ASSERT_EQ(store("x", document("y")).value, json("ok"));
  // A default-made directory_iterator marks the end, so the distance is the number of entries: the
  // one draft, with no temporary file left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(state / "app.quillory/drafts"),
                          std::filesystem::directory_iterator()),
            1);
}

// A draft must be an object, or null to remove it. The refusal comes before anything is written,
// so not even the drafts folder appears.
TEST_F(DraftStore, ADraftThatIsNoObjectIsRefused) {
  const Answer a = invoke("store_draft", {{"name", "x"}, {"draft", "text"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(
      a.value,
      json("invalid args `draft` for command `store_draft`: invalid type: string \"text\", expected a map or null"));
  EXPECT_FALSE(std::filesystem::exists(folder()));
}

}  // namespace
}  // namespace quillory
