// The version of a file on disk as a document last saw it (size, time of
// the last change, SHA-256 of the bytes), and the document reads and
// writes that carry it: a write given the version it expects refuses to
// replace a file that another program changed since, checked in the same
// call, just before the new bytes go in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "result.h"

namespace quillory {

struct DiskVersion {
  std::uint64_t size = 0;
  std::int64_t modified_ms = 0;  // the file's change time, milliseconds since the epoch
  std::string hash;              // SHA-256 of the bytes, lower-case hex

  // The same bytes: a file touched without a change counts as unchanged.
  bool same_content(const DiskVersion& other) const { return size == other.size && hash == other.hash; }
};

// What a conditional write answers when the file is not the version the
// caller read or wrote last, or is gone.
inline constexpr std::string_view kFileChangedOnDiskText = "the file was changed on disk by another program";

struct VersionedText {
  std::string content;
  DiskVersion version;
};

// The file's whole text and the version of exactly those bytes. Bytes that
// are not UTF-8, or hold a NUL, fail with kInvalidUtf8Text: such a file is
// for open_encoded_file.
Result<VersionedText> read_document(const std::string& path);

// The same for a file in any encoding: its bytes as they are, unchecked.
Result<VersionedText> read_document_bytes(const std::string& path);

// The version of the file now; nullopt when no file is at `path` any more
// (the file or its folder was deleted or moved away, or a folder stands in
// its place).
Result<std::optional<DiskVersion>> file_version(const std::string& path);

// Replaces the file's contents as write_file_atomically does. With
// `expected`, fails with kFileChangedOnDiskText, writing nothing, unless
// the file still holds the bytes of that version. Answers the version
// written.
Result<DiskVersion> write_document(const std::string& path, const std::string& content,
                                   const std::optional<DiskVersion>& expected);

}  // namespace quillory
