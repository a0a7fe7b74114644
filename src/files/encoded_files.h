// Documents in encodings other than UTF-8. open_encoded_file reads a file,
// tells its encoding (a byte order mark, UTF-16 by its NUL bytes, valid
// UTF-8, else ICU's charset detection, else a single-byte encoding) and
// decodes it; save_encoded_file writes a text back in the encoding it was
// read in. open_file and save_file stay UTF-8 only.
#pragma once

#include <optional>
#include <string>

#include "files/disk_version.h"
#include "result.h"

namespace quillory {

inline constexpr std::string_view kUtf8Name = "UTF-8";

struct DecodedFile {
  std::string content;   // UTF-8; a UTF-16 file's byte order mark is its first character, U+FEFF
  std::string encoding;  // ICU's name: "UTF-8", "ISO-8859-1", "windows-1252", "UTF-16LE", …
  DiskVersion version;   // of the bytes read, as read_document gives it
};

// Fails with the reading errors of read_regular_file, or with
// "Not a text file: {path} holds binary data" when the bytes hold NUL
// outside UTF-16 or decode to no plausible text. Bytes without NUL that no
// detection names are read in the locale's encoding when it is a
// single-byte one, else in windows-1252.
Result<DecodedFile> open_encoded_file(const std::string& path);

// What a save in another encoding did: written, or refused because the
// text holds a character the encoding cannot store (nothing is written).
struct EncodedSave {
  bool saved = false;
  std::string unencodable;  // the first such character, when refused
  DiskVersion version;      // of the bytes written, when saved
};

// Writes `content` (UTF-8) to `path` in `encoding`, as write_document
// writes, `expected` included; a byte order mark is written only as the
// content's own U+FEFF.
// An encoding ICU does not know fails with "Unknown encoding {encoding}".
Result<EncodedSave> save_encoded_file(const std::string& path, const std::string& content, const std::string& encoding,
                                      const std::optional<DiskVersion>& expected);

}  // namespace quillory
