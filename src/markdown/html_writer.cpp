/*
 * Walks the parsed tree once with the library's iterator and appends HTML as nodes are entered and
 * exited. Because a node is written without looking back at the output, the writer carries state
 * between events: whether the output stands at a line start, the current table's columns, a task
 * box waiting for its paragraph, and the depth inside an image. While that depth is above zero,
 * events go to the alt text instead of the normal enter and exit. The tree is only read and must
 * stay alive during the walk.
 */
#include "markdown/html_writer.h"

#include <cmark-gfm-core-extensions.h>

#include <string_view>
#include <unordered_map>

#include "markdown/html_escape.h"

namespace quillory::markdown {

namespace {

class HtmlWriter {
 public:
  explicit HtmlWriter(const MarkdownTree& tree) : tree_(tree) {}

  // Good for one call: the output is moved out at the end, and the footnote numbers and other
  // state are not reset.
  std::string run(std::size_t expected_size) {
    out_.reserve(expected_size);
    cmark_iter* iter = cmark_iter_new(tree_.root());
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
      cmark_node* node = cmark_iter_get_node(iter);
      // Tested before the event type, because the image's own exit must reach write_alt too, where
      // the tag is closed.
      if (alt_depth_ > 0) {
        write_alt(node, event);
      } else if (event == CMARK_EVENT_ENTER) {
        enter(node);
      } else {
        exit(node);
      }
    }
    cmark_iter_free(iter);
    return std::move(out_);
  }

 private:
  void write(std::string_view text) {
    // An empty text leaves the line state as it was, and back() on an empty view would be
    // undefined.
    if (text.empty()) return;
    out_.append(text);
    at_line_start_ = text.back() == '\n';
  }

  void write_text(std::string_view text) {
    if (text.empty()) return;
    append_escaped_text(text, out_);
    at_line_start_ = text.back() == '\n';
  }

  void write_attribute(std::string_view text) {
    if (text.empty()) return;
    append_escaped_attribute(text, out_);
    // The position is inside a tag here, so it is no line start even when the value ends in LF.
    at_line_start_ = false;
  }

  // A block that opens after text on the same line starts on a new line.
  void open_block(std::string_view tag) {
    // In a tight item holding "a" and a nested list, the text "a" leaves the line open, so the
    // output is "<li>a", an LF, then "<ul>".
    if (!at_line_start_) write("\n");
    write(tag);
  }

  int footnote_number(std::string_view label) {
    // The size is read before the insertion, so a new label gets the next number and a known one
    // keeps its own: b, a, b give 1, 2, 1. References and definitions share the map, so whichever
    // comes first in the walk sets the number.
    const auto [found, added] = footnote_numbers_.try_emplace(label, static_cast<int>(footnote_numbers_.size()) + 1);
    return found->second;
  }

  // Paragraphs directly in the items of a tight list are written without
  // their tags.
  static bool is_tight_paragraph(cmark_node* paragraph) {
    // Only the direct parent counts: a paragraph in a block quote inside a tight item keeps its
    // tags.
    cmark_node* item = cmark_node_parent(paragraph);
    if (item == nullptr || cmark_node_get_type(item) != CMARK_NODE_ITEM) return false;
    cmark_node* list = cmark_node_parent(item);
    return list != nullptr && cmark_node_get_list_tight(list) != 0;
  }

  void write_checkbox(cmark_node* item) {
    write(cmark_gfm_extensions_get_tasklist_item_checked(item)
              ? "<input disabled=\"\" type=\"checkbox\" checked=\"\"/>\n"
              : "<input disabled=\"\" type=\"checkbox\"/>\n");
  }

