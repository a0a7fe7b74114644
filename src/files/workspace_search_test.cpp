/*
 * Tests the workspace search through the command dispatcher on real temporary folders. Small
 * helpers run a search and build the expected JSON records. The tests then cover matching and
 * snippets, the budgets for records and files, which files a folder walk picks, links and devices,
 * and lower-casing beyond ASCII. Folder entries come in the file system's own order, so tests that
 * walk a folder compare sets, counts or a single record and not a sequence of names.
 */
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "files/test_support.h"

namespace quillory {
namespace {

using nlohmann::json;
using testing::invoke;
using testing::TempFolder;
using testing::write_bytes;

// Expects success on each call, because a search answers unreadable paths with fewer records and
// not with an error.
json search(const std::vector<std::string>& paths, const std::string& query) {
  const Answer a = invoke("search_workspace", {{"paths", paths}, {"query", query}});
  EXPECT_TRUE(a.ok);
  return a.value;
}

json record(const std::string& path, const std::string& name, const std::string& snippet, int line) {
  return {{"path", path}, {"name", name}, {"snippet", snippet}, {"line", line}};
}

std::string repeat_lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

// How many records each file gave, in the order the files first appear.
std::vector<std::pair<std::string, int>> hits_per_file(const json& results) {
  std::vector<std::pair<std::string, int>> out;
  for (const json& r : results) {
    // Starts a new count whenever the path changes, which relies on the records of one file
    // standing together.
    if (out.empty() || out.back().first != r["path"]) out.emplace_back(r["path"], 0);
    ++out.back().second;
  }
  return out;
}

TEST(SearchWorkspace, MatchesAnyCaseAndTrimsTheSnippet) {
  TempFolder folder;
  const std::string path = folder / "notes.md";
  write_bytes(path, "intro\r\n   The Needle here  \r\n\r\nneedle\r\n\xE3\x80\x80needle\xC2\xA0\r\nNEEDLE");
  EXPECT_EQ(search({path}, "NEEDLE"),
            json::array({record(path, "notes.md", "The Needle here", 2), record(path, "notes.md", "needle", 4),
                         record(path, "notes.md", "needle", 5), record(path, "notes.md", "NEEDLE", 6)}));
}

TEST(SearchWorkspace, LongLinesAreCutToAHundredCharacters) {
  TempFolder folder;
  std::string line;
  for (int i = 0; i < 150; ++i) line += i % 2 ? "\xC3\xA9" : "x";
  // The two leading spaces are trimmed before counting, so they take nothing from the hundred. The
  // line holds 75 x's but gives one record.
  write_bytes(folder / "long.md", "  " + line + "\n");
  const json results = search({folder / "long.md"}, "x");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["snippet"], line.substr(0, 150) + "...");  // 50 one-byte and 50 two-byte characters
}

TEST(SearchWorkspace, AFileGivesAtMostElevenRecordsThenTheNextIsSearched) {
  TempFolder folder;
  write_bytes(folder / "a.md", repeat_lines("match", 30));
  write_bytes(folder / "b.md", "match\n");
  const json results = search({folder / "a.md", folder / "b.md"}, "match");
  ASSERT_EQ(results.size(), 12u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(results[i]["line"], i + 1);
  EXPECT_EQ(results[11]["path"], folder / "b.md");
}

// Nine files give 9 × 11 = 99 records, one short of the limit, so the tenth is still searched and
// adds 11. The 110 are then cut to 100, which leaves it one. Files are counted by position because
// their order is not fixed.
TEST(SearchWorkspace, TheLastFileMayOverflowAndTheAnswerKeepsTheFirstHundred) {
  TempFolder folder;
  for (int i = 0; i < 10; ++i) write_bytes(folder / ("f" + std::to_string(i) + ".md"), repeat_lines("hit", 12));
  const json results = search({folder.path()}, "hit");
  ASSERT_EQ(results.size(), 100u);
  const auto per_file = hits_per_file(results);
  ASSERT_EQ(per_file.size(), 10u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(per_file[i].second, 11);
  EXPECT_EQ(per_file[9].second, 1);
}

TEST(SearchWorkspace, FolderWalkPicksDocumentsByTheirLoweredEnding) {
  TempFolder folder;
  // The ending must close the name: "g.md.bak" and "e.mdx" only contain one.
  for (const char* name : {"a.MD", "b.markdown", "c.txt", "d.Txt", "e.mdx", "f.rst", "g.md.bak", "h"})
    write_bytes(folder / name, "term\n");
  std::map<std::string, int> found;
  for (const json& r : search({folder.path()}, "term")) ++found[r["name"]];
  EXPECT_EQ(found, (std::map<std::string, int>{{"a.MD", 1}, {"b.markdown", 1}, {"c.txt", 1}, {"d.Txt", 1}}));
}

// Folder names are compared with their case, so "Target" is walked, and a leading dot alone does
// not exclude a folder.
TEST(SearchWorkspace, SkipsOnlyTheThreeFolderNames) {
  TempFolder folder;
  for (const char* sub : {"node_modules", "target", ".git", "Target", ".github", ".vscode", "deep/er"})
    write_bytes(folder / (std::string(sub) + "/x.md"), "term\n");
  std::set<std::string> found;
  // The slash at the end of the path must not show up doubled in the results.
  for (const json& r : search({folder.path() + "/"}, "term")) found.insert(r["path"]);
  EXPECT_EQ(found, (std::set<std::string>{folder / "Target/x.md", folder / ".github/x.md", folder / ".vscode/x.md",
                                          folder / "deep/er/x.md"}));
}

// The document endings filter only what a folder walk finds.
TEST(SearchWorkspace, AFileGivenDirectlyIsSearchedWhateverItsName) {
  TempFolder folder;
  write_bytes(folder / "plan.org", "* TODO term\n");
  EXPECT_EQ(search({folder / "plan.org"}, "term"),
            json::array({record(folder / "plan.org", "plan.org", "* TODO term", 1)}));
}

TEST(SearchWorkspace, UnreadableAndMissingFilesGiveNothing) {
  TempFolder folder;
  // The line does hold "term"; the file gives nothing because 0xE9 makes it invalid UTF-8.
  write_bytes(folder / "latin1.md", "term caf\xE9\n");
  ::mkfifo((folder / "pipe.md").c_str(), 0644);
  // Devices behind a link, in the walk and given directly, are never read.
  std::filesystem::create_symlink("/dev/zero", folder / "z.md");
  std::filesystem::create_symlink("/dev/urandom", folder / "random.txt");
  // Opening the pipe for reading would wait for a writer, and /dev/zero has no end, so a search
  // that read them would hang here.
  EXPECT_EQ(search({folder.path(), folder / "missing.md", folder / "latin1.md", folder / "z.md", "/dev/zero"}, "term"),
            json::array());
  EXPECT_EQ(search({}, "term"), json::array());
}

TEST(SearchWorkspace, EmptyQueryMatchesEveryLineWithinTheBudgets) {
  TempFolder folder;
  write_bytes(folder / "a.md", "one\n\nthree\n");
  write_bytes(folder / "b.md", repeat_lines("x", 20));
  const json results = search({folder / "a.md", folder / "b.md"}, "");
  // Three lines from a.md, where the last line end opens no fourth, and 11 of the 20 in b.md.
  ASSERT_EQ(results.size(), 14u);
  EXPECT_EQ(results[1], record(folder / "a.md", "a.md", "", 2));
}

TEST(SearchWorkspace, LinesAreNumberedAsWritten) {
  TempFolder folder;
  write_bytes(folder / "a.md", "x\r\n\r\n\nx\rx\n\nlast x");
  const json results = search({folder / "a.md"}, "X");
  std::vector<int> lines;
  for (const json& r : results) lines.push_back(r["line"]);
  EXPECT_EQ(lines, (std::vector<int>{1, 4, 6}));
  EXPECT_EQ(results[1]["snippet"], "x\rx");
}

// Both queries occur in the bytes of the file, but lines are matched one by one and without their
// line ends.
TEST(SearchWorkspace, AQueryHoldingALineEndMatchesNothing) {
  TempFolder folder;
  write_bytes(folder / "a.md", "ab\r\ncd\n");
  EXPECT_EQ(search({folder / "a.md"}, "b\r\nc"), json::array());
  EXPECT_EQ(search({folder / "a.md"}, "b\r"), json::array());
}

struct UnicodeCase {
  const char* line;
  const char* query;
  bool found;
};

void PrintTo(const UnicodeCase& c, std::ostream* out) { *out << c.line << " / " << c.query; }

class UnicodeLowering : public ::testing::TestWithParam<UnicodeCase> {};

TEST_P(UnicodeLowering, FollowsTheFullLowerCaseMapping) {
  TempFolder folder;
  // The "---" line matches none of the queries, so the count is 1 or 0 by the case's own line.
  write_bytes(folder / "u.md", std::string("---\n") + GetParam().line + "\n");
  EXPECT_EQ(search({folder / "u.md"}, GetParam().query).size(), GetParam().found ? 1u : 0u)
      << GetParam().line << " / " << GetParam().query;
}

// Line and query are lowered and then compared. Lowering is not case folding: "STRASSE" becomes
// "strasse", which does not hold "straße". A sigma is lowered by its place in the word, so "ΟΔΟΣΑ"
// becomes "οδοσα" and only the query with σ is found.
INSTANTIATE_TEST_SUITE_P(SearchWorkspace, UnicodeLowering,
                         ::testing::Values(UnicodeCase{"ΟΔΟΣ", "οδος", true},    // final sigma
                                           UnicodeCase{"ΟΔΟΣ", "ΟΔΟΣ", true},    // both lowered alike
                                           UnicodeCase{"ΟΔΟΣΑ", "οδος", false},  // not final inside a word
                                           UnicodeCase{"ΟΔΟΣΑ", "οδοσ", true},
                                           UnicodeCase{"50 \xE2\x84\xAA", "50 k", true},       // KELVIN SIGN becomes k
                                           UnicodeCase{"\xC4\xB0stanbul", "istanbul", false},  // İ becomes i + U+0307
                                           UnicodeCase{"\xC4\xB0stanbul", "i\xCC\x87stanbul", true},
                                           UnicodeCase{"\xC4\xB0z", "i", true}, UnicodeCase{"CAFÉ", "café", true},
                                           UnicodeCase{"STRASSE", "straße", false},
                                           UnicodeCase{"plain ascii", "\xC3\xA9", false}));

TEST(SearchWorkspace, SymbolicLinkCyclesEndAndSharedFoldersAreWalkedByEachPath) {
  TempFolder folder;
  write_bytes(folder / "root/shared/s.md", "term\n");
  write_bytes(folder / "root/top.md", "term\n");
  // Leads from shared back to root, which is still being walked and so is not entered again.
  std::filesystem::create_directory_symlink("..", folder / "root/shared/up");
  // When this link is reached, shared is not itself being walked, in whichever order the two come,
  // so s.md is found under both paths. The multiset would show a file that came up twice under one
  // path.
  std::filesystem::create_directory_symlink("shared", folder / "root/again");
  std::multiset<std::string> found;
  for (const json& r : search({folder / "root"}, "term")) found.insert(r["path"]);
  EXPECT_EQ(found, (std::multiset<std::string>{folder / "root/top.md", folder / "root/shared/s.md",
                                               folder / "root/again/s.md"}));
}

// Empty files count as examined too. After 1000 of them the folder "later" is not entered; after
// 999 it still is, and gives its one record.
TEST(SearchWorkspace, NoFolderIsEnteredOnceAThousandFilesWereExamined) {
  TempFolder folder;
  for (int i = 0; i < 1000; ++i) write_bytes(folder / ("many/" + std::to_string(i) + ".txt"), "");
  for (int i = 0; i < 999; ++i) write_bytes(folder / ("fewer/" + std::to_string(i) + ".txt"), "");
  write_bytes(folder / "later/x.md", "term\n");
  EXPECT_EQ(search({folder / "many", folder / "later"}, "term"), json::array());
  EXPECT_EQ(search({folder / "fewer", folder / "later"}, "term").size(), 1u);
  // A file given directly is not counted and is searched past the budget.
  EXPECT_EQ(search({folder / "many", folder / "later/x.md"}, "term").size(), 1u);
}

TEST(SearchWorkspace, PathsAndNamesOfNonUtf8EntriesAreReplaced) {
  TempFolder folder;
  // The name holds a byte that is not UTF-8. The file is opened under its raw name, while the
  // record shows U+FFFD, since JSON text must be valid UTF-8.
  write_bytes(folder / "dir/caf\xE9.md", "term\n");
  EXPECT_EQ(search({folder / "dir"}, "term"),
            json::array({record(folder / "dir/caf\uFFFD.md", "caf\uFFFD.md", "term", 1)}));
}

}  // namespace
}  // namespace quillory
