// parse_markdown may run on several threads at once; the parser library
// keeps process-wide state that concurrent parses must not disturb.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "markdown/parse_markdown.h"

namespace quillory::markdown {
namespace {

TEST(ConcurrencyTest, ParallelRendersMatchASerialOne) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += "# Part " + std::to_string(i) + " {#p" + std::to_string(i) +
            "}\n\n| a | b |\n|---|:-:|\n| ~~x y~~ | :tada: |\n\n";
    text += "Text^[note " + std::to_string(i) + "] and *more*.\n\n";
  }
  const std::string expected = parse_markdown(text);
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int& count : mismatches) {
    threads.emplace_back([&text, &expected, &count] {
      for (int round = 0; round < 10; ++round) count += parse_markdown(text) != expected ? 1 : 0;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const int count : mismatches) EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace quillory::markdown
