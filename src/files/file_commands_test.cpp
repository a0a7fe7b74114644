/*
 * Runs the open and save commands against real files and checks the disk as well as the answer:
 * contents, permission bits, links and the names left in the folder. Tables of cases cover round
 * trips, failed opens and special files; single tests cover the ways a save can be blocked or cut
 * short. Where permissions matter, the command runs inside run_unprivileged and its answer comes
 * back as dumped JSON text. The umask, the file-size limit and the signal handler belong to the
 * whole process, so the tests that change them put them back.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::error_text_for;
using testing::invoke;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

const json kSaved = json("File saved successfully");

// Sorted because directory iteration has no fixed order and the tests compare whole lists; a
// temporary file left behind shows up as an extra name.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the permission, set-ID and sticky bits and drops the file type that st_mode also holds.
mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, SaveWritesTheBytesAndOpenReturnsThem) {
  TempFolder folder;
  const std::string path = folder / "doc.md";
  // The longest case takes 28 bytes and this text 39, so a save that wrote over the old bytes
  // without cutting the file would leave a tail for the comparison to find.
  write_bytes(path, "older and longer contents than any case");
  EXPECT_EQ(invoke("save_file", {{"path", path}, {"content", GetParam()}}).value, kSaved);
  EXPECT_EQ(read_bytes(path), GetParam());
  const Answer opened = invoke("open_file", {{"path", path}});
  EXPECT_TRUE(opened.ok);
  EXPECT_EQ(opened.value, json(GetParam()));
}

// An empty text, CRLF line ends, a byte order mark, trailing blanks and non-ASCII letters must
// come through without being normalised.
INSTANTIATE_TEST_SUITE_P(FileCommands, RoundTrip,
                         ::testing::Values("", "# Title\r\n\r\ntext\r\n", "\xEF\xBB\xBF# Title\n",
                                           "trailing space  \n\n\n", "Σίσυφος — ΟΔΟΣ\n"));

TEST(FileCommands, OpenKeepsTheByteOrderMarkAsFirstCharacter) {
  TempFolder folder;
  write_bytes(folder / "bom.md", "\xEF\xBB\xBFhi");
  const Answer opened = invoke("open_file", {{"path", folder / "bom.md"}});
  // U+FEFF takes three bytes in UTF-8, and substr counts bytes.
  EXPECT_EQ(opened.value.get<std::string>().substr(0, 3), "\xEF\xBB\xBF");
}

struct OpenFailure {
  const char* description;
  // A function rather than a ready path, because the temporary folder does not exist until the
  // test body runs. Being a plain function pointer, it accepts only lambdas without captures.
  std::string (*prepare)(const TempFolder&);  // returns the path to open
  std::string expected;
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.description; }

class OpenFailures : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailures, AnswerTheErrorText) {
  TempFolder folder;
  const Answer a = invoke("open_file", {{"path", GetParam().prepare(folder)}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, json(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(FileCommands, OpenFailures,
                         ::testing::Values(OpenFailure{"missing", [](const TempFolder& f) { return f / "missing.md"; },
                                                       error_text_for(ENOENT)},
                                           OpenFailure{"folder", [](const TempFolder& f) { return f.path(); },
                                                       error_text_for(EISDIR)},
                                           OpenFailure{"latin1",
                                                       [](const TempFolder& f) {
                                                         // In UTF-8 \xE9 opens a three-byte sequence, and
                                                         // here the file ends right after it.
                                                         write_bytes(f / "latin1.md", "caf\xE9");
                                                         return f / "latin1.md";
                                                       },
                                                       "stream did not contain valid UTF-8"},
                                           OpenFailure{"truncated_sequence",
                                                       [](const TempFolder& f) {
                                                         // The first two bytes of a three-byte sequence, cut
                                                         // off by the end of the file.
                                                         write_bytes(f / "cut.md", "ok \xE2\x82");
                                                         return f / "cut.md";
                                                       },
                                                       "stream did not contain valid UTF-8"}),
                         [](const auto& test) { return std::string(test.param.description); });

// Pins error_text_for to literal texts. The other tests use it for their expected values, so a
// mistake in it could otherwise go unnoticed.
TEST(FileCommands, ErrorTextsHaveTheSystemDescriptionAndNumber) {
  EXPECT_EQ(error_text_for(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(error_text_for(EISDIR), "Is a directory (os error 21)");
}

TEST(FileCommands, SaveIntoAMissingFolderFailsAndCreatesNothing) {
  TempFolder folder;
  const Answer a = invoke("save_file", {{"path", folder / "absent/doc.md"}, {"content", "x"}});
  EXPECT_EQ(a.value, json(error_text_for(ENOENT)));
  EXPECT_TRUE(folder_names(folder.path()).empty());
}

TEST(FileCommands, SaveOverAFolderFailsWithIsADirectory) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "notes.md");
  const Answer a = invoke("save_file", {{"path", folder / "notes.md"}, {"content", "x"}});
  EXPECT_EQ(a.value, json(error_text_for(EISDIR)));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "notes.md"));
}

// The folder is open to everyone, so the file's own 0444 mode is the sole obstacle. Renaming a new
// file over the old one needs write permission on the folder but not on the file, so a save by
// renaming alone would succeed here and replace a read-only file.
TEST(FileCommands, SaveWithoutWritePermissionFailsAndLeavesTheFile) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0777);
  const std::string path = folder / "locked.md";
  write_bytes(path, "kept");
  ::chmod(path.c_str(), 0444);
  const std::string answer = testing::run_unprivileged([&] {
    return invoke("save_file", {{"path", path}, {"content", "replaced"}}).value.dump();
  });
  EXPECT_EQ(answer, json(error_text_for(EACCES)).dump());
  EXPECT_EQ(read_bytes(path), "kept");
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"locked.md"});
}

// With umask 022 a new file gets 0666 & ~022 = 0644. The existing file's 0640 differs from that,
// so a replacement that took the default mode instead of the old one would be caught.
TEST(FileCommands, SaveKeepsPermissionBitsAndGivesNewFilesTheMaskedDefault) {
  TempFolder folder;
  const std::string existing = folder / "private.md";
  write_bytes(existing, "old");
  ::chmod(existing.c_str(), 0640);
  const mode_t old_mask = ::umask(022);
  EXPECT_EQ(invoke("save_file", {{"path", existing}, {"content", "new"}}).value, kSaved);
  EXPECT_EQ(invoke("save_file", {{"path", folder / "fresh.md"}, {"content", "new"}}).value, kSaved);
  ::umask(old_mask);
  EXPECT_EQ(mode_of(existing), 0640u);
  EXPECT_EQ(mode_of(folder / "fresh.md"), 0644u);
}

// Another program (or the app after a crash) reading the path while a new
// file is saved must find nothing or the whole text, never an empty or cut
// file.
TEST(FileCommands, ANewFileAppearsOnlyWhole) {
  TempFolder folder;
  const std::string path = folder / "settings.json";
  const std::string content(256 * 1024, 'w');
  std::atomic<bool> done{false};
  std::atomic<int> partial_reads{0};
  std::thread reader([&] {
    while (!done) {
      std::ifstream in(path, std::ios::binary);
      // A missing file is an allowed sight: the path is absent before a save and after each
      // removal.
      if (!in) continue;
      const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (seen != content) ++partial_reads;
    }
  });
  for (int round = 0; round < 20; ++round) {
    // EXPECT rather than ASSERT: a fatal failure would return while the reader thread is still
    // joinable, and destroying such a std::thread ends the process.
    EXPECT_EQ(invoke("save_file", {{"path", path}, {"content", content}}).value, kSaved);
    // Removed so that the next round creates the file again instead of replacing it.
    std::filesystem::remove(path);
  }
  // Must come before the join, since the reader loops until it sees this flag.
  done = true;
  reader.join();
  EXPECT_EQ(partial_reads, 0);
}

TEST(FileCommands, SaveThroughASymbolicLinkReplacesItsTarget) {
  TempFolder folder;
  write_bytes(folder / "real/doc.md", "old");
  std::filesystem::create_directory(folder / "links");
  // A relative link target is resolved from the folder holding the link, so ../real is the sibling
  // of links.
  std::filesystem::create_symlink("../real/doc.md", folder / "links/doc.md");
  EXPECT_EQ(invoke("save_file", {{"path", folder / "links/doc.md"}, {"content", "new"}}).value, kSaved);
  // Renaming a new file onto the link's own path would turn the link into a regular file and leave
  // the target with its old text.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "links/doc.md"));
  EXPECT_EQ(read_bytes(folder / "real/doc.md"), "new");
  EXPECT_EQ(folder_names(folder / "links"), std::vector<std::string>{"doc.md"});
  EXPECT_EQ(folder_names(folder / "real"), std::vector<std::string>{"doc.md"});
}

TEST(FileCommands, SaveThroughADanglingLinkCreatesItsTarget) {
  TempFolder folder;
  std::filesystem::create_symlink("target.md", folder / "link.md");
  EXPECT_EQ(invoke("save_file", {{"path", folder / "link.md"}, {"content", "new"}}).value, kSaved);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.md"));
  EXPECT_EQ(read_bytes(folder / "target.md"), "new");
}

// Anything but a regular file is refused at once: a pipe with no writer or
// reader would hold the command forever, and a device like /dev/zero would
// be read until memory runs out.
struct SpecialFile {
  const char* description;
  std::string (*prepare)(const TempFolder&);  // returns the path to use
};

void PrintTo(const SpecialFile& c, std::ostream* out) { *out << c.description; }

class SpecialFiles : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(SpecialFiles, AreRefusedByOpenAndSaveWithoutWaiting) {
  TempFolder folder;
  const std::string path = GetParam().prepare(folder);
  // The message names the path as given: for link_to_urandom that is the link in the folder, not
  // the device behind it.
  const json refused = json("Not a regular file: " + path);
  EXPECT_EQ(invoke("open_file", {{"path", path}}).value, refused);
  const Answer saved = invoke("save_file", {{"path", path}, {"content", "gone"}});
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.value, refused);
}

INSTANTIATE_TEST_SUITE_P(
    FileCommands, SpecialFiles,
    ::testing::Values(SpecialFile{"pipe",
                                  [](const TempFolder& f) {
                                    ::mkfifo((f / "pipe.md").c_str(), 0644);
                                    return f / "pipe.md";
                                  }},
                      SpecialFile{"dev_zero", [](const TempFolder&) { return std::string("/dev/zero"); }},
                      SpecialFile{"dev_null", [](const TempFolder&) { return std::string("/dev/null"); }},
                      SpecialFile{"link_to_urandom",
                                  [](const TempFolder& f) {
                                    std::filesystem::create_symlink("/dev/urandom", f / "z.md");
                                    return f / "z.md";
                                  }}),
    [](const auto& test) { return std::string(test.param.description); });

// Run with enough privileges, a save that renamed a file over /dev/null would replace the device
// for the whole system, so its type is checked afterwards. The answer itself is checked by
// SpecialFiles.
TEST(FileCommands, SavingLeavesADeviceAlone) {
  invoke("save_file", {{"path", "/dev/null"}, {"content", "gone"}});
  struct stat status {};
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(FileCommands, OpenRefusesAFileBeyondTheSizeLimitWithoutReadingIt) {
  TempFolder folder;
  const std::string path = folder / "huge.md";
  write_bytes(path, "");
  // Sparse: no data is written, only the size.
  std::filesystem::resize_file(path, 300'000'000);
  // Sizes are shown in decimal units: 300,000,000 / 1,000,000 gives 300.0 MB.
  EXPECT_EQ(invoke("open_file", {{"path", path}}).value, json("File is too large to open (300.0 MB)"));
  // This is 2^31, one more than a signed 32-bit integer holds, so a size kept in one would not
  // reach the message correctly. Divided by 1,000,000,000 it is 2.147, shown as 2.1 GB.
  std::filesystem::resize_file(path, 2'147'483'648);
  EXPECT_EQ(invoke("open_file", {{"path", path}}).value, json("File is too large to open (2.1 GB)"));
}

// Mode 0555 on the folder means the unprivileged user cannot create a temporary file beside the
// document, while 0666 on the file still allows writing into it. The old text is longer than the
// new one, so an in-place write that did not shorten the file would show.
TEST(FileCommands, SaveInAFolderClosedToNewFilesStillReplacesAWritableFile) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0777);
  std::filesystem::create_directory(folder / "closed");
  const std::string path = folder / "closed/shared.md";
  write_bytes(path, "a longer text than the new one");
  ::chmod(path.c_str(), 0666);
  ::chmod((folder / "closed").c_str(), 0555);
  const std::string answer = testing::run_unprivileged([&] {
    return invoke("save_file", {{"path", path}, {"content", "short"}}).value.dump();
  });
  EXPECT_EQ(answer, kSaved.dump());
  EXPECT_EQ(read_bytes(path), "short");
}

// In a sticky folder anyone may create files, but a user owning neither the folder nor the file
// may not rename over it. A temporary file can therefore be made and still not take the document's
// place; the folder listing at the end checks that none is left.
TEST(FileCommands, SaveOfAnotherUsersWritableFileInAStickyFolderWritesInPlace) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0777);
  std::filesystem::create_directory(folder / "shared");
  ::chmod((folder / "shared").c_str(), 01777);
  const std::string path = folder / "shared/theirs.md";
  write_bytes(path, "a longer text than the new one");
  ::chmod(path.c_str(), 0666);
  const std::string answer = testing::run_unprivileged([&] {
    return invoke("save_file", {{"path", path}, {"content", "short"}}).value.dump();
  });
  EXPECT_EQ(answer, kSaved.dump());
  EXPECT_EQ(read_bytes(path), "short");
  EXPECT_EQ(folder_names(folder / "shared"), std::vector<std::string>{"theirs.md"});
}

// A write that fails once the temporary file holds part of the new text
// must leave the old file whole. The file-size limit makes the system fail
// such a write (EFBIG) without any special file system.
class FailingWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit_), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; once ignored, the write
    // fails with EFBIG instead.
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays as it was, so TearDown can raise the
    // soft one again without privileges.
    rlimit limit = saved_limit_;
    limit.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    ::signal(SIGXFSZ, previous_handler_);
  }

  static constexpr rlim_t kLimit = 4096;
  // 4096 * 4 = 16384 bytes: the first 4096 fit under the limit and the rest cannot, so the write
  // fails with part of the text already stored. The short originals the tests write stay below the
  // limit.
  const std::string big_ = std::string(kLimit * 4, 'n');

 private:
  rlimit saved_limit_{};
  sighandler_t previous_handler_ = SIG_DFL;
};

TEST_F(FailingWrites, SaveFileKeepsTheOriginalAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder / "doc.md";
  write_bytes(path, "the original text");
  const Answer a = invoke("save_file", {{"path", path}, {"content", big_}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, json(error_text_for(EFBIG)));
  EXPECT_EQ(read_bytes(path), "the original text");
  EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"doc.md"});
}

TEST_F(FailingWrites, SaveFileOfANewFileLeavesNothing) {
  TempFolder folder;
  const Answer a = invoke("save_file", {{"path", folder / "new.md"}, {"content", big_}});
  EXPECT_EQ(a.value, json(error_text_for(EFBIG)));
  EXPECT_TRUE(folder_names(folder.path()).empty());
}

// XDG_DATA_HOME points the settings commands at the temporary folder, so the test works on its own
// settings.json and not on the user's.
TEST_F(FailingWrites, SaveUserSettingsKeepsThePreviousSettings) {
  TempFolder folder;
  ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  const std::string file = folder / "app.quillory/settings.json";
  write_bytes(file, R"({"fontSize":16})");
  const Answer a = invoke("save_user_settings", {{"settings", big_}});
  EXPECT_EQ(a.value, json(error_text_for(EFBIG)));
  // The json constructor here makes a JSON string and does not parse it: settings are loaded as
  // raw text.
  EXPECT_EQ(invoke("load_user_settings", json::object()).value, json(R"({"fontSize":16})"));
  EXPECT_EQ(folder_names(folder / "app.quillory"), std::vector<std::string>{"settings.json"});
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quillory
