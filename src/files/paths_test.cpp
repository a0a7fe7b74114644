/*
 * Pins down how paths are joined and which component counts as the last.
 */
#include "files/paths.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(Paths, JoinAddsOneSeparator) {
  EXPECT_EQ(join_path("/a", "b.md"), "/a/b.md");
  EXPECT_EQ(join_path("/a/", "b.md"), "/a/b.md");
  EXPECT_EQ(join_path("/", "b.md"), "/b.md");
}

TEST(Paths, LastComponentIgnoresTrailingSeparatorsAndDots) {
  // The first row ends in a name, the second has none: "/a/.." gives an empty result rather than
  // falling back to "a".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/b.md", "b.md"}, {"b.md", "b.md"}, {"/a/b/", "b"}, {"a//b", "b"}, {"/a/b/.", "b"}, {"a/./.", "a"},
      {"/a/..", ""},       {"..", ""},       {"/", ""},      {"", ""},      {".", ""},       {"./", ""}};
  for (const auto& [path, name] : cases) EXPECT_EQ(last_component(path), name) << path;
}

}  // namespace
}  // namespace quillory
