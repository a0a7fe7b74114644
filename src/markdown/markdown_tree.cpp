#include "markdown/markdown_tree.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace quillory::markdown {

namespace {

constexpr int kParseOptions = CMARK_OPT_FOOTNOTES | CMARK_OPT_SMART;

cmark_node* match_attribute_block(cmark_syntax_extension* extension, cmark_parser* parser, cmark_node* parent,
                                  unsigned char character, cmark_inline_parser* inline_parser) noexcept;

struct Extensions {
  cmark_syntax_extension* table = nullptr;
  cmark_syntax_extension* tasklist = nullptr;
  cmark_syntax_extension* strikethrough = nullptr;
  cmark_syntax_extension* heading_attributes = nullptr;
  cmark_node_type attribute_block = CMARK_NODE_NONE;
};

cmark_syntax_extension* find_extension(const char* name) {
  cmark_syntax_extension* extension = cmark_find_syntax_extension(name);
  if (extension == nullptr) std::abort();
  return extension;
}

const Extensions& extensions() {
  static const Extensions kExtensions = [] {
    cmark_gfm_core_extensions_ensure_registered();
    Extensions found;
    found.table = find_extension("table");
    found.tasklist = find_extension("tasklist");
    found.strikethrough = find_extension("strikethrough");
    // The heading attribute block is read as an inline that starts at "{":
    // the inline parser reaches that "{" only outside code, links and raw
    // HTML, and the block must run to the end of the heading.
    found.heading_attributes = cmark_syntax_extension_new("quillory_heading_attributes");
    found.attribute_block = cmark_syntax_extension_add_node(1);
    cmark_syntax_extension_set_match_inline_func(found.heading_attributes, match_attribute_block);
    cmark_llist* special = cmark_llist_append(cmark_get_default_mem_allocator(), nullptr,
                                              reinterpret_cast<void*>(static_cast<std::uintptr_t>('{')));
    cmark_syntax_extension_set_special_inline_chars(found.heading_attributes, special);
    return found;
  }();
  return kExtensions;
}

cmark_node* match_attribute_block(cmark_syntax_extension* extension, cmark_parser*, cmark_node* parent,
                                  unsigned char character, cmark_inline_parser* inline_parser) noexcept {
  if (character != '{' || cmark_node_get_type(parent) != CMARK_NODE_HEADING) return nullptr;
  const int start = cmark_inline_parser_get_offset(inline_parser);
  cmark_inline_parser_advance_offset(inline_parser);
  std::string content;
  bool closed = false;
  while (!cmark_inline_parser_is_eof(inline_parser)) {
    const unsigned char c = cmark_inline_parser_peek_char(inline_parser);
    cmark_inline_parser_advance_offset(inline_parser);
    if (c == '}') {
      closed = true;
      break;
    }
    if (kAttributeBlockStops.find(static_cast<char>(c)) != std::string_view::npos) break;
    content.push_back(static_cast<char>(c));
  }
  while (
      closed && !cmark_inline_parser_is_eof(inline_parser) &&
      (cmark_inline_parser_peek_char(inline_parser) == ' ' || cmark_inline_parser_peek_char(inline_parser) == '\t')) {
    cmark_inline_parser_advance_offset(inline_parser);
  }
  if (!closed || !cmark_inline_parser_is_eof(inline_parser)) {
    cmark_inline_parser_set_offset(inline_parser, start);
    return nullptr;
  }
  cmark_node* node =
      cmark_node_new_with_mem_and_ext(extensions().attribute_block, cmark_get_default_mem_allocator(), extension);
  cmark_node_set_string_content(node, content.c_str());
  return node;
}

// cmark-gfm keeps the set of special inline characters of all attached
// extensions in one process-wide table that every parse adds its characters
// to and removes them from again, so two parses running at once would see
// each other's changes. Parses therefore take turns.
std::mutex& parse_mutex() {
  static std::mutex mutex;
  return mutex;
}

cmark_node* parse_with_library(std::string_view text) {
  const Extensions& found = extensions();
  const std::lock_guard lock(parse_mutex());
  cmark_parser* parser = cmark_parser_new(kParseOptions);
  for (cmark_syntax_extension* extension :
       {found.table, found.tasklist, found.strikethrough, found.heading_attributes}) {
    cmark_parser_attach_syntax_extension(parser, extension);
  }
  cmark_parser_feed(parser, text.data(), text.size());
  cmark_node* root = cmark_parser_finish(parser);
  cmark_parser_free(parser);
  return root;
}

// The library moves every referenced definition to the end of the document,
// in the order of their numbers, and frees the others.
std::vector<cmark_node*> take_moved_definitions(cmark_node* root) {
  std::vector<cmark_node*> definitions;
  for (cmark_node* node = cmark_node_last_child(root);
       node != nullptr && cmark_node_get_type(node) == CMARK_NODE_FOOTNOTE_DEFINITION;) {
    cmark_node* previous = cmark_node_previous(node);
    cmark_node_unlink(node);
    definitions.push_back(node);
    node = previous;
  }
  std::reverse(definitions.begin(), definitions.end());
  return definitions;
}

bool is_label_byte(char c) { return c != ']' && c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0'; }

// Labels of everything in `text` written like a definition, "[^label]:";
// a superset of the document's definitions (some may stand in code).
std::set<std::string, std::less<>> definition_like_labels(std::string_view text) {
  std::set<std::string, std::less<>> labels;
  std::size_t found = text.find("[^");
  while (found != std::string_view::npos) {
    std::size_t end = found + 2;
    while (end < text.size() && is_label_byte(text[end])) ++end;
    if (end > found + 2 && end + 1 < text.size() && text[end] == ']' && text[end + 1] == ':') {
      labels.emplace(text.substr(found + 2, end - found - 2));
    }
    // A "[^" inside the run just scanned would end at the same place, so the
    // search goes on after the run: linear however many "[^" it holds.
    found = text.find("[^", end);
  }
  return labels;
}

// A definition's node records where its content starts, after
// "[^label]:" and the blanks that follow; the label is read back from the
// text there. Only ">" of an enclosing block quote can stand right before
// the "[^".
std::optional<std::string> definition_label(std::string_view text, const std::vector<std::size_t>& starts,
                                            cmark_node* definition) {
  const int line = cmark_node_get_start_line(definition);
  const int column = cmark_node_get_start_column(definition);
  if (line < 1 || static_cast<std::size_t>(line) > starts.size() || column < 1) return std::nullopt;
  const std::size_t line_start = starts[static_cast<std::size_t>(line) - 1];
  std::size_t i = std::min(text.size(), line_start + static_cast<std::size_t>(column) - 1);
  while (i > line_start && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
  if (i < line_start + 2 || text[i - 1] != ':' || text[i - 2] != ']') return std::nullopt;
  const std::size_t label_end = i - 2;
  std::size_t run_start = label_end;
  while (run_start > line_start && is_label_byte(text[run_start - 1])) --run_start;
  std::string_view run = text.substr(run_start, label_end - run_start);
  while (run.starts_with('>')) run.remove_prefix(1);
  if (run.size() < 3 || !run.starts_with("[^")) return std::nullopt;
  return std::string(run.substr(2));
}

struct Position {
  int line;
  int column;
  auto operator<=>(const Position&) const = default;
};

Position start_of(cmark_node* node) { return {cmark_node_get_start_line(node), cmark_node_get_start_column(node)}; }
Position end_of(cmark_node* node) { return {cmark_node_get_end_line(node), cmark_node_get_end_column(node)}; }

bool holds_blocks(cmark_node* node) {
  switch (cmark_node_get_type(node)) {
    case CMARK_NODE_DOCUMENT:
    case CMARK_NODE_BLOCK_QUOTE:
    case CMARK_NODE_LIST:
    case CMARK_NODE_ITEM:
    case CMARK_NODE_FOOTNOTE_DEFINITION:
      return true;
    default:
      return false;
  }
}

// Puts each definition back where it stood: into the innermost container
// whose span holds its position, before the first block that starts after
// it. Definitions are placed in text order in one walk down the tree, so
// the cost is one visit per block whatever the number of definitions.
void place_definitions(cmark_node* root, std::vector<cmark_node*> definitions) {
  std::stable_sort(definitions.begin(), definitions.end(),
                   [](cmark_node* a, cmark_node* b) { return start_of(a) < start_of(b); });
  struct Frame {
    cmark_node* container;
    cmark_node* child;  // the first child not known to end before the position
    Position end;
  };
  std::vector<Frame> path{{root, cmark_node_first_child(root), {INT_MAX, INT_MAX}}};
  for (cmark_node* definition : definitions) {
    const Position at = start_of(definition);
    while (path.size() > 1 && path.back().end < at) path.pop_back();
    for (;;) {
      Frame& frame = path.back();
      while (frame.child != nullptr &&
             (end_of(frame.child) < at || (!holds_blocks(frame.child) && start_of(frame.child) <= at))) {
        frame.child = cmark_node_next(frame.child);
      }
      if (frame.child == nullptr || !holds_blocks(frame.child) || at < start_of(frame.child)) break;
      path.push_back({frame.child, cmark_node_first_child(frame.child), end_of(frame.child)});
    }
    Frame& frame = path.back();
    const bool placed = frame.child != nullptr ? cmark_node_insert_before(frame.child, definition) != 0
                                               : cmark_node_append_child(frame.container, definition) != 0;
    if (placed) {
      frame.child = definition;
      continue;
    }
    // A list holds items only: a definition recorded between them goes
    // before the innermost enclosing block that its parent accepts it in.
    bool moved_out = false;
    for (std::size_t i = path.size() - 1; i > 0 && !moved_out; --i) {
      moved_out = cmark_node_insert_before(path[i].container, definition) != 0;
    }
    if (!moved_out) cmark_node_append_child(root, definition);
  }
}

bool is_blank_byte(char c) { return c == ' ' || c == '\t'; }

// Drops the blanks before a heading's attribute block and, on a one-line
// heading, a closing run of "#" before them, as the heading would have been
// read without the block. The inline parser ends a text node at "{", so the
// heading's text before the block ends in its last child.
void trim_heading_end(cmark_node* heading) {
  cmark_node* last = cmark_node_last_child(heading);
  if (last == nullptr || cmark_node_get_type(last) != CMARK_NODE_TEXT) return;
  std::string text = cmark_node_get_literal(last);
  std::size_t end = text.size();
  while (end > 0 && is_blank_byte(text[end - 1])) --end;
  const bool one_line = cmark_node_get_start_line(heading) == cmark_node_get_end_line(heading);
  std::size_t hashes = end;
  while (hashes > 0 && text[hashes - 1] == '#') --hashes;
  const bool only_closing = hashes == 0 && cmark_node_previous(last) == nullptr;
  if (one_line && hashes < end && (only_closing || (hashes > 0 && is_blank_byte(text[hashes - 1])))) {
    end = hashes;
    while (end > 0 && is_blank_byte(text[end - 1])) --end;
  }
  text.resize(end);
  if (text.empty()) {
    cmark_node_free(last);
  } else {
    cmark_node_set_literal(last, text.c_str());
  }
}

}  // namespace

std::vector<std::size_t> line_starts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') starts.push_back(i + 1);
  }
  return starts;
}

