#include "files/draft_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::invoke;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

class DraftStore : public ::testing::Test {
 protected:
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
    for (const auto& entry : a.value) out[entry["name"].get<std::string>()] = json::parse(entry["draft"].dump());
    return out;
  }
  std::filesystem::path folder() const { return home_ / ".local/state/app.quillory/drafts"; }

  TempFolder home_;
};

TEST_F(DraftStore, NothingStoredLoadsNoDraftsAndCreatesNothing) {
  EXPECT_TRUE(loaded().empty());
  EXPECT_TRUE(std::filesystem::is_empty(home_.path()));
}

TEST_F(DraftStore, EachNameKeepsItsLatestDraftUntilRemoved) {
  const json a = {{"content", "# A\nunsaved"}, {"selection", {{"start", 3}, {"end", 3}}}};
  const json b = {{"content", std::string(1 << 20, 'x')}};
  EXPECT_EQ(store("/home/u/a.md", {{"content", "first"}}).value, json("ok"));
  EXPECT_EQ(store("/home/u/a.md", a).value, json("ok"));
  EXPECT_EQ(store("untitled-1700000000000", b).value, json("ok"));
  EXPECT_EQ(loaded(), (std::map<std::string, json>{{"/home/u/a.md", a}, {"untitled-1700000000000", b}}));

  EXPECT_EQ(store("/home/u/a.md", nullptr).value, json("ok"));
  EXPECT_EQ(store("never-stored", nullptr).value, json("ok"));
  EXPECT_EQ(loaded(), (std::map<std::string, json>{{"untitled-1700000000000", b}}));
}

TEST_F(DraftStore, ADamagedDraftIsSkippedAndTheOthersLoad) {
  ASSERT_EQ(store("kept", {{"content", "safe"}}).value, json("ok"));
  write_bytes(folder() / "0000000000000000.json", "{\"name\": \"cut");
  write_bytes(folder() / "notes.txt", "not a draft");
  EXPECT_EQ(loaded(), (std::map<std::string, json>{{"kept", {{"content", "safe"}}}}));
}

TEST_F(DraftStore, AnAbsoluteStateHomeIsUsed) {
  TempFolder state;
  ::setenv("XDG_STATE_HOME", state.path().c_str(), 1);
  ASSERT_EQ(store("x", {{"content", "y"}}).value, json("ok"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(state / "app.quillory/drafts"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(DraftStore, ADraftThatIsNoObjectIsRefused) {
  const Answer a = invoke("store_draft", {{"name", "x"}, {"draft", "text"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, json("invalid args `draft` for command `store_draft`: invalid type: string \"text\", expected a map or null"));
  EXPECT_FALSE(std::filesystem::exists(folder()));
}

}  // namespace
}  // namespace quillory
