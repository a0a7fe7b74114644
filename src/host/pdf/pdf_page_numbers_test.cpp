/*
 * Checks page numbering by reading the numbered file back with qpdf and looking at each page's
 * joined contents and font resources. Fixtures are lists of object bodies that make_pdf turns into
 * a file, varied by page tree, resources, media box and way of storing objects. One test covers
 * order, wrapping and font names, one the exact position, and one the files that must give
 * nothing. The expected strings repeat the exact operators with_page_numbers writes, so a change
 * in its spacing or number format shows up here.
 */
#include "host/pdf/pdf_page_numbers.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/pdf/pdf_fixture.h"

namespace quillory {
namespace {

// The same file rewritten with its objects in object streams and a
// cross-reference stream, as newer writers store them.
std::string with_object_streams(const std::string& pdf) {
  // qpdf reads the plain file and writes it again, so the page tree and contents stay those of the
  // fixture while the way they are stored changes.
  QPDF file;
  file.processMemoryFile("fixture", pdf.data(), pdf.size());
  QPDFWriter writer(file);
  writer.setOutputMemory();
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.write();
  const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
  // The size is passed along because the bytes are binary and may hold zeros, at which a plain C
  // string would end.
  return std::string(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
}

struct ReadPage {
  std::string contents;
  std::map<std::string, std::string> base_fonts;  // resource name → font
};

std::vector<ReadPage> read_pages(const std::string& pdf) {
  QPDF file;
  file.processMemoryFile("numbered", pdf.data(), pdf.size());
  std::vector<ReadPage> pages;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(file).getAllPages()) {
    ReadPage read;
    // The sink appends to read.contents through a reference, so the page has to be piped before
    // `read` is copied into the list.
    Pl_String sink("contents", nullptr, read.contents);
    page.pipeContents(&sink);
    // getAttribute also finds resources that a page inherits from its parents in the tree; false
    // asks for them as they are, without a copy made for this page.
    QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
    for (auto [name, font] : fonts.getDictAsMap()) read.base_fonts[name] = font.getKey("/BaseFont").getName();
    pages.push_back(read);
  }
  return pages;
}

// The cases add a PDF comment such as "% first" to it, which draws nothing but tells one page's
// contents from another's.
const std::string kPage = "BT /F1 12 Tf (Body) Tj ET";

TEST(PdfPageNumbers, NumbersEveryPageInTreeOrderAfterItsOwnContents) {
  struct Case {
    const char* name;
    std::string pdf;
    std::vector<std::string> own_contents;  // of the pages, in reading order
    const char* own_font;                   // a Times font every page keeps, if any
  };
  // The two pages differ on purpose: the first has a font dictionary and a single content stream,
  // the second has resources without fonts and an array of streams.
  const std::vector<std::string> flat = {
      "<</Type /Catalog /Pages 2 0 R>>",
      "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>",
      "<</Type /Page /Parent 2 0 R /Resources <</Font <</F1 7 0 R>>>> /MediaBox [0 0 595 842] /Contents 5 0 R>>",
      "<</Type /Page /Parent 2 0 R /Resources <</ProcSet [/PDF]>> /MediaBox [0 0 612 792] /Contents [6 0 R]>>",
      stream(kPage + " % first"),
      stream(kPage + " % second"),
      "<</Type /Font /Subtype /Type1 /BaseFont /Times-Roman>>"};
  // Reading order is objects 6, 5, 4: node 2 lists node 3 before page 4, and node 3 lists page 6
  // before page 5. Their contents, objects 7, 8 and 9, say "one", "two" and "three", so numbering
  // by object number would fail.
  const std::vector<std::string> nested = {
      "<</Type /Catalog /Pages 2 0 R>>",
      "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 3>>",
      "<</Type /Pages /Parent 2 0 R /Kids [6 0 R 5 0 R] /Count 2>>",
      "<</Type /Page /Parent 2 0 R /Resources <<>> /MediaBox [0 0 595 842] /Contents 9 0 R>>",
      "<</Type /Page /Parent 3 0 R /Resources <<>> /MediaBox [0 0 595 842] /Contents 8 0 R>>",
      "<</Type /Page /Parent 3 0 R /Resources <<>> /MediaBox [0 0 595 842] /Contents 7 0 R>>",
      stream("% one"),
      stream("% two"),
      stream("% three")};
  // Resources shared by both pages through one object, and a page whose
  // own font already goes by the numbers' font's name.
  const std::vector<std::string> shared_resources = {
      "<</Type /Catalog /Pages 2 0 R>>",
      "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 595 842]>>",
      "<</Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 6 0 R>>",
      "<</Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 6 0 R>>",
      "<</Font <</QuilloryPageNumber 7 0 R>>>>",
      stream("BT /QuilloryPageNumber 12 Tf (Body) Tj ET"),
      "<</Type /Font /Subtype /Type1 /BaseFont /Times-Roman>>"};
  const std::vector<Case> cases = {
      {"flat tree, one content stream, fonts of its own",
       make_pdf(flat),
       {kPage + " % first", kPage + " % second"},
       nullptr},
      {"nested tree, kids in reverse object order", make_pdf(nested), {"% one", "% two", "% three"}, nullptr},
      {"resources held elsewhere, media box inherited, font name taken",
       make_pdf(shared_resources),
       {"BT /QuilloryPageNumber 12 Tf (Body) Tj ET", "BT /QuilloryPageNumber 12 Tf (Body) Tj ET"},
       "/QuilloryPageNumber"},
      {"object streams and a cross-reference stream",
       with_object_streams(make_pdf(flat)),
       {kPage + " % first", kPage + " % second"},
       nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> numbered = with_page_numbers(c.pdf, 28);
    ASSERT_TRUE(numbered) << c.name;
    const std::vector<ReadPage> pages = read_pages(*numbered);
    // Has to stop the test on a mismatch, since own_contents is indexed by page below.
    ASSERT_EQ(pages.size(), c.own_contents.size()) << c.name;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const ReadPage& page = pages[i];
      // The page's own contents, whole and in a graphics state of their own.
      EXPECT_EQ(page.contents.rfind("q\n", 0), 0u) << c.name << page.contents;
      // The Q that ends the page's saved state must come right after its own contents, before the
      // number is drawn.
      EXPECT_NE(page.contents.find(c.own_contents[i] + "\nQ\n"), std::string::npos) << c.name << page.contents;
      // Then the number, in Helvetica under a name of its own.
      const std::string label = "(" + std::to_string(i + 1) + " / " + std::to_string(pages.size()) + ") Tj ET Q";
      const std::size_t drawn = page.contents.find(label);
      ASSERT_NE(drawn, std::string::npos) << c.name << page.contents;
      // Searches back from the label to the BT of the number's own text, past which the page's
      // earlier BT is not reached. Adding 3 skips "BT " but keeps the slash, because the keys of
      // base_fonts have it: "BT /QuilloryPageNumber 9.00 Tf" gives "/QuilloryPageNumber".
      const std::size_t font_at = page.contents.rfind("BT /", drawn) + 3;
      const std::string font = page.contents.substr(font_at, page.contents.find(' ', font_at) - font_at);
      EXPECT_EQ(page.base_fonts.at(font), "/Helvetica") << c.name << " " << font;
      // Where the page already used the name, its entry must still lead to the page's own font.
      if (c.own_font) {
        EXPECT_EQ(page.base_fonts.at(c.own_font), "/Times-Roman") << c.name;
      }
    }
  }
}

TEST(PdfPageNumbers, NumbersStandCentredAtTheFootOfEachPageSize) {
  struct Case {
    const char* media_box;
    const char* position;  // of "1 / 1", 17.51 points wide
  };
  // "1 / 1" is two digits and three narrower characters: (2 × 556 + 3 × 278) × 9 / 1000 = 17.51.
  // On the first box that gives (595 - 17.51) / 2 = 288.74. The third box is as wide but starts at
  // (100, 50), which moves the number to 388.74 and 50 + 28 = 78.
  const std::vector<Case> cases = {{"[0 0 595 842]", "288.74 28.00 Td"},
                                   {"[0 0 612 792]", "297.24 28.00 Td"},
                                   {"[100 50 695 892]", "388.74 78.00 Td"}};
  for (const Case& c : cases) {
    const std::string pdf = make_pdf(
        {"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
         "<</Type /Page /Parent 2 0 R /Resources <<>> /MediaBox " + std::string(c.media_box) + " /Contents 4 0 R>>",
         stream("% page")});
    const std::optional<std::string> numbered = with_page_numbers(pdf, 28);
    ASSERT_TRUE(numbered) << c.media_box;
    EXPECT_NE(read_pages(*numbered).at(0).contents.find(c.position), std::string::npos) << c.media_box;
  }
}

TEST(PdfPageNumbers, LeavesAFileItCannotReadWithoutRepairsAlone) {
  // The array of kids is never closed.
  const std::vector<std::string> broken_kids = {"<</Type /Catalog /Pages 2 0 R>>",
                                                "<</Type /Pages /Kids [3 0 /Count 1>>", stream("")};
  // The page tree's root lists itself as its only kid.
  const std::vector<std::string> tree_in_a_loop = {"<</Type /Catalog /Pages 2 0 R>>",
                                                   "<</Type /Pages /Kids [2 0 R] /Count 1>>"};
  // Neither the page nor its parent gives a media box, so there is no width to centre the number
  // on.
  const std::vector<std::string> no_media_box = {
      "<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
      "<</Type /Page /Parent 2 0 R /Resources <<>> /Contents 4 0 R>>", stream("")};
  std::string wrong_offsets =
      make_pdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R>>", stream("")});
  // Free entries end in "f", so the first match is an object in use. Overwriting the last three
  // digits of its offset sends the lookup to a place where the object does not start.
  wrong_offsets.replace(wrong_offsets.find(" 00000 n ") - 3, 3, "999");
  // In the two short literals, offset 9 is the byte after the header line: in the first it leads
  // to an object instead of a cross-reference table, in the second to an empty table whose trailer
  // has no dictionary.
  for (const std::string& pdf :
       {make_pdf(broken_kids), make_pdf(tree_in_a_loop), make_pdf(no_media_box), wrong_offsets,
        std::string("%PDF-1.5\n1 0 obj\n<<>>\nendobj\nstartxref\n9\n%%EOF\n"),
        std::string("%PDF-1.4\nxref\n0 0\ntrailer\nstartxref\n9\n%%EOF\n"), std::string("not a PDF"), std::string()}) {
    EXPECT_FALSE(with_page_numbers(pdf, 28)) << pdf.substr(0, 80);
  }
}

}  // namespace
}  // namespace quillory