ExtensionKind MarkdownTree::extension_kind(cmark_node* node) {
  const cmark_syntax_extension* extension = cmark_node_get_syntax_extension(node);
  if (extension == nullptr) return ExtensionKind::kNone;
  const Extensions& found = extensions();
  if (extension == found.strikethrough) return ExtensionKind::kStrikethrough;
  if (extension == found.tasklist) return ExtensionKind::kTaskItem;
  if (extension == found.heading_attributes) return ExtensionKind::kAttributeBlock;
  if (extension == found.table) {
    const char* type = cmark_node_get_type_string(node);
    if (std::strcmp(type, "table") == 0) return ExtensionKind::kTable;
    if (std::strcmp(type, "table_cell") == 0) return ExtensionKind::kTableCell;
    return ExtensionKind::kTableRow;
  }
  return ExtensionKind::kNone;
}

MarkdownTree MarkdownTree::parse_unchanged(std::string_view text) {
  MarkdownTree tree;
  tree.root_.reset(parse_with_library(text));
  return tree;
}

MarkdownTree MarkdownTree::parse(std::string_view text) { return adapt(text, parse_with_library(text)); }

MarkdownTree MarkdownTree::parse_reusing(std::string_view text, MarkdownTree unchanged) {
  return adapt(text, unchanged.root_.release());
}

