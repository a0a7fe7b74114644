// The interface's files, compiled into the executable as Brotli streams and
// served by URL path. Lookup falls back so that any unknown path yields the
// entry document; each answer is decompressed on request, nothing is cached.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace quillory {

struct AssetEntry {
  std::string_view path;  // absolute URL path, "/index.html"
  std::size_t offset;     // into the blob
  std::size_t compressed_size;
  std::size_t size;  // decompressed
};

struct Asset {
  std::string path;  // the entry that answered, after fallbacks
  std::string bytes;
  std::string content_type;
};

class AssetIndex {
 public:
  // `entries` and `blob` must outlive the index.
  AssetIndex(std::span<const AssetEntry> entries, const unsigned char* blob) : entries_(entries), blob_(blob) {}

  // The index compiled into this executable.
  static const AssetIndex& embedded();

  // Answers a request's raw URL path (still percent-encoded). Fails with
  // "asset not found: {path}" only when even the entry document is missing.
  Result<Asset> serve(std::string_view raw_url_path) const;

  std::size_t size() const { return entries_.size(); }

 private:
  const AssetEntry* find(std::string_view path) const;

  std::span<const AssetEntry> entries_;
  const unsigned char* blob_;
};

// Decodes %XX escapes; bytes that do not form valid UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);

// The content type for a file, by extension, else recognised from its bytes.
std::string content_type_for(std::string_view path, std::string_view bytes);

}  // namespace quillory
