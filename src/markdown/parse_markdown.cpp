#include "markdown/parse_markdown.h"

#include "markdown/abbreviations.h"
#include "markdown/block_rewrites.h"
#include "markdown/html_writer.h"
#include "markdown/inline_footnotes.h"
#include "markdown/inline_rewrites.h"
#include "markdown/markdown_tree.h"
#include "markdown/metadata_block.h"
#include "markdown/unicode_text.h"

namespace quillory {

// The rewrites work on the raw text, each on what the one before left, in
// this order; then the result is parsed and written as HTML.
std::string parse_markdown(const std::string& content) {
  using namespace markdown;
  std::string text = to_valid_utf8(content);
  text = replace_emoticons(std::move(text));
  text = replace_emoji_short_codes(text);
  text = replace_inline_markers(text);
  AbbreviationDefinitions definitions = extract_abbreviations(text);
  text = apply_abbreviations(std::move(definitions.text), definitions.abbreviations);
  text = move_inline_footnotes(text);
  text = build_definition_lists(text);
  text = convert_alerts(text);
  text = build_containers(text);
  return write_html(MarkdownTree::parse(skip_metadata_block(text)));
}

}  // namespace quillory
