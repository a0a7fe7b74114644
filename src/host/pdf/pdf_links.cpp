/*
 * Adds clickable links to a finished PDF by finding their printed text on the pages. with_links
 * reads the characters and their boxes with poppler, place matches the links against them in
 * order, and add_areas turns each match into rectangles. qpdf then opens the same bytes and
 * appends an annotation per rectangle. The two libraries share nothing but page numbers and
 * coordinates, so their page counts are compared before the numbers are used. An empty result
 * means that no changed file was made.
 */
#include "host/pdf/pdf_links.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <poppler-rectangle.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

#include "host/pdf/pdf_bytes.h"

namespace quillory {
namespace {

// A printed character and its box on its page, in points from the page's
// top-left corner, y downwards (as the text reader gives them).
struct Glyph {
  char32_t c = 0;
  int page = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Where a link annotation goes, in the same coordinates.
struct Area {
  int page = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string address;
};

// Characters that are not compared: white space, which the reader and the
// page break differently, and invisible formatting characters.
bool ignored(char32_t c) {
  // Besides ordinary spaces this drops 0xAD, the soft hyphen, the zero-width characters and
  // direction marks up to 0x200F, and 0xFEFF, the byte order mark.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0xA0 || c == 0xAD ||
         (c >= 0x2000 && c <= 0x200F) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

std::u32string from_utf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The first byte gives the length of the sequence. A byte that cannot start one, or a sequence
    // cut off by the end of the text, becomes U+FFFD and moves on by one byte, so the loop still
    // ends.
    const int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the first byte. For C3 A9 the length is 2, C3 & 1F gives
    // 3, and 3 << 6 | 29 gives E9, the letter é.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::u32string from_utf16(const poppler::ustring& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    // A surrogate pair becomes one character: D83D DE00 gives 10000 + F400 + 200 = 1F600. Joining
    // pairs keeps the index used for char_bbox a count of characters. A lone surrogate is kept as
    // it is.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out += 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else {
      out += unit;
    }
  }
  return out;
}

// The reader reports what it finds wrong on standard error; a file it
// cannot read is answered here by leaving it as it is.
void quiet_reader() {
  static std::once_flag once;
  // The error function is global to the library, so setting it once is enough for later documents.
  std::call_once(once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// Every compared character of `pdf`, page after page in reading order;
// nothing when it cannot be read.
std::optional<std::vector<Glyph>> read_glyphs(std::string_view pdf, int& page_count) {
  quiet_reader();
  // The loader takes the size as an int, which a larger file would overflow.
  if (pdf.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
  if (!document || document->is_locked()) return std::nullopt;
  page_count = document->pages();
  std::vector<Glyph> glyphs;
  for (int index = 0; index < page_count; ++index) {
    const std::unique_ptr<poppler::page> page(document->create_page(index));
    // One unreadable page gives up the whole file, since missing characters could let a link match
    // text further on.
    if (!page) return std::nullopt;
    for (const poppler::text_box& word : page->text_list()) {
      const std::u32string text = from_utf16(word.text());
      for (std::size_t k = 0; k < text.size(); ++k) {
        if (ignored(text[k])) continue;
        poppler::rectf box = word.char_bbox(k);
        // A character the reader gives no box of its own takes the word's.
        if (box.width() <= 0 && box.height() <= 0) box = word.bbox();
        glyphs.push_back({text[k], index, box.left(), box.top(), box.right(), box.bottom()});
      }
    }
  }
  return glyphs;
}

// The areas of the characters from `first` to `last`: one per line, a new one where the text moves to
// another page or line.
void add_areas(std::vector<Glyph>::const_iterator first, std::vector<Glyph>::const_iterator last,
               const std::string& address, std::vector<Area>& areas) {
  // Areas before this index belong to earlier links and must not be extended, even when this link
  // continues on the same line.
  const std::size_t start = areas.size();
  for (auto g = first; g != last; ++g) {
    // A character joins the current area when its middle lies within the area's height. With an
    // area from 100 to 112, a character from 101 to 113 has its middle at 107 and joins,
    // stretching the area to 113; one from 116 to 128 has its middle at 122 and starts a new area.
    // So does a character left of the area's start.
    const double middle = (g->top + g->bottom) / 2;
    Area* current = areas.size() > start ? &areas.back() : nullptr;
    if (current && current->page == g->page && middle >= current->top && middle <= current->bottom &&
        g->left >= current->left) {
      current->left = std::min(current->left, g->left);
      current->top = std::min(current->top, g->top);
      current->right = std::max(current->right, g->right);
      current->bottom = std::max(current->bottom, g->bottom);
    } else {
      areas.push_back({g->page, g->left, g->top, g->right, g->bottom, address});
    }
  }
}

// The areas of every link found, searching on from the end of the last one.
std::vector<Area> place(const std::vector<Glyph>& glyphs, const std::vector<PrintedLink>& links) {
  std::vector<Area> areas;
  // The links must come in reading order. Two links that both print "here" then take the first and
  // the next occurrence instead of sharing one.
  auto from = glyphs.begin();
  for (const PrintedLink& link : links) {
    const std::optional<std::string> address = link_address(link.target);
    if (!address) continue;
    std::u32string wanted = from_utf8(link.printed);
    // The glyphs were filtered the same way, so "read more" is searched as "readmore" and matches
    // even when a line break splits it.
    std::erase_if(wanted, ignored);
    // An empty text would match at once, with no character to cover.
    if (wanted.empty()) continue;
    const auto found = std::search(from, glyphs.end(), wanted.begin(), wanted.end(),
                                   [](const Glyph& g, char32_t c) { return g.c == c; });
    // The position stays where it was, so one missing link does not spoil the search for those
    // after it.
    if (found == glyphs.end()) continue;
    const auto end = found + static_cast<std::ptrdiff_t>(wanted.size());
    add_areas(found, end, *address, areas);
    from = end;
  }
  return areas;
}

QPDFObjectHandle real(double value) { return QPDFObjectHandle::newReal(value, 2); }

QPDFObjectHandle annotation(QPDF& file, const QPDFObjectHandle::Rectangle& page_box, const Area& area) {
  QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
  action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
  action.replaceKey("/URI", QPDFObjectHandle::newString(area.address));
  QPDFObjectHandle rect = QPDFObjectHandle::newArray();
  rect.appendItem(real(page_box.llx + area.left));
  // PDF measures y upwards from the bottom, the areas downwards from the top. In a box whose upper
  // edge is 842, an area from 100 to 112 gets the lower edge 730 and the upper edge 742.
  rect.appendItem(real(page_box.ury - area.bottom));
  rect.appendItem(real(page_box.llx + area.right));
  rect.appendItem(real(page_box.ury - area.top));
  QPDFObjectHandle border = QPDFObjectHandle::newArray();
  // The third zero is the line width, so no frame is drawn around the link.
  for (int i = 0; i < 3; ++i) border.appendItem(QPDFObjectHandle::newInteger(0));
  QPDFObjectHandle link = QPDFObjectHandle::newDictionary();
  link.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  link.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
  link.replaceKey("/Rect", rect);
  link.replaceKey("/Border", border);
  link.replaceKey("/A", action);
  return file.makeIndirectObject(link);
}

}  // namespace

std::optional<std::string> link_address(std::string_view target) {
  // A target without a colon, such as "#top" or a relative path, has no scheme and gets no link.
  const std::size_t colon = target.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string scheme(target.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https" && scheme != "mailto") return std::nullopt;
  std::string address;
  for (const char c : target) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII stays, including a percent sign, so an address that is already escaped is
    // not escaped twice. Other bytes are escaped singly: a space becomes %20, and é in UTF-8
    // becomes %C3%A9.
    if (byte > 0x20 && byte < 0x7F) {
      address += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      address += escaped;
    }
  }
  return address;
}

std::optional<std::string> with_links(std::string_view pdf, const std::vector<PrintedLink>& links) {
  if (links.empty()) return std::nullopt;
  try {
    int page_count = 0;
    const std::optional<std::vector<Glyph>> glyphs = read_glyphs(pdf, page_count);
    if (!glyphs) return std::nullopt;
    const std::vector<Area> areas = place(*glyphs, links);

    QPDF file;
    file.setSuppressWarnings(true);
    // Without recovery a damaged file throws here instead of being rebuilt by guesswork.
    // Suppressed warnings are not printed but are still counted, which pdf_bytes relies on.
    file.setAttemptRecovery(false);
    file.processMemoryFile("exported document", pdf.data(), pdf.size());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(file).getAllPages();
    // The areas index this list with poppler's page numbers, so a different count could put links
    // on wrong pages or past the end.
    if (pages.size() != static_cast<std::size_t>(page_count)) return std::nullopt;

    bool placed = false;
    for (const Area& area : areas) {
      QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(area.page)];
      // The reader's boxes are measured from the unrotated crop box.
      QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
      // A rotation may be inherited from the page tree, which getAttribute takes into account.
      // Full turns such as 360 count as unrotated; links on other rotated pages are left out.
      if (rotate.isInteger() && rotate.getIntValue() % 360 != 0) continue;
      QPDFObjectHandle box = page.getCropBox();
      if (!box.isRectangle()) continue;
      QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
      // Annotations the page already has are kept. The handle refers to the page's own array, so
      // appending to it changes the page.
      if (!annots.isArray()) {
        annots = QPDFObjectHandle::newArray();
        page.getObjectHandle().replaceKey("/Annots", annots);
      }
      annots.appendItem(annotation(file, box.getArrayAsRectangle(), area));
      placed = true;
    }
    // With no link placed there is no reason to rewrite the file.
    if (!placed) return std::nullopt;

    return pdf_bytes(file);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quillory
