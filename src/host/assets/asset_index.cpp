/*
 * Turns a raw URL path into one of the embedded files. The path is decoded and normalised to a
 * leading slash with no trailing one, looked up under several candidate names, and the entry found
 * is decompressed into a fresh string. The content type comes last, since it may depend on the
 * decompressed bytes. Nothing is modified in the index, so calls need no particular order.
 */
#include "host/assets/asset_index.h"

#include <brotli/decode.h>

#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillory {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Collects raw bytes first and checks UTF-8 once at the end, because one character may span
// several escapes: `%e2%82%AC` is three bytes but a single euro sign.
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the `%`; a cut-off `%4` or a non-hex `%zz` falls
    // through and is copied literally.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  return to_utf8_lossy(bytes);
}

// The extension wins over the bytes, and its match is case-sensitive; the signatures matter only
// for names that the first table does not know.
std::string content_type_for(std::string_view path, std::string_view bytes) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kByExtension{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".md", "text/markdown"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  }};
  for (const auto& [ext, type] : kByExtension)
    if (ends_with(path, ext)) return std::string(type);

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kByMagic{{
      {"\x89PNG", "image/png"},
      {"wOF2", "font/woff2"},
      {"wOFF", "font/woff"},
      {"<!doctype html", "text/html"},
      {"<!DOCTYPE html", "text/html"},
      {"<html", "text/html"},
  }};
  for (const auto& [magic, type] : kByMagic)
    if (bytes.substr(0, magic.size()) == magic) return std::string(type);
  return "application/octet-stream";
}

const AssetEntry* AssetIndex::find(std::string_view path) const {
  for (const AssetEntry& e : entries_)
    if (e.path == path) return &e;
  return nullptr;
}

Result<Asset> AssetIndex::serve(std::string_view raw_url_path) const {
  std::string path = percent_decode(raw_url_path);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "index.html";
  // `front()` needs a non-empty path, which the line above guarantees. A request for `/` thus goes
  // from empty to `index.html` to `/index.html`.
  if (path.front() != '/') path.insert(path.begin(), '/');

  const AssetEntry* entry = find(path);
  // The order decides ties: for `/guide`, `/guide.html` would win over `/guide/index.html`.
  if (!entry) entry = find(path + ".html");
  if (!entry) entry = find(path + "/index.html");
  if (!entry) entry = find("/index.html");
  if (!entry) return Error{"asset not found: " + path};

  Asset asset{std::string(entry->path), std::string(entry->size, '\0'), {}};
  std::size_t out_size = entry->size;
  // An empty file skips the decoder and is answered with empty bytes.
  if (entry->size > 0) {
    const BrotliDecoderResult r = BrotliDecoderDecompress(entry->compressed_size, blob_ + entry->offset, &out_size,
                                                          reinterpret_cast<uint8_t*>(asset.bytes.data()));
    // `out_size` went in as the buffer's capacity and came back as the bytes written, so a stream
    // that decodes to fewer bytes than recorded is refused too.
    if (r != BROTLI_DECODER_RESULT_SUCCESS || out_size != entry->size) return Error{"asset is corrupt: " + asset.path};
  }
  asset.content_type = content_type_for(asset.path, asset.bytes);
  return asset;
}

}  // namespace quillory