  void enter(cmark_node* node) {
    // Extension nodes are settled first, as the second switch has cases for the library's core
    // types only. A task item goes on to that switch because it is written as an ordinary item
    // plus a box.
    switch (MarkdownTree::extension_kind(node)) {
      case ExtensionKind::kTable:
        // Kept for the cells, which are entered later and look up their column here. Cells hold
        // only inlines, so tables do not nest and one set of fields is enough.
        table_alignments_ = cmark_gfm_extensions_get_table_alignments(node);
        table_columns_ = cmark_gfm_extensions_get_table_columns(node);
        open_block("<table>");
        return;
      case ExtensionKind::kTableRow:
        cell_index_ = 0;
        in_header_ = cmark_gfm_extensions_get_table_row_is_header(node) != 0;
        write(in_header_ ? "<thead><tr>" : "<tr>");
        return;
      case ExtensionKind::kTableCell:
        enter_cell();
        return;
      case ExtensionKind::kStrikethrough:
        write("<del>");
        return;
      case ExtensionKind::kAttributeBlock:
        return;
      case ExtensionKind::kTaskItem:
      case ExtensionKind::kNone:
        break;
    }
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH: {
        if (!is_tight_paragraph(node)) open_block("<p>");
        // Comes after the paragraph's opening tag, so in a loose list the box lands inside "<p>".
        // Clearing the pointer keeps a second paragraph of the same item from getting another box.
        if (pending_checkbox_ == cmark_node_parent(node)) {
          write_checkbox(pending_checkbox_);
          pending_checkbox_ = nullptr;
        }
        return;
      }
      case CMARK_NODE_HEADING:
        enter_heading(node);
        return;
      case CMARK_NODE_BLOCK_QUOTE:
        open_block("<blockquote>\n");
        return;
      case CMARK_NODE_LIST:
        enter_list(node);
        return;
      case CMARK_NODE_ITEM:
        open_block("<li>");
        if (MarkdownTree::extension_kind(node) == ExtensionKind::kTaskItem) {
          // The box waits for a leading paragraph so that it can go inside it. An item that is
          // empty or starts with another block has no such paragraph and gets its box at once.
          cmark_node* first = cmark_node_first_child(node);
          if (first != nullptr && cmark_node_get_type(first) == CMARK_NODE_PARAGRAPH) {
            pending_checkbox_ = node;
          } else {
            write_checkbox(node);
          }
        }
        return;
      case CMARK_NODE_CODE_BLOCK:
        write_code_block(node);
        return;
      case CMARK_NODE_HTML_BLOCK:
        open_block(cmark_node_get_literal(node));
        return;
      case CMARK_NODE_THEMATIC_BREAK:
        open_block("<hr />\n");
        return;
      case CMARK_NODE_FOOTNOTE_DEFINITION: {
        const std::string_view label = tree_.footnote_label(node);
        open_block("<div class=\"footnote-definition\" id=\"");
        // The label is escaped in the same way as in the reference's href, so the link and this id
        // spell it alike.
        write_attribute(label);
        write("\"><sup class=\"footnote-definition-label\">");
        write(std::to_string(footnote_number(label)));
        write("</sup>");
        return;
      }
      case CMARK_NODE_TEXT:
        write_text(cmark_node_get_literal(node));
        return;
      case CMARK_NODE_SOFTBREAK:
        write("\n");
        return;
      case CMARK_NODE_LINEBREAK:
        write("<br />\n");
        return;
      case CMARK_NODE_CODE:
        write("<code>");
        write_text(cmark_node_get_literal(node));
        write("</code>");
        return;
      case CMARK_NODE_HTML_INLINE:
        write(cmark_node_get_literal(node));
        return;
      case CMARK_NODE_EMPH:
        write("<em>");
        return;
      case CMARK_NODE_STRONG:
        write("<strong>");
        return;
      case CMARK_NODE_LINK:
        write("<a href=\"");
        // Goes straight to the output without updating the line state, which the write that closes
        // the attribute sets again.
        append_escaped_href(cmark_node_get_url(node), out_);
        // The href value is still open here; the title, if there is one, closes it and leaves its
        // own value open for the "\">" that follows.
        write_title(node);
        write("\">");
        return;
      case CMARK_NODE_IMAGE:
        write("<img src=\"");
        append_escaped_href(cmark_node_get_url(node), out_);
        write("\" alt=\"");
        // Counts the image itself. From the next event on, write_alt takes over until the image's
        // exit brings the depth back to 0.
        alt_depth_ = 1;
        return;
      case CMARK_NODE_FOOTNOTE_REFERENCE: {
        const std::string_view label = tree_.footnote_label(node);
        write("<sup class=\"footnote-reference\"><a href=\"#");
        write_attribute(label);
        write("\">");
        write(std::to_string(footnote_number(label)));
        write("</a></sup>");
        return;
      }
      default:
        return;
    }
  }

