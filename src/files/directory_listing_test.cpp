/*
 * Runs read_dir by its command name on temporary folders filled for the purpose, and compares the
 * JSON that comes back. Arrays are compared whole, so an extra entry, a missing one or a wrong
 * order fails the test. Failures are expected as the text for an errno value.
 */
#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::error_text_for;
using testing::invoke;
using testing::TempFolder;
using testing::write_bytes;

// Answers keep the record's field order, so expected values are built the same way.
nlohmann::ordered_json entry(const std::string& folder, const std::string& name, bool is_dir) {
  return {{"name", name}, {"path", folder + "/" + name}, {"is_dir", is_dir}};
}

TEST(ReadDir, ListsFoldersFirstThenDocumentsByteOrdered) {
  TempFolder folder;
  // "c.png", "readme.MD" and "draft.mdx" must not be listed: the suffix test minds case and looks
  // at the very end of the name. A leading dot hides nothing.
  for (const char* name : {"b.md", "A.txt", "c.png", "readme.MD", "notes.markdown", ".hidden.md", "draft.mdx"})
    write_bytes(folder / name, "");
  for (const char* name : {"notes", "Zeta", ".git"}) std::filesystem::create_directory(folder / name);
  const Answer a = invoke("read_dir", {{"path", folder.path()}});
  ASSERT_TRUE(a.ok);
  const std::string& f = folder.path();
  // In bytes '.' is 0x2E, 'A' 0x41, 'Z' 0x5A and 'b' 0x62, which gives this order within the
  // folders and within the files.
  EXPECT_EQ(a.value,
            nlohmann::ordered_json::array({entry(f, ".git", true), entry(f, "Zeta", true), entry(f, "notes", true),
                                           entry(f, ".hidden.md", false), entry(f, "A.txt", false),
                                           entry(f, "b.md", false), entry(f, "notes.markdown", false)}));
}

TEST(ReadDir, SymbolicLinksAreNeverFolders) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "real");
  write_bytes(folder / "real/file.md", "");
  std::filesystem::create_directory_symlink("real", folder / "docs");
  // Listed as a file because its own name ends in ".md", whatever it points to. "docs" points to
  // the same folder but has no document suffix, so it is dropped.
  std::filesystem::create_directory_symlink("real", folder / "folder.md");
  std::filesystem::create_symlink("real/file.md", folder / "link.md");
  // The added slash must not show up doubled in the paths of the answer.
  const Answer a = invoke("read_dir", {{"path", folder.path() + "/"}});
  ASSERT_TRUE(a.ok);
  const std::string& f = folder.path();
  EXPECT_EQ(a.value, nlohmann::ordered_json::array(
                         {entry(f, "real", true), entry(f, "folder.md", false), entry(f, "link.md", false)}));
}

TEST(ReadDir, EmptyFolderGivesAnEmptyArray) {
  TempFolder folder;
  EXPECT_EQ(invoke("read_dir", {{"path", folder.path()}}).value, nlohmann::ordered_json::array());
}

TEST(ReadDir, NamesThatAreNotUtf8AreReplaced) {
  TempFolder folder;
  // A lone 0xE9 byte is "é" in Latin-1 but no complete UTF-8 sequence, so U+FFFD takes its place.
  write_bytes(folder / "caf\xE9.md", "");
  const Answer a = invoke("read_dir", {{"path", folder.path()}});
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.value, nlohmann::ordered_json::array({entry(folder.path(), "caf\uFFFD.md", false)}));
}

TEST(ReadDir, FailuresAnswerTheErrorText) {
  TempFolder folder;
  write_bytes(folder / "file.md", "");
  EXPECT_EQ(invoke("read_dir", {{"path", folder / "missing"}}).value, json(error_text_for(ENOENT)));
  EXPECT_EQ(invoke("read_dir", {{"path", folder / "file.md"}}).value, json(error_text_for(ENOTDIR)));
  ::chmod(folder.path().c_str(), 0777);
  std::filesystem::create_directory(folder / "closed");
  ::chmod((folder / "closed").c_str(), 0);
  // Root may open a folder of mode 0, so the EACCES case needs a process without that privilege.
  // The answer is compared as dumped text.
  const std::string answer = testing::run_unprivileged([&] {
    return invoke("read_dir", {{"path", folder / "closed"}}).value.dump();
  });
  EXPECT_EQ(answer, json(error_text_for(EACCES)).dump());
}

}  // namespace
}  // namespace quillory
