// Runs the example files in testdata/: each example is Markdown, a line
// holding ".", and the exact HTML parse_markdown must return, between a
// fence line of backticks followed by "example" and that fence alone. In
// both parts "→" stands for a tab. Headings ("# ...") name the examples
// that follow them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/parse_markdown.h"

namespace quillory::markdown {
namespace {

struct Example {
  std::string name;
  std::string markdown;
  std::string html;
};

std::string with_tabs(std::string text) {
  const std::string arrow = "→";
  for (std::size_t at = text.find(arrow); at != std::string::npos; at = text.find(arrow, at + 1)) {
    text.replace(at, arrow.size(), "\t");
  }
  return text;
}

std::string slug(const std::string& heading) {
  std::string name;
  for (const char c : heading) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name.push_back(c);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

std::vector<Example> load_examples() {
  std::vector<Example> examples;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLORY_MARKDOWN_TESTDATA)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file);
    std::string line;
    std::string section = file.stem().string();
    int in_section = 0;
    enum { kOutside, kMarkdown, kHtml } state = kOutside;
    Example example;
    // An example ends at a line that is its opening fence alone, so the
    // Markdown may hold shorter fences of its own.
    std::string fence;
    while (std::getline(in, line)) {
      if (state == kOutside) {
        if (line.starts_with("# ")) {
          section = slug(file.stem().string() + " " + line.substr(2));
          in_section = 0;
        } else if (line.starts_with("```") && line.ends_with(" example")) {
          example = Example{section + "_" + std::to_string(++in_section), "", ""};
          fence = line.substr(0, line.size() - std::string_view(" example").size());
          state = kMarkdown;
        }
      } else if (line == fence) {
        example.markdown = with_tabs(example.markdown);
        example.html = with_tabs(example.html);
        examples.push_back(example);
        state = kOutside;
      } else if (state == kMarkdown && line == ".") {
        state = kHtml;
      } else {
        (state == kMarkdown ? example.markdown : example.html).append(line).push_back('\n');
      }
    }
  }
  return examples;
}

class ExampleTest : public testing::TestWithParam<Example> {};

TEST_P(ExampleTest, RendersExactHtml) {
  EXPECT_EQ(parse_markdown(GetParam().markdown), GetParam().html) << "Markdown:\n" << GetParam().markdown;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest, testing::ValuesIn(load_examples()),
                         [](const testing::TestParamInfo<Example>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace quillory::markdown
