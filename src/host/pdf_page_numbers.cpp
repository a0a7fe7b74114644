/*
 * Numbers the pages of a PDF by appending an incremental update: the input bytes stay as they are,
 * and new objects, changed page dictionaries, a cross-reference table and a trailer follow them.
 * PdfFile finds objects through the input's table and walks the page tree; numbered_page edits a
 * page's dictionary as text; with_page_numbers gathers the new objects by number and writes them
 * out. read_cross_references has to succeed before PdfFile's other methods are of use, as it fills
 * the offsets and trailer they read. A structure the text search does not handle gives nothing for
 * the whole file.
 */
#include "host/pdf_page_numbers.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

namespace quillory {
namespace {

// The name the numbers' font goes by in each page's resources.
constexpr std::string_view kFontName = "/QuilloryPageNumber";
constexpr double kFontSize = 9;
// Helvetica's advance widths, in thousandths of the font size.
constexpr double kDigitWidth = 556;
constexpr double kSpaceOrSlashWidth = 278;

// Moves `at` past the number it read, so calls can be chained along "12 0 R". When no number
// follows, or it does not fit a long, `at` has moved past the white space only.
std::optional<long> number_at(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

// The dictionary that starts at `at` ("<<" … its matching ">>"), strings skipped.
std::optional<std::string_view> dictionary_at(std::string_view text, std::size_t at) {
  // Also covers a failed find: npos is past the end, so callers can pass its result straight in.
  if (at >= text.size() || text.compare(at, 2, "<<") != 0) return std::nullopt;
  int depth = 0;
  for (std::size_t i = at; i + 1 < text.size(); ++i) {
    if (text[i] == '(') {
      for (++i; i < text.size() && text[i] != ')'; ++i)
        if (text[i] == '\\') ++i;
    } else if (text[i] == '<' && text[i + 1] == '<') {
      ++depth;
      // Steps over the second character of the pair, here and at ">>". Without that, ">>>>" would
      // count as three closings instead of two.
      ++i;
    } else if (text[i] == '>' && text[i + 1] == '>') {
      ++i;
      if (--depth == 0) return text.substr(at, i + 1 - at);
    }
  }
  return std::nullopt;
}

// The reference "N 0 R" that follows `key` in `dict`.
std::optional<long> reference_after(std::string_view dict, std::string_view key) {
  // Takes the first place `key` occurs in the text, at whatever depth. "/Root 1 0 R" gives 1; the
  // generation must be there but is not returned.
  std::size_t at = dict.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  const auto number = number_at(dict, at);
  const auto generation = number_at(dict, at);
  while (at < dict.size() && dict[at] == ' ') ++at;
  if (!number || !generation || at >= dict.size() || dict[at] != 'R') return std::nullopt;
  return number;
}

// Holds views into the caller's bytes and copies nothing, so those bytes must outlive it and the
// views it returns.
class PdfFile {
 public:
  explicit PdfFile(std::string_view bytes) : bytes_(bytes) {}

  bool read_cross_references() {
    // Searches from the end, because each update appended to a PDF brings its own startxref and
    // the last one counts.
    const std::size_t mark = bytes_.rfind("startxref");
    if (mark == std::string_view::npos) return false;
    std::size_t at = mark + 9;
    const auto start = number_at(bytes_, at);
    // Has to come before the compare below, which throws for a position past the end.
    if (!start || *start < 0 || static_cast<std::size_t>(*start) >= bytes_.size()) return false;
    last_xref_ = *start;
    at = static_cast<std::size_t>(*start);
    // A file whose last section is a cross-reference stream has an object here and not this word,
    // so it is refused.
    if (bytes_.compare(at, 4, "xref") != 0) return false;
    at += 4;
    // Subsections "first count" of 20-byte entries, until the trailer.
    while (true) {
      // Looks ahead on a copy: if it is not the trailer, `at` still stands before the subsection's
      // two numbers.
      std::size_t probe = at;
      while (probe < bytes_.size() && (bytes_[probe] == ' ' || bytes_[probe] == '\r' || bytes_[probe] == '\n')) ++probe;
      if (bytes_.compare(probe, 7, "trailer") == 0) {
        const auto trailer = dictionary_at(bytes_, bytes_.find("<<", probe));
        if (!trailer) return false;
        trailer_ = *trailer;
        return true;
      }
      const auto first = number_at(bytes_, at);
      const auto count = number_at(bytes_, at);
      if (!first || !count || *count < 0) return false;
      while (at < bytes_.size() && (bytes_[at] == ' ' || bytes_[at] == '\r' || bytes_[at] == '\n')) ++at;
      for (long i = 0; i < *count; ++i, at += 20) {
        // Ends the loop for a count larger than the file has entries for.
        if (at + 20 > bytes_.size()) return false;
        const std::string_view entry = bytes_.substr(at, 20);
        std::size_t in = 0;
        const auto offset = number_at(entry, in);
        if (!offset) return false;
        // An entry is ten digits, a space, five digits and a space, which puts the type at index
        // 17. Free entries are left out, so object() finds nothing for them. In a subsection "3 2"
        // the entries are objects 3 and 4.
        if (entry[17] == 'n') offsets_[*first + i] = *offset;
      }
    }
  }

  // The dictionary of object `number`.
  std::optional<std::string_view> object(long number) const {
    const auto found = offsets_.find(number);
    if (found == offsets_.end() || static_cast<std::size_t>(found->second) >= bytes_.size()) return std::nullopt;
    const std::size_t open = bytes_.find("<<", static_cast<std::size_t>(found->second));
    // The word "obj" must stand between the offset and the first "<<", as in "3 0 obj <<";
    // otherwise the offset does not lead to the head of an object.
    if (open == std::string_view::npos || bytes_.substr(found->second, open - found->second).find("obj") ==
                                               std::string_view::npos)
      return std::nullopt;
    return dictionary_at(bytes_, open);
  }

  // The page objects in reading order, from the page tree.
  bool collect_pages(long node, std::vector<long>& pages, int depth = 0) const {
    const auto dict = object(node);
    // The depth limit also ends a tree that loops back on itself. On failure `pages` may be partly
    // filled, so the caller must not use it.
    if (!dict || depth > 32) return false;
    const std::size_t kids = dict->find("/Kids");
    // A node without kids counts as a page.
    if (kids == std::string_view::npos) {
      pages.push_back(node);
      return true;
    }
    std::size_t at = dict->find('[', kids);
    const std::size_t end = dict->find(']', kids);
    if (at == std::string_view::npos || end == std::string_view::npos) return false;
    ++at;
    while (true) {
      const auto kid = number_at(*dict, at);
      // At the closing bracket no number can be read, which ends the list. An empty list is no
      // failure here; the caller checks for having no pages.
      if (!kid || at > end) break;
      const auto generation = number_at(*dict, at);
      const std::size_t r = dict->find('R', at);
      if (!generation || r == std::string_view::npos || r > end) return false;
      at = r + 1;
      if (!collect_pages(*kid, pages, depth + 1)) return false;
    }
    return true;
  }

  std::string_view trailer() const { return trailer_; }
  long last_xref() const { return last_xref_; }
  // One more than the highest object number in use, so the first number free for a new object; 0
  // when the trailer does not say.
  long size() const {
    std::size_t at = trailer_.find("/Size");
    if (at == std::string_view::npos) return 0;
    at += 5;
    return number_at(trailer_, at).value_or(0);
  }

 private:
  std::string_view bytes_;
  std::map<long, long> offsets_;
  std::string_view trailer_;
  long last_xref_ = 0;
};

std::string format_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// The page's dictionary drawing `extra` after its own contents (wrapped so
// its graphics state is back to the page's own), with the numbers' font.
std::optional<std::string> numbered_page(std::string_view dict, long opening, long extra, long font) {
  std::string page(dict);
  const std::size_t contents = page.find("/Contents");
  if (contents == std::string::npos) return std::nullopt;
  std::size_t at = contents + 9;
  while (at < page.size() && page[at] == ' ') ++at;
  std::string own;
  std::size_t end;
  if (at < page.size() && page[at] == '[') {
    end = page.find(']', at);
    if (end == std::string::npos) return std::nullopt;
    // Keeps what is between the brackets, so that an array's references join the new array and do
    // not nest in it.
    own = page.substr(at + 1, end - at - 1);
    ++end;
  } else {
    const std::size_t r = page.find('R', at);
    if (r == std::string::npos) return std::nullopt;
    own = page.substr(at, r + 1 - at);
    end = r + 1;
  }
  // With opening 8 and extra 10, "/Contents 5 0 R" becomes "/Contents [8 0 R 5 0 R 10 0 R]". This
  // changes the text's length, so the resources are looked up only afterwards.
  page.replace(contents, end - contents,
               "/Contents [" + std::to_string(opening) + " 0 R " + own + " " + std::to_string(extra) + " 0 R]");
  const std::string font_entry = std::string(kFontName) + " " + std::to_string(font) + " 0 R ";
  const std::size_t resources = page.find("/Resources");
  if (resources == std::string::npos) return std::nullopt;
  const std::size_t resources_open = page.find_first_not_of(" \r\n", resources + 10);
  if (resources_open == std::string::npos || page.compare(resources_open, 2, "<<") != 0) return std::nullopt;
  const auto resources_dict = dictionary_at(page, resources_open);
  if (!resources_dict) return std::nullopt;
  const std::size_t fonts = resources_dict->find("/Font");
  if (fonts == std::string_view::npos) {
    page.insert(resources_open + 2, "/Font <<" + font_entry + ">> ");
    return page;
  }
  // `fonts` counts from the start of the resources dictionary, hence the sum. The insertion below
  // must come last, as it invalidates the view resources_dict.
  const std::size_t fonts_open = page.find_first_not_of(" \r\n", resources_open + fonts + 5);
  if (fonts_open == std::string::npos || page.compare(fonts_open, 2, "<<") != 0) return std::nullopt;
  page.insert(fonts_open + 2, font_entry);
  return page;
}

}  // namespace

std::optional<std::string> with_page_numbers(std::string_view pdf, double baseline) {
  PdfFile file(pdf);
  if (!file.read_cross_references()) return std::nullopt;
  const auto root_number = reference_after(file.trailer(), "/Root");
  if (!root_number) return std::nullopt;
  const auto root = file.object(*root_number);
  if (!root) return std::nullopt;
  const auto tree = reference_after(*root, "/Pages");
  std::vector<long> pages;
  if (!tree || !file.collect_pages(*tree, pages) || pages.empty()) return std::nullopt;

  // New objects take numbers from here on. With /Size 8 and two pages, the font is 8, the opening
  // stream 9, the pages' number streams 10 and 11, and the new /Size is 12.
  long next = file.size();
  if (next <= 0) return std::nullopt;
  const long font = next++;
  const long opening = next++;
  std::map<long, std::string> objects;
  objects[font] = "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>";
  // The length counts "q" and its line break; the second break only sets off endstream. One such
  // stream serves every page.
  objects[opening] = "<</Length 2>>\nstream\nq\n\nendstream";
  const std::string total = std::to_string(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto dict = file.object(pages[i]);
    if (!dict) return std::nullopt;
    double box[4] = {0, 0, 0, 0};
    std::size_t at = dict->find("/MediaBox");
    // Looks at the page's own dictionary only, so a box inherited from the page tree gives
    // nothing.
    if (at == std::string_view::npos || (at = dict->find('[', at)) == std::string_view::npos) return std::nullopt;
    ++at;
    for (double& side : box) {
      while (at < dict->size() && (*dict)[at] == ' ') ++at;
      const auto [end, error] = std::from_chars(dict->data() + at, dict->data() + dict->size(), side);
      if (error != std::errc()) return std::nullopt;
      at = static_cast<std::size_t>(end - dict->data());
    }
    const std::string label = std::to_string(i + 1) + " / " + total;
    double width = 0;
    // "10 / 12" is (4 × 556 + 3 × 278) × 9 / 1000 = 27.52 points wide, so on a box from 0 to 595
    // it starts at 283.74.
    for (const char c : label) width += (c >= '0' && c <= '9' ? kDigitWidth : kSpaceOrSlashWidth) * kFontSize / 1000;
    // The first Q undoes the q of the opening stream; the number then has a q and Q of its own.
    const std::string text = "Q\nq BT " + std::string(kFontName) + " " + format_number(kFontSize) + " Tf 0.42 0.45 0.5 rg " +
                             format_number((box[0] + box[2] - width) / 2) + " " + format_number(box[1] + baseline) +
                             " Td (" + label + ") Tj ET Q\n";
    const long extra = next++;
    objects[extra] = "<</Length " + std::to_string(text.size()) + ">>\nstream\n" + text + "endstream";
    const auto page = numbered_page(*dict, opening, extra, font);
    if (!page) return std::nullopt;
    // Keeps the page's object number, so the references in the page tree now lead to this newer
    // copy.
    objects[pages[i]] = *page;
  }

  std::string out(pdf);
  // The bytes before this point must not shift, since the old table's offsets still count from the
  // start of the file.
  if (out.empty() || out.back() != '\n') out += '\n';
  std::map<long, std::size_t> written;
  for (const auto& [number, body] : objects) {
    written[number] = out.size();
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n";
  // Each object gets a subsection of its own, so the numbers need not be consecutive. An entry
  // must be exactly 20 bytes: 10 + 1 + 5 + 1 + 1 and the closing space and line break.
  for (const auto& [number, offset] : written) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += std::to_string(number) + " 1\n" + entry;
  }
  // Readers start from this trailer, so it names the root and any info dictionary again. /Prev
  // leads them to the earlier table for the objects not written here.
  out += "trailer\n<</Size " + std::to_string(next) + " /Root " + std::to_string(*root_number) + " 0 R";
  if (const auto info = reference_after(file.trailer(), "/Info")) out += " /Info " + std::to_string(*info) + " 0 R";
  out += " /Prev " + std::to_string(file.last_xref()) + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace quillory
