/*
 * Checks that link annotations land over the links' printed text and that addresses are filtered
 * and encoded. A two-page fixture puts known strings at known positions, with_links runs over it,
 * and qpdf reads the annotations back to be compared with positions worked out from Helvetica's
 * advance widths. The fixture's lines, the width table and the expected areas describe the same
 * pages, so a change to one needs the others changed with it. Input that must give nothing, and
 * link_address on its own, have tables of cases of their own.
 */
#include "host/pdf/pdf_links.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <string>
#include <vector>

#include "host/pdf/pdf_fixture.h"

namespace quillory {
namespace {

// Has to equal the "12 Tf" that page_contents writes: the fixture prints at that size, while width
// measures with this one.
constexpr double kFontSize = 12;

// Helvetica's advance widths of the characters the fixture prints, in
// thousandths of the font size.
double width(const std::string& text) {
  // A character missing here makes at() throw, so text newly measured by an expected area may need
  // its widths added first.
  static const std::map<char, double> widths = {
      {' ', 278}, {'(', 333}, {')', 333}, {'.', 278}, {',', 278}, {'/', 278}, {':', 278}, {'@', 1015}, {'R', 722},
      {'M', 833}, {'a', 556}, {'b', 556}, {'d', 556}, {'e', 556}, {'g', 556}, {'h', 556}, {'i', 222},  {'l', 222},
      {'m', 833}, {'n', 556}, {'o', 556}, {'p', 556}, {'r', 333}, {'s', 500}, {'t', 278}, {'v', 500},  {'w', 722}};
  // "Read " is 722 + 3 × 556 + 278 = 2668 thousandths, or 32.02 points at size 12, so a link
  // printed after it on a line that starts at 72 has its left edge at 104.02.
  double total = 0;
  for (const char c : text) total += widths.at(c) * kFontSize / 1000;
  return total;
}

struct Line {
  double x, baseline;
  std::string text;
};

std::string page_contents(const std::vector<Line>& lines) {
  std::string contents;
  for (const Line& line : lines) {
    std::string escaped;
    for (const char c : line.text) {
      // Parentheses delimit a PDF string and a backslash starts an escape in it, so each takes a
      // backslash in front to be printed as itself.
      if (c == '(' || c == ')' || c == '\\') escaped += '\\';
      escaped += c;
    }
    // BT resets the text position, so with a BT and ET for each line, Td counts from the page's
    // origin and not from the line before.
    contents += "BT /F1 12 Tf " + std::to_string(line.x) + " " + std::to_string(line.baseline) + " Td (" + escaped +
                ") Tj ET\n";
  }
  return contents;
}

// Two pages of Helvetica text; the second's box is not at the origin and it
// already holds a note.
const std::vector<Line> kFirstPage = {{72, 700, "Read the site (https://e.org/a) now."},
                                      {72, 680, "Mail me (mailto:m@e.org) or see the site"},
                                      {72, 660, "(https://e.org/a) again, then the last"}};
// The page's box starts at (100, 50), so this line stands 72 points from the left edge and 700
// above the bottom, like the first line of the first page. An area that left out the box's origin
// would be off by 100 and 50 points.
const std::vector<Line> kSecondPage = {{172, 750, "(https://e.org/b) over the page."}};

// Objects refer to each other by their place in this list, counted from 1: the pages are 3 and 4,
// their contents 5 and 6, the font 7. Putting one in between means renumbering the references.
std::string fixture() {
  return make_pdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>",
                   "<</Type /Page /Parent 2 0 R /Resources <</Font <</F1 7 0 R>>>> /MediaBox [0 0 612 792] "
                   "/Contents 5 0 R>>",
                   "<</Type /Page /Parent 2 0 R /Resources <</Font <</F1 7 0 R>>>> /MediaBox [100 50 712 842] "
                   "/Contents 6 0 R /Annots [<</Type /Annot /Subtype /Text /Rect [0 0 10 10]>>]>>",
                   stream(page_contents(kFirstPage)), stream(page_contents(kSecondPage)),
                   "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>"});
}

struct ReadLink {
  std::size_t page;
  std::string address;
  QPDFObjectHandle::Rectangle rect;
};

// Links come back page by page and, within a page, in the order of its annotation array, so a
// comparison by index checks their order too. `notes` is set to the number of annotations of other
// kinds.
std::vector<ReadLink> read_links(const std::string& pdf, std::size_t& notes) {
  QPDF file;
  file.processMemoryFile("linked", pdf.data(), pdf.size());
  std::vector<ReadLink> links;
  notes = 0;
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(file).getAllPages();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    QPDFObjectHandle annots = pages[i].getObjectHandle().getKey("/Annots");
    // A page without annotations gives a null object here, not an array.
    if (!annots.isArray()) continue;
    for (QPDFObjectHandle annot : annots.aitems()) {
      if (annot.getKey("/Subtype").getName() != "/Link") {
        ++notes;
        continue;
      }
      EXPECT_EQ(annot.getKey("/A").getKey("/S").getName(), "/URI");
      links.push_back(
          {i, annot.getKey("/A").getKey("/URI").getStringValue(), annot.getKey("/Rect").getArrayAsRectangle()});
    }
  }
  return links;
}

