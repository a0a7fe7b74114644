/*
 * Exercises document versions through the read_document, file_version and write_document commands.
 * The usual path is to read a version, let the file change behind the document's back, then write
 * with that version and see whether the write goes through. A refused write must leave the disk as
 * the other program left it.
 */
#include <gtest/gtest.h>

#include "files/disk_version.h"
#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::invoke;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

const json kChanged = json(std::string(kFileChangedOnDiskText));
// SHA-256 of "alpha\n".
constexpr const char* kAlphaHash = "b6a98d9ce9a2d9149288fa3df42d377c3e42737afdcdaf714e33c0a100b51060";

// The version to hand back later as expected_version. It has to be taken before the test changes
// the file, or the change would count as already seen.
json version_after_read(const std::string& path) {
  const Answer read = invoke("read_document", {{"path", path}});
  EXPECT_TRUE(read.ok) << read.value.dump();
  return read.value["version"];
}

TEST(DiskVersion, ReadAnswersTheTextWithTheVersionOfItsBytes) {
  TempFolder folder;
  write_bytes(folder / "a.md", "alpha\n");
  const Answer read = invoke("read_document", {{"path", folder / "a.md"}});
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.value["content"], "alpha\n");
  EXPECT_EQ(read.value["version"]["size"], 6);
  // SHA-256 gives 32 bytes, which are 64 hex digits.
  EXPECT_EQ(read.value["version"]["hash"].get<std::string>().size(), 64u);
  EXPECT_GT(read.value["version"]["modified"].get<std::int64_t>(), 0);
  EXPECT_EQ(invoke("file_version", {{"path", folder / "a.md"}}).value["hash"], read.value["version"]["hash"]);
}

TEST(DiskVersion, AGoneFileHasNoVersionAndAnUnreadableOneFails) {
  TempFolder folder;
  EXPECT_EQ(invoke("file_version", {{"path", folder / "gone.md"}}).value, json(nullptr));
  // A missing parent folder gives ENOENT just as a missing file does, so both count as gone and
  // answer null rather than an error.
  EXPECT_EQ(invoke("file_version", {{"path", folder / "no-folder/gone.md"}}).value, json(nullptr));
  // Another program put a folder where the file was.
  std::filesystem::create_directory(folder / "now-a-folder.md");
  EXPECT_EQ(invoke("file_version", {{"path", folder / "now-a-folder.md"}}).value, json(nullptr));
  const std::string pipe = folder / "pipe.md";
  // A pipe exists but is no regular file. That is a failure and not a null version, since null
  // would tell the caller that the document was deleted.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const Answer pipe_version = invoke("file_version", {{"path", pipe}});
  EXPECT_FALSE(pipe_version.ok);
  EXPECT_EQ(pipe_version.value, json("Not a regular file: " + pipe));
}

// One change on disk between the read and the write, and what the write must then do. The name
// also becomes the test's name, so it may hold only letters, digits and underscores.
struct WriteCase {
  const char* name;
  // What another program does to the file after the document read it.
  const char* disk_after_read;  // nullptr: deletes it
  bool with_expected;
  bool written;
};

class ConditionalWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ConditionalWrite, ReplacesOnlyTheVersionItWasGiven) {
  const WriteCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder / "doc.md";
  write_bytes(path, "as read\n");
  // A null expected_version asks for no check, so the write replaces whatever is there or creates
  // the file again.
  const json expected = c.with_expected ? version_after_read(path) : json(nullptr);
  if (c.disk_after_read) {
    write_bytes(path, c.disk_after_read);
  } else {
    std::filesystem::remove(path);
  }

  const Answer answer =
      invoke("write_document", {{"path", path}, {"content", "mine\n"}, {"expected_version", expected}});
  if (c.written) {
    ASSERT_TRUE(answer.ok) << answer.value.dump();
    EXPECT_EQ(read_bytes(path), "mine\n");
    EXPECT_EQ(answer.value["size"], 5);
    EXPECT_EQ(answer.value["hash"], invoke("file_version", {{"path", path}}).value["hash"]);
  } else {
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, kChanged);
    // A refused write must not bring a deleted file back, nor remove one that exists.
    EXPECT_EQ(std::filesystem::exists(path), c.disk_after_read != nullptr);
    if (c.disk_after_read) {
      EXPECT_EQ(read_bytes(path), c.disk_after_read);
    }
  }
}

// "as read\n" and "as READ\n" are both 8 bytes long, so only the hash tells them apart. Rewriting
// the same bytes may move the file's time, but same_content leaves the time out and the write
// succeeds. The last two cases repeat a change and a deletion without an expected version, where
// both writes must succeed.
INSTANTIATE_TEST_SUITE_P(DiskVersion, ConditionalWrite,
                         ::testing::Values(WriteCase{"RewrittenWithTheSameBytes", "as read\n", true, true},
                                           WriteCase{"ChangedSameSize", "as READ\n", true, false},
                                           WriteCase{"ChangedLonger", "as read, then more\n", true, false},
                                           WriteCase{"Deleted", nullptr, true, false},
                                           WriteCase{"ChangedButOverwrittenOnPurpose", "theirs\n", false, true},
                                           WriteCase{"DeletedAndWrittenAgain", nullptr, false, true}),
                         [](const ::testing::TestParamInfo<WriteCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Compares with a fixed digest, as the other tests only compare hashes that the same code produced
// and would pass with a different algorithm.
TEST(DiskVersion, TheHashIsSha256OfTheBytes) {
  TempFolder folder;
  write_bytes(folder / "a.md", "alpha\n");
  EXPECT_EQ(invoke("file_version", {{"path", folder / "a.md"}}).value["hash"], kAlphaHash);
}

}  // namespace
}  // namespace quillory