MarkdownTree MarkdownTree::adapt(std::string_view text, cmark_node* root) {
  MarkdownTree tree;
  std::string_view source = text;
  std::string prefixed;
  tree.root_.reset(root);
  std::vector<cmark_node*> definitions = take_moved_definitions(tree.root());
  std::vector<std::size_t> starts = line_starts(source);

  std::set<std::string, std::less<>> kept;
  for (cmark_node* definition : definitions) {
    if (auto label = definition_label(source, starts, definition)) kept.insert(*std::move(label));
  }
  std::vector<std::string> dropped;
  for (const std::string& label : definition_like_labels(source)) {
    if (!kept.contains(label)) dropped.push_back(label);
  }
  if (!dropped.empty()) {
    // Some definitions were never referenced and the library freed them.
    // Parsing again with a paragraph referencing each of them first keeps
    // them; those paragraphs are removed afterwards.
    for (cmark_node* definition : definitions) cmark_node_free(definition);
    std::string prefix;
    for (const std::string& label : dropped) prefix.append("[^").append(label).append("]\n\n");
    prefixed = prefix.append(source);
    source = prefixed;
    tree.root_.reset(parse_with_library(source));
    definitions = take_moved_definitions(tree.root());
    starts = line_starts(source);
    for (std::size_t i = 0; i < dropped.size(); ++i) {
      cmark_node* first = cmark_node_first_child(tree.root());
      if (first == nullptr || cmark_node_get_type(first) != CMARK_NODE_PARAGRAPH) break;
      cmark_node_free(first);
    }
  }

  for (std::size_t i = 0; i < definitions.size(); ++i) {
    std::optional<std::string> label = definition_label(source, starts, definitions[i]);
    tree.labels_[definitions[i]] = label ? *std::move(label) : std::to_string(i + 1);
  }

  cmark_iter* iter = cmark_iter_new(tree.root());
  std::vector<cmark_node*> headings;
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter);
    if (event != CMARK_EVENT_ENTER) continue;
    if (cmark_node_get_type(node) == CMARK_NODE_FOOTNOTE_REFERENCE) {
      // The library replaces a reference's label by its definition's number.
      const char* literal = cmark_node_get_literal(node);
      std::size_t number = 0;
      const auto [end, error] = std::from_chars(literal, literal + std::strlen(literal), number);
      if (error == std::errc() && number >= 1 && number <= definitions.size()) {
        std::string label = tree.labels_[definitions[number - 1]];
        tree.labels_[node] = std::move(label);
      } else {
        tree.labels_[node] = literal;
      }
    } else if (cmark_node_get_type(node) == CMARK_NODE_HEADING) {
      headings.push_back(node);
    }
  }
  cmark_iter_free(iter);

  for (cmark_node* heading : headings) {
    cmark_node* block = cmark_node_last_child(heading);
    if (block == nullptr || extension_kind(block) != ExtensionKind::kAttributeBlock) continue;
    tree.heading_attributes_[heading] = parse_heading_attributes(cmark_node_get_string_content(block));
    cmark_node_free(block);
    trim_heading_end(heading);
  }

  place_definitions(tree.root(), std::move(definitions));
  return tree;
}

std::string_view MarkdownTree::footnote_label(cmark_node* node) const {
  const auto found = labels_.find(node);
  return found == labels_.end() ? std::string_view() : std::string_view(found->second);
}

const HeadingAttributes* MarkdownTree::heading_attributes(cmark_node* heading) const {
  const auto found = heading_attributes_.find(heading);
  return found == heading_attributes_.end() ? nullptr : &found->second;
}

}  // namespace quillory::markdown