  // Closes what enter opened. Images are missing because write_alt ends them, and footnote
  // references because enter writes them whole.
  void exit(cmark_node* node) {
    switch (MarkdownTree::extension_kind(node)) {
      case ExtensionKind::kTable:
        write("</tbody></table>\n");
        return;
      case ExtensionKind::kTableRow:
        // The header row's exit also opens the body that the table's exit closes. The flag is
        // cleared only after the row's cells have been closed, since they choose between "</th>"
        // and "</td>" by it.
        write(in_header_ ? "</tr></thead><tbody>\n" : "</tr>\n");
        in_header_ = false;
        return;
      case ExtensionKind::kTableCell:
        write(in_header_ ? "</th>" : "</td>");
        ++cell_index_;
        return;
      case ExtensionKind::kStrikethrough:
        write("</del>");
        return;
      case ExtensionKind::kAttributeBlock:
        return;
      case ExtensionKind::kTaskItem:
      case ExtensionKind::kNone:
        break;
    }
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH:
        if (!is_tight_paragraph(node)) write("</p>\n");
        return;
      case CMARK_NODE_HEADING:
        write("</h" + std::to_string(cmark_node_get_heading_level(node)) + ">\n");
        return;
      case CMARK_NODE_BLOCK_QUOTE:
        write("</blockquote>\n");
        return;
      case CMARK_NODE_LIST:
        write(cmark_node_get_list_type(node) == CMARK_ORDERED_LIST ? "</ol>\n" : "</ul>\n");
        return;
      case CMARK_NODE_ITEM:
        write("</li>\n");
        return;
      case CMARK_NODE_FOOTNOTE_DEFINITION:
        write("</div>\n");
        return;
      case CMARK_NODE_EMPH:
        write("</em>");
        return;
      case CMARK_NODE_STRONG:
        write("</strong>");
        return;
      case CMARK_NODE_LINK:
        write("</a>");
        return;
      default:
        return;
    }
  }

  void enter_cell() {
    write(in_header_ ? "<th" : "<td");
    // A cell beyond the known columns, or a table without alignments, falls to the default case
    // and gets no style.
    const char alignment = cell_index_ < table_columns_ && table_alignments_ != nullptr
                               ? static_cast<char>(table_alignments_[cell_index_])
                               : '\0';
    switch (alignment) {
      case 'l':
        write(" style=\"text-align: left\">");
        break;
      case 'c':
        write(" style=\"text-align: center\">");
        break;
      case 'r':
        write(" style=\"text-align: right\">");
        break;
      default:
        write(">");
        break;
    }
  }

  void enter_heading(cmark_node* node) {
    // The tag stays open for the attributes. With "{#intro .lead .big data-x=1 flag}" a level 2
    // heading starts as <h2 id="intro" class="lead big" data-x="1" flag="">.
    open_block("<h" + std::to_string(cmark_node_get_heading_level(node)));
    if (const HeadingAttributes* attributes = tree_.heading_attributes(node)) {
      if (attributes->id) {
        write(" id=\"");
        write_attribute(*attributes->id);
        write("\"");
      }
      for (std::size_t i = 0; i < attributes->classes.size(); ++i) {
        // The first class opens the attribute and the last one closes it, so a heading without
        // classes gets no empty class attribute.
        write(i == 0 ? " class=\"" : " ");
        write_attribute(attributes->classes[i]);
        if (i + 1 == attributes->classes.size()) write("\"");
      }
      for (const auto& [name, value] : attributes->others) {
        write(" ");
        write_attribute(name);
        write("=\"");
        if (value) write_attribute(*value);
        write("\"");
      }
    }
    write(">");
  }

  void enter_list(cmark_node* node) {
    if (cmark_node_get_list_type(node) != CMARK_ORDERED_LIST) {
      open_block("<ul>\n");
    } else if (const int start = cmark_node_get_list_start(node); start == 1) {
      open_block("<ol>\n");
    } else {
      open_block("<ol start=\"" + std::to_string(start) + "\">\n");
    }
  }

  void write_code_block(cmark_node* node) {
    const std::string_view info = cmark_node_get_fence_info(node);
    // Takes the first word of the info string: "rust ignore" gives "language-rust". Without a
    // space, find returns npos and substr keeps the whole string.
    const std::string_view language = info.substr(0, info.find(' '));
    if (language.empty()) {
      open_block("<pre><code>");
    } else {
      open_block("<pre><code class=\"language-");
      write_attribute(language);
      write("\">");
    }
    write_text(cmark_node_get_literal(node));
    write("</code></pre>\n");
  }

  void write_title(cmark_node* node) {
    const std::string_view title = cmark_node_get_title(node);
    if (title.empty()) return;
    // Starts by closing the attribute value the caller left open, href for a link and alt for an
    // image, and leaves the title's value open for the caller to close.
    write("\" title=\"");
    write_attribute(title);
  }

  // The iterator reports these node types once; every other type is entered
  // and exited.
  static bool is_iterator_leaf(cmark_node_type type) {
    switch (type) {
      case CMARK_NODE_HTML_BLOCK:
      case CMARK_NODE_THEMATIC_BREAK:
      case CMARK_NODE_CODE_BLOCK:
      case CMARK_NODE_TEXT:
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
      case CMARK_NODE_CODE:
      case CMARK_NODE_HTML_INLINE:
        return true;
      default:
        return false;
    }
  }

  // Inside an image every node only adds its plain text to the alt
  // attribute; the image closes when its own exit is reached.
  void write_alt(cmark_node* node, cmark_event_type event) {
    const cmark_node_type type = cmark_node_get_type(node);
    // The depth needs enter and exit in pairs, so leaves must not change it. For an image whose
    // text holds emphasis and then another image, it runs 1, 2, 1, 2, 1, 0, and only the outer
    // image writes a tag; the inner one adds just its text.
    if (!is_iterator_leaf(type)) {
      if (event == CMARK_EVENT_ENTER) {
        ++alt_depth_;
        if (type == CMARK_NODE_FOOTNOTE_REFERENCE) {
          // Still takes a number from the shared map, so references after the image count on from
          // it.
          write("[" + std::to_string(footnote_number(tree_.footnote_label(node))) + "]");
        }
      } else if (--alt_depth_ == 0) {
        write_title(node);
        write("\" />");
      }
      return;
    }
    switch (type) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
      case CMARK_NODE_HTML_INLINE:
        // Inline HTML is escaped here, unlike outside an image, because it stands inside an
        // attribute value: "<b>" becomes "&lt;b&gt;".
        write_attribute(cmark_node_get_literal(node));
        return;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        write(" ");
        return;
      default:
        return;
    }
  }

  const MarkdownTree& tree_;
  std::string out_;
  // Starts true, so the first block gets no LF before it.
  bool at_line_start_ = true;
  // Keyed by views of the labels the tree holds, which outlive the writer.
  std::unordered_map<std::string_view, int> footnote_numbers_;
  // The task item whose box is still to be written, or null when none is waiting.
  cmark_node* pending_checkbox_ = nullptr;
  const std::uint8_t* table_alignments_ = nullptr;
  std::uint16_t table_columns_ = 0;
  // Column of the current cell: reset when a row is entered and raised when a cell is exited.
  std::uint16_t cell_index_ = 0;
  bool in_header_ = false;
  // 0 outside images; otherwise the number of open nodes from the outermost image down.
  int alt_depth_ = 0;
};

}  // namespace

std::string write_html(const MarkdownTree& tree, std::size_t expected_size) {
  // A new writer for each call, so footnote numbers start at 1 again.
  return HtmlWriter(tree).run(expected_size);
}

}  // namespace quillory::markdown
