/*
 * Builds small PDFs in memory, runs with_page_numbers over them and reads the outcome back as
 * text, with no PDF library involved. make_pdf supplies the cross-reference table, so a case lists
 * only its objects, numbered by position. The first test goes from each page's newest version to
 * the last stream it names and looks for the label there, while expect_consistent checks the
 * offsets of the old and the appended tables alike. The second test passes in files that must give
 * no result.
 */
#include "host/pdf_page_numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillory {
namespace {

// A PDF of the given objects (number 1 upwards) with a correct
// cross-reference table; object 1 is the catalogue.
std::string make_pdf(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object's header is written, so it points at the header's first digit.
    // Object 1 starts at 9, the length of "%PDF-1.4\n".
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  // The count includes the free entry 0, so seven objects give "0 8"; /Size in the trailer follows
  // the same rule.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    // An entry is exactly 20 bytes, as the format demands: ten digits, a space, five digits, a
    // space, "n", a space and the newline. With the closing null that is 21, which fits.
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  out += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "\n/Root 1 0 R>>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

const std::string kStream = "<</Length 0>>\nstream\n\nendstream";

// Every entry of every cross-reference section names its object's start.
void expect_consistent(const std::string& pdf) {
  std::size_t at = 0;
  int entries = 0;
  // Matches entries in use only: the free entry reads "65535 f". The offset is the ten digits just
  // before the match, and the pattern is ten bytes long too, which is the step below.
  while ((at = pdf.find(" 00000 n \n", at)) != std::string::npos) {
    const std::size_t offset = std::stoul(pdf.substr(at - 10, 10));
    // Stops here on a wild offset, since substr throws for a start past the end.
    ASSERT_LT(offset, pdf.size());
    EXPECT_NE(pdf.substr(offset, 12).find(" 0 obj"), std::string::npos) << pdf.substr(offset, 12);
    at += 10;
    ++entries;
  }
  // Without this, a file with no matching entry would pass with nothing checked.
  EXPECT_GT(entries, 0);
}

TEST(PdfPageNumbers, NumbersEveryPageInTreeOrderAndKeepsTheFileBefore) {
  struct Case {
    const char* name;
    std::vector<std::string> objects;
    std::vector<int> pages_in_order;  // object numbers
  };
  // The first case has /Contents both as a single reference and as an array, and resources with
  // and without fonts. In the second, object 2 leads to 3 and 4, and 3 leads to 6 and 5, so page 6
  // is "1 / 3", page 5 "2 / 3" and page 4 "3 / 3"; numbering by object number would fail.
  const std::vector<Case> cases = {
      {"flat tree, one content stream, fonts of its own",
       {"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>",
        "<</Type /Page /Parent 2 0 R /Resources <</Font <</F1 7 0 R>>>> /MediaBox [0 0 595 842] /Contents 5 0 R>>",
        "<</Type /Page /Parent 2 0 R /Resources <</ProcSet [/PDF]>> /MediaBox [0 0 612 792] /Contents [6 0 R]>>",
        kStream, kStream, "<</Type /Font /Subtype /Type1 /BaseFont /Times-Roman>>"},
       {3, 4}},
      {"nested tree, kids in reverse object order",
       {"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 3>>",
        "<</Type /Pages /Kids [6 0 R 5 0 R] /Count 2>>",
        "<</Type /Page /Resources <<>> /MediaBox [0 0 595 842] /Contents 7 0 R>>",
        "<</Type /Page /Resources <<>> /MediaBox [0 0 595 842] /Contents 7 0 R>>",
        "<</Type /Page /Resources <<>> /MediaBox [0 0 595 842] /Contents 7 0 R>>", kStream},
       {6, 5, 4}},
  };
  for (const Case& c : cases) {
    const std::string pdf = make_pdf(c.objects);
    const std::optional<std::string> numbered = with_page_numbers(pdf, 28);
    ASSERT_TRUE(numbered) << c.name;
    EXPECT_EQ(numbered->substr(0, pdf.size()), pdf) << c.name;
    expect_consistent(*numbered);
    const std::string total = std::to_string(c.pages_in_order.size());
    for (std::size_t i = 0; i < c.pages_in_order.size(); ++i) {
      // The page's new version draws its own number, last.
      const std::string page_start = "\n" + std::to_string(c.pages_in_order[i]) + " 0 obj\n";
      // The search from the end finds the newest version of the page. The leading newline keeps "3
      // 0 obj" from matching inside "13 0 obj".
      const std::size_t page = numbered->rfind(page_start);
      // The match starts at the newline, so the object itself is one further on. If nothing was
      // found, npos + 1 wraps to 0 and fails here as well.
      ASSERT_GE(page + 1, pdf.size()) << c.name;  // after the file as it was
      const std::string dict = numbered->substr(page, numbered->find("endobj", page) - page);
      EXPECT_NE(dict.find("/QuilloryPageNumber"), std::string::npos) << c.name << dict;
      // Takes the last reference that closes an array: in "[7 0 R 9 0 R]" `last` is the space
      // after 9 and number_start the 9 itself.
      const std::size_t last = dict.rfind(" 0 R]");
      const std::size_t number_start = dict.rfind(' ', last - 1) + 1;
      const std::string stream_object = "\n" + dict.substr(number_start, last - number_start) + " 0 obj\n";
      // Starts at the old file's final newline, so a stream object placed directly after it still
      // matches.
      const std::size_t stream = numbered->find(stream_object, pdf.size() - 1);
      ASSERT_NE(stream, std::string::npos) << c.name;
      const std::string label = "(" + std::to_string(i + 1) + " / " + total + ") Tj";
      EXPECT_NE(numbered->substr(stream, 400).find(label), std::string::npos) << c.name << " " << label;
    }
    // The first "xref\n" in the file is the table itself, as "startxref" comes after it.
    EXPECT_NE(numbered->find("/Prev " + std::to_string(pdf.find("xref\n"))), std::string::npos) << c.name;
  }
}

TEST(PdfPageNumbers, LeavesAFileItDoesNotFollowAlone) {
  // Here /Resources is a reference to object 5 instead of a dictionary in the page.
  const std::vector<std::string> pages_elsewhere = {
      "<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
      "<</Type /Page /Resources 5 0 R /MediaBox [0 0 595 842] /Contents 4 0 R>>", kStream, "<<>>"};
  const std::vector<std::string> broken_kids = {"<</Type /Catalog /Pages 2 0 R>>",
                                                "<</Type /Pages /Kids [3 0 /Count 1>>", kStream};
  // The page tree's root names itself as its kid, so a walk that did not notice would never end.
  const std::vector<std::string> tree_in_a_loop = {"<</Type /Catalog /Pages 2 0 R>>",
                                                   "<</Type /Pages /Kids [2 0 R] /Count 1>>"};
  const std::vector<std::string> no_media_box = {"<</Type /Catalog /Pages 2 0 R>>",
                                                 "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                                                 "<</Type /Page /Resources <<>> /Contents 4 0 R>>", kStream};
  // The strings written out here have, in turn, a startxref that leads to an object instead of a
  // table, a table whose trailer has no dictionary, no PDF structure, and no bytes.
  for (const std::string& pdf :
       {make_pdf(pages_elsewhere), make_pdf(broken_kids), make_pdf(tree_in_a_loop), make_pdf(no_media_box), std::string("%PDF-1.5\n1 0 obj\n<<>>\nendobj\nstartxref\n9\n%%EOF\n"),
        std::string("%PDF-1.4\nxref\n0 0\ntrailer\nstartxref\n9\n%%EOF\n"),
        std::string("not a PDF"), std::string()}) {
    EXPECT_FALSE(with_page_numbers(pdf, 28)) << pdf.substr(0, 40);
  }
}

}  // namespace
}  // namespace quillory