// Six links go in and six areas come out, but not one for each: the missing link and the ftp link
// give none, while the second "the site" and the link over the page break give two each.
TEST(PdfLinks, LaysALinkOverEachPrintedLinkLineByLineInDocumentOrder) {
  const std::vector<PrintedLink> links = {
      {"the site (https://e.org/a)", "https://e.org/a"},
      {"a missing link (https://e.org/x)", "https://e.org/x"},
      // White space is not compared.
      {"me\n  (mailto:m@e.org)", "mailto:m@e.org"},
      {"an old file (ftp://e.org)", "ftp://e.org"},
      // The second "the site" of the text, over two lines.
      {"the site (https://e.org/a)", "https://e.org/a"},
      // Over the page break.
      {"the last (https://e.org/b)", "https://e.org/b"},
  };
  const std::optional<std::string> linked = with_links(fixture(), links);
  ASSERT_TRUE(linked);

  struct Expected {
    std::size_t page;
    const char* address;
    double left, baseline, right;
  };
  const std::string third = kFirstPage[2].text;
  const std::vector<Expected> expected = {
      {0, "https://e.org/a", 72 + width("Read "), 700, 72 + width("Read the site (https://e.org/a)")},
      {0, "mailto:m@e.org", 72 + width("Mail "), 680, 72 + width("Mail me (mailto:m@e.org)")},
      {0, "https://e.org/a", 72 + width("Mail me (mailto:m@e.org) or see "), 680, 72 + width(kFirstPage[1].text)},
      {0, "https://e.org/a", 72, 660, 72 + width("(https://e.org/a)")},
      {0, "https://e.org/b", 72 + width("(https://e.org/a) again, then "), 660, 72 + width(third)},
      {1, "https://e.org/b", 172, 750, 172 + width("(https://e.org/b)")},
  };
  std::size_t notes = 0;
  const std::vector<ReadLink> read = read_links(*linked, notes);
  EXPECT_EQ(notes, 1u) << "the note the page had";
  // Stops the test on a mismatch, since the loop below indexes `expected` by the areas read.
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const Expected& e = expected[i];
    const ReadLink& r = read[i];
    SCOPED_TRACE("link area " + std::to_string(i));
    EXPECT_EQ(r.page, e.page);
    EXPECT_EQ(r.address, e.address);
    EXPECT_NEAR(r.rect.llx, e.left, 0.5);
    EXPECT_NEAR(r.rect.urx, e.right, 0.5);
    // Around the line's text, clear of the lines 20 points above and below.
    EXPECT_LT(r.rect.lly, e.baseline);
    EXPECT_GT(r.rect.lly, e.baseline - 6);
    EXPECT_GT(r.rect.ury, e.baseline + 6);
    EXPECT_LT(r.rect.ury, e.baseline + 14);
  }
}

TEST(PdfLinks, LeavesTheFileAloneWhenNoLinkIsPlacedOrItCannotBeRead) {
  // The whole fixture does hold this link, so the last three cases give nothing because of the
  // file and not because of the link.
  const std::vector<PrintedLink> found = {{"the site (https://e.org/a)", "https://e.org/a"}};
  struct Case {
    const char* name;
    std::string pdf;
    std::vector<PrintedLink> links;
  };
  const std::vector<Case> cases = {
      {"no links", fixture(), {}},
      {"a link the text does not hold", fixture(), {{"elsewhere (https://e.org/z)", "https://e.org/z"}}},
      {"only an address of another kind", fixture(), {{"(https://e.org/a)", "javascript:alert(1)"}}},
      {"a link with no printed text", fixture(), {{" \n", "https://e.org/a"}}},
      {"not a PDF", "not a PDF", found},
      {"an empty file", "", found},
      {"a cut-off file", fixture().substr(0, 400), found},
  };
  for (const Case& c : cases) EXPECT_FALSE(with_links(c.pdf, c.links)) << c.name;
}

// Encoding goes byte by byte, so the two bytes C3 A4 become %C3%A4. An escape already there stays
// as it is (%41 does not turn into %2541), and the scheme is matched in either case but keeps its
// spelling.
TEST(PdfLinks, KeepsWebAndMailAddressesOnlyInPrintableAscii) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"https://e.org/a?b=1&c=%41#top", "https://e.org/a?b=1&c=%41#top"},
      {"HTTP://E.org", "HTTP://E.org"},
      {"mailto:m@e.org", "mailto:m@e.org"},
      {"https://e.org/a b", "https://e.org/a%20b"},
      {"https://e.org/\xC3\xA4", "https://e.org/%C3%A4"},
      {"https://e.org/\x7F\n", "https://e.org/%7F%0A"},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"ftp://e.org", std::nullopt},
      {"#heading", std::nullopt},
      {"notes/other.md", std::nullopt},
      {"https", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [target, address] : cases) EXPECT_EQ(link_address(target), address) << target;
}

}  // namespace
}  // namespace quillory
