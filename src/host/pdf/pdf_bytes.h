// A PDF read and changed with qpdf, written back out as bytes.
#pragma once

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <optional>
#include <string>

namespace quillory {

// The bytes of `file` as it stands now, or nothing when qpdf warned about
// anything while reading or writing it (the caller then keeps the original).
inline std::optional<std::string> pdf_bytes(QPDF& file) {
  QPDFWriter writer(file);
  writer.setOutputMemory();
  writer.write();
  if (file.anyWarnings()) return std::nullopt;
  const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
}

}  // namespace quillory
