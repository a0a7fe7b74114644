// Keeps code out of reach of the text rewrites. Before them, the content of
// every fenced and indented code block and of every code span is replaced by
// placeholders that no rewrite matches and that keep the lines as they are;
// after them, the placeholders are replaced by the code again. Raw HTML is
// not code: the rewrites still act inside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/markdown_tree.h"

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

  // The library's tree of the text cover() was given, when cover() parsed
  // it to find the code and `text` is that same text: a caller whose
  // rewrites changed nothing need not parse it again. Nothing otherwise.
  // Either way the shield lets go of the tree, so it is not kept alive
  // beside the caller's own.
  std::optional<MarkdownTree> take_tree_of(std::string_view text);

  // Lets go of the tree, and of the text it was made of, once `text`, the
  // covered text as a rewrite left it, is no longer the size cover()
  // returned: the tree cannot serve any more, and the rewrites that follow
  // can use the memory.
  void drop_tree_if_resized(std::string_view text);

 private:
  // The lead character of every placeholder, one the text does not hold.
  std::string lead_;
  std::vector<std::string> pieces_;
  // The text cover() was given, the size of what it returned and, when it
  // parsed the text, the library's tree.
  std::string covered_;
  std::size_t covered_size_ = 0;
  std::optional<MarkdownTree> tree_;
};

}  // namespace quillory::markdown
