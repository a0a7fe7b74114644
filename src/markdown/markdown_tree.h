// The parsed form of the rewritten text: cmark-gfm's tree with tables, task
// lists, strikethrough, footnotes and smart punctuation switched on, plus
// what the library lacks or does differently: heading attribute blocks are
// read, and footnote definitions stay where they stand in the text (the
// library moves them to the end and drops those never referenced), each with
// the label written in it.
#pragma once

#include <cmark-gfm.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "markdown/heading_attributes.h"

namespace quillory::markdown {

// Offsets where the lines of `text` start, counted as the library counts
// them for source positions: LF, CR LF and a lone CR each end a line.
std::vector<std::size_t> line_starts(std::string_view text);

// Node kinds beyond cmark-gfm's own enumeration.
enum class ExtensionKind { kNone, kTable, kTableRow, kTableCell, kStrikethrough, kTaskItem, kAttributeBlock };

class MarkdownTree {
 public:
  // Parses `text`, which must be valid UTF-8. Never fails. Safe to call from
  // several threads; the parse itself is serialized (see the .cpp).
  static MarkdownTree parse(std::string_view text);

  // The library's own tree of `text`, without the changes above: footnote
  // definitions never referenced are gone, the others moved to the end.
  // Its source positions count lines as the library does (LF, CR LF or a
  // lone CR end a line). Same threading as parse().
  static MarkdownTree parse_unchanged(std::string_view text);

  // What parse(text) returns, built from `unchanged`, a tree that
  // parse_unchanged() made of this same `text`, instead of parsing it again.
  static MarkdownTree parse_reusing(std::string_view text, MarkdownTree unchanged);

  cmark_node* root() const { return root_.get(); }

  // The label of a footnote definition or reference, as written in the
  // definition it belongs to.
  std::string_view footnote_label(cmark_node* node) const;

  // The attribute block of a heading, or null when it has none.
  const HeadingAttributes* heading_attributes(cmark_node* heading) const;

  static ExtensionKind extension_kind(cmark_node* node);

 private:
  // parse() from the library's tree `root` of `text`, which it takes over.
  static MarkdownTree adapt(std::string_view text, cmark_node* root);

  struct NodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
  };

  std::unique_ptr<cmark_node, NodeFree> root_;
  std::unordered_map<cmark_node*, std::string> labels_;
  std::unordered_map<cmark_node*, HeadingAttributes> heading_attributes_;
};

}  // namespace quillory::markdown
