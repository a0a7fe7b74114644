// Keeps code out of reach of the text rewrites. Before them, the content of
// every fenced and indented code block and of every code span is replaced by
// placeholders that no rewrite matches and that keep the lines as they are;
// after them, the placeholders are replaced by the code again. Raw HTML is
// not code: the rewrites still act inside it.
#pragma once

#include <string>
#include <vector>

namespace quillory::markdown {

class CodeShield {
 public:
  // `text` with its code replaced by placeholders. `text` must be valid
  // UTF-8. Code is found by parsing `text` as it stands, before any rewrite.
  std::string cover(std::string text);

  // `text` with every placeholder written by cover() replaced by its code.
  // Placeholders a rewrite dropped (an abbreviation definition line) are
  // simply not there any more.
  std::string uncover(std::string text) const;

 private:
  // The lead character of every placeholder, one the text does not hold.
  std::string lead_;
  std::vector<std::string> pieces_;
};

}  // namespace quillory::markdown
