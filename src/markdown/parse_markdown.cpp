#include "markdown/parse_markdown.h"

#include <optional>
#include <string_view>

#include "markdown/abbreviations.h"
#include "markdown/block_rewrites.h"
#include "markdown/code_shield.h"
#include "markdown/html_writer.h"
#include "markdown/inline_footnotes.h"
#include "markdown/inline_rewrites.h"
#include "markdown/markdown_tree.h"
#include "markdown/metadata_block.h"
#include "markdown/table_padding.h"
#include "text/utf8.h"

namespace quillory {

namespace {

std::string abbreviate(std::string text) {
  markdown::AbbreviationDefinitions definitions = markdown::extract_abbreviations(std::move(text));
  return markdown::apply_abbreviations(std::move(definitions.text), definitions.abbreviations);
}

using Rewrite = std::string (*)(std::string);

constexpr Rewrite kRewrites[] = {
    markdown::replace_emoticons,      markdown::replace_emoji_short_codes,
    markdown::replace_inline_markers, abbreviate,
    markdown::move_inline_footnotes,  markdown::build_definition_lists,
    markdown::convert_alerts,         markdown::build_containers,
};

}  // namespace

// The rewrites work on the raw text, each on what the one before left, in
// this order, with the code covered so they cannot reach into it; then the
// code is put back and the result is parsed and written as HTML.
std::string parse_markdown(const std::string& content) {
  using namespace markdown;
  CodeShield shield;
  std::string text = shield.cover(to_utf8_lossy(content));
  for (const Rewrite rewrite : kRewrites) {
    text = rewrite(std::move(text));
    shield.drop_tree_if_resized(text);
  }
  text = shield.uncover(std::move(text));
  bound_table_padding(text);
  // When the rewrites changed nothing, the tree the code shield made of the
  // text serves, and the text is not parsed again.
  const std::string_view body = skip_metadata_block(text);
  std::optional<MarkdownTree> unchanged = shield.take_tree_of(body);
  const MarkdownTree tree =
      unchanged ? MarkdownTree::parse_reusing(body, *std::move(unchanged)) : MarkdownTree::parse(body);
  // HTML tags make the output longer than the text; twice is a fair guess.
  return write_html(tree, 2 * text.size());
}

}  // namespace quillory
