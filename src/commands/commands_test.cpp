/*
 * Drives the command table through dispatch_command, the way a caller does, and checks exact
 * texts, failure kinds and field order. The parameterised suite covers calls refused before a
 * command does its work. The other tests walk the table itself or run commands on small folders
 * they create under the system's temporary directory and remove at the end.
 */
#include "commands/commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

namespace quillory {
namespace {

using nlohmann::json;

const AppHandle kApp{"app.quillory"};

// One refused call: command name, arguments as JSON text, and the full message expected. The kind
// defaults to invalid arguments, so only the unknown-name cases spell it out.
struct RejectionCase {
  const char* name;
  const char* args;
  const char* expected;
  ErrorCode code = ErrorCode::kInvalidArgs;
};

class Rejections : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(Rejections, AnswerTheExactTextAndItsKind) {
  const RejectionCase& c = GetParam();
  Answer a = dispatch_command(kApp, c.name, json::parse(c.args));
  EXPECT_FALSE(a.ok);
  // Compares the whole message, so a change of wording in the error texts fails here too.
  EXPECT_EQ(a.value, json(c.expected));
  EXPECT_EQ(a.code, c.code);
}

// Where several things are wrong, the expected text names the first key read: `path` and `content`
// are both numbers in one save_file case, and only `path` is reported. Arguments of null count as
// having no keys.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, Rejections,
    ::testing::Values(
        RejectionCase{"open_file", "{}", "command open_file missing required key path"},
        RejectionCase{"open_file", "null", "command open_file missing required key path"},
        RejectionCase{"open_file", R"({"path":5})",
                      "invalid args `path` for command `open_file`: invalid type: integer `5`, expected a string"},
        RejectionCase{"save_file", "{}", "command save_file missing required key path"},
        RejectionCase{"save_file", R"({"path":"/tmp/x"})", "command save_file missing required key content"},
        RejectionCase{"save_file", R"({"path":1,"content":2})",
                      "invalid args `path` for command `save_file`: invalid type: integer `1`, expected a string"},
        RejectionCase{
            "search_workspace", R"({"paths":["a",3],"query":"x"})",
            "invalid args `paths` for command `search_workspace`: invalid type: integer `3`, expected a string"},
        RejectionCase{
            "search_workspace", R"({"paths":"a","query":"x"})",
            "invalid args `paths` for command `search_workspace`: invalid type: string \"a\", expected a sequence"},
        RejectionCase{"search_workspace", R"({"paths":[]})", "command search_workspace missing required key query"},
        RejectionCase{"save_user_settings", R"({"settings":{}})",
                      "invalid args `settings` for command `save_user_settings`: invalid type: map, expected a string"},
        RejectionCase{"parse_markdown", R"({"content":null})",
                      "invalid args `content` for command `parse_markdown`: invalid type: null, expected a string"},
        RejectionCase{"write_document", R"({"path":"a","content":"b"})",
                      "command write_document missing required key expected_version"},
        RejectionCase{
            "write_document", R"({"path":"a","content":"b","expected_version":{"size":1}})",
            "invalid args `expected_version` for command `write_document`: invalid type: map, expected a disk "
            "version or null"},
        RejectionCase{"Open_file", R"({"path":"x"})", "Command Open_file not found", ErrorCode::kUnknownCommand},
        RejectionCase{"plugin:dialog|open", "{}", "Command plugin:dialog|open not found", ErrorCode::kUnknownCommand}));

TEST(Dispatcher, EachCommandReadsExactlyTheKeysItDeclares) {
  // Every key given a value no command accepts: the first key read fails
  // the call, and the command still asks for the others. Reading a key it
  // does not declare, or leaving one unread, would fail with another text.
  for (std::string_view name : backend_command_names()) {
    const std::vector<std::string_view> keys = backend_command_keys(name);
    // A command without keys has nothing to reject and would really run, so it is left out.
    if (keys.empty()) continue;
    json args = json::object();
    // The value is [[]], which each decoding method refuses: it is not a string, object, null or
    // disk version, and as a list its one item is not a string.
    for (std::string_view key : keys) args[std::string(key)] = json::array({json::array()});
    const Answer a = dispatch_command(kApp, name, args);
    EXPECT_FALSE(a.ok) << name;
    EXPECT_EQ(a.code, ErrorCode::kInvalidArgs) << name << ": " << a.value;
    // rfind with position 0 matches only at the start, so this is a prefix test. A key mismatch
    // would give a text beginning with "command" instead, and a lambda that reads another key
    // first would name that key.
    EXPECT_EQ(a.value.get<std::string>().rfind("invalid args `" + std::string(keys[0]) + "`", 0), 0u) << a.value;
  }
}

TEST(Dispatcher, FailuresOfTheFileCommandsCarryTheirKind) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that overlap in time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("quillory-kinds-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The byte E9 opens a three-byte sequence in UTF-8 and nothing follows it, so the file is not
  // valid UTF-8.
  std::ofstream(dir / "latin1.md") << "caf\xE9";
  std::ofstream(dir / "a.md") << "a";
  // The size needs the `u`: a plain int would be stored as a signed number, which the decoder
  // refuses before the command runs. The file a.md holds one byte, so a size of 9 cannot match it.
  const json stale = {{"size", 9u}, {"modified", 0}, {"hash", "0"}};
  const std::string missing = (dir / "missing.md").string();
  // The last case passes a null version through decoding and then fails because the folder `no`
  // does not exist. Reading a folder as a document gives the general kind.
  const std::tuple<const char*, json, ErrorCode> cases[] = {
      {"read_document", {{"path", missing}}, ErrorCode::kNotFound},
      {"open_encoded_file", {{"path", missing}}, ErrorCode::kNotFound},
      {"read_dir", {{"path", (dir / "missing").string()}}, ErrorCode::kNotFound},
      {"read_document", {{"path", (dir / "latin1.md").string()}}, ErrorCode::kInvalidUtf8},
      {"read_document", {{"path", dir.string()}}, ErrorCode::kFailed},
      {"write_document",
       {{"path", (dir / "a.md").string()}, {"content", "b"}, {"expected_version", stale}},
       ErrorCode::kChangedOnDisk},
      {"write_document",
       {{"path", (dir / "no" / "b.md").string()}, {"content", "b"}, {"expected_version", nullptr}},
       ErrorCode::kNotFound},
  };
  for (const auto& [name, args, code] : cases) {
    const Answer a = dispatch_command(kApp, name, args);
    EXPECT_FALSE(a.ok) << name << " " << args;
    EXPECT_EQ(a.code, code) << name << " " << args << ": " << a.value;
  }
  fs::remove_all(dir);
}

// The names are spelled out here and not taken from the table, so removing or renaming a command
// fails the test.
TEST(Dispatcher, KnowsExactlyItsCommands) {
  for (const char* name :
       {"open_file", "save_file", "read_dir", "search_workspace", "load_user_settings", "save_user_settings",
        "parse_markdown", "read_document", "write_document", "file_version", "open_encoded_file", "save_encoded_file",
        "store_draft", "load_drafts", "add_picture", "add_picture_file", "read_picture", "list_spelling_dictionaries"})
    EXPECT_TRUE(is_backend_command(name)) << name;
  // Near misses: wrong case, a trailing space, an empty name and a known name with a character
  // added.
  for (const char* name : {"OPEN_FILE", "open_file ", "", "read_dir2"}) EXPECT_FALSE(is_backend_command(name)) << name;
}

TEST(Dispatcher, IgnoresExtraKeysAndAlwaysSucceedsForSearchAndRender) {
  Answer search = dispatch_command(kApp, "search_workspace", json::parse(R"({"paths":[],"query":"x","extra":1})"));
  EXPECT_TRUE(search.ok);
  // No folders to search gives an empty array, not null and not a failure.
  EXPECT_EQ(search.value, json::array());
  Answer render = dispatch_command(kApp, "parse_markdown", json::parse(R"({"content":"","x":[1]})"));
  EXPECT_TRUE(render.ok);
  EXPECT_TRUE(render.value.is_string());
}

TEST(Dispatcher, WritesRecordFieldsInTheirDocumentedOrder) {
  namespace fs = std::filesystem;
  // Has another prefix than the folder of the failure test, as both can run in one process with
  // the same id.
  const fs::path dir = fs::temp_directory_path() / ("quillory-order-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "a.md") << "hello\n";
  json folder = dir.string();

  Answer listing = dispatch_command(kApp, "read_dir", json{{"path", folder}});
  ASSERT_TRUE(listing.ok) << listing.value.dump();
  // Compared as text, so the order of the fields counts. The folder is expected before the file,
  // although a.md sorts before sub by name.
  EXPECT_EQ(listing.value.dump(), "[{\"name\":\"sub\",\"path\":" + json((dir / "sub").string()).dump() +
                                      ",\"is_dir\":true},{\"name\":\"a.md\",\"path\":" +
                                      json((dir / "a.md").string()).dump() + ",\"is_dir\":false}]");

  Answer search =
      dispatch_command(kApp, "search_workspace", json{{"paths", json::array({folder})}, {"query", "hello"}});
  ASSERT_TRUE(search.ok);
  EXPECT_EQ(search.value.dump(), "[{\"path\":" + json((dir / "a.md").string()).dump() +
                                     ",\"name\":\"a.md\",\"snippet\":\"hello\",\"line\":1}]");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quillory
