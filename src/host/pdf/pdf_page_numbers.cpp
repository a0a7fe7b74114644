#include "host/pdf/pdf_page_numbers.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstdio>
#include <exception>
#include <vector>

#include "host/pdf/pdf_bytes.h"

namespace quillory {
namespace {

// The name the numbers' font goes by in each page's resources (a number
// follows it when the page already uses that name).
constexpr const char* kFontName = "/QuilloryPageNumber";
constexpr double kFontSize = 9;
// Helvetica's advance widths, in thousandths of the font size.
constexpr double kDigitWidth = 556;
constexpr double kSpaceOrSlashWidth = 278;

std::string format_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// The page's resources with `font` under a name of their own; that name.
std::string add_font(QPDFPageObjectHelper& page, const QPDFObjectHandle& font) {
  QPDFObjectHandle resources = page.getAttribute("/Resources", true);
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
  }
  QPDFObjectHandle fonts = resources.getKey("/Font");
  fonts = fonts.isDictionary() ? fonts.shallowCopy() : QPDFObjectHandle::newDictionary();
  resources.replaceKey("/Font", fonts);
  int suffix = 1;
  const std::string name = fonts.hasKey(kFontName) ? resources.getUniqueResourceName(kFontName, suffix) : kFontName;
  fonts.replaceKey(name, font);
  return name;
}

}  // namespace

std::optional<std::string> with_page_numbers(std::string_view pdf, double baseline) {
  try {
    QPDF file;
    file.setSuppressWarnings(true);
    file.setAttemptRecovery(false);
    file.processMemoryFile("exported document", pdf.data(), pdf.size());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(file).getAllPages();
    if (pages.empty()) return std::nullopt;

    const QPDFObjectHandle font = file.makeIndirectObject(
        QPDFObjectHandle::parse("<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>"));
    const std::string total = std::to_string(pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      QPDFPageObjectHelper& page = pages[i];
      QPDFObjectHandle media_box = page.getMediaBox();
      if (!media_box.isRectangle()) return std::nullopt;
      const QPDFObjectHandle::Rectangle box = media_box.getArrayAsRectangle();
      const std::string font_name = add_font(page, font);
      const std::string label = std::to_string(i + 1) + " / " + total;
      double width = 0;
      for (const char c : label) width += (c >= '0' && c <= '9' ? kDigitWidth : kSpaceOrSlashWidth) * kFontSize / 1000;
      // The page's own contents run inside a saved graphics state, so the
      // number starts from the page's initial one.
      page.addPageContents(QPDFObjectHandle::newStream(&file, "q\n"), true);
      page.addPageContents(QPDFObjectHandle::newStream(
                               &file, "Q\nq BT " + font_name + " " + format_number(kFontSize) +
                                          " Tf 0.42 0.45 0.5 rg " + format_number((box.llx + box.urx - width) / 2) +
                                          " " + format_number(box.lly + baseline) + " Td (" + label + ") Tj ET Q\n"),
                           false);
    }

    return pdf_bytes(file);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace quillory
